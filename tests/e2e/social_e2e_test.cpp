// The local social record end to end, in the real game driven by presses: a run sets
// achievements and posts its score; the game-over leaderboard button and the main menu's
// achievements button then show them, after a scene reload and after a new launch.
#include <gtest/gtest.h>

#include <string>

#include "support/game_buttons.h"
#include "tests/e2e/e2e_support.h"

namespace {

using e2e::readReport;
using e2e::runRoofhop;
using e2e::TempDir;

// Canvas points of the controls (origin bottom left of 1280 x 720).
using e2e::kPlay;
constexpr const char* kLeaderboardOnGameOver = "Canvas/GameOverMenu/FinalGroup/LeaderboardButton";
constexpr const char* kHomeOnGameOver = "Canvas/GameOverMenu/FinalGroup/HomeButton";
constexpr const char* kLeaderboardOnMenu = "Canvas/MainMenu/LeaderboardButton";
constexpr const char* kAchievementsOnMenu = "Canvas/MainMenu/AchievementButton";
constexpr const char* kCloseLeaderboard = "SocialCanvas/LeaderboardMenu/Card/CloseButton";
constexpr const char* kNextPage = "SocialCanvas/AchievementsMenu/Card/NextButton";

std::string press(double t, const char* control) {
    return std::to_string(t) + " " + e2e::press(control) + "\n";
}

class E2ESocial : public ::testing::Test {
protected:
    nlohmann::json run(const std::string& name, const std::string& script, double seconds,
                       std::vector<std::string> extra = {}) {
        const std::string input = dir.file(name + ".txt");
        const std::string report = dir.file(name + ".json");
        e2e::writeFile(input, script);
        std::vector<std::string> args = {"--headless", "--seconds", std::to_string(seconds),
                                         "--seed",     "3",         "--prefs",
                                         dir.file("prefs.sqlite3"), "--input", input,
                                         "--report",   report};
        args.insert(args.end(), extra.begin(), extra.end());
        const auto r = runRoofhop(dir, args);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        if (r.exitCode != 0) return {};
        return readReport(report);
    }
    TempDir dir;
};

TEST_F(E2ESocial, ARunUnlocksAndPostsAndThePanelsShowItAcrossReloadsAndLaunches) {
    // The tenth run and the 101st tap happen in this run; the first check comes 5 s after
    // the game scene starts (about 7 s after launch), while the game-over offer is up.
    std::string play = press(2.6, kPlay);
    for (int i = 0; i < 8; ++i) play += std::to_string(3.2 + 0.4 * i) + " tap\n";
    play += "6.4 send Player Die\n";
    const std::string board = play + press(14.5, kLeaderboardOnGameOver);
    const auto first =
        run("first", board, 15.5, {"--pref", "GamePlayed=9", "--pref", "Tap=95"});
    ASSERT_FALSE(first.is_null());
    const auto& prefs = first["prefs"];
    EXPECT_EQ(prefs["GamePlayed"], 10);
    EXPECT_EQ(prefs["Tap"], 0);
    EXPECT_EQ(prefs["social_achievement_4"], 1);
    for (const char* k : {"social_steps_1", "social_steps_2", "social_steps_3"})
        EXPECT_EQ(prefs[k], 1) << k;
    const int best = prefs["BestScore"].get<int>();
    ASSERT_GT(best, 0);
    EXPECT_EQ(prefs["social_best_0"], best);
    EXPECT_FALSE(prefs.contains("social_best_1"));
    const auto& social = first["social"];
    EXPECT_TRUE(social["leaderboard_open"].get<bool>());
    EXPECT_EQ(social["board"], nlohmann::json::array({std::to_string(best)}));

    // Close it, go home (the game scene reloads), open the achievements, turn a page.
    const std::string whole = board + press(16.5, kCloseLeaderboard) +
                              press(17.5, kHomeOnGameOver) + press(20.0, kAchievementsOnMenu) +
                              press(22.0, kNextPage);
    const auto second = run("second", whole, 23.0, {"--pref", "GamePlayed=9", "--pref", "Tap=95"});
    ASSERT_FALSE(second.is_null());
    EXPECT_EQ(second["scene_loads"], 3);
    EXPECT_TRUE(second["social"]["achievements_open"].get<bool>());
    EXPECT_FALSE(second["social"]["leaderboard_open"].get<bool>());
    EXPECT_EQ(second["social"]["lit"], nlohmann::json::array({4}));
    EXPECT_EQ(second["social"]["unlocked_text"], "1/23");
    EXPECT_EQ(second["social"]["page"], 2);

    // A new launch on the same store: the leaderboard from the main menu shows the same best.
    const auto third = run("third", press(3.0, kLeaderboardOnMenu), 4.0);
    ASSERT_FALSE(third.is_null());
    EXPECT_TRUE(third["social"]["leaderboard_open"].get<bool>());
    EXPECT_EQ(third["social"]["board"], nlohmann::json::array({std::to_string(best)}));
    EXPECT_EQ(third["prefs"]["social_achievement_4"], 1);
}

}  // namespace
