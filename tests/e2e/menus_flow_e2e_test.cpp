// The flow between the menus and the runs in the real game, driven by presses and keys
// through the headless runner: prompts that open by themselves, retry and home after a game
// over, the daily run as a mode of its own, the random character, ads kept off the runs.
#include "tests/e2e/menus_e2e.h"

namespace {

using menus_e2e::at;
using menus_e2e::count;
using menus_e2e::press;
using menus_e2e::taps;

// Canvas points of the controls (origin bottom left of 1280 x 720).
constexpr const char* kPlay = "640 350";
constexpr const char* kRate = "640 284";  // the rate prompts' RATE

const std::string kCard = "Canvas/SettingMenu/Card/";

class E2EMenusFlow : public menus_e2e::MenusTest {};

// On the runs that pulse the earn-burger button, random mode still picks at the load: the
// character is picked while the menu shows, and a run started then flies it (the old pick
// came 10 s after the load, in the middle of that run).
TEST_F(E2EMenusFlow, RandomModePicksBeforeTheRunNotDuringIt) {
    for (const char* played : {"GamePlayed=4", "GamePlayed=13", "GamePlayed=41"}) {
        SCOPED_TRACE(played);
        const std::vector<std::string> prefs{played, "RandomCharacter=1", "ch_zuv_5=1"};
        const auto before = run("before", "", 2.5, prefs);
        ASSERT_FALSE(before.is_null());
        EXPECT_EQ(before["prefs"]["PlayerSelect"], 5);  // picked while the menu shows
        const auto flying = run("flying", press(2.6, kPlay) + taps(3.0, 11.0, 0.35), 11.0, prefs);
        ASSERT_FALSE(flying.is_null());
        EXPECT_TRUE(flying["run"]["Enable"].get<bool>());
        EXPECT_EQ(flying["prefs"]["PlayerSelect"], 5);
    }
}

// The rate prompt opens by itself on the 3rd and 15th run. Space pressed as a flap the
// moment it shows neither rates nor opens the page: the prompt ignores Space and Enter for
// half a second, then its default is LATER.
TEST_F(E2EMenusFlow, ASelfOpenedRatePromptIsNotAnsweredByTheFlapKey) {
    struct Case {
        const char* played;
        const char* tab;
    };
    for (const Case& c : {Case{"GamePlayed=3", "RateUsFirstTab"}, Case{"GamePlayed=15", "RateUsTab"}}) {
        SCOPED_TRACE(c.played);
        const auto shown = run("shown", "", 2.7, {c.played});
        ASSERT_FALSE(shown.is_null());
        ASSERT_EQ(shown["ui"]["top"], kCard + c.tab);  // the prompt is up by itself

        std::string spaces;
        for (double t = 2.55; t < 3.2; t += 0.15) spaces += at(t, "key space");
        const auto r = run("spaces", spaces, 3.8, {c.played});
        ASSERT_FALSE(r.is_null());
        EXPECT_EQ(r["links"]["opened"], nlohmann::json::array());
        EXPECT_EQ(count(r, "GameManager", "OpenURL"), 0);
        EXPECT_EQ(r["ui"]["top"], "Canvas/MainMenu");  // LATER closed it
    }
}

// A button that opens a link opens it once per press: pressing RATE again, or Space or
// Enter, while the prompt plays its way out opens nothing more.
TEST_F(E2EMenusFlow, RateOpensThePageOncePerPress) {
    const std::string script = press(3.2, kRate) + press(3.3, kRate) + at(3.35, "key enter") +
                               press(3.4, kRate);
    const auto r = run("rate", script, 4.0, {"GamePlayed=3"});
    ASSERT_FALSE(r.is_null());
    EXPECT_EQ(r["links"]["opened"],
              nlohmann::json::array({"https://apps.roofhop.example/app/roofhop"}));
    EXPECT_EQ(count(r, "GameManager", "OpenURL"), 1);
}

}  // namespace
