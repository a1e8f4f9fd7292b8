// Shared runs and ghosts in a real window (Xvfb, presses by xdotool): SHARE puts the link on
// the clipboard, a link opened with --replay shows its card whose BEAT IT and WATCH do what
// they say, the settings card's ghost switch hides ghosts, a playback is heard, and the
// human-like pilot flies a window run.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <thread>

#include "game/core/replay.h"
#include "game/share/share_link.h"
#include "support/xserver.h"
#include "tests/e2e/e2e_support.h"
#include "tests/e2e/scripted_game.h"

namespace {

namespace fs = std::filesystem;
using e2e::taps;

// The integer the running game has committed under `key` in its store, read beside it as
// any reader of the file may; nothing when there is none yet.
std::optional<int> storedInt(const std::string& store, const char* key) {
    std::optional<int> value;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(store.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_busy_timeout(db, 200);
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT int_value FROM prefs WHERE key = ?1", -1, &st,
                               nullptr) == SQLITE_OK) {
            sqlite3_bind_text(st, 1, key, -1, SQLITE_STATIC);
            if (sqlite3_step(st) == SQLITE_ROW && sqlite3_column_type(st, 0) == SQLITE_INTEGER)
                value = sqlite3_column_int(st, 0);
        }
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return value;
}

// The game in a window of its own X server, pressed by xdotool.
class GameWindow {
public:
    GameWindow(const e2e::TempDir& dir, std::vector<std::string> args,
               std::vector<std::string> env = {})
        : out_(dir.file("window-out")), err_(dir.file("window-err")) {
        if (x_.display().empty()) return;
        env.insert(env.end(), {"DISPLAY=" + x_.display(), "ASAN_OPTIONS=detect_leaks=0"});
        bool audio = false;
        for (const std::string& e : env) audio |= e.rfind("SDL_AUDIODRIVER=", 0) == 0;
        if (!audio) env.push_back("SDL_AUDIODRIVER=dummy");
        args.insert(args.end(), {"--setting", "links.open=false"});
        pid_ = e2e::spawnProgram(ROOFHOP_BINARY, args, out_, err_, e2e::withPrivateHome(dir, env));
        const std::string w = e2e::shellOutput(shell() + "timeout 20 xdotool search --sync --onlyvisible "
                                               "--name '^Roofhop' | head -1");
        window_ = w.substr(0, w.find('\n'));
    }
    ~GameWindow() {
        if (pid_ > 0 && !done_) {
            ::kill(pid_, SIGTERM);
            e2e::waitForProgram(pid_, out_, err_);
        }
    }
    bool ready() const { return pid_ > 0 && !window_.empty(); }
    // A press on the scene's control at `path` (support/game_buttons.h).
    void press(const std::string& path) {
        int x = 0, y = 0;
        std::sscanf(e2e::buttonAt(path).c_str(), "%d %d", &x, &y);
        press(x, y);
    }
    bool pressUntil(const std::string& path, const std::string& text, double seconds,
                    double every = 0.5) {
        int x = 0, y = 0;
        std::sscanf(e2e::buttonAt(path).c_str(), "%d %d", &x, &y);
        return pressUntil(x, y, text, seconds, every);
    }
    // A press at a point of the 1280 x 720 canvas (origin bottom left).
    void press(int x, int y) {
        e2e::shellOutput(shell() + "xdotool mousemove --window " + window_ + " " + std::to_string(x) +
               " " + std::to_string(720 - y) + " click 1");
    }
    // Waits up to `seconds` for the program to say `text` on its output.
    bool said(const std::string& text, double seconds) {
        const auto until = std::chrono::steady_clock::now() +
                           std::chrono::milliseconds(long(seconds * 1000));
        while (std::chrono::steady_clock::now() < until) {
            if (e2e::readFile(out_).find(text) != std::string::npos) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    }
    // Presses a point every `every` seconds until the output says `text` (or `seconds` pass).
    bool pressUntil(int x, int y, const std::string& text, double seconds, double every = 0.5) {
        const auto until = std::chrono::steady_clock::now() +
                           std::chrono::milliseconds(long(seconds * 1000));
        while (std::chrono::steady_clock::now() < until) {
            press(x, y);
            if (said(text, every)) return true;
        }
        return false;
    }
    static void wait(double seconds) {
        std::this_thread::sleep_for(std::chrono::milliseconds(long(seconds * 1000)));
    }
    e2e::RunResult finish() {
        done_ = true;
        return e2e::waitForProgram(pid_, out_, err_);
    }
    // Ends the game as a termination request does (it writes its report and replays first).
    e2e::RunResult stop() {
        ::kill(pid_, SIGTERM);
        return finish();
    }
    const std::string& errors() const { return err_; }

private:
    std::string shell() const { return "DISPLAY=" + x_.display() + " "; }

    e2e::Xserver x_;
    std::string out_, err_;
    pid_t pid_ = 0;
    std::string window_;
    bool done_ = false;
};

class E2EShareWindow : public e2e::ScriptedGameTest {
protected:
    void SetUp() override {
        e2e::ScriptedGameTest::SetUp();
        if (IsSkipped()) return;
        if (::system("command -v xdotool >/dev/null 2>&1") != 0) GTEST_SKIP() << "no xdotool";
        if (!fs::exists("/usr/bin/Xvfb")) GTEST_SKIP() << "no Xvfb to open a window on";
    }
    std::string prefs() { return file("store/prefs.sqlite3"); }
    // A short recorded run (headless) and its link.
    std::string recordedLink() {
        const auto r = e2e::runRoofhop(
            dir, {"--headless", "--seconds", "9", "--seed", "8", "--record", file("run.replay"),
                  "--input", script("2.5 " + kPlay + "\n" + taps(3, 8.5, 0.4))});
        EXPECT_EQ(r.exitCode, 0) << r.err;
        return game::share::makeLink("https://friends.example/",
                                     e2e::readFile(file("run.replay")));
    }
};

TEST_F(E2EShareWindow, SharePutsTheRunJustPlayedOnTheClipboard) {
    fs::create_directories(file("store"));
    GameWindow w(dir, {"--seconds", "40", "--prefs", prefs(), "--input",
                       script("2.5 " + kPlay + "\n" + taps(3, 6, 0.4) +
                              "6.5 send Player Die\n")});
    ASSERT_TRUE(w.ready()) << e2e::readFile(w.errors());
    // Once the final view is up (some 7 s after the death), SHARE.
    GameWindow::wait(13);
    ASSERT_TRUE(w.pressUntil("Canvas/GameOverMenu/FinalGroup/ShareButton", "shared run (", 15)) << e2e::readFile(w.errors());
    const auto r = w.stop();
    const size_t at = r.out.find("shared run (copied): ");
    ASSERT_NE(at, std::string::npos) << r.out;
    const std::string link = r.out.substr(at + 21, r.out.find('\n', at) - at - 21);
    const game::Replay last = game::loadReplay(file("store/last.replay"), ROOFHOP_VERSION);
    EXPECT_EQ(game::share::replayTextOf(link), game::formatReplay(last));
    EXPECT_EQ(e2e::runRoofhop(dir, {"--verify", link}).exitCode, 0);
}

TEST_F(E2EShareWindow, ALinkOpensOnItsCardWhoseWatchAndBeatItDoWhatTheySay) {
    const std::string link = recordedLink();
    const game::Replay shared = game::loadReplay(file("run.replay"), ROOFHOP_VERSION);
    fs::create_directories(file("store"));
    GameWindow w(dir, {"--replay", link, "--prefs", prefs(), "--seconds", "60", "--report",
                       file("report.json"), "--record", file("beat.replay")});
    ASSERT_TRUE(w.ready()) << e2e::readFile(w.errors());
    ASSERT_TRUE(w.said("shared link: verified: score " + std::to_string(shared.score), 10));
    // WATCH plays it back in the window; the next press ends the playback.
    ASSERT_TRUE(w.pressUntil("Canvas/SharedRunCard/Card/WatchButton", "watched the shared run: score ",
                             20, 1.5))
        << e2e::readFile(w.errors());
    // The card is back; BEAT IT, then play.
    GameWindow::wait(2);
    for (int i = 0; i < 3; ++i, GameWindow::wait(0.5)) w.press("Canvas/SharedRunCard/Card/BeatButton");
    GameWindow::wait(2);
    for (int i = 0; i < 3; ++i, GameWindow::wait(0.4)) w.press(e2e::kPlay);
    GameWindow::wait(4);
    const auto r = w.stop();
    EXPECT_EQ(r.exitCode, 0) << r.err;
    const auto report = e2e::readReport(file("report.json"));
    ASSERT_TRUE(report["ghost"].is_object()) << report.dump();
    EXPECT_NE(report["ghost"]["phase"], "waiting");
    const game::Replay beat = game::loadReplay(file("beat.replay"), ROOFHOP_VERSION);
    EXPECT_EQ(beat.seed, shared.seed);
}

TEST_F(E2EShareWindow, TheGhostSwitchOfTheSettingsCardHidesGhosts) {
    fs::create_directories(file("store"));
    {
        GameWindow w(dir, {"--seconds", "90", "--prefs", prefs()});
        ASSERT_TRUE(w.ready()) << e2e::readFile(w.errors());
        // The menu may come late on a busy machine, and a press while a scene's art is made
        // is dropped as a player's would be: the card is opened and its switch pressed until
        // the store holds the switch, each press given time to be taken before the next.
        bool hidden = false;
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!hidden && std::chrono::steady_clock::now() < until) {
            w.press("Canvas/MainMenu/SettingsButton");
            GameWindow::wait(1.5);
            w.press("Canvas/SettingMenu/Card/SettingTab/GhostButton");
            for (int i = 0; i < 40 && !hidden; ++i, GameWindow::wait(0.1))
                hidden = storedInt(prefs(), "HideGhosts") == 1;
        }
        EXPECT_TRUE(hidden) << e2e::readFile(w.errors());
        EXPECT_EQ(w.stop().exitCode, 0);
    }
    const auto r = e2e::runRoofhop(dir, {"--headless", "--seconds", "1", "--prefs", prefs(),
                                         "--report", file("after.json")});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(e2e::readReport(file("after.json"))["prefs"]["HideGhosts"], 1);
}

