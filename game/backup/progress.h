#pragma once
// The player's progress as a value: taken from the store, put back into one, and told in a
// few words for the player deciding whether to restore it.
#include <string>
#include <utility>
#include <vector>

#include "engine/store/pref_store.h"

namespace eng {
class PrefStore;
}

namespace game::backup {

struct Progress {
    // The progress values that differ from a new player's (a value not listed is 0 or
    // empty), in the order of progressKeys().
    std::vector<std::pair<std::string, eng::PrefStore::Value>> values;
    // When it was taken, in the store's local time form; empty when not known.
    std::string made;

    // The value of a progress key as the game reads it: 0 or empty when not listed.
    int32_t number(std::string_view key) const;
    std::string text(std::string_view key) const;
    // No progress at all: a new player's.
    bool empty() const { return values.empty(); }
    bool operator==(const Progress& other) const { return values == other.values; }
};

// The progress a store holds. A value the game could not have made (an upgrade level of 9,
// a gift time that is no time) is taken as the game reads it: not at all.
Progress capture(const eng::PrefStore& prefs, std::string made = {});

// Replaces the store's progress by this one, in one transaction: every progress key holds
// its value afterwards (0 or empty where the progress lists none). Nothing else of the
// store (settings, the country) is touched.
void restore(const Progress& progress, eng::PrefStore& prefs);

// "1,240 burgers, 7 characters, best 116": the burgers, the characters owned (the first one
// counted) and the best score.
std::string summary(const Progress& progress);

}  // namespace game::backup
