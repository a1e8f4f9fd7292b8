#pragma once
// Reading a decimal number from text: the whole text, as std::from_chars reads it (no
// leading spaces or '+', no hexadecimal), in every build (the browser build's standard
// library has no floating-point from_chars).
#include <optional>
#include <string_view>

namespace eng {

// The number the whole of `text` spells ("12", "-0.5", "1e-3"), or nullopt: empty, other
// characters, trailing text, or out of the range of a double. Infinity and NaN are refused.
std::optional<double> parseDouble(std::string_view text);

}  // namespace eng
