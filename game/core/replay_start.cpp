/*
 * Turns the stored values that steer play into a short list of key and value pairs and back. One
 * table fixes which keys are carried, how each is read, its bounds and its wording, and the other
 * functions work from it. capture walks it to build the list from a store, check holds a list
 * against it, and describe puts the list into words. apply does not look values up in the table,
 * so a list from outside has to pass check before it is applied.
 */
#include "game/core/replay_start.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/store/pref_store.h"
#include "game/core/stored_keys.h"

namespace game::replay_start {

namespace {

// How the game reads a stored value; the replay carries it as read.
enum class Reading {
    // check still holds an Exact value to the entry's lo and hi; reading it changes nothing.
    Exact,     // the number as stored
    // With bounds 0 to 4, a stored 3 reads as 3 and a stored 7 as 0.
    Ranged,    // outside lo..hi reads as 0
    FlagOne,   // set when exactly 1
    Positive,  // set when above 0 (owned characters, the magnet)
    NonZero,   // set when not 0 (the store was opened)
};

// One carried value. lo and hi bound what check accepts, so for the flag readings they are 0 and
// 1, the two results read can give.
struct Entry {
    std::string key;
    Reading reading;
    int32_t lo, hi;
    std::string words;  // "%" is the value; empty: counted in a summary
    std::string one = {};  // the words for a value of 1, where they differ
};

// An entry bounded by these two accepts any 32-bit value.
constexpr int32_t kMin = INT32_MIN, kMax = INT32_MAX;
// Characters are numbered 0 to 37, which is why the selected character's upper bound in the table
// is 37. The two must change together.
constexpr int kCharacters = 38;
constexpr int kAchievements = 23;
// Ten years, either way: a last gift further back reads as long ago, like a new player's.
constexpr int32_t kGiftSpan = 10 * 365 * 24 * 3600;
// For a run after October 2020 this lies further back than kGiftSpan, so capture leaves it out and
// a new player's store yields no gift entry.
constexpr const char* kFirstGift = "10/10/2010 12:10:10 AM";

std::string key(std::string_view name) {
    return std::string(name);
}

// Built on the first call and never changed afterwards, so the pointers find returns stay valid.
// The order of the entries is the order capture writes and describe speaks in; moving one changes
// both.
const std::vector<Entry>& table() {
    static const std::vector<Entry> t = [] {
        std::vector<Entry> v = {
            {key(keys::kPlayerSelect), Reading::Ranged, 0, 37, "character %"},
            {key(keys::kRandomCharacter), Reading::FlagOne, 0, 1, "a random character each run"},
            {key(keys::kBalance), Reading::Exact, kMin, kMax, "% burgers", "1 burger"},
            {key(keys::kShieldNumber), Reading::Exact, kMin, kMax, "% shields", "1 shield"},
            {key(keys::kTurboNumber), Reading::Exact, kMin, kMax, "% turbos", "1 turbo"},
            {key(keys::kMagnetNumber), Reading::Positive, 0, 1, "the magnet"},
            {key(keys::kShieldUpgrade), Reading::Ranged, 0, 4, "shield upgrade %"},
            {key(keys::kTurboUpgrade), Reading::Ranged, 0, 4, "turbo upgrade %"},
            {key(keys::kMagnetUpgrade), Reading::Ranged, 0, 4, "magnet upgrade %"},
            {key(keys::kGamePlayed), Reading::Exact, kMin, kMax, "% runs played before",
             "1 run played before"},
            {key(keys::kBestScore), Reading::Exact, kMin, kMax, "best score %"},
            {key(keys::kLastScore), Reading::Exact, kMin, kMax, "last score %"},
            {key(keys::kDailyBest), Reading::Exact, kMin, kMax, "day's best %"},
            {key(keys::kDailyBestDate), Reading::Exact, 0, 99991231, "day's best dated %"},
            {key(keys::kCharacterGift), Reading::Exact, kMin, kMax, "% gifts taken",
             "1 gift taken"},
            {key(keys::kGetGift), Reading::FlagOne, 0, 1, "a gift just taken"},
            {kSecondsSinceGift, Reading::Exact, -kGiftSpan, kGiftSpan,
             "the last free gift % s before"},
            {key(keys::kStoreOpen), Reading::NonZero, 0, 1, "the store opened before"},
            // A retry from the game over: the run starts by itself after the load.
            {key(keys::kPlayOnLoad), Reading::FlagOne, 0, 1, "started by a retry"},
            {key(keys::kUseShield), Reading::Exact, kMin, kMax, "% shields used", "1 shield used"},
            {key(keys::kUseTurbo), Reading::Exact, kMin, kMax, "% turbos used", "1 turbo used"},
            {key(keys::kTap), Reading::Exact, kMin, kMax, "% taps counted", "1 tap counted"},
            {key(keys::kEarnBurger), Reading::Exact, kMin, kMax, "% burgers earned",
             "1 burger earned"},
            {key(keys::kEarnDoubleBurger), Reading::Exact, kMin, kMax, "% big burgers",
             "1 big burger"},
            {key(keys::kBoxBreak), Reading::Exact, kMin, kMax, "% boxes broken", "1 box broken"},
        };
        // Starts at 1: character 0 has no ownership entry, so check refuses a list that names one.
        // The empty words leave these entries to the counts in describe.
        for (int n = 1; n < kCharacters; ++n)
            v.push_back({keys::character(n), Reading::Positive, 0, 1, ""});
        for (int n = 1; n <= kAchievements; ++n) {
            v.push_back({key(keys::kSocialAchievementPrefix) + std::to_string(n), Reading::FlagOne,
                         0, 1, ""});
            v.push_back({key(keys::kSocialStepsPrefix) + std::to_string(n), Reading::Exact, kMin,
                         kMax, ""});
        }
        return v;
    }();
    return t;
}

// A linear search, enough for a table of about a hundred entries. Null means the key is not
// carried.
const Entry* find(const std::string& key) {
    for (const Entry& e : table())
        if (e.key == key) return &e;
    return nullptr;
}

// Brings a stored number to the value play acts on, so two stores that play alike give the same
// list: an owned character stored as 5 becomes 1. Reading a result again gives the same result,
// which check relies on.
int32_t read(const Entry& e, int32_t v) {
    switch (e.reading) {
        case Reading::Exact:
            return v;
        case Reading::Ranged:
            return v < e.lo || v > e.hi ? 0 : v;
        case Reading::FlagOne:
            return v == 1 ? 1 : 0;
        case Reading::Positive:
            return v > 0 ? 1 : 0;
        case Reading::NonZero:
            return v != 0 ? 1 : 0;
    }
    return v;
}

// Positive when a is the earlier time. Rounding matters because the division by 60 is inexact: 100
// seconds may come back as 99.999..., which a plain cast would cut to 99.
int64_t secondsBetween(const eng::platform::LocalTime& a, const eng::platform::LocalTime& b) {
    // minutesBetween is exact to the second: whole seconds apart, divided by 60.
    return std::llround(eng::platform::minutesBetween(a, b) * 60.0);
}

}  // namespace

Values capture(const eng::PrefStore& prefs, const eng::platform::LocalTime& now) {
    Values out;
    for (const Entry& e : table()) {
        if (e.key == kSecondsSinceGift) {
            const auto last = eng::platform::parseTime(prefs.getString(keys::kLastTimePlayed));
            if (!last) continue;  // unreadable: long ago, as for a new player
            const int64_t s = secondsBetween(*last, now);
            // The span is 315,360,000 seconds, well inside 32 bits, so the cast loses nothing. A
            // gap of 0 is kept, unlike a 0 elsewhere, because a gift taken this very second is not
            // a new player's state. A gap outside the span is dropped, and apply then leaves the
            // first-run gift time in place.
            if (s >= -kGiftSpan && s <= kGiftSpan) out.emplace_back(e.key, int32_t(s));
            continue;
        }
        const int32_t v = read(e, prefs.getInt(e.key));
        // A 0 is what a new player's store reads as, so it is left out, including a broken level
        // that read turned into 0.
        if (v != 0) out.emplace_back(e.key, v);
    }
    return out;
}

// Stops at the first bad entry. An empty list passes and stands for a new player.
std::string check(const Values& start) {
    for (const auto& [key, value] : start) {
        const Entry* e = find(key);
        // The key may come from a file and be of any length, so the message quotes at most 40
        // characters of it.
        if (!e) return "the stored value '" + key.substr(0, 40) + "' is not one a run starts from";
        // Shield upgrade 5 fails the bounds 0 to 4. The second test asks that reading leaves the
        // value as it is, as it does for anything capture wrote.
        if (value < e->lo || value > e->hi || read(*e, value) != value)
            return "the stored value " + key + " " + std::to_string(value) +
                   " is not one the game makes";
    }
    return {};
}

// Sets the first-run values and the listed ones only. Other keys keep what the store held, so the
// store handed in should be a new player's.
void apply(const Values& start, eng::PrefStore& prefs, const eng::platform::LocalTime& now) {
    // These come before the list, because a carried gift time has to overwrite the first-run one.
    prefs.setInt(keys::kGameOpen, 1);
    prefs.setString(keys::kLastTimePlayed, kFirstGift);
    prefs.setInt(keys::kMusicVolium, 1);
    prefs.setInt(keys::kVoiceVolium, 1);
    for (const auto& [key, value] : start) {
        // Undoes capture: a value of 90 becomes the local time 90 seconds before now, written as
        // text. The value is widened before it is negated, so even the lowest 32-bit number cannot
        // overflow.
        if (key == kSecondsSinceGift)
            prefs.setString(
                keys::kLastTimePlayed,
                eng::platform::formatTime(eng::platform::addSeconds(now, -int64_t(value))));
        else
            prefs.setInt(key, value);
    }
}

std::string describe(const Values& start) {
    std::vector<std::string> parts;
    int characters = 0, achievements = 0;
    bool steps = false;
    // In the table's order, whatever the file's.
    for (const Entry& entry : table()) {
        const Entry* e = &entry;
        const std::string& key = e->key;
        auto it = std::find_if(start.begin(), start.end(),
                               [&key](const auto& kv) { return kv.first == key; });
        if (it == start.end()) continue;
        const int32_t value = it->second;
        // rfind from position 0 can match only at the start of the key, so this is a prefix test.
        // A listed 0 does not count as owned.
        if (key.rfind(keys::kCharacterPrefix, 0) == 0) {
            characters += value != 0;
        } else if (key.rfind(keys::kSocialAchievementPrefix, 0) == 0) {
            achievements += value != 0;
        } else if (key.rfind(keys::kSocialStepsPrefix, 0) == 0) {
            steps = true;
        } else {
            // Three shields give "3 shields" and one gives "1 shield". Flag wordings have no
            // percent sign and are used as they stand.
            std::string w = value == 1 && !e->one.empty() ? e->one : e->words;
            if (const size_t at = w.find('%'); at != std::string::npos)
                w.replace(at, 1, std::to_string(value));
            parts.push_back(w);
        }
    }
    // The counts follow the single values, wherever their keys sit in the table.
    if (characters)
        parts.push_back(characters == 1 ? "1 character bought or won"
                                        : std::to_string(characters) + " characters bought or won");
    if (achievements)
        parts.push_back(achievements == 1
                            ? "1 achievement unlocked"
                            : std::to_string(achievements) + " achievements unlocked");
    if (steps) parts.push_back("achievements under way");
    if (parts.empty()) return "a new player's values";
    std::string out;
    for (const std::string& p : parts) out += (out.empty() ? "" : ", ") + p;
    return out;
}

}  // namespace game::replay_start
