// End-to-end runs of the game's own content with replays: runs recorded headless and in the
// window verify, changed files fail or are refused, the daily run keeps its best apart, the
// watch button plays the best run back, and the battery saver draws half the frames of the
// same run.
#include <gtest/gtest.h>

#include <ctime>

#include "game/core/replay.h"
#include "support/game_buttons.h"
#include "tests/e2e/e2e_support.h"

namespace {

using e2e::readReport;
using e2e::runRoofhop;
using e2e::TempDir;
namespace fs = std::filesystem;

class E2EReplay : public ::testing::Test {
protected:
    std::string file(const std::string& name) const { return dir.file(name); }
    std::string script(const std::string& text) {
        const std::string f = file("script-" + std::to_string(++scripts) + ".txt");
        e2e::writeFile(f, text);
        return f;
    }
    game::Replay load(const std::string& f) { return game::loadReplay(f, ROOFHOP_VERSION); }
    e2e::RunResult verify(const std::string& f) { return runRoofhop(dir, {"--verify", f}); }
    void write(const game::Replay& r, const std::string& f) {
        e2e::writeFile(f, game::formatReplay(r));
    }

    TempDir dir;
    int scripts = 0;
};

// Two runs flown by the autopilot, each cut short by a death at a set time; the second is
// still in the air when the launch ends.
TEST_F(E2EReplay, AHeadlessRunRecordsReplaysThatVerify) {
    const auto r = runRoofhop(dir, {"--headless", "--autoplay", "--seed", "5", "--seconds", "26",
                                    "--input", script("12 send Player Die\n"), "--prefs",
                                    file("prefs.sqlite3"), "--record", file("rec.replay"),
                                    "--report", file("report.json")});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto report = readReport(file("report.json"));
    const game::Replay rec = load(file("rec.replay"));
    EXPECT_EQ(rec.score, report["run"]["Score"].get<int>());
    EXPECT_GT(rec.score, 0);
    EXPECT_FALSE(rec.daily);
    // The last run and the best run are kept beside the store. The best is the best run
    // that reached the game-over panel, the score the game counted; the last run was left in
    // the air.
    EXPECT_EQ(e2e::readFile(file("last.replay")), e2e::readFile(file("rec.replay")));
    const game::Replay best = load(file("best.replay"));
    EXPECT_EQ(best.score, report["prefs"]["BestScore"].get<int>());
    EXPECT_NE(best.seed, rec.seed);
    for (const std::string name : {"rec.replay", "best.replay"}) {
        const auto v = verify(file(name));
        EXPECT_EQ(v.exitCode, 0) << name << ": " << v.out << v.err;
        EXPECT_NE(v.out.find(": verified: score " + std::to_string(load(file(name)).score) + ","),
                  std::string::npos)
            << v.out;
    }
    // --replay headless plays it back and prints the score reached.
    const auto p = runRoofhop(dir, {"--replay", file("rec.replay"), "--headless"});
    EXPECT_EQ(p.exitCode, 0) << p.err;
    EXPECT_NE(p.out.find(": score " + std::to_string(rec.score)), std::string::npos) << p.out;
}

TEST_F(E2EReplay, AWindowRunRecordsAReplayThatVerifies) {
    const auto r = runRoofhop(dir,
                              {"--autoplay", "--seconds", "5", "--input",
                               script("4.5 send Player Die\n"), "--prefs", file("prefs.sqlite3"),
                               "--record", file("rec.replay"), "--report", file("report.json"),
                               "--setting", "links.open=false"},
                              {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"});
    if (r.exitCode == 1 && r.err.find("cannot open a window") != std::string::npos)
        GTEST_SKIP() << "no dummy video driver: " << r.err;
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(readReport(file("report.json"))["frames"], 300);
    const auto v = verify(file("rec.replay"));
    EXPECT_EQ(v.exitCode, 0) << v.out << v.err;
    EXPECT_GT(load(file("rec.replay")).events.size(), 2u);  // play and the flight's taps
}

TEST_F(E2EReplay, AChangedTapOrAChangedScoreFailsVerification) {
    ASSERT_EQ(runRoofhop(dir, {"--headless", "--autoplay", "--seed", "5", "--seconds", "14",
                               "--input", script("12 send Player Die\n"), "--record",
                               file("rec.replay")})
                  .exitCode,
              0);
    const game::Replay rec = load(file("rec.replay"));
    ASSERT_EQ(verify(file("rec.replay")).exitCode, 0);

    // One tap two frames later (a forger signs the file again, so it is read).
    game::Replay tap = rec;
    std::vector<size_t> downs;
    for (size_t i = 0; i < tap.events.size(); ++i)
        if (tap.events[i].kind == game::ReplayEvent::Kind::Input &&
            tap.events[i].input.kind == eng::InputEvent::Kind::Down)
            downs.push_back(i);
    ASSERT_GT(downs.size(), 4u);
    const size_t at = downs[downs.size() / 2];
    tap.events[at].frame += 2;
    tap.events[at + 1].frame += 2;  // its release
    write(tap, file("tap.replay"));
    auto v = verify(file("tap.replay"));
    EXPECT_EQ(v.exitCode, 1) << v.out << v.err;
    EXPECT_NE(v.out.find("not verified"), std::string::npos) << v.out;

    game::Replay score = rec;
    score.score += 1;
    write(score, file("score.replay"));
    v = verify(file("score.replay"));
    EXPECT_EQ(v.exitCode, 1) << v.out << v.err;
    EXPECT_NE(v.out.find("claims " + std::to_string(rec.score + 1)), std::string::npos) << v.out;
}

TEST_F(E2EReplay, ChangedForeignOrMissingFilesGetAOneLineRefusal) {
    ASSERT_EQ(runRoofhop(dir, {"--headless", "--autoplay", "--seconds", "5", "--record",
                               file("rec.replay")})
                  .exitCode,
              0);
    std::string text = e2e::readFile(file("rec.replay"));
    text[text.find("seed ") + 5] ^= 1;  // one byte of the header
    e2e::writeFile(file("changed.replay"), text);
    game::Replay old = load(file("rec.replay"));
    old.version = "0.0.1";
    write(old, file("old.replay"));

    struct Case {
        std::string file, mentions;
    };
    for (const Case& c : {Case{file("changed.replay"), "checksum"},
                          Case{file("old.replay"), "a replay of roofhop 0.0.1 cannot be played"},
                          Case{file("none.replay"), "no such file"}}) {
        for (const std::string flag : {"--verify", "--replay"}) {
            const auto r = runRoofhop(dir, {flag, c.file, "--headless"});
            EXPECT_EQ(r.exitCode, 2) << flag << " " << c.file;
            EXPECT_EQ(r.err.rfind(c.file + ": ", 0), 0u) << r.err;
            EXPECT_NE(r.err.find(c.mentions), std::string::npos) << r.err;
            EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        }
    }
}

TEST_F(E2EReplay, TheDailyRunFliesTheDaysSeedAndKeepsItsBestApart) {
    const int64_t before = int64_t(std::time(nullptr));
    const auto r = runRoofhop(dir, {"--headless", "--daily", "--seconds", "14", "--input",
                                    script("3.5 send GameManager GameStart\n6 send Player Die\n"),
                                    "--prefs", file("prefs.sqlite3"), "--record",
                                    file("rec.replay"), "--report", file("report.json")});
    const int64_t after = int64_t(std::time(nullptr));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const game::Replay rec = load(file("rec.replay"));
    EXPECT_TRUE(rec.daily);
    EXPECT_TRUE(rec.seed == game::dailySeedAt(before) || rec.seed == game::dailySeedAt(after))
        << rec.seed;
    const auto prefs = readReport(file("report.json"))["prefs"];
    EXPECT_EQ(prefs["DailyBest"].get<int>(), rec.score);
    const int32_t date = prefs["DailyBestDate"].get<int>();
    EXPECT_TRUE(date == game::utcDateOf(before) || date == game::utcDateOf(after)) << date;
    EXPECT_FALSE(prefs.contains("BestScore") && prefs["BestScore"].get<int>() != 0);
    EXPECT_TRUE(fs::exists(file("daily-best.replay")));
    EXPECT_FALSE(fs::exists(file("best.replay")));
    EXPECT_EQ(verify(file("daily-best.replay")).exitCode, 0);

    // The day's seed is not for --seed to choose.
    const auto both = runRoofhop(dir, {"--headless", "--daily", "--seed", "3"});
    EXPECT_EQ(both.exitCode, 2);
    EXPECT_NE(both.err.find("--daily"), std::string::npos) << both.err;
}

// The watch button of the final game-over panel after one short run.
TEST_F(E2EReplay, TheWatchButtonPlaysTheBestRunBackAndReturnsToTheMainMenu) {
    const auto r =
        runRoofhop(dir, {"--headless", "--seconds", "24", "--input",
                         script("3.5 send GameManager GameStart\n6 send Player Die\n20 " +
                                e2e::press("Canvas/GameOverMenu/FinalGroup/WatchButton") + "\n"),
                         "--prefs", file("prefs.sqlite3"), "--report", file("report.json")});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const game::Replay best = load(file("best.replay"));
    EXPECT_EQ(r.out, "watched the best run: score " + std::to_string(best.score) + "\n");
    const auto report = readReport(file("report.json"));
    EXPECT_EQ(report["scene_loads"], 3);  // start-up, the run, the main menu after watching
    EXPECT_FALSE(report["run"]["Enable"].get<bool>());
    EXPECT_FALSE(report["run"]["InGameOver"].get<bool>());
    // The press that asked for the playback is not part of the run kept.
    EXPECT_EQ(verify(file("best.replay")).exitCode, 0);
}

TEST_F(E2EReplay, TheBatterySaverDrawsHalfTheFramesOfTheSameRun) {
    auto run = [&](const std::string& name, std::vector<std::string> extra) {
        std::vector<std::string> args{"--headless", "--render", "--autoplay", "--seconds", "0.8",
                                      "--report", file(name)};
        args.insert(args.end(), extra.begin(), extra.end());
        const auto r = runRoofhop(dir, args);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        return readReport(file(name));
    };
    auto plain = run("plain.json", {});
    auto saver = run("saver.json", {"--battery-saver"});
    auto stored = run("stored.json", {"--pref", "BatterySaver=1"});
    EXPECT_EQ(plain["frames"], 48);
    EXPECT_EQ(plain["frames_drawn"], 48);
    EXPECT_EQ(saver["frames_drawn"], 24);
    EXPECT_EQ(stored["frames_drawn"], 24);
    for (auto* j : {&plain, &saver}) {
        j->erase("frame_ms");
        j->erase("frames_drawn");
    }
    EXPECT_EQ(plain, saver);
}

TEST_F(E2EReplay, HelpListsTheReplayFlags) {
    const auto r = runRoofhop(dir, {"--help"});
    for (const char* flag : {"--record", "--replay", "--verify", "--daily", "--battery-saver"})
        EXPECT_NE(r.out.find(flag), std::string::npos) << flag;
}

}  // namespace
