#pragma once
// The rules of the daily gift that need no scene: how long each gift tier waits for its free
// spin, the countdown and hint texts of the gift shop, and where the slot machine's reel
// stops for each prize.
#include <cstdint>
#include <string>

namespace game::gift {

// Rows of the reel are this far apart, in canvas units.
constexpr float kRowHeight = 42.67f;

// Minutes a free gift waits at a gift tier (the number of spins completed): 0 for the first
// (due at once), then 2, 5, 15, and 6 hours from the fourth on; -1 (never) below 0.
double waitMinutes(int32_t tier);
// Whether the free gift of the tier is due `elapsedMinutes` after the last free spin (taken
// as it is: callers pass the absolute time between the two moments). Strictly longer waits.
bool due(int32_t tier, double elapsedMinutes);

// How many rows the reel travels before it shows prize T (a character 1..33, or 0 for a
// power-up prize); -1 for any other number.
int reelRows(int32_t prize);
// The reel's anchored y at which prize T shows (single precision, as the reel moves).
float reelStopY(int32_t prize);

// "HH:MM" left of the tier's wait, `elapsedMinutes` after the last free gift (its fraction
// dropped; a clock set back counts the same). Past the wait it stays at "00:00"; a tier that
// never waits out (below 0) counts down from 6 hours.
std::string timeRemainText(int32_t tier, double elapsedMinutes);
// The gift shop's line under the reel: what a spin costs now and when the next free spin
// comes ("2 minutes", "6 hours").
std::string hintText(bool freeNow, int32_t tier);

}  // namespace game::gift
