// Ghosts: a recorded run flown beside the player's in a world of its own. The player's run
// is the same with or without one (the same seed and taps give the same report and the same
// replay); a ghost of the very run being flown keeps pace with it frame for frame; the
// player's own best daily run flies on the daily run unless the settings hide ghosts; a
// ghost that cannot be read is left out with one line.
#include <gtest/gtest.h>

#include <filesystem>

#include "game/core/replay.h"
#include "game/share/share_link.h"
#include "tests/e2e/e2e_support.h"
#include "tests/e2e/scripted_game.h"

namespace {

using e2e::runRoofhop;
using e2e::taps;
namespace fs = std::filesystem;


class E2EGhost : public e2e::ScriptedGameTest {
protected:
    // The controls a script presses, by their place in the game scene.
    const std::string kVideoRevive = e2e::press("Canvas/GameOverMenu/ReviveGroup/VideoReviveBTN");
    const std::string kPause = e2e::press(e2e::kPause, e2e::Moment::RunBegun);
    const std::string kResume = e2e::press("Canvas/PauseMenu/Card/ResumeButton");
    const std::string kFinalRetry = e2e::press("Canvas/GameOverMenu/FinalGroup/RetryButton");

    // Runs headless and returns the report (failing the test when the run fails).
    nlohmann::json run(std::vector<std::string> args, const std::string& report) {
        args.insert(args.end(), {"--headless", "--report", file(report)});
        const auto r = runRoofhop(dir, args);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        lastErr = r.err;
        return e2e::readReport(file(report));
    }
    // A run with a death, a video revive, taps after it and a second death: its replay is
    // the ghost of the tests below.
    std::string ghostReplay() {
        const std::string f = file("ghost.replay");
        // A character of another style, burgers and a shield: a world unlike a new player's.
        run({"--seconds", "34", "--seed", "3", "--record", f, "--pref", "ch_zuv_26=1", "--pref",
             "PlayerSelect=26", "--pref", "currency_burgar=450", "--pref", "ShieldNumber=2",
             "--input",
             script("2.5 " + kPlay + "\n" + taps(3, 6, 0.42) + "6.5 send Player Die\n8.5 " +
                    kVideoRevive + "\n" + taps(16, 22, 0.37) + "23 send Player Die\n")},
            "ghost-record.json");
        return f;
    }

