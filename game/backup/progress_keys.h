#pragma once
// Which stored values are the player's progress: what a backup carries and a restore puts
// back. Every key of game/core/stored_keys.h is in or out, for a reason:
//
// | key                                              | in  | why                                              |
// |--------------------------------------------------|-----|--------------------------------------------------|
// | currency_burgar                                  | in  | the burgers                                      |
// | ch_zuv_N (1-37)                                  | in  | the characters bought or won                     |
// | PlayerSelect, RandomCharacter                    | in  | the character flown, the store's pick of one     |
// | ShieldNumber, TurboNumber, MagnetNumber          | in  | the power-up stock                               |
// | ShieldUpgrade, TurboUpgrade, MagnetUpgrade       | in  | the upgrades                                     |
// | BestScore, LastScore                             | in  | the scores the main menu shows                   |
// | DailyBest, DailyBestDate, DailyLast              | in  | the day's best, kept to its day                  |
// | GamePlayed, Tap, UseShield, UseTurbo,            | in  | the counters achievements are judged by (their   |
// |   EarnBurger, EarnDoubleBurger, BoxBreak         |     | steps)                                           |
// | social_achievement_N, social_steps_N             | in  | the achievements and their steps                 |
// | social_best_K, social_best_time_K                | in  | the best scores of the local board, and when     |
// | CharacterGift, LastTimePlayed                    | in  | the gift tier and when the last free gift was    |
// |                                                  |     | taken (the wait for the next one runs on)        |
// | StoreOpen                                        | in  | the store was visited (its button stops calling) |
// | GameOpen                                         | out | this device's own: the start-up writes it        |
// | GetGift, PlayOnLoad                              | out | one-shot flags between two moments of one launch |
// | MusicVolium, VoiceVolium, ReducedFlashing,       | out | settings of this device                          |
// |   BatterySaver, HideGhosts                       |     |                                                  |
// | CountryName                                      | out | the country of this device's lookup              |
// | RewardKey                                        | out | the advert service's note of the video asked for |
// | ProgressMarker, BackupNudgeDay, BackupNudgeOff   | out | this browser's own: its marker, when it last     |
// |                                                  |     | asked to install or back up, and NEVER ASK       |
//
// Each progress value has a kind and the range of values the game makes; a backup holding
// anything else is refused.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/store/pref_store.h"

namespace game::backup {

enum class Kind {
    Integer,  // within lo..hi
    Time,     // a local time in the stored text form ("1/3/2027 4:10:05 AM")
};

struct ProgressKey {
    std::string key;
    Kind kind = Kind::Integer;
    int32_t lo = 0, hi = INT32_MAX;
    // A time a new player's store holds (the start-up's first-run value), read as none.
    std::string newPlayersTime = {};
};

// Every progress value, in a fixed order.
const std::vector<ProgressKey>& progressKeys();
// The progress value of that key, or null when the key is not progress.
const ProgressKey* progressKey(std::string_view key);
// The value is of the key's kind and one the game makes.
bool makes(const ProgressKey& key, const eng::PrefStore::Value& value);
// The value is a new player's (0, no text, or the start-up's first-run time): progress
// leaves it out.
bool newPlayers(const ProgressKey& key, const eng::PrefStore::Value& value);

// A key of the store (a prefix ending in '_' stands for its family) and whether it is
// progress, as the table above says.
struct StoredKey {
    std::string_view key;
    bool progress;
};
const std::vector<StoredKey>& storedKeyTable();

}  // namespace game::backup
