#pragma once
// A sprite's raster made in bands of rows, for programs whose work off the frame runs on the
// frame's own thread (the browser build): each band is a job of a few milliseconds instead
// of one job of tens, so no frame waits for a whole large picture. A band is the document as
// svg::resized() sizes it, with its viewBox narrowed to the band's rows and drawn at the
// band's height; the rasteriser fills each row from samples inside that row, so the rows
// come out as the whole raster's (to rounding: see the test).
#include <SDL2/SDL.h>

#include <string>
#include <string_view>

namespace eng::bands {

// About this many pixels a band (at 4x slower than this machine, ~4 ms of rasterising).
constexpr int kBandPixels = 40000;

// Rows of a band for a picture `width` pixels wide: a multiple of 8, at least 8.
int rowsPerBand(int width);

// Whether a picture of width x height is worth making in bands (more than one band).
bool worthSplitting(int width, int height);

// The SVG text of rows [y0, y1) of `text` drawn at width x height as svg::resized() draws
// it: (y1 - y0) pixels high. Empty when the document has no root or size, or the rows are
// not within [0, height).
std::string rowsText(std::string_view text, int width, int height, int y0, int y1);

// Rasterises rows [y0, y1) of `text` drawn at width x height. `into` is the whole picture:
// null at the first band, made then (32-bit, the rasteriser's own layout, transparent), and
// the band's rows are copied into it. False (and `into` left as it is) when the band cannot
// be rasterised.
bool rasteriseRows(std::string_view text, int width, int height, int y0, int y1,
                   SDL_Surface*& into);

}  // namespace eng::bands
