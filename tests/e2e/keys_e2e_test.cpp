// Keyboard play of the real game: each key path (Space or Enter on a screen's main button,
// Escape on its back button, Tab and the arrows to a button and Enter) must leave the game
// in the same state as the press it stands for. Each pair of headless runs is compared
// report against report, and each case also checks the state that shows the key did act.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "support/game_buttons.h"
#include "tests/e2e/e2e_support.h"

namespace {

using e2e::readReport;
using e2e::runRoofhop;
using e2e::TempDir;
using Json = nlohmann::json;

// The controls the presses stand for, by their place in the game scene.
constexpr const char* kResume = "Canvas/PauseMenu/Card/ResumeButton";
constexpr const char* kFinalRestart = "Canvas/GameOverMenu/FinalGroup/RetryButton";
constexpr const char* kSettings = "Canvas/MainMenu/SettingsButton";
constexpr const char* kSettingsClose = "Canvas/SettingMenu/Card/CloseButton";
constexpr const char* kPromptNo = "Canvas/SettingMenu/Card/ExitTab/NoButton";
constexpr const char* kStore = "Canvas/MainMenu/StoreButtonPulse/StoreButton";
constexpr const char* kStoreClose = "Canvas/StoreMenu/Card/CloseButton";
constexpr const char* kAchievements = "Canvas/MainMenu/AchievementButton";
constexpr const char* kFlashSwitch = "Canvas/SettingMenu/Card/SettingTab/FlashButton";
constexpr const char* kBatterySwitch = "Canvas/SettingMenu/Card/SettingTab/BatteryButton";
constexpr const char* kGhostSwitch = "Canvas/SettingMenu/Card/SettingTab/GhostButton";

struct Case {
    const char* what;
    std::string before;                  // the script up to the step
    double at;                           // when the step happens
    std::string press;                   // the press the keys stand for
    std::vector<std::string> keys;       // each a key path: "key enter", or several lines
    std::string after;                   // the rest of the script
    double seconds;
    std::function<void(const Json&)> check;  // what the press did
};

class E2EKeys : public ::testing::Test {
protected:
    // The script's press of each control ("press X Y").
    const std::string play = e2e::press(e2e::kPlay);
    const std::string pause = e2e::press(e2e::kPause, e2e::Moment::RunBegun);
    const std::string resume = e2e::press(kResume), finalRestart = e2e::press(kFinalRestart);
    const std::string settings = e2e::press(kSettings), settingsClose = e2e::press(kSettingsClose);
    const std::string promptNo = e2e::press(kPromptNo), store = e2e::press(kStore);
    const std::string storeClose = e2e::press(kStoreClose);
    const std::string achievements = e2e::press(kAchievements);
    const std::string flashSwitch = e2e::press(kFlashSwitch);
    const std::string batterySwitch = e2e::press(kBatterySwitch);
    const std::string ghostSwitch = e2e::press(kGhostSwitch);

    Json run(const std::string& name, const std::string& script, double seconds) {
        const std::string input = dir.file(name + ".txt");
        const std::string report = dir.file(name + ".json");
        e2e::writeFile(input, script);
        const auto r = runRoofhop(dir, {"--headless", "--seconds", std::to_string(seconds),
                                        "--input", input, "--pref", "GamePlayed=1",
                                        "--report", report});
        EXPECT_EQ(r.exitCode, 0) << r.err;
        return readReport(report);
    }

    static std::string step(double t, const std::string& what) {
        // A key path of several lines takes a tenth of a second between them.
        std::string out;
        size_t pos = 0;
        for (double at = t;; at += 0.1) {
            const size_t nl = what.find('\n', pos);
            out += std::to_string(at) + " " + what.substr(pos, nl - pos) + "\n";
            if (nl == std::string::npos) break;
            pos = nl + 1;
        }
        return out;
    }

    void check(const Case& c) {
        SCOPED_TRACE(c.what);
        const Json pressed = run("press", c.before + step(c.at, c.press) + c.after, c.seconds);
        c.check(pressed);
        int i = 0;
        for (const std::string& k : c.keys) {
            SCOPED_TRACE(k);
            // Multi-line paths end with their key at the time of the press.
            const double start = c.at - 0.1 * double(std::count(k.begin(), k.end(), '\n'));
            const Json keyed =
                run("key" + std::to_string(i++), c.before + step(start, k) + c.after, c.seconds);
            EXPECT_EQ(keyed["run"], pressed["run"]);
            EXPECT_EQ(keyed["prefs"], pressed["prefs"]);
            EXPECT_EQ(keyed["messages"], pressed["messages"]);
            EXPECT_EQ(keyed["hero"], pressed["hero"]);
            EXPECT_EQ(keyed["scene_loads"], pressed["scene_loads"]);
            EXPECT_EQ(keyed["frames"], pressed["frames"]);
        }
    }

