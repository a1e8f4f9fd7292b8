#include "game/core/achievment_manager.h"

#include <span>
#include <string>

#include "engine/core/engine.h"
#include "engine/store/pref_store.h"

namespace game {

void AchievmentManager::describe(eng::TypeBuilder<AchievmentManager>& t) {
    t.field("CBSocial", &AchievmentManager::CBSocial);
    t.op("CheckAchievment", &AchievmentManager::CheckAchievment);
}
ROOFHOP_COMPONENT(AchievmentManager);

namespace {

// A counter rule: the achievement is reported while the stored value is at least the bar.
struct CounterRule {
    const char* key;
    int32_t atLeast;
    int achievement;
};

constexpr CounterRule kBeforeCharacters[] = {
    {"GamePlayed", 10, 4},   {"GamePlayed", 50, 5},   {"GamePlayed", 250, 6},
    {"GamePlayed", 500, 7},  {"BestScore", 50, 8},    {"BestScore", 150, 9},
    {"BestScore", 250, 10},  {"BestScore", 500, 11},  {"ch_zuv_29", 1, 12},
    {"UseShield", 3, 13},    {"UseTurbo", 5, 14},
};

// The owned-character rules, each sent only when the one before it was.
struct CollectionRule {
    int atLeast;
    int achievement;
};
constexpr CollectionRule kCollection[] = {{3, 15}, {10, 16}, {20, 17}};

constexpr CounterRule kAfterCharacters[] = {
    {"EarnBurger", 100, 18},  {"EarnBurger", 500, 19},     {"EarnBurger", 5000, 20},
    {"MagnetUpgrade", 1, 21}, {"BoxBreak", 50, 22},        {"EarnDoubleBurger", 100, 23},
};

}  // namespace

int AchievmentManager::ownedCharacters(
    const std::function<int32_t(std::string_view)>& stored) {
    int owned = 0;
    for (int n = 1; n <= 33; ++n)
        if (stored("ch_zuv_" + std::to_string(n)) >= 1) ++owned;
    return owned;
}

AchievmentManager::Progress AchievmentManager::progress(
    int achievement, const std::function<int32_t(std::string_view)>& stored) {
    using Rules = std::span<const CounterRule>;
    for (Rules rules : {Rules(kBeforeCharacters), Rules(kAfterCharacters)})
        for (const CounterRule& r : rules)
            if (r.achievement == achievement) return {stored(r.key), r.atLeast};
    for (const CollectionRule& r : kCollection)
        if (r.achievement == achievement) return {ownedCharacters(stored), r.atLeast};
    return {};
}

void AchievmentManager::onFirstFrame() {
    invokeRepeating("CheckAchievment", kFirstCheck, kCheckPeriod);
    CBSocial.reset(engine().findByName("CBSocial"));
}

void AchievmentManager::CheckAchievment() {
    // The receiver is kept across scene loads; should it be missing (or gone), look again, and
    // judge nothing until there is one, so the tap counter is not reset for a report nobody
    // received.
    if (!CBSocial) CBSocial.reset(engine().findByName("CBSocial"));
    if (!CBSocial) return;
    eng::SceneObject& social = *CBSocial;
    eng::PrefStore& prefs = engine().prefs();
    auto stored = [&prefs](std::string_view key) { return prefs.getInt(key); };

    if (stored("Tap") >= kTapStep) {
        prefs.setInt("Tap", 0);
        for (int n = 1; n <= 3; ++n) social.send("IncrementingAchievement", n);
    }
    auto counters = [&](const auto& rules) {
        for (const CounterRule& r : rules)
            if (stored(r.key) >= r.atLeast) social.send("UnlockAchievement", r.achievement);
    };
    counters(kBeforeCharacters);
    const int owned = ownedCharacters(stored);
    for (const CollectionRule& r : kCollection) {
        if (owned < r.atLeast) break;
        social.send("UnlockAchievement", r.achievement);
    }
    counters(kAfterCharacters);
}

}  // namespace game
