// The keyboard in a run of the real game, through the headless runner: Up and Enter flap the
// hero exactly as Space does, and S and T press the shield and turbo buttons, whose keys are
// written on them.
#include "tests/e2e/menus_e2e.h"
#include "tests/support/game_buttons.h"

namespace {

using menus_e2e::at;
using menus_e2e::press;
using menus_e2e::text;

using e2e::kPlay;

class E2ERunKeys : public menus_e2e::MenusTest {};

// The same run flown with Space, Up or Enter: the same flight, frame for frame.
TEST_F(E2ERunKeys, UpAndEnterFlapAsSpaceDoes) {
    nlohmann::json reports[3];
    const char* keys[3] = {"space", "up", "enter"};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(keys[i]);
        std::string script = press(2.6, kPlay);
        int presses = 0;
        for (double t = 3.0; t < 7.0; t += 0.35, ++presses)
            script += at(t, std::string("key ") + keys[i]);
        reports[i] = run(keys[i], script, 7.2);
        ASSERT_FALSE(reports[i].is_null());
        EXPECT_EQ(reports[i]["prefs"]["Tap"], presses);  // every press was a flap of the run
        EXPECT_GT(reports[i]["run"]["Score"].get<int>(), 2);
        EXPECT_FALSE(reports[i]["hero"]["isDead"].get<bool>());
    }
    for (int i = 1; i < 3; ++i) {
        SCOPED_TRACE(keys[i]);
        EXPECT_EQ(reports[i]["hero"], reports[0]["hero"]);
        EXPECT_EQ(reports[i]["run"]["Score"], reports[0]["run"]["Score"]);
        EXPECT_EQ(reports[i]["prefs"]["Tap"], reports[0]["prefs"]["Tap"]);
    }
}

// S raises a shield and T fires a turbo from the stock, as their buttons do; the buttons
// show their keys with their counts.
TEST_F(E2ERunKeys, SAndTPressTheShieldAndTurboButtons) {
    const std::vector<std::string> stock{"ShieldNumber=3", "TurboNumber=2"};
    std::string flight = press(2.6, kPlay);
    for (double t = 3.0; t < 6.0; t += 0.35) flight += at(t, "tap");
    const auto shown = run("shown", flight, 4.5, stock);
    ASSERT_FALSE(shown.is_null());
    const std::string buttons = "Canvas/PlayMenu/PowerUps/";
    EXPECT_EQ(text(shown, buttons + "ShieldButton/ShieldKey"), "S");
    EXPECT_EQ(text(shown, buttons + "TurboButton/TurboKey"), "T");

    const auto shield = run("shield", flight + at(4.6, "key s"), 4.8, stock);
    ASSERT_FALSE(shield.is_null());
    EXPECT_TRUE(shield["hero"]["Shield"].get<bool>());
    EXPECT_EQ(shield["prefs"]["ShieldNumber"], 2);
    EXPECT_EQ(text(shield, buttons + "ShieldButton/ShieldNumber"), "2");

    const auto turbo = run("turbo", flight + at(4.6, "key t"), 4.8, stock);
    ASSERT_FALSE(turbo.is_null());
    EXPECT_TRUE(turbo["hero"]["Turbo"].get<bool>());
    EXPECT_EQ(turbo["prefs"]["TurboNumber"], 1);

    // Without stock the keys do nothing, and no key is shown on a hidden button.
    const auto none = run("none", flight + at(4.6, "key s") + at(4.7, "key t"), 4.8);
    ASSERT_FALSE(none.is_null());
    EXPECT_FALSE(none["hero"]["Shield"].get<bool>());
    EXPECT_FALSE(none["hero"]["Turbo"].get<bool>());
    EXPECT_EQ(text(none, buttons + "ShieldButton/ShieldKey"), "");
}

// Flap keys pressed on as the run ends do nothing on the game-over panel that comes up by
// itself: Up does not move the focus onto a revive, Enter does not buy one.
TEST_F(E2ERunKeys, FlapKeysAtTheDeathDoNotBuyARevive) {
    std::string script = press(2.6, kPlay);
    for (double t = 3.0; t < 4.0; t += 0.3) script += at(t, "key up");
    script += at(4.0, "send Player Die");
    // On past the death, as the revive offer comes in (half a second after it) and shows.
    for (double t = 4.1; t < 5.25; t += 0.15) script += at(t, "key up");
    script += at(5.3, "key enter");
    const auto r = run("death", script, 6.0, {"currency_burgar=500"});
    ASSERT_FALSE(r.is_null());
    EXPECT_TRUE(r["run"]["InGameOver"].get<bool>());
    EXPECT_EQ(r["run"]["ReviveNumber"], 20);  // no revive bought
    EXPECT_EQ(r["prefs"]["currency_burgar"], 500 + r["run"]["InPlayBurger"].get<int>());
}

}  // namespace
