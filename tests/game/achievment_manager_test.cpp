// The achievement rules: when they are judged, what each family reports, the nested
// character rules and the tap counter's reset.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/store/pref_store.h"
#include "game/core/achievment_manager.h"

namespace {

// Drives game::AchievmentManager through a real engine, one fixed frame at a time, and compares
// its reports with what the stored counters should give. A Rig writes the prefs, creates the
// receiver and the manager, then runs frames; reports land in ReportLog, and the Tap counter is
// read back from the store. The expectations hinge on how much time has run: 5.1 s takes in the
// first check, and 3 s more takes in the second.
constexpr float kFrame = 1.0f / 60.0f;

// Stands in for the social receiver and keeps every report in order.
class ReportLog : public eng::Behaviour {
public:
    // Binds the two operation names to the methods that log them. The strings are what a caller by
    // name has to match, so renaming a C++ method is harmless but changing a string is not.
    static void describe(eng::TypeBuilder<ReportLog>& t) {
        t.op("UnlockAchievement", &ReportLog::Unlock);
        t.op("IncrementingAchievement", &ReportLog::Increment);
    }
    void Unlock(int n) { log.emplace_back("unlock", n); }
    void Increment(int n) { log.emplace_back("step", n); }
    // Collapses the log to distinct achievement numbers, dropping order, repeats and steps. Tests
    // that care about any of those compare the log itself.
    std::set<int> unlocked() const {
        std::set<int> s;
        for (auto& [kind, n] : log)
            if (kind == "unlock") s.insert(n);
        return s;
    }
    std::vector<std::pair<std::string, int>> log;
};
const eng::Registrar<ReportLog> registerLog("ReportLog");

// One engine with the manager under test. The engine is the first member, so it is built before
// the two raw pointers are filled from it; social stays null when the rig is made without a
// receiver.
struct Rig {
    eng::Engine engine;
    ReportLog* social = nullptr;
    game::AchievmentManager* rules = nullptr;

