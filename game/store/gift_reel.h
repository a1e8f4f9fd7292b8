#pragma once
// The rules of the daily gift that need no scene: the countdown text to the next free gift
// and where the slot machine's reel stops for each prize.
#include <cstdint>
#include <string>

namespace game::gift {

// Rows of the reel are this far apart, in canvas units.
constexpr float kRowHeight = 42.67f;

// How many rows the reel travels before it shows prize T (a character 1..33, or 0 for a
// power-up prize); -1 for any other number.
int reelRows(int32_t prize);
// The reel's anchored y at which prize T shows (single precision, as the reel moves).
float reelStopY(int32_t prize);

// "HH:MM" left of the six hours, `elapsedMinutes` after the last free gift (its fraction
// dropped; a clock set back counts the same). Past six hours it stays at "00:00".
std::string timeRemainText(double elapsedMinutes);

}  // namespace game::gift
