// Fuzzes the SVG size reader: the root element, its width/height/viewBox, and the resized
// copy made for rasterising at a pixel size.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/render/svg_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    eng::svg::RootTag root;
    if (eng::svg::findRoot(text, root)) {
        const std::string_view attrs = text.substr(root.attrsBegin, root.attrsEnd - root.attrsBegin);
        if (auto w = eng::svg::attribute(attrs, "width")) (void)eng::svg::lengthPx(*w);
        if (auto h = eng::svg::attribute(attrs, "height")) (void)eng::svg::lengthPx(*h);
    }
    if (auto s = eng::svg::documentSize(text)) {
        // The sprite cache draws at a whole number of pixels derived from the document size.
        const float w = std::ceil(s->width), h = std::ceil(s->height);
        if (w >= 1 && h >= 1 && w <= 4096 && h <= 4096)
            (void)eng::svg::resized(text, int(w), int(h));
    }
    (void)eng::svg::resized(text, 64, 32);
    return 0;
}
