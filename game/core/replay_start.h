#pragma once
// What a replayed run starts from: the stored values that steer play, as the game reads
// them, and nothing else. A replay carries only the ones that differ from a new player's;
// playing it back starts from a new player's store with those written over it.
//
// Carried: the burger balance, the runs played, the last, best and day's best scores, the
// selected and the owned characters, the random-character switch, the gifts taken and how
// long ago the last free one was (in seconds before the run, never a clock time), the
// power-up stock and upgrades, the counters and the achievements already unlocked (which
// decide whether a banner drops in). Left out: what play never reads or reads only to show
// it to the player watching (the country, the sound and picture switches, the leaderboard's
// times), and every wall-clock time.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/platform/platform.h"

namespace eng {
class PrefStore;
}

namespace game::replay_start {

using Values = std::vector<std::pair<std::string, int32_t>>;

// The name under which a replay carries the seconds between the last free gift and the
// run's start (the store keeps a local time there, "LastTimePlayed").
constexpr const char* kSecondsSinceGift = "SecondsSinceGift";

// The start values of a store at the moment `now`, in a fixed order: those that differ
// from a new player's, as the game reads them (a broken level reads as 0, a flag as set or
// not).
Values capture(const eng::PrefStore& prefs, const eng::platform::LocalTime& now);

// Empty when every value names a carried key and lies within the values the game makes;
// else one line naming the first that does not.
std::string check(const Values& start);

// Writes a new player's first-run values and then the start values into a store, as they
// stood at `now` (the last gift that many seconds before it).
void apply(const Values& start, eng::PrefStore& prefs, const eng::platform::LocalTime& now);

// The values in words, for the player reading a verification: "character 12, 3 shields,
// turbo upgrade 2, 250 burgers, ...", or "a new player's values".
std::string describe(const Values& start);

}  // namespace game::replay_start
