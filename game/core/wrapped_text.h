#pragma once
// A line broken into lines for a label of a given width: the game's labels draw "\n" as a
// new line and never break a line themselves.
#include <cstddef>
#include <string>

namespace game {

// Breaks `line` at spaces so that no piece is longer than `width` characters (a longer word
// stands alone on its line).
std::string wrapped(const std::string& line, size_t width);

}  // namespace game
