// Rewarded videos and the exit prompt in the real game, driven by presses on the canvas:
// the game over's FREE button revives once the video has run to its end, and not when the
// video is closed early, none is ready or loading fails; the burger shop's video pays 50
// burgers; the exit prompt's yes ends the program cleanly.
#include <gtest/gtest.h>

#include "support/game_buttons.h"
#include "tests/e2e/e2e_support.h"

namespace {

using e2e::readReport;
using e2e::runRoofhop;
using e2e::TempDir;

using e2e::kPlay;
using e2e::press;

// The controls the scripts press, by their place in the game scene.
constexpr const char* kFree = "Canvas/GameOverMenu/ReviveGroup/VideoReviveBTN";  // video revive
constexpr const char* kCloseVideo = "AdsCanvas/VideoPanel/VideoPlaying/Screen/CloseVideoButton";
// "+" beside the burger count
constexpr const char* kMoreBurgers = "Canvas/MainMenu/EarnBurgerButtonPulse/MoreBurgersButton";
constexpr const char* kWatch = "Canvas/BurgerShopMenu/Card/WatchVideoButton";  // the shop's offer
constexpr const char* kYes = "Canvas/SettingMenu/Card/ExitTab/YesButton";      // the exit prompt
constexpr const char* kNo = "Canvas/SettingMenu/Card/ExitTab/NoButton";
constexpr const char* kSettings = "Canvas/MainMenu/SettingsButton";
constexpr const char* kExitTab = "Canvas/SettingMenu/Card/SettingTab/ExitButton";

class E2EAds : public ::testing::Test {
protected:
    nlohmann::json run(const std::string& name, const std::string& script, double seconds,
                       const std::vector<std::string>& extra = {}) {
        const std::string input = dir.file(name + ".txt");
        const std::string report = dir.file(name + ".json");
        e2e::writeFile(input, script);
        std::vector<std::string> args = {"--headless", "--seconds", std::to_string(seconds),
                                         "--seed", "5", "--input", input, "--report", report};
        args.insert(args.end(), extra.begin(), extra.end());
        const auto r = runRoofhop(dir, args);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        if (r.exitCode != 0) return {};
        return readReport(report);
    }
    static int count(const nlohmann::json& report, const char* message) {
        const auto& m = report["messages"];
        if (!m.contains("GameManager") || !m["GameManager"].contains(message)) return 0;
        return m["GameManager"][message].get<int>();
    }
    TempDir dir;
};

std::string at(double t, const std::string& what) {
    return std::to_string(t) + " " + what + "\n";
}

// Play, die at 4 s, press FREE at 6 s (the video holds the game while it plays).
std::string dieAndWatch(const std::string& before, const std::string& during = "") {
    return before + at(2.6, press(kPlay)) + at(3.2, "tap") + at(4.0, "send Player Die") +
           at(6.0, press(kFree)) + during;
}

TEST_F(E2EAds, FreeRevivesOnceTheVideoHasRunToItsEnd) {
    const auto r = run("watched", dieAndWatch(""), 13);
    ASSERT_FALSE(r.is_null());
    EXPECT_EQ(count(r, "WatchVideo"), 1);
    EXPECT_EQ(count(r, "VideoRevive"), 1);
    EXPECT_FALSE(r["hero"]["isDead"].get<bool>());
    EXPECT_FALSE(r["run"]["InGameOver"].get<bool>());
    EXPECT_EQ(r["run"]["ReviveVideo"], 1);
    EXPECT_EQ(r["run"]["ReviveNumber"], 20);  // a video revive costs no burgers
    EXPECT_EQ(r["prefs"]["RewardKey"], 0);
}

TEST_F(E2EAds, NoReviveWhenTheVideoIsClosedEarlyOrNeverPlays) {
    const std::string again = at(9.0, press(kFree));  // after the load
    const struct {
        const char* name;
        std::string before, during;
        std::vector<std::string> settings;
    } cases[] = {
        {"closed", "", at(8.0, press(kCloseVideo)), {}},
        {"closes-early", at(2.4, "send AdsCanvas VideoTestMode 3"), "", {}},
        {"none-ready", at(2.4, "send AdsCanvas VideoTestMode 1"), "", {}},
        {"load-fails", at(2.4, "send AdsCanvas VideoTestMode 2"), again, {}},
        {"setting-closes-early", "", "", {"--setting", "ads.video_closes_early=true"}},
        {"setting-none-ready", "", "", {"--setting", "ads.video_ready=false"}},
        {"setting-load-fails",
         "",
         again,
         {"--setting", "ads.video_load_fails=true", "--setting", "ads.video_load_ms=500"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto r = run(c.name, dieAndWatch(c.before, c.during), 14, c.settings);
        ASSERT_FALSE(r.is_null());
        EXPECT_GE(count(r, "WatchVideo"), 1);
        EXPECT_EQ(count(r, "VideoRevive"), 0);
        EXPECT_TRUE(r["hero"]["isDead"].get<bool>());
        EXPECT_TRUE(r["run"]["InGameOver"].get<bool>());
    }
}

TEST_F(E2EAds, WithNoVideoReadyASecondPressAfterTheLoadRevives) {
    const auto r =
        run("second-press", dieAndWatch("", at(7.0, press(kFree))), 16,
            {"--setting", "ads.video_ready=false", "--setting", "ads.video_load_ms=500"});
    ASSERT_FALSE(r.is_null());
    EXPECT_EQ(count(r, "WatchVideo"), 2);
    EXPECT_EQ(count(r, "VideoRevive"), 1);
    EXPECT_FALSE(r["hero"]["isDead"].get<bool>());
    EXPECT_EQ(r["run"]["ReviveVideo"], 2);  // both presses counted
}

TEST_F(E2EAds, TheBurgerShopVideoPaysFiftyBurgers) {
    const std::string script = at(2.6, press(kMoreBurgers)) + at(3.2, press(kWatch));
    const auto r = run("burgers", script, 10);
    ASSERT_FALSE(r.is_null());
    EXPECT_EQ(count(r, "VideoBurgar"), 1);
    EXPECT_EQ(r["prefs"]["currency_burgar"], 50);
    EXPECT_EQ(r["prefs"]["RewardKey"], 1);
}

TEST_F(E2EAds, YesOnTheExitPromptEndsTheProgramCleanlyAndNoCarriesOn) {
    const std::string settings = press(kSettings);
    const struct {
        const char* name;
        std::string script;
        int lastFrame;  // the last frame run: the one of the press of yes, or the full 6 s
    } cases[] = {
        // The back key's prompt, then yes.
        {"back-yes", at(2.6, "send MenuManager SettingEnter 4") + at(3.2, press(kYes)), 193},
        // Settings, its exit button, then yes.
        {"settings-yes", at(2.6, settings) + at(3.2, press(kExitTab)) + at(3.8, press(kYes)), 229},
        // Settings, exit, then no: the prompt closes and the game runs its full time.
        {"settings-no", at(2.6, settings) + at(3.2, press(kExitTab)) + at(3.8, press(kNo)), 6 * 60},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto r = run(c.name, c.script, 6);
        ASSERT_FALSE(r.is_null());
        EXPECT_EQ(r["frames"].get<int>(), c.lastFrame);
    }
}

}  // namespace