    std::string lastErr;
};

// What a run leaves: its report (without the ghost's part, its tag, and the autopilot's
// timing) and the replay of each of its runs.
struct Outcome {
    nlohmann::json report;
    std::string best, last;
};

TEST_F(E2EGhost, TheRunIsTheSameWithAndWithoutAGhost) {
    // Two ghosts unlike the player's runs in every value a world keeps: one with a video
    // revive and two deaths, one flown far by the autopilot (burgers, stages, the sky).
    const std::string scripted = ghostReplay();
    const std::string far = file("far.replay");
    run({"--seconds", "125", "--seed", "7", "--autoplay", "--record", far}, "far-record.json");
    for (const std::string& ghost : {scripted, far})
        ASSERT_EQ(runRoofhop(dir, {"--verify", ghost}).exitCode, 0) << ghost;
    // The player's runs have what the ghosts' worlds have too (a video, a pause, deaths, a
    // restart; a long flight), so anything the worlds shared would show.
    const std::vector<std::string> scriptedPlay = {
        "--seconds", "40", "--seed", "11", "--input",
        script("3 " + kPlay + "\n" + taps(3.5, 7, 0.4) + "7.2 send Player Die\n9 " +
               kVideoRevive + "\n" + taps(16.5, 19, 0.45) + "19.2 " + kPause + "\n21 " +
               kResume + "\n" + taps(21.5, 24, 0.4) + "24.5 send Player Die\n" +
               "33 " + kFinalRetry + "\n" + "35.5 " + kPlay + "\n" + taps(36, 39, 0.4))};
    const std::vector<std::string> autopilot = {"--seconds", "100", "--seed", "11", "--autoplay"};
    int runs = 0;
    auto play = [&](std::vector<std::string> args, const std::string& ghost) {
        const std::string store = file("store-" + std::to_string(++runs));
        fs::create_directories(store);
        args.insert(args.end(), {"--prefs", store + "/prefs.sqlite3"});
        if (!ghost.empty()) args.insert(args.end(), {"--ghost", ghost});
        Outcome o{run(args, "report-" + std::to_string(runs) + ".json"),
                  e2e::readFile(store + "/best.replay"), e2e::readFile(store + "/last.replay")};
        if (o.report["autoplay"].is_object()) o.report["autoplay"].erase("worst_plan_ms");
        // The ghost's own tag is on screen beside it: what the report says of the ghost.
        if (o.report["ui"]["texts"].is_object()) o.report["ui"]["texts"].erase("Canvas/GhostTag/Label");
        return o;
    };
    for (const auto& live : {scriptedPlay, autopilot}) {
        Outcome alone = play(live, "");
        EXPECT_TRUE(alone.report["ghost"].is_null());
        alone.report.erase("ghost");
        EXPECT_GT(alone.report["run"]["Score"].get<int>(), 0);
        ASSERT_FALSE(alone.last.empty());
        for (const std::string& ghost : {scripted, far}) {
            SCOPED_TRACE(live[1] + " s beside " + ghost);
            Outcome beside = play(live, ghost);
            // The ghost flew...
            ASSERT_TRUE(beside.report["ghost"].is_object()) << beside.report.dump();
            EXPECT_GT(beside.report["ghost"]["frames"].get<long>(), 60 * 2);
            beside.report.erase("ghost");
            // ...and changed nothing: the report and the replay of each run are the same.
            EXPECT_EQ(alone.report, beside.report)
                << "alone: " << alone.report.dump() << "\nbeside: " << beside.report.dump();
            EXPECT_EQ(alone.best, beside.best);
            EXPECT_EQ(alone.last, beside.last);
        }
    }
}

TEST_F(E2EGhost, AGhostOfTheRunBeingFlownKeepsPaceWithIt) {
    // The same seed and taps as a recorded run, with that run as the ghost: the ghost's hero
    // is where the player's is, to the bit, at every score.
    const std::string s = script("2.5 " + kPlay + "\n" + taps(3, 12, 0.41));
    run({"--seconds", "13", "--seed", "9", "--input", s, "--record", file("same.replay")},
        "first.json");
    for (const char* seconds : {"6", "12.9"}) {
        const auto r = run({"--seconds", seconds, "--seed", "9", "--input", s, "--ghost",
                            file("same.replay")},
                           std::string("second-") + seconds + ".json");
        ASSERT_TRUE(r["ghost"].is_object()) << r.dump();
        EXPECT_EQ(r["ghost"]["phase"], "flying") << seconds;
        EXPECT_EQ(r["ghost"]["score"], r["run"]["Score"]) << seconds;
        EXPECT_EQ(r["ghost"]["x"], r["hero"]["x"]) << seconds;
        EXPECT_EQ(r["ghost"]["y"], r["hero"]["y"]) << seconds;
    }
}

TEST_F(E2EGhost, TheGhostEndsWhereItsRunEnded) {
    const std::string ghost = ghostReplay();
    const game::Replay g = game::loadReplay(ghost, ROOFHOP_VERSION);
    // The player flies on long after the ghost's last death.
    const auto r = run({"--seconds", "45", "--seed", "3", "--ghost", ghost, "--input",
                        script("2.5 " + kPlay + "\n" + taps(3, 44, 0.5))},
                       "after.json");
    ASSERT_TRUE(r["ghost"].is_object()) << r.dump();
    EXPECT_EQ(r["ghost"]["phase"], "ended");
    EXPECT_EQ(r["ghost"]["score"], g.score);
    // Its world let go before its replay's last frame: the revive offer ran out first.
    EXPECT_LT(r["ghost"]["frames"].get<long>(), g.end);
}

TEST_F(E2EGhost, ARunWithSeveralVideoRevivesPlaysBackTheSameAndAsAGhost) {
    // Three deaths, each revived by a video; with the next video still loading when the
    // second is asked for, the service has none for it (the replay says so) and the run ends.
    const std::string revives = script(
        "3 " + kPlay + "\n" + taps(3.5, 6, 0.4) + "6.2 send Player Die\n8 " + kVideoRevive +
        "\n" + taps(15.5, 18, 0.4) + "18.2 send Player Die\n20 " + kVideoRevive + "\n" +
        taps(27.5, 30, 0.4) + "30.2 send Player Die\n32 " + kVideoRevive + "\n" +
        taps(39.5, 42, 0.4));
    const struct {
        const char* loadMs;
        const char* watched;
    } cases[] = {{"2000", "3 rewarded videos watched"}, {"12000", "1 rewarded video watched"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.loadMs);
        const std::string f = file(std::string("videos-") + c.loadMs + ".replay");
        run({"--seconds", "44", "--seed", "5", "--input", revives, "--record", f, "--setting",
             std::string("ads.video_load_ms=") + c.loadMs},
            "videos.json");
        const game::Replay r = game::loadReplay(f, ROOFHOP_VERSION);
        // Verified whatever this launch's own ad service would do.
        const auto v = runRoofhop(dir, {"--verify", f, "--setting", "ads.video_ready=false"});
        EXPECT_EQ(v.exitCode, 0) << v.out;
        EXPECT_NE(v.out.find(c.watched), std::string::npos) << v.out;
        const auto watched = runRoofhop(dir, {"--replay", f, "--headless"});
        EXPECT_EQ(watched.out, f + ": score " + std::to_string(r.score) + "\n");
        // As a ghost beside a long run, it reaches its score and ends.
        const auto g = run({"--seconds", "60", "--seed", "5", "--ghost", f, "--input",
                            script("3 " + kPlay + "\n" + taps(3.5, 59, 0.42))},
                           "beside.json");
        ASSERT_TRUE(g["ghost"].is_object()) << g.dump();
        EXPECT_EQ(g["ghost"]["score"], r.score);
        EXPECT_EQ(g["ghost"]["phase"], "ended");
    }
}

TEST_F(E2EGhost, TheOwnBestDailyRunFliesOnTheDailyRunUnlessGhostsAreHidden) {
    const std::string prefs = file("store/prefs.sqlite3");
    fs::create_directories(file("store"));
    const std::string flight =
        script("2.5 " + kPlay + "\n" + taps(3, 8, 0.42) + "8.5 send Player Die\n");
    const auto first = run({"--daily", "--prefs", prefs, "--seconds", "16", "--input", flight},
                           "daily-1.json");
    EXPECT_TRUE(first["ghost"].is_null()) << "no best of today yet";
    ASSERT_TRUE(fs::exists(file("store/daily-best.replay")));
    const auto second = run({"--daily", "--prefs", prefs, "--seconds", "5", "--input", flight},
                            "daily-2.json");
    ASSERT_TRUE(second["ghost"].is_object()) << second.dump();
    EXPECT_EQ(second["ghost"]["name"], "YOUR BEST");
    const auto hidden = run({"--daily", "--prefs", prefs, "--pref", "HideGhosts=1", "--seconds",
                             "5", "--input", flight},
                            "daily-3.json");
    EXPECT_TRUE(hidden["ghost"].is_null());
    // The endless run has no ghost of its own.
    const auto endless = run({"--prefs", prefs, "--seconds", "5", "--input", flight},
                             "endless.json");
    EXPECT_TRUE(endless["ghost"].is_null());
}

TEST_F(E2EGhost, ALinkFliesAsAGhostAndABrokenOneIsLeftOutWithOneLine) {
    const std::string ghost = ghostReplay();
    const std::string link =
        game::share::makeLink("https://friends.example/", e2e::readFile(ghost));
    const auto flown = run({"--seconds", "6", "--ghost", link, "--input",
                            script("2.5 " + kPlay + "\n" + taps(3, 6, 0.4))},
                           "link.json");
    ASSERT_TRUE(flown["ghost"].is_object()) << flown.dump();
    std::string broken = link;
    broken[broken.size() / 2] = broken[broken.size() / 2] == 'A' ? 'B' : 'A';
    const auto alone = run({"--seconds", "6", "--ghost", broken, "--input",
                            script("2.5 " + kPlay + "\n" + taps(3, 6, 0.4))},
                           "broken.json");
    EXPECT_TRUE(alone["ghost"].is_null());
    EXPECT_NE(lastErr.find("no ghost: shared link: "), std::string::npos) << lastErr;
    EXPECT_EQ(alone["run"]["Score"], flown["run"]["Score"]);
}

}  // namespace
