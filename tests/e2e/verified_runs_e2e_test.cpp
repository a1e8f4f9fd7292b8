// A verified run is a run a player could have played: forged replays are refused or fail,
// --verify says what a run started from and who flew it, its work is bounded, and the files
// beside the store cannot be turned against the game.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <sstream>
#include <thread>

#include "game/core/replay.h"
#include "support/game_buttons.h"
#include "tests/e2e/e2e_support.h"

namespace {

using e2e::runRoofhop;
using e2e::TempDir;
namespace fs = std::filesystem;

class E2EVerifiedRuns : public ::testing::Test {
protected:
    std::string file(const std::string& name) const { return dir.file(name); }
    std::string script(const std::string& text) {
        const std::string f = file("script-" + std::to_string(++scripts) + ".txt");
        e2e::writeFile(f, text);
        return f;
    }
    game::Replay load(const std::string& f) { return game::loadReplay(f, ROOFHOP_VERSION); }
    e2e::RunResult verify(const std::string& f) { return runRoofhop(dir, {"--verify", f}); }
    // A run flown by the autopilot for 14 s, ended by the script's death at 12 s.
    game::Replay recorded() {
        const auto r = runRoofhop(dir, {"--headless", "--autoplay", "--seed", "5", "--seconds",
                                        "14", "--input", script("12 send Player Die\n"),
                                        "--record", file("rec.replay")});
        EXPECT_EQ(r.exitCode, 0) << r.err;
        return load(file("rec.replay"));
    }

