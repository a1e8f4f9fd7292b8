/*
 * Fills each line greedily: words gather in a piece, which moves to the output when the next word
 * would not fit.
 */
#include "game/core/wrapped_text.h"

namespace game {

std::string wrapped(const std::string& line, size_t width) {
    std::string out, piece;
    size_t start = 0;
    while (start < line.size()) {
        size_t end = line.find(' ', start);
        if (end == std::string::npos) end = line.size();
        const std::string word = line.substr(start, end - start);
        // The 1 is the joining space. With width 5, "aa bb cc" keeps "aa bb" (2+1+2 = 5), then
        // breaks before "cc" (5+1+2 = 8).
        if (!piece.empty() && piece.size() + 1 + word.size() > width) {
            out += (out.empty() ? "" : "\n") + piece;
            piece.clear();
        }
        piece += (piece.empty() ? "" : " ") + word;
        start = end + 1;
    }
    if (!piece.empty()) out += (out.empty() ? "" : "\n") + piece;
    return out;
}

}  // namespace game
