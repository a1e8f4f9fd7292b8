/*
 * Defines which stored values are progress and which values each may hold. progressKeys() lists
 * every single key with its kind and range, and progressKey() looks one up by name. makes() and
 * newPlayers() judge a value against such an entry: capture() keeps a value only when the first
 * accepts it and the second does not. storedKeyTable() sorts keys by family into progress or not.
 * Both tables are built on first use and stay unchanged for the rest of the program.
 */
#include "game/backup/progress_keys.h"

#include <algorithm>
#include <variant>

#include "engine/platform/platform.h"
#include "game/core/startup.h"
#include "game/core/stored_keys.h"
#include "game/services/local_social.h"

namespace game::backup {

namespace {

constexpr int32_t kMax = INT32_MAX;
// Sets both the top of kPlayerSelect (37) and the end of the loop that adds the ownership keys, so
// the two stay in step.
constexpr int kCharacters = 38;  // 0-37; character 0 has no key

std::string key(std::string_view name) { return std::string(name); }

}  // namespace

const std::vector<ProgressKey>& progressKeys() {
    static const std::vector<ProgressKey> table = [] {
        // An entry with just a key takes the defaults of ProgressKey: an Integer from 0 to
        // INT32_MAX, so a negative value fails makes(). The order here is the order of
        // Progress::values, and changing it changes the order of captured lists.
        std::vector<ProgressKey> t = {
            {key(keys::kBalance)},
            {key(keys::kPlayerSelect), Kind::Integer, 0, kCharacters - 1},
            {key(keys::kRandomCharacter), Kind::Integer, 0, 1},
            {key(keys::kShieldNumber)},
            {key(keys::kTurboNumber)},
            {key(keys::kMagnetNumber), Kind::Integer, 0, 1},
            {key(keys::kShieldUpgrade), Kind::Integer, 0, 4},
            {key(keys::kTurboUpgrade), Kind::Integer, 0, 4},
            {key(keys::kMagnetUpgrade), Kind::Integer, 0, 4},
            {key(keys::kBestScore)},
            {key(keys::kLastScore)},
            {key(keys::kDailyBest)},
            {key(keys::kDailyBestDate), Kind::Integer, 0, 99991231},
            {key(keys::kDailyLast)},
            {key(keys::kGamePlayed)},
            {key(keys::kTap)},
            {key(keys::kUseShield)},
            {key(keys::kUseTurbo)},
            {key(keys::kEarnBurger)},
            {key(keys::kEarnDoubleBurger)},
            {key(keys::kBoxBreak)},
            {key(keys::kCharacterGift)},
            {key(keys::kLastTimePlayed), Kind::Time, 0, 0, Startup::kFirstGiftTime},
            {key(keys::kStoreOpen), Kind::Integer, 0, 1},
        };
        for (int n = 1; n < kCharacters; ++n) t.push_back({keys::character(n), Kind::Integer, 0, 1});
        for (int n = 1; n <= kAchievementCount; ++n) {
            t.push_back({key(keys::kSocialAchievementPrefix) + std::to_string(n), Kind::Integer, 0, 1});
            // An achievement for which stepsNeeded gives 0 gets no steps key. For the others the
            // need is the top of the range: with a need of 50, 50 passes and 51 fails.
            if (const int need = LocalSocialRecord::stepsNeeded(n))
                t.push_back({key(keys::kSocialStepsPrefix) + std::to_string(n), Kind::Integer, 0, need});
        }
        // Board places count from 0, unlike characters and achievements, which count from 1. Each
        // place adds a score and its time, side by side.
        for (int k = 0; k < kBoardSize; ++k) {
            t.push_back({key(keys::kSocialBestPrefix) + std::to_string(k)});
            t.push_back({key(keys::kSocialBestTimePrefix) + std::to_string(k), Kind::Time});
        }
        return t;
    }();
    return table;
}

const ProgressKey* progressKey(std::string_view name) {
    const auto& t = progressKeys();
    // A plain search through the table; the pointer returned stays valid because the table is
    // static and never changes.
    const auto it = std::find_if(t.begin(), t.end(), [&](const ProgressKey& k) { return k.key == name; });
    return it == t.end() ? nullptr : &*it;
}

bool makes(const ProgressKey& key, const eng::PrefStore::Value& value) {
    // For a time lo and hi play no part: any text that parseTime can read is accepted.
    if (key.kind == Kind::Time) {
        const auto* text = std::get_if<std::string>(&value);
        return text && eng::platform::parseTime(*text).has_value();
    }
    const auto* n = std::get_if<int32_t>(&value);
    // Both ends belong to the range: an upgrade of 4 passes, 5 does not. A value of another type
    // gives a null pointer and is refused.
    return n && *n >= key.lo && *n <= key.hi;
}

bool newPlayers(const ProgressKey& key, const eng::PrefStore::Value& value) {
    // Chosen by the type the value holds, not by key.kind. What is not an integer must be a
    // string, or std::get throws.
    if (const auto* n = std::get_if<int32_t>(&value)) return *n == 0;
    const std::string& text = std::get<std::string>(value);
    // Where newPlayersTime is empty only an empty text counts as new; kLastTimePlayed also counts
    // Startup::kFirstGiftTime, so an untouched first gift time is not progress.
    return text.empty() || text == key.newPlayersTime;
}

const std::vector<StoredKey>& storedKeyTable() {
    // One entry stands for a whole family: kCharacterPrefix is a single line here and 37 keys in
    // progressKeys(). The flags are written by hand and not derived from that table, so a key
    // added to or taken from progress must be changed in both.
    static const std::vector<StoredKey> table = {
        {keys::kBalance, true},
        {keys::kCharacterPrefix, true},
        {keys::kPlayerSelect, true},
        {keys::kRandomCharacter, true},
        {keys::kShieldNumber, true},
        {keys::kTurboNumber, true},
        {keys::kMagnetNumber, true},
        {keys::kShieldUpgrade, true},
        {keys::kTurboUpgrade, true},
        {keys::kMagnetUpgrade, true},
        {keys::kBestScore, true},
        {keys::kLastScore, true},
        {keys::kDailyBest, true},
        {keys::kDailyBestDate, true},
        {keys::kDailyLast, true},
        {keys::kGamePlayed, true},
        {keys::kTap, true},
        {keys::kUseShield, true},
        {keys::kUseTurbo, true},
        {keys::kEarnBurger, true},
        {keys::kEarnDoubleBurger, true},
        {keys::kBoxBreak, true},
        {keys::kSocialAchievementPrefix, true},
        {keys::kSocialStepsPrefix, true},
        {keys::kSocialBestPrefix, true},
        {keys::kSocialBestTimePrefix, true},
        {keys::kCharacterGift, true},
        {keys::kLastTimePlayed, true},
        {keys::kStoreOpen, true},
        {keys::kGameOpen, false},
        {keys::kGetGift, false},
        {keys::kPlayOnLoad, false},
        {keys::kMusicVolium, false},
        {keys::kVoiceVolium, false},
        {keys::kReducedFlashing, false},
        {keys::kBatterySaver, false},
        {keys::kHideGhosts, false},
        {keys::kCountryName, false},
        {keys::kProgressMarker, false},
        {keys::kBackupNudgeDay, false},
        {keys::kBackupNudgeOff, false},
    };
    return table;
}

}  // namespace game::backup