TEST_F(E2EShareWindow, APlaybackInTheWindowIsHeard) {
    recordedLink();
    const std::string audio = file("audio.raw");
    GameWindow w(dir, {"--replay", file("run.replay")},
                 {"SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=" + audio});
    ASSERT_TRUE(w.ready()) << e2e::readFile(w.errors());
    const auto r = w.finish();
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // What the sound device was given: 16-bit samples, not all silence.
    const std::string bytes = e2e::readFile(audio);
    ASSERT_GT(bytes.size(), 44100u) << r.err;
    int loud = 0;
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const int16_t s = int16_t(uint8_t(bytes[i]) | uint8_t(bytes[i + 1]) << 8);
        loud += s > 2000 || s < -2000;
    }
    EXPECT_GT(loud, 1000);
}

TEST_F(E2EShareWindow, TheHumanLikePilotFliesAWindowRun) {
    // A store of its own: the user's store may be open in another game (a window that finds
    // it in use says so in a message box and waits for it to be closed).
    GameWindow w(dir, {"--autoplay", "human", "--seconds", "20", "--prefs", prefs(), "--report",
                       file("human.json"), "--record", file("human.replay")});
    ASSERT_TRUE(w.ready()) << e2e::readFile(w.errors());
    const auto r = w.finish();
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto report = e2e::readReport(file("human.json"));
    ASSERT_TRUE(report["autoplay"].is_object()) << report.dump();
    EXPECT_GE(report["autoplay"]["runs"].get<int>(), 1);
    EXPECT_GT(report["run"]["Score"].get<int>(), 5);
    EXPECT_EQ(e2e::runRoofhop(dir, {"--verify", file("human.replay")}).exitCode, 0);
}

}  // namespace
