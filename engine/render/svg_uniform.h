#pragma once
// Which way an SVG picture stays the same: a sky that is one vertical gradient has one colour
// along each row, a flash that is one solid rect has one colour everywhere. Such a picture
// rasterised 8 pixels across (or down) and stretched shows the same pixels as one rasterised
// at its full size, for a sliver of the memory.
#include <string_view>

namespace eng::svg {

struct Uniformity {
    bool across = false;  // every row is one colour (the picture does not change along x)
    bool down = false;    // every column is one colour (it does not change along y)
    // Every pixel comes out opaque: the first thing drawn is a rect covering the view in an
    // opaque colour, or in a gradient whose stops are all opaque (whatever is drawn over it).
    bool opaque = false;
};

// Read from the document's text alone. Only what is surely uniform says so: the drawing is
// nothing but rects covering the whole viewBox (no corners rounded, no stroke, no transform,
// no style, clip, mask or filter), each filled with a colour or with a linear gradient of
// the document's <defs> that runs straight down (across) or straight across (down), with no
// gradient transform or inherited gradient. Anything else — any other element, an attribute
// that is not understood, a malformed tag — gives neither. A style sheet or a malformed tag
// gives nothing at all.
Uniformity uniformity(std::string_view text);

}  // namespace eng::svg
