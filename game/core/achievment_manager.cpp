#include "game/core/achievment_manager.h"

#include <span>
#include <string>

#include "engine/core/engine.h"
#include "engine/store/pref_store.h"
#include "game/core/stored_keys.h"

namespace game {

void AchievmentManager::describe(eng::TypeBuilder<AchievmentManager>& t) {
    t.field("CBSocial", &AchievmentManager::CBSocial);
    t.op("CheckAchievment", &AchievmentManager::CheckAchievment);
}
ROOFHOP_COMPONENT(AchievmentManager);

namespace {

// A counter rule: the achievement is reported while the stored value is at least the bar.
struct CounterRule {
    CounterRule(std::string_view key, int32_t atLeast, int achievement)
        : key(key), atLeast(atLeast), achievement(achievement) {}
    std::string key;
    int32_t atLeast;
    int achievement;
};

const CounterRule kBeforeCharacters[] = {
    {keys::kGamePlayed, 10, 4},  {keys::kGamePlayed, 50, 5},  {keys::kGamePlayed, 250, 6},
    {keys::kGamePlayed, 500, 7}, {keys::kBestScore, 50, 8},   {keys::kBestScore, 150, 9},
    {keys::kBestScore, 250, 10}, {keys::kBestScore, 500, 11}, {keys::character(29), 1, 12},
    {keys::kUseShield, 3, 13},   {keys::kUseTurbo, 5, 14},
};

// The owned-character rules, each sent only when the one before it was.
struct CollectionRule {
    int atLeast;
    int achievement;
};
constexpr CollectionRule kCollection[] = {{3, 15}, {10, 16}, {20, 17}};

const CounterRule kAfterCharacters[] = {
    {keys::kEarnBurger, 100, 18},  {keys::kEarnBurger, 500, 19}, {keys::kEarnBurger, 5000, 20},
    {keys::kMagnetUpgrade, 1, 21}, {keys::kBoxBreak, 50, 22},    {keys::kEarnDoubleBurger, 100, 23},
};

}  // namespace

int AchievmentManager::ownedCharacters(
    const std::function<int32_t(std::string_view)>& stored) {
    int owned = 0;
    for (int n = 1; n <= 33; ++n)
        if (stored(keys::character(n)) >= 1) ++owned;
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

    if (stored(keys::kTap) >= kTapStep) {
        prefs.setInt(keys::kTap, 0);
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
