// A whole loop through the menus of the real game, driven only by presses on the canvas:
// play, fly, pause and resume, die, let the revive ring run out, go home, play again.
#include <gtest/gtest.h>

#include <algorithm>

#include "support/game_buttons.h"
#include "tests/e2e/e2e_support.h"

namespace {

using e2e::readReport;
using e2e::runRoofhop;
using e2e::TempDir;

using e2e::kPause;
using e2e::kPlay;
using e2e::Moment;

// The controls pressed, by their place in the game scene.
constexpr const char* kResume = "Canvas/PauseMenu/Card/ResumeButton";
constexpr const char* kHomeAfterGameOver = "Canvas/GameOverMenu/FinalGroup/HomeButton";

class E2EMenus : public ::testing::Test {
protected:
    nlohmann::json run(const std::string& name, const std::string& script, double seconds) {
        const std::string input = dir.file(name + ".txt");
        const std::string report = dir.file(name + ".json");
        e2e::writeFile(input, script);
        const auto r =
            runRoofhop(dir, {"--headless", "--seconds", std::to_string(seconds), "--seed", "3",
                             "--prefs", dir.file(name + ".sqlite3"), "--pref", "BestScore=0",
                             "--input", input, "--report", report});
        EXPECT_EQ(r.exitCode, 0) << r.err;
        if (r.exitCode != 0) return {};
        return readReport(report);
    }
    static int count(const nlohmann::json& report, const char* object, const char* message) {
        const auto& m = report["messages"];
        if (!m.contains(object) || !m[object].contains(message)) return 0;
        return m[object][message].get<int>();
    }
    TempDir dir;
};

std::string press(double t, const char* control, Moment moment = Moment::MainMenu) {
    return std::to_string(t) + " " + e2e::press(control, moment) + "\n";
}
std::string taps(double from, double to) {
    std::string s;
    for (double t = from; t <= to + 1e-9; t += 0.4) s += std::to_string(t) + " tap\n";
    return s;
}

TEST_F(E2EMenus, PlayDieRestartAndPlayAgainKeepTheScoresAndCountTheRuns) {
    const std::string firstRun = press(2.6, kPlay) + taps(3.2, 3.8) +
                                 press(4.0, kPause, Moment::RunBegun) + press(5.0, kResume) +
                                 taps(5.4, 6.6) + "7.0 send Player Die\n";
    // Until the first game over has settled and saved: the first run's score.
    const auto first = run("first", firstRun, 14.2);
    ASSERT_FALSE(first.is_null());
    EXPECT_TRUE(first["run"]["InGameOver"].get<bool>());
    EXPECT_FALSE(first["run"]["InMenu"].get<bool>());
    EXPECT_EQ(count(first, "GameManager", "Pause"), 1);
    EXPECT_EQ(count(first, "GameManager", "Resume"), 1);
    const int a = first["run"]["Score"].get<int>();
    EXPECT_GT(a, 0);
    EXPECT_EQ(first["prefs"]["LastScore"], a);

    // The same run, then home from the settled panel and a second, shorter run.
    const std::string whole = firstRun + press(14.5, kHomeAfterGameOver) + press(16.0, kPlay) +
                              taps(16.6, 17.4) + "18.0 send Player Die\n";
    const auto end = run("whole", whole, 20.0);
    ASSERT_FALSE(end.is_null());
    EXPECT_EQ(end["scene"], 1);
    EXPECT_EQ(end["scene_loads"], 3);  // start-up, game, game again
    EXPECT_EQ(count(end, "GameManager", "GameStart"), 2);
    EXPECT_EQ(count(end, "GameManager", "Restart"), 1);
    const int b = end["run"]["Score"].get<int>();
    const auto& prefs = end["prefs"];
    EXPECT_EQ(prefs["GamePlayed"], 2);
    EXPECT_EQ(prefs["LastScore"], b);
    EXPECT_EQ(prefs["BestScore"], std::max(a, b));
    EXPECT_EQ(count(end, "CBSocial", "PostLeaderboardScore"), 2);
}

TEST_F(E2EMenus, LosingFocusDuringARunPausesItUntilThePlayerResumes) {
    const std::string script =
        press(2.6, kPlay) + taps(3.2, 3.6) + "4.0 send MenuManager FocusLost\n";
    const auto paused = run("paused", script, 6.0);
    ASSERT_FALSE(paused.is_null());
    EXPECT_TRUE(paused["run"]["InMenu"].get<bool>());
    const auto later = run("later", script, 8.0);
    ASSERT_FALSE(later.is_null());
    EXPECT_TRUE(later["run"]["InMenu"].get<bool>());
    EXPECT_EQ(later["game_time"], paused["game_time"]);  // the clock stood still

    const auto resumed = run("resumed", script + press(7.0, kResume), 8.0);
    ASSERT_FALSE(resumed.is_null());
    EXPECT_FALSE(resumed["run"]["InMenu"].get<bool>());
    EXPECT_GT(resumed["game_time"].get<double>(), paused["game_time"].get<double>());
}

}  // namespace
