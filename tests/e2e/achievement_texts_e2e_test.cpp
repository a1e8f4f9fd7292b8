// The achievements panel and the how-to card of the real game say the same things, through
// the headless runner: progress is counted in the goal's own units (taps, runs, burgers...)
// and reaches its goal exactly when the achievement unlocks; the how-to card tells the
// player to smash the boxes an achievement asks for, not to keep clear of them.
#include <algorithm>
#include <cctype>

#include "tests/e2e/menus_e2e.h"

namespace {

using menus_e2e::press;
using menus_e2e::text;

constexpr const char* kAchievements = "Canvas/MainMenu/AchievementButton";
constexpr const char* kNextPage = "SocialCanvas/AchievementsMenu/Card/NextButton";
constexpr const char* kHowTo = "Canvas/MainMenu/HelpButton";

const std::string kPages = "SocialCanvas/AchievementsMenu/Card/Pages/";

std::string row(int page, int number, const char* look, const char* label) {
    return kPages + "Page" + std::to_string(page) + "/Achievement" + std::to_string(number) +
           "/" + look + "/" + label;
}

// Lower case, lines joined: the words as they read.
std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return c == '\n' ? ' ' : char(std::tolower(c)); });
    return s;
}

class E2EAchievementTexts : public menus_e2e::MenusTest {};

TEST_F(E2EAchievementTexts, ProgressIsCountedInTheGoalsOwnUnits) {
    struct Case {
        std::vector<std::string> prefs;
        int pages;  // next-page presses
        int number;
        const char* progress;
    };
    const Case cases[] = {
        {{"social_steps_2=10"}, 0, 2, "1,000/2,000"},  // "Tap to fly 2,000 times"
        {{"social_steps_1=1"}, 0, 1, "100/300"},
        {{"GamePlayed=7"}, 0, 4, "7/10"},               // "Start 10 runs"
        {{"GamePlayed=7"}, 0, 7, "7/500"},
        {{"BestScore=23"}, 0, 8, "23/50"},              // "Score 50 in one run"
        {{"UseShield=2"}, 1, 13, "2/3"},
        {{"ch_zuv_3=1", "ch_zuv_9=1", "ch_zuv_35=1"}, 1, 15, "2/3"},  // 35 does not count
        {{"EarnBurger=1234"}, 2, 20, "1,234/5,000"},
        {{"BoxBreak=60"}, 2, 22, "50/50"},              // never past the goal
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        std::string script = press(2.6, kAchievements);
        for (int p = 0; p < c.pages; ++p) script += press(3.2 + 0.4 * p, kNextPage);
        const auto r = run("progress", script, 4.2, c.prefs);
        ASSERT_FALSE(r.is_null());
        // Unlocked rows show their lit look; the others the dark one.
        const std::string dark = text(r, row(c.pages + 1, c.number, "Dark", "Progress"));
        const std::string lit = text(r, row(c.pages + 1, c.number, "Lit", "Progress"));
        EXPECT_EQ(dark.empty() ? lit : dark, c.progress);
    }
}

// The counter reaches its goal exactly when the rule unlocks the achievement: 9 runs show
// 9/10 and no unlock, 10 runs 10/10 and the achievement lit.
TEST_F(E2EAchievementTexts, TheGoalIsReachedWhenTheAchievementUnlocks) {
    for (int played : {9, 10}) {
        SCOPED_TRACE(played);
        const auto r = run("goal", press(6.0, kAchievements), 7.0,
                           {"GamePlayed=" + std::to_string(played)});
        ASSERT_FALSE(r.is_null());
        const bool lit = played >= 10;
        EXPECT_EQ(r["social"]["lit"].size(), lit ? 1u : 0u);
        EXPECT_EQ(text(r, row(1, 4, lit ? "Lit" : "Dark", "Progress")),
                  std::to_string(played) + "/10");
    }
}

// What the how-to card says to keep clear of is never what an achievement asks to smash.
TEST_F(E2EAchievementTexts, TheHowToCardAgreesWithTheAchievements) {
    const auto howTo = run("howto", press(3.0, kHowTo), 3.6);
    ASSERT_FALSE(howTo.is_null());
    const std::string body = lower(text(howTo, "Canvas/SettingMenu/Card/PopUpTab/Body"));
    ASSERT_FALSE(body.empty());
    const size_t clear = body.find("clear of");
    ASSERT_NE(clear, std::string::npos) << body;
    const std::string avoid = body.substr(clear);
    EXPECT_EQ(avoid.find("box"), std::string::npos) << body;
    EXPECT_EQ(avoid.find("crate"), std::string::npos) << body;
    EXPECT_NE(body.find("smash the boxes"), std::string::npos) << body;

    const auto boxes = run("boxes", press(2.6, kAchievements) + press(3.2, kNextPage) +
                                        press(3.6, kNextPage), 4.2);
    ASSERT_FALSE(boxes.is_null());
    const std::string name = lower(text(boxes, row(3, 22, "Dark", "Name")));
    const std::string desc = lower(text(boxes, row(3, 22, "Dark", "Desc")));
    EXPECT_NE(desc.find("smash 50 boxes"), std::string::npos) << desc;
    EXPECT_NE(name.find("box"), std::string::npos) << name;  // named for what it counts
    EXPECT_EQ(name.find("crate"), std::string::npos) << name;
}

}  // namespace
