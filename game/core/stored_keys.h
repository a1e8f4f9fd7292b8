#pragma once
// Every key the game keeps in the preference store, named once. The stored names keep their
// letters exactly, the odd ones too ("Volium", "burgar", "ch_zuv_"): the stores on players'
// devices hold them, and a key spelt otherwise here would read as never written.
// docs/names.md says what the unusual spellings mean.
//
// An integer key never written reads 0, a text key the empty text; flags are 0 and 1.
// Two keys are not the game's own: the engine's advert service keeps "RewardKey" (the kind
// of the rewarded video last asked for), and the switches of the settings card name their
// key in the scene (ReducedFlashing, BatterySaver and HideGhosts below).
#include <string>
#include <string_view>

namespace game::keys {

// ---- burgers and what they buy ----
inline constexpr std::string_view kBalance = "currency_burgar";  // the burger balance
// Character N (1-33) is owned: "ch_zuv_N" holds 1. Character 0 has no key and is always owned.
inline constexpr std::string_view kCharacterPrefix = "ch_zuv_";
inline std::string character(int n) { return std::string(kCharacterPrefix) + std::to_string(n); }
inline constexpr std::string_view kPlayerSelect = "PlayerSelect";  // the character flown (0-37)
// Flag: a random owned character is picked each time the store starts.
inline constexpr std::string_view kRandomCharacter = "RandomCharacter";
inline constexpr std::string_view kShieldNumber = "ShieldNumber";  // shield charges held (store: 20 at most)
inline constexpr std::string_view kTurboNumber = "TurboNumber";    // turbo charges held (store: 20 at most)
inline constexpr std::string_view kMagnetNumber = "MagnetNumber";  // 1: the magnet is owned (never used up)
inline constexpr std::string_view kShieldUpgrade = "ShieldUpgrade";  // upgrade levels, 0-4
inline constexpr std::string_view kTurboUpgrade = "TurboUpgrade";
inline constexpr std::string_view kMagnetUpgrade = "MagnetUpgrade";

// ---- scores ----
inline constexpr std::string_view kBestScore = "BestScore";  // best score ever
inline constexpr std::string_view kLastScore = "LastScore";  // score of the last finished run
inline constexpr std::string_view kDailyBest = "DailyBest";  // best of the daily run ...
inline constexpr std::string_view kDailyBestDate = "DailyBestDate";  // ... of this UTC day (YYYYMMDD)
inline constexpr std::string_view kDailyLast = "DailyLast";  // the day's last daily run

// ---- counters the achievements are judged by ----
inline constexpr std::string_view kGamePlayed = "GamePlayed";  // runs started, ever
inline constexpr std::string_view kTap = "Tap";  // taps since the last tap achievement step
inline constexpr std::string_view kUseShield = "UseShield";  // shields ever started
inline constexpr std::string_view kUseTurbo = "UseTurbo";    // turbos ever started
// Burger pick-ups in burger units: 1 a small burger, 3 a big one.
inline constexpr std::string_view kEarnBurger = "EarnBurger";
inline constexpr std::string_view kEarnDoubleBurger = "EarnDoubleBurger";  // big burgers picked up
inline constexpr std::string_view kBoxBreak = "BoxBreak";  // boxes broken

// ---- launches, the store and the free gift ----
inline constexpr std::string_view kGameOpen = "GameOpen";    // flag: launched before
inline constexpr std::string_view kStoreOpen = "StoreOpen";  // flag: the store was opened once
// Text, local time ("10/10/2010 12:10:10 AM"): when the last free gift was taken.
inline constexpr std::string_view kLastTimePlayed = "LastTimePlayed";
inline constexpr std::string_view kCharacterGift = "CharacterGift";  // free gifts taken so far
// Flag: a gift was just taken; the store's next random-character pick is skipped once.
inline constexpr std::string_view kGetGift = "GetGift";
// Flag: RETRY was pressed on a game over; the next load of the game scene starts the run
// by itself (and clears it).
inline constexpr std::string_view kPlayOnLoad = "PlayOnLoad";

// ---- settings ----
inline constexpr std::string_view kMusicVolium = "MusicVolium";  // flag: music on
inline constexpr std::string_view kVoiceVolium = "VoiceVolium";  // flag: sound effects on
inline constexpr std::string_view kReducedFlashing = "ReducedFlashing";  // flag: fewer flashes
inline constexpr std::string_view kBatterySaver = "BatterySaver";  // flag: 30 pictures a second
inline constexpr std::string_view kHideGhosts = "HideGhosts";  // flag: no ghost flies beside runs

// ---- keeping progress in a browser (game/backup) ----
// Text: the marker of the store's progress, also kept in the browser's cache; a store found
// without it while the cache still has one was cleared by the browser.
inline constexpr std::string_view kProgressMarker = "ProgressMarker";
inline constexpr std::string_view kBackupNudgeDay = "BackupNudgeDay";  // last asked to install or back up (YYYYMMDD)
inline constexpr std::string_view kBackupNudgeOff = "BackupNudgeOff";  // flag: NEVER ASK was pressed

// ---- services ----
inline constexpr std::string_view kCountryName = "CountryName";  // country code of the lookup, 0-15
// What the desktop's social service keeps: "social_achievement_N" 1 once achievement N
// (1-23) is unlocked, "social_steps_N" the steps made of the stepped achievement N (1-3).
inline constexpr std::string_view kSocialAchievementPrefix = "social_achievement_";
inline constexpr std::string_view kSocialStepsPrefix = "social_steps_";
// The local leaderboard, best first: "social_best_K" the K-th score (K 0-9, 0 = empty) and
// "social_best_time_K" when it was posted, in the form of kLastTimePlayed.
inline constexpr std::string_view kSocialBestPrefix = "social_best_";
inline constexpr std::string_view kSocialBestTimePrefix = "social_best_time_";

}  // namespace game::keys
