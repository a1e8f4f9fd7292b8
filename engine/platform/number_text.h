#pragma once
// Numbers as text: reading a decimal number from text, as std::from_chars reads it (no
// leading spaces or '+', no hexadecimal), in every build (the browser build's standard
// library has no floating-point from_chars); and writing a whole number for the player to
// read, its digits grouped by threes ("1,240").
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace eng {

// The number the whole of `text` spells ("12", "-0.5", "1e-3"), or nullopt: empty, other
// characters, trailing text, or out of the range of a double. Infinity and NaN are refused.
std::optional<double> parseDouble(std::string_view text);

// "-1,234,567" for -1234567.
std::string groupedDigits(int64_t n);

}  // namespace eng