    TempDir dir;
};

bool enabled(const Json& r) {
    return r["run"]["Enable"].get<bool>();
}

TEST_F(E2EKeys, SpaceAndEnterPressTheMainButtonOfTheScreen) {
    const Case cases[] = {
        {"play on the main menu", "", 2.6, play, {"key enter", "key space", "key tab\nkey enter"},
         "3.4 tap\n3.8 tap\n", 5,
         [](const Json& r) {
             EXPECT_TRUE(enabled(r));
             EXPECT_EQ(r["prefs"]["GamePlayed"], 2);
         }},
        {"resume on the pause card", "2.6 " + play + "\n3.2 tap\n3.6 " + pause + "\n", 4.2,
         resume, {"key enter", "key space"}, "4.8 tap\n", 6,
         [](const Json& r) {
             EXPECT_FALSE(r["run"]["InMenu"].get<bool>());
             EXPECT_GT(r["game_time"].get<double>(), 5.0);  // the run went on
         }},
        {"restart on the final game over", "2.6 " + play + "\n3.2 tap\n3.6 send Player Die\n",
         11.0, finalRestart, {"key enter", "key space"}, "", 12.5,
         [](const Json& r) {
             EXPECT_EQ(r["scene_loads"], 3);  // start-up, game, the restart
             EXPECT_FALSE(r["run"]["InGameOver"].get<bool>());
         }},
        {"no on the exit prompt", "2.6 key escape\n", 3.4, promptNo, {"key enter"},
         "4.2 " + play + "\n", 5,
         [](const Json& r) { EXPECT_TRUE(enabled(r)); }},  // the prompt closed, play reached
    };
    for (const Case& c : cases) check(c);
}

TEST_F(E2EKeys, EscapePressesTheBackButtonOfThePanelOnTop) {
    const Case cases[] = {
        {"the settings card's close", "2.6 " + settings + "\n", 3.4, settingsClose,
         {"key escape"}, "4.2 " + play + "\n", 5,
         [](const Json& r) { EXPECT_TRUE(enabled(r)); }},
        {"the exit prompt's close", "2.6 key escape\n", 3.4, settingsClose, {"key escape"},
         "4.2 " + play + "\n", 5, [](const Json& r) { EXPECT_TRUE(enabled(r)); }},
        // Without the store's own back button taking the key, Escape would open the exit
        // prompt over the store and the press of play would not get through.
        {"the store's close", "2.6 " + store + "\n", 3.4, storeClose, {"key escape"},
         "4.2 " + play + "\n", 5, [](const Json& r) { EXPECT_TRUE(enabled(r)); }},
        {"resume on the pause card", "2.6 " + play + "\n3.2 tap\n3.6 " + pause + "\n", 4.2,
         resume, {"key escape"}, "4.8 tap\n", 6,
         [](const Json& r) { EXPECT_FALSE(r["run"]["InMenu"].get<bool>()); }},
    };
    for (const Case& c : cases) check(c);
}

TEST_F(E2EKeys, TabAndArrowsReachAButtonThatEnterPresses) {
    // From the play button, Left goes to the nearest button that way: the achievements.
    const Case c{"achievements", "", 2.8, achievements, {"key tab\nkey left\nkey enter"}, "",
                 3.5, [](const Json& r) {
                     EXPECT_EQ(r["messages"]["GameManager"]["ShowAchivment"], 1);
                     EXPECT_FALSE(enabled(r));
                 }};
    check(c);
}

TEST_F(E2EKeys, TheSettingsSwitchesStoreTheirPreferenceByPressOrKey) {
    // On the settings card Tab first shows the close button (the top of the card); Down goes
    // to the ghost switch below it, Left to the battery saver, Left again to fewer flashes.
    const Case cases[] = {
        {"fewer flashes", "2.6 " + settings + "\n", 3.6, flashSwitch,
         {"key tab\nkey down\nkey left\nkey left\nkey enter"}, "", 4.2,
         [](const Json& r) {
             EXPECT_EQ(r["prefs"]["ReducedFlashing"], 1);
             EXPECT_FALSE(r["prefs"].contains("BatterySaver"));
         }},
        {"battery saver", "2.6 " + settings + "\n", 3.6, batterySwitch,
         {"key tab\nkey down\nkey left\nkey enter"}, "", 4.2,
         [](const Json& r) {
             EXPECT_EQ(r["prefs"]["BatterySaver"], 1);
             EXPECT_FALSE(r["prefs"].contains("ReducedFlashing"));
         }},
        {"hide ghosts", "2.6 " + settings + "\n", 3.6, ghostSwitch,
         {"key tab\nkey down\nkey enter"}, "", 4.2,
         [](const Json& r) {
             EXPECT_EQ(r["prefs"]["HideGhosts"], 1);
             EXPECT_FALSE(r["prefs"].contains("BatterySaver"));
         }},
        {"fewer flashes off again", "2.6 " + settings + "\n3.0 " + flashSwitch + "\n", 3.6,
         flashSwitch, {"key tab\nkey down\nkey left\nkey left\nkey space"}, "", 4.2,
         [](const Json& r) { EXPECT_EQ(r["prefs"]["ReducedFlashing"], 0); }},
    };
    for (const Case& c : cases) check(c);
}

TEST_F(E2EKeys, KeysDuringTheReviveOfferAndTheRunChangeNothingButTheFlap) {
    // Enter has no main button to press while the revive ring fills (no burgers are spent
    // by accident), and during a run Space is the flap it always was.
    const std::string start = "2.6 " + play + "\n3.2 tap\n";
    const Json quiet = run("quiet", start + "3.6 send Player Die\n", 8);
    const Json keyed = run("keyed", start + "3.6 send Player Die\n5.0 key enter\n6.0 key enter\n", 8);
    EXPECT_TRUE(quiet["run"]["InGameOver"].get<bool>());
    EXPECT_EQ(keyed["run"], quiet["run"]);
    EXPECT_EQ(keyed["prefs"], quiet["prefs"]);

    const Json tapped = run("tapped", start + "3.5 tap\n", 4.5);
    const Json spaced = run("spaced", start + "3.5 key space\n", 4.5);
    EXPECT_EQ(spaced["hero"], tapped["hero"]);
    EXPECT_EQ(spaced["run"], tapped["run"]);
}

}  // namespace