    explicit Rig(const std::vector<std::pair<std::string, int>>& prefs, bool receiver = true) {
        // The prefs go in before the manager exists, so it finds them in place from its first
        // frame.
        for (auto& [k, v] : prefs) engine.prefs().setInt(k, v);
        if (receiver) social = engine.create("CBSocial")->add<ReportLog>();
        rules = engine.create("AchievmentManager")->add<game::AchievmentManager>();
    }
    void seconds(float s) {
        // Adding 0.5 rounds to the nearest whole frame, so a float product just under an integer
        // does not lose one: 4.95 s gives 297 frames, 0.1 s gives 6.
        for (int i = 0, n = int(s * 60 + 0.5f); i < n; ++i) {
            engine.input().beginFrame();
            engine.frame(kFrame);
        }
    }
    // Runs past the first check only.
    void firstCheck() { seconds(5.1f); }
    int stored(const char* k) { return engine.prefs().getInt(k); }
};

using Set = std::set<int>;

// The waits add up across calls: 297 frames, then 303, 477, 483 and 663, which puts the checks at
// about 5, 8 and 11 s between the measured points.
TEST(AchievementRules, NothingIsJudgedInTheFirstFiveSecondsThenEveryThreeSeconds) {
    Rig rig({{"GamePlayed", 10}, {"Tap", 150}});
    rig.seconds(4.95f);
    EXPECT_TRUE(rig.social->log.empty());
    EXPECT_EQ(rig.stored("Tap"), 150);
    rig.seconds(0.1f);  // 5.05 s
    EXPECT_EQ(rig.social->log.size(), 4u);  // three tap steps and achievement 4
    EXPECT_EQ(rig.stored("Tap"), 0);
    rig.seconds(2.9f);  // 7.95 s: no second check yet
    EXPECT_EQ(rig.social->log.size(), 4u);
    rig.seconds(0.1f);  // 8.05 s: achievement 4 again, nothing remembered
    // ASSERT rather than EXPECT, because back() on an empty log would be undefined.
    ASSERT_EQ(rig.social->log.size(), 5u);
    EXPECT_EQ(rig.social->log.back(), std::make_pair(std::string("unlock"), 4));
    rig.seconds(3.0f);
    EXPECT_EQ(rig.social->log.size(), 6u);
}

TEST(AchievementRules, ThePauseHoldsTheChecks) {
    Rig rig({{"GamePlayed", 10}});
    // With the time scale at 0, 600 frames still run but add no game time. The full 5.1 s
    // afterwards is therefore needed to reach the first check.
    rig.engine.clock().setTimeScale(0);
    rig.seconds(10);
    EXPECT_TRUE(rig.social->log.empty());
    rig.engine.clock().setTimeScale(1);
    rig.firstCheck();
    EXPECT_EQ(rig.social->unlocked(), Set{4});
}

TEST(AchievementRules, TapsMakeOneStepOfEachTapAchievementPerHundredAndOne) {
    struct Case {
        int taps, tapAfter, steps;
    };
    // The bar is above 100, not at it: 100 taps stay stored and report nothing. The reset goes to
    // zero without carrying a remainder, so 250 and 5000 taps both give a single step, not two or
    // fifty.
    const Case cases[] = {{0, 0, 0}, {100, 100, 0}, {101, 0, 1}, {250, 0, 1}, {5000, 0, 1}};
    for (const Case& c : cases) {
        Rig rig({{"Tap", c.taps}});
        rig.firstCheck();
        EXPECT_EQ(rig.stored("Tap"), c.tapAfter) << c.taps << " taps";
        std::vector<std::pair<std::string, int>> expected;
        for (int s = 0; s < c.steps; ++s)
            for (int n = 1; n <= 3; ++n) expected.emplace_back("step", n);
        EXPECT_EQ(rig.social->log, expected) << c.taps << " taps";
    }
}

TEST(AchievementRules, TapsCollectedAfterAResetCountAgainAtTheNextCheck) {
    Rig rig({{"Tap", 101}});
    rig.firstCheck();
    rig.engine.prefs().setInt("Tap", 101);
    rig.seconds(3);
    // Three steps from each of the two checks. Without the reset at the first check, this test
    // could not tell new taps from old ones.
    EXPECT_EQ(rig.social->log.size(), 6u);
    EXPECT_EQ(rig.stored("Tap"), 0);
}

TEST(AchievementRules, EachCounterFamilyUnlocksFromItsBarInclusive) {
    struct Case {
        const char* key;
        int value;
        Set unlocked;
    };
    // Values sit on a bar or just below it, and a higher tier keeps the lower ones: BestScore 499
    // gives 8, 9 and 10, while 500 adds 11. Each case sets one key in a fresh rig, so an extra
    // number in the set means one counter leaked into another family's rule.
    const Case cases[] = {
        {"GamePlayed", 9, {}},          {"GamePlayed", 10, {4}},
        {"GamePlayed", 50, {4, 5}},     {"GamePlayed", 249, {4, 5}},
        {"GamePlayed", 500, {4, 5, 6, 7}},
        {"BestScore", 49, {}},          {"BestScore", 50, {8}},
        {"BestScore", 150, {8, 9}},     {"BestScore", 499, {8, 9, 10}},
        {"BestScore", 500, {8, 9, 10, 11}},
        {"ch_zuv_29", 1, {12}},         {"ch_zuv_29", 0, {}},
        {"UseShield", 2, {}},           {"UseShield", 3, {13}},
        {"UseTurbo", 4, {}},            {"UseTurbo", 5, {14}},
        {"EarnBurger", 99, {}},         {"EarnBurger", 100, {18}},
        {"EarnBurger", 500, {18, 19}},  {"EarnBurger", 5000, {18, 19, 20}},
        {"MagnetUpgrade", 1, {21}},     {"BoxBreak", 49, {}},
        {"BoxBreak", 50, {22}},         {"EarnDoubleBurger", 99, {}},
        {"EarnDoubleBurger", 100, {23}},
    };
    for (const Case& c : cases) {
        Rig rig({{c.key, c.value}});
        rig.firstCheck();
        EXPECT_EQ(rig.social->unlocked(), c.unlocked) << c.key << " " << c.value;
    }
}

TEST(AchievementRules, CharacterCollectionCountsOneToThirtyThreeAndNests) {
    auto owning = [](std::vector<int> chars) {
        std::vector<std::pair<std::string, int>> prefs;
        for (int n : chars) prefs.emplace_back("ch_zuv_" + std::to_string(n), 1);
        return prefs;
    };
    std::vector<int> ten, twenty;
    for (int n = 1; n <= 10; ++n) ten.push_back(n);
    // Numbers 14 to 33 are twenty characters and include 29, which has its own achievement 12;
    // that is why the last case expects 12 beside 15, 16 and 17.
    for (int n = 14; n <= 33; ++n) twenty.push_back(n);
    struct Case {
        const char* what;
        std::vector<int> owned;
        Set unlocked;
    };
    const Case cases[] = {
        {"two", {1, 2}, {}},
        {"three", {1, 2, 3}, {15}},
        {"the free one and the premium ones do not count", {0, 34, 35, 36, 37, 5, 6}, {}},
        {"ten", ten, {15, 16}},
        {"twenty, among them 29", twenty, {12, 15, 16, 17}},
    };
    for (const Case& c : cases) {
        Rig rig(owning(c.owned));
        rig.firstCheck();
        EXPECT_EQ(rig.social->unlocked(), c.unlocked) << c.what;
    }
    // A stored value above 1 still counts as owned; a negative one does not.
    Rig odd({{"ch_zuv_1", 7}, {"ch_zuv_2", 1}, {"ch_zuv_3", -1}});
    // Calls the count directly with a lookup into the prefs, so no frames are needed. The 7 adds
    // one, the 1 adds one and the -1 adds nothing, which makes 2.
    EXPECT_EQ(game::AchievmentManager::ownedCharacters(
                  [&](std::string_view k) { return odd.engine.prefs().getInt(k); }),
              2);
}

TEST(AchievementRules, EverythingHoldingIsReportedInRuleOrder) {
    std::vector<std::pair<std::string, int>> prefs = {
        {"Tap", 101},          {"GamePlayed", 500}, {"BestScore", 500}, {"UseShield", 3},
        {"UseTurbo", 5},       {"EarnBurger", 5000}, {"MagnetUpgrade", 1}, {"BoxBreak", 50},
        {"EarnDoubleBurger", 100}};
    for (int n = 1; n <= 33; ++n) prefs.emplace_back("ch_zuv_" + std::to_string(n), 1);
    Rig rig(prefs);
    rig.firstCheck();
    std::vector<std::pair<std::string, int>> expected = {{"step", 1}, {"step", 2}, {"step", 3}};
    // Compares the entire log, so order and repeats matter here: 3 steps and then 20 unlocks, 23
    // entries from a single check.
    for (int n = 4; n <= 23; ++n) expected.emplace_back("unlock", n);
    EXPECT_EQ(rig.social->log, expected);
}

TEST(AchievementRules, WithoutAReceiverNothingIsJudgedAndTheTapsAreKept) {
    // rig.social is null in this test, so it must not be dereferenced; the reports are read
    // through late instead.
    Rig rig({{"Tap", 150}, {"GamePlayed", 10}}, /*receiver=*/false);
    rig.firstCheck();
    EXPECT_EQ(rig.stored("Tap"), 150);
    // A receiver that turns up later is found at the next check.
    auto* late = rig.engine.create("CBSocial")->add<ReportLog>();
    rig.seconds(3);
    EXPECT_EQ(rig.stored("Tap"), 0);
    EXPECT_EQ(late->unlocked(), Set{4});
}

}  // namespace
