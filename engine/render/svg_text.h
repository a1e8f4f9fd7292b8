#pragma once
// Just enough reading of SVG text to size sprites and rasterise them at any pixel size: the
// root <svg> element's width, height and viewBox.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace eng::svg {

// Position of the root element's attribute text: [attrsBegin, attrsEnd) lies between "<svg"
// and the closing '>' (or "/>").
struct RootTag {
    size_t attrsBegin = 0;
    size_t attrsEnd = 0;
};
bool findRoot(std::string_view text, RootTag& out);

// XML white space.
bool isSpace(char c);
// The position of the '>' that ends a tag whose text goes on at `from`: the first one outside
// quoted attribute values; npos when there is none.
size_t tagEnd(std::string_view text, size_t from);

// The attributes of a run of attribute text, in order; reading stops quietly at anything
// malformed (malformed: whether all of it was read).
struct Attribute {
    std::string_view name;
    std::string_view value;
    std::string_view whole;  // name="value" as written
};
std::vector<Attribute> attributes(std::string_view attrs, bool* malformed = nullptr);

// Value of an attribute in a run of attribute text; nullopt when it is absent.
std::optional<std::string> attribute(std::string_view attrs, std::string_view name);

// A length attribute in CSS pixels (96 per inch); nullopt for a missing, relative (%) or
// unreadable length.
std::optional<float> lengthPx(std::string_view value);

struct Size {
    float width = 0, height = 0;
};
// The largest document side accepted, in CSS pixels: art is authored at a few hundred
// pixels, and sizes derived from it are converted to whole pixels.
constexpr float kMaxDocumentPx = 16384;

// Size of the document in CSS pixels: width/height, or the viewBox where they are missing.
// nullopt when there is no size, or a side is not finite or exceeds kMaxDocumentPx.
std::optional<Size> documentSize(std::string_view text);

// The same document with its root sized exactly width × height pixels, stretched to fill
// (preserveAspectRatio="none"), so the rasteriser draws it at that size with no margins.
// Empty when the root cannot be found or has no size.
std::string resized(std::string_view text, int width, int height);

}  // namespace eng::svg