    TempDir dir;
    int scripts = 0;
};

// The body of a replay's text (checksum line off), to be changed and signed again.
std::string body(const std::string& text) { return text.substr(0, text.rfind("check ")); }

// The forgeries found against the first format, and what --verify says of each now.
TEST_F(E2EVerifiedRuns, ForgedRunsAreRefusedOrFailAndNoneVerifiesUnsaid) {
    const game::Replay base = recorded();
    ASSERT_EQ(verify(file("rec.replay")).exitCode, 0);
    const std::string text = e2e::readFile(file("rec.replay"));
    const std::string b = body(text);
    const std::string endLine = "end " + std::to_string(base.end) + "\n";
    // Each forged line goes among the events by its frame.
    auto insertEvents = [&](const std::string& lines) {
        std::string t = b;
        std::istringstream in(lines);
        for (std::string line; std::getline(in, line);) {
            const long frame = std::stol(line);
            size_t at = t.find(endLine);
            for (size_t p = t.find('\n') + 1; p < t.find(endLine); p = t.find('\n', p) + 1) {
                if (t[p] < '0' || t[p] > '9') continue;
                if (std::stol(t.substr(p)) > frame) {
                    at = p;
                    break;
                }
            }
            t.insert(at, line + "\n");
        }
        return game::signReplay(t);
    };
    std::string jets;
    for (int f = 100; f < base.end; f += 15) jets += std::to_string(f) + " send Player JetStart\n";
    game::Replay asPlayer = base;
    asPlayer.pilot = game::Pilot::Player;
    std::erase_if(asPlayer.events,
                  [](const game::ReplayEvent& e) { return e.kind == game::ReplayEvent::Kind::Action; });
    game::Replay badDaily = base;
    badDaily.daily = true;
    badDaily.seed = 123;
    game::Replay upgraded = base;
    upgraded.start.push_back({"ShieldUpgrade", 5});
    struct Case {
        const char* what;
        std::string text;
        int exit;
        const char* says;
    };
    const Case cases[] = {
        {"a jet every 0.25 s by message", insertEvents(jets), 2, "an unknown event"},
        {"a turbo without stock", insertEvents("200 send Player TurboStart 1\n"), 2,
         "an unknown event"},
        {"a revive by message", insertEvents("300 send GameManager VideoRevive\n"), 2,
         "an unknown event"},
        {"a rewarded video the game never asked for",
         insertEvents("300 video 0 shown\n301 video-end earned timer\n"), 1,
         "rewarded-video answers do not match"},
        {"an action a player has no button for", insertEvents("300 do JetStart\n"), 2,
         "an unknown action"},
        {"the autopilot's run called a player's, its presses of play kept",
         game::signReplay([&] {
             std::string t = b;
             t.replace(t.find("flown-by autopilot"), 18, "flown-by player");
             return t;
         }()),
         2, "an action of the autopilot or a script in a player's run"},
        {"the autopilot's run called a player's, its presses of play left out",
         game::formatReplay(asPlayer), 1, "not verified"},
        {"an upgrade level no store sells", game::formatReplay(upgraded), 2,
         "ShieldUpgrade 5 is not one the game makes"},
        {"a daily run on a seed that is no day's", game::formatReplay(badDaily), 1,
         "whose seed is"},
        {"a clock of 3e9 s", game::signReplay([&] {
             std::string t = b;
             const size_t at = t.find("\nclock ") + 1;
             t.replace(at, t.find('\n', at) - at, "clock 3e9 3e9 0 1 7");
             return t;
         }()),
         2, "a bad clock"},
        {"the first format's file", game::signReplay("roofhop-replay 1\n" + b.substr(b.find('\n') + 1)),
         2, "replay format 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string f = file("forged.replay");
        e2e::writeFile(f, c.text);
        const auto v = verify(f);
        EXPECT_EQ(v.exitCode, c.exit) << v.out << v.err;
        EXPECT_NE((v.out + v.err).find(c.says), std::string::npos) << v.out << v.err;
        EXPECT_EQ((v.out + v.err).find("verified: score"), std::string::npos) << v.out;
    }
}

// Stored values that do not change this run still verify, but the verification names them
// and says the run was not from a fresh start; the run's own score and pilot are said too.
TEST_F(E2EVerifiedRuns, AVerificationSaysWhatTheRunStartedFromAndWhoFlewIt) {
    const game::Replay base = recorded();
    auto v = verify(file("rec.replay"));
    ASSERT_EQ(v.exitCode, 0) << v.out << v.err;
    EXPECT_NE(v.out.find(": verified: score " + std::to_string(base.score) + ", endless, seed " +
                         std::to_string(base.seed) + ", "),
              std::string::npos)
        << v.out;
    EXPECT_NE(v.out.find("started with: a new player's values\n"), std::string::npos) << v.out;
    EXPECT_EQ(v.out.find("not from a fresh start"), std::string::npos) << v.out;
    EXPECT_NE(v.out.find(": flown by the autopilot\n"), std::string::npos) << v.out;

    game::Replay rich = base;
    rich.start.push_back({"currency_burgar", INT32_MAX});
    for (int n = 1; n < 38; ++n) rich.start.push_back({"ch_zuv_" + std::to_string(n), 1});
    e2e::writeFile(file("rich.replay"), game::formatReplay(rich));
    v = verify(file("rich.replay"));
    ASSERT_EQ(v.exitCode, 0) << v.out << v.err;
    EXPECT_NE(v.out.find("started with: 2147483647 burgers, 37 characters bought or won\n"),
              std::string::npos)
        << v.out;
    EXPECT_NE(v.out.find(": not from a fresh start: it began with stored values a new player "
                         "does not have\n"),
              std::string::npos)
        << v.out;
}

// What a replay carries leaves the player's country, clock times and whole store at home.
TEST_F(E2EVerifiedRuns, AReplayCarriesNoCountryNoClockTimeAndNoUnusedValue) {
    const auto r = runRoofhop(
        dir, {"--headless", "--seconds", "8", "--input",
              script("3.5 send GameManager GameStart\n6 send Player Die\n"), "--pref",
              "GameOpen=1", "--pref", "CountryName=9", "--pref", "LastTimePlayed=\"5/30/2026 10:00:00 AM\"", "--pref",
              "social_best_time_1=\"5/30/2026 9:00:00 AM\"", "--pref", "MusicVolium=0",
              "--record", file("rec.replay")});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::string text = e2e::readFile(file("rec.replay"));
    for (const char* gone : {"CountryName", "LastTimePlayed", "social_best_time", "MusicVolium",
                             "AM", "PM", "pref ", " send "})
        EXPECT_EQ(text.find(gone), std::string::npos) << gone << "\n" << text;
    EXPECT_NE(text.find("\nstart SecondsSinceGift "), std::string::npos) << text;
    EXPECT_EQ(verify(file("rec.replay")).exitCode, 0);
}

// A run left through the pause menu's restart is a run like any other: its replay verifies.
TEST_F(E2EVerifiedRuns, ARunLeftThroughPauseAndRestartVerifies) {
    std::string taps;
    for (int i = 0; i < 14; ++i) taps += std::to_string(3.6 + 0.4 * i) + " tap\n";
    const auto r = runRoofhop(dir, {"--headless", "--seconds", "14", "--prefs",
                                    file("prefs.sqlite3"), "--input",
                                    script("3 " + e2e::press(e2e::kPlay) + "\n" + taps +
                                           "9 key escape\n10 " +
                                           e2e::press("Canvas/PauseMenu/Card/RestartButton") +
                                           "\n")});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const game::Replay last = load(file("last.replay"));
    EXPECT_GT(last.score, 0);
    const auto v = verify(file("last.replay"));
    EXPECT_EQ(v.exitCode, 0) << v.out << v.err;
}

// A run that began at a restart's reload starts without the launch's loading page: its
// playback must not wait for one either. Here the 3rd run's play is pressed at once, and a
// playback that waited before its menu's first-run prompts opened the rating card over the
// pause card, so the run's second restart pressed RATE instead.
TEST_F(E2EVerifiedRuns, ARunBegunAtARestartsReloadVerifies) {
    const std::string restart = e2e::press("Canvas/PauseMenu/Card/RestartButton");
    const auto r = runRoofhop(
        dir, {"--headless", "--seconds", "10", "--pref", "GamePlayed=1", "--input",
              script("3 " + e2e::press(e2e::kPlay) + "\n4 key escape\n4.5 " + restart +
                     "\n5.2 " + e2e::press(e2e::kPlay) +
                     "\n6 tap\n6.5 tap\n7 key escape\n7.5 " + restart + "\n"),
              "--record", file("second.replay")});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const game::Replay second = load(file("second.replay"));
    // The launch's second run: 2 runs played before it.
    EXPECT_EQ(second.start, (std::vector<std::pair<std::string, int32_t>>{{"GamePlayed", 2}}));
    const auto v = verify(file("second.replay"));
    EXPECT_EQ(v.exitCode, 0) << v.out << v.err;
}

// --record says when it wrote nothing, and the launch fails.
TEST_F(E2EVerifiedRuns, RecordFailsWhenNoReplayIsWritten) {
    struct Case {
        const char* what;
        std::vector<std::string> args;
        const char* says;
    };
    const Case cases[] = {
        {"no run played", {"--headless", "--seconds", "4", "--record", file("none.replay")},
         "no run was played"},
        {"a folder that is not there",
         {"--headless", "--autoplay", "--seconds", "8", "--record", file("gone/rec.replay")},
         "gone/rec.replay"},
        {"a pipe in the way", {"--headless", "--autoplay", "--seconds", "8", "--record",
                               file("pipe.replay")},
         "a pipe is in the way"},
    };
    ASSERT_EQ(::mkfifo(file("pipe.replay").c_str(), 0600), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto r = runRoofhop(dir, c.args);
        EXPECT_EQ(r.exitCode, 1) << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    }
}

// What is in the way of the replays beside the store is never followed or waited on: a
// pipe, a link to the player's file. The run still ends, and the file at the other end of
// the link keeps its bytes.
TEST_F(E2EVerifiedRuns, APipeOrALinkWhereAReplayGoesIsLeftAloneAndTheRunEnds) {
    e2e::writeFile(file("precious.txt"), "the player's own file\n");
    fs::create_symlink(file("precious.txt"), file("last.replay"));
    ASSERT_EQ(::mkfifo(file("best.replay").c_str(), 0600), 0);
    // The old fixed names of the temporary files: a pipe froze the game, a link had its
    // target overwritten.
    ASSERT_EQ(::mkfifo(file("last.replay.tmp").c_str(), 0600), 0);
    e2e::writeFile(file("other.txt"), "another file of the player's\n");
    fs::create_symlink(file("other.txt"), file("best.replay.tmp"));
    const auto r = runRoofhop(dir, {"--headless", "--seconds", "14", "--prefs",
                                    file("prefs.sqlite3"), "--input",
                                    script("3.5 send GameManager GameStart\n6 send Player Die\n")});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.err.find("cannot write " + file("last.replay") + ": a symbolic link is in the way"),
              std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("cannot write " + file("best.replay") + ": a pipe is in the way"),
              std::string::npos)
        << r.err;
    EXPECT_EQ(e2e::readFile(file("precious.txt")), "the player's own file\n");
    EXPECT_EQ(e2e::readFile(file("other.txt")), "another file of the player's\n");
    EXPECT_TRUE(fs::is_symlink(file("last.replay")));
}

// What is not a regular file is named for what it is, and a file whose lines were turned
// into CR LF says so rather than "format 1; this game reads format 1".
TEST_F(E2EVerifiedRuns, VerifyNamesWhatAFileIsWhenItIsNoReplay) {
    recorded();
    std::string crlf;
    for (char c : e2e::readFile(file("rec.replay"))) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    e2e::writeFile(file("crlf.replay"), crlf);
    ASSERT_EQ(::mkfifo(file("pipe.replay").c_str(), 0600), 0);
    fs::create_directory(file("folder.replay"));
    struct Case {
        std::string file;
        const char* says;
    };
    for (const Case& c : {Case{file("pipe.replay"), "it is a pipe, not a regular file"},
                          Case{file("folder.replay"), "it is a directory, not a regular file"},
                          Case{"/dev/zero", "it is a device, not a regular file"},
                          Case{file("none.replay"), "no such file"},
                          Case{file("crlf.replay"), "CR LF"}}) {
        const auto v = verify(c.file);
        EXPECT_EQ(v.exitCode, 2) << c.file;
        EXPECT_EQ(v.err.rfind(c.file + ": not a usable replay: ", 0), 0u) << v.err;
        EXPECT_NE(v.err.find(c.says), std::string::npos) << v.err;
        EXPECT_EQ(std::count(v.err.begin(), v.err.end(), '\n'), 1) << v.err;
    }
}

// The best replay is replaced only by a better run: a best of the first format (or one this
// game cannot play back) still counts by the score it claims.
TEST_F(E2EVerifiedRuns, ABestOfAnOlderFormatIsNotReplacedByAWorseRun) {
    const std::string old = game::signReplay(
        "roofhop-replay 1\nversion 0.9.0\nmode endless\nseed 77\nclock 0x0p+0 0x0p+0 0x0p+0 "
        "0x1p+0 0\nnow \"6/1/2026 12:00:01 PM\"\n60 down 640 350 1\nend 14400000\nscore 89\n"
        "hero 0x1p+0 0x1p+0 0\n");
    e2e::writeFile(file("best.replay"), old);
    const auto r = runRoofhop(dir, {"--headless", "--seconds", "14", "--prefs",
                                    file("prefs.sqlite3"), "--input",
                                    script("3.5 send GameManager GameStart\n6 send Player Die\n")});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_LT(load(file("last.replay")).score, 89);
    EXPECT_EQ(e2e::readFile(file("best.replay")), old);
}

// A window launch without --seed flies a town of its own: two launches, two seeds.
TEST_F(E2EVerifiedRuns, EachWindowLaunchHasASeedOfItsOwn) {
    std::vector<uint64_t> seeds;
    for (int i = 0; i < 2; ++i) {
        const std::string rec = file("w" + std::to_string(i) + ".replay");
        const auto r = runRoofhop(dir,
                                  {"--autoplay", "--seconds", "5", "--input",
                                   script("4.5 send Player Die\n"), "--prefs",
                                   file("w" + std::to_string(i) + ".sqlite3"), "--record", rec,
                                   "--setting", "links.open=false"},
                                  {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"});
        if (r.exitCode == 1 && r.err.find("cannot open a window") != std::string::npos)
            GTEST_SKIP() << "no dummy video driver: " << r.err;
        ASSERT_EQ(r.exitCode, 0) << r.err;
        seeds.push_back(load(rec).seed);
        EXPECT_EQ(verify(rec).exitCode, 0);
    }
    EXPECT_NE(seeds[0], seeds[1]);
}

// A replay inside every limit still costs bounded work, and --verify stops at a signal.
TEST_F(E2EVerifiedRuns, VerifyStopsAtATerminationRequest) {
    const game::Replay base = recorded();
    // The same run, then the game-over screen left for twelve hours (idle frames).
    game::Replay longer = base;
    longer.end = game::replay_limits::kMaxFrames / 2;
    longer.ending = {};
    e2e::writeFile(file("long.replay"), game::formatReplay(longer));
    const std::string out = file("verify-out"), err = file("verify-err");
    const pid_t pid = e2e::spawnProgram(ROOFHOP_BINARY, {"--verify", file("long.replay")}, out, err);
    ASSERT_GT(pid, 0);
    // Sent once the program catches the signal (its handler is in place), so the request
    // reaches the verification rather than ending the program outright.
    auto catchesTerm = [pid] {
        std::istringstream status(e2e::readFile("/proc/" + std::to_string(pid) + "/status"));
        for (std::string line; std::getline(status, line);)
            if (line.rfind("SigCgt:", 0) == 0)
                return (std::stoull(line.substr(7), nullptr, 16) >> (SIGTERM - 1)) & 1;
        return 0ull;
    };
    for (int i = 0; i < 2000 && !catchesTerm(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));  // well into the frames
    ASSERT_EQ(::kill(pid, SIGTERM), 0);
    const auto r = e2e::waitForProgram(pid, out, err);
    EXPECT_EQ(r.exitCode, 1) << r.out << r.err;
    EXPECT_NE(r.out.find("not verified: stopped by a signal after "), std::string::npos) << r.out;
}

}  // namespace
