/*
 * Rasterises a horizontal strip of an SVG by rewriting two root attributes and loading the result
 * as a smaller picture. rowsPerBand() and worthSplitting() tell a caller how to cut the picture,
 * rowsText() writes the document for one strip, and rasteriseRows() draws it and copies it into
 * the full surface. That surface is created by the first strip to succeed and passed back in for
 * the rest, so the caller owns it and must keep the same width and height throughout.
 */
#include "engine/render/raster_bands.h"

#include <SDL2/SDL_image.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>

#include "engine/render/svg_text.h"

namespace eng::bands {
namespace {

struct Span {
    size_t begin = 0, end = 0;  // name="value" as written, within the attribute text
};

// Where attribute `name` is written in a run of attribute text whose value is `value` (as
// svg::attribute() reads it): the first name=quote...quote preceded by a space.
std::optional<Span> find(std::string_view attrs, std::string_view name, std::string_view value) {
    for (size_t at = attrs.find(name); at != std::string_view::npos;
         at = attrs.find(name, at + 1)) {
        // Whitespace must come before the name, so a search for height doesn't stop at the end of
        // line-height.
        if (at == 0 || (attrs[at - 1] != ' ' && attrs[at - 1] != '\t' && attrs[at - 1] != '\n' &&
                        attrs[at - 1] != '\r'))
            continue;
        size_t i = at + name.size();
        while (i < attrs.size() && (attrs[i] == ' ' || attrs[i] == '\t')) ++i;
        if (i >= attrs.size() || attrs[i] != '=') continue;
        ++i;
        while (i < attrs.size() && (attrs[i] == ' ' || attrs[i] == '\t')) ++i;
        if (i >= attrs.size() || (attrs[i] != '"' && attrs[i] != '\'')) continue;
        const size_t close = attrs.find(attrs[i], i + 1);
        if (close == std::string_view::npos) return std::nullopt;
        // The same name with another value is not the attribute that was read, so the search goes
        // on.
        if (attrs.substr(i + 1, close - i - 1) != value) continue;
        return Span{at, close + 1};
    }
    return std::nullopt;
}

}  // namespace

int rowsPerBand(int width) {
    // At 300 pixels wide, 40000 / 300 is 133, rounded down to 128 rows. A width of zero or less
    // counts as 1.
    return std::max(8, kBandPixels / std::max(1, width) / 8 * 8);
}

bool worthSplitting(int width, int height) {
    // At 300 wide, a height of 128 is one band and 129 is worth splitting.
    return width > 0 && height > rowsPerBand(width);
}

std::string rowsText(std::string_view text, int width, int height, int y0, int y1) {
    if (width <= 0 || height <= 0 || y0 < 0 || y1 > height || y0 >= y1) return {};
    // The document sized to the whole picture: its root has a viewBox, and its own width and
    // height written last.
    const std::string sized = svg::resized(text, width, height);
    svg::RootTag root;
    if (sized.empty() || !svg::findRoot(sized, root)) return {};
    const std::string_view attrs =
        std::string_view(sized).substr(root.attrsBegin, root.attrsEnd - root.attrsBegin);
    const auto box = svg::attribute(attrs, "viewBox");
    const auto high = svg::attribute(attrs, "height");
    if (!box || !high) return {};
    std::string numbers = *box;
    // SVG lets commas separate the viewBox numbers, while sscanf here expects blanks.
    std::replace(numbers.begin(), numbers.end(), ',', ' ');
    double vx = 0, vy = 0, vw = 0, vh = 0;
    if (std::sscanf(numbers.c_str(), "%lf %lf %lf %lf", &vx, &vy, &vw, &vh) != 4 || vw <= 0 ||
        vh <= 0)
        return {};
    const auto boxAt = find(attrs, "viewBox", *box);
    const auto highAt = find(attrs, "height", *high);
    // The pieces are joined below with viewBox first and height after it, so any other order is
    // refused.
    if (!boxAt || !highAt || boxAt->end > highAt->begin) return {};
    // The band's rows of the viewBox, at the whole picture's scale.
    const double perRow = vh / height;
    char band[192], rows[32];
    // 17 significant digits carry a double through text unchanged, so neighbouring bands meet
    // without a gap.
    std::snprintf(band, sizeof band, "viewBox=\"%.17g %.17g %.17g %.17g\"", vx, vy + perRow * y0,
                  vw, perRow * (y1 - y0));
    std::snprintf(rows, sizeof rows, "height=\"%d\"", y1 - y0);
    std::string out;
    out.reserve(sized.size() + 64);
    out.append(sized, 0, root.attrsBegin + boxAt->begin);
    out += band;
    out.append(attrs.substr(boxAt->end, highAt->begin - boxAt->end));
    out += rows;
    out.append(sized, root.attrsBegin + highAt->end, std::string::npos);
    return out;
}

bool rasteriseRows(std::string_view text, int width, int height, int y0, int y1,
                   SDL_Surface*& into) {
    const std::string band = rowsText(text, width, height, y0, y1);
    // Rows outside the picture also give empty text, which keeps the copy below within the
    // surface.
    if (band.empty()) return false;
    // The stream reads from band's own memory, so band must live until loading is done.
    SDL_RWops* rw = SDL_RWFromConstMem(band.data(), int(band.size()));
    SDL_Surface* rows = rw ? IMG_LoadSizedSVG_RW(rw, width, y1 - y0) : nullptr;
    if (rw) SDL_RWclose(rw);
    if (!rows) return false;
    // The copy moves 4 bytes a pixel straight from memory, so size, depth and locking are checked
    // first.
    bool ok = rows->w == width && rows->h == y1 - y0 && rows->format->BytesPerPixel == 4 &&
              !SDL_MUSTLOCK(rows);
    if (ok && !into) {
        into = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, rows->format->format);
        // Cleared so that rows whose band hasn't been drawn yet are transparent.
        if (into) SDL_memset(into->pixels, 0, size_t(into->pitch) * size_t(height));
    }
    // A surface from an earlier band must match in layout and size, as no conversion takes place.
    ok = ok && into && into->format->format == rows->format->format && into->w == width &&
         into->h == height;
    // Copied row by row because the two pitches may differ; row 0 of a band starting at 128 lands
    // in row 128.
    if (ok)
        for (int y = 0; y < rows->h; ++y)
            std::memcpy(static_cast<Uint8*>(into->pixels) + size_t(y0 + y) * into->pitch,
                        static_cast<const Uint8*>(rows->pixels) + size_t(y) * rows->pitch,
                        size_t(width) * 4);
    SDL_FreeSurface(rows);
    return ok;
}

}  // namespace eng::bands
