#include "engine/render/svg_uniform.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/render/svg_text.h"

namespace eng::svg {
namespace {

// A number with an optional "px" or "%" after it.
struct Number {
    float value = 0;
    bool percent = false;
};

std::optional<Number> number(std::string_view text) {
    std::string s(text);
    const char* begin = s.c_str();
    char* end = nullptr;
    const float v = std::strtof(begin, &end);
    if (end == begin || !std::isfinite(v)) return std::nullopt;
    std::string_view unit(end);
    while (!unit.empty() && isSpace(unit.back())) unit.remove_suffix(1);
    if (unit.empty() || unit == "px") return Number{v, false};
    if (unit == "%") return Number{v, true};
    return std::nullopt;
}

struct Box {
    float x = 0, y = 0, w = 0, h = 0;
};

// The area the document draws: its viewBox, else its own size from the origin.
std::optional<Box> viewArea(std::string_view rootAttrs, std::string_view text) {
    if (auto vb = attribute(rootAttrs, "viewBox")) {
        std::string t = *vb;
        for (char& c : t)
            if (c == ',') c = ' ';
        const char* p = t.c_str();
        float v[4];
        for (float& f : v) {
            char* end = nullptr;
            f = std::strtof(p, &end);
            if (end == p || !std::isfinite(f)) return std::nullopt;
            p = end;
        }
        if (v[2] <= 0 || v[3] <= 0) return std::nullopt;
        return Box{v[0], v[1], v[2], v[3]};
    }
    const auto size = documentSize(text);
    if (!size) return std::nullopt;
    return Box{0, 0, size->width, size->height};
}

struct Gradient {
    bool linear = false;
    std::optional<Number> x1, y1, x2, y2;
    bool usable = true;   // no transform, no inherited gradient, no unknown attribute
    bool opaque = false;   // has stops, all of them opaque
    bool hadStop = false;
};

// Two gradient coordinates name the same place: the same number in the same unit, or both 0.
bool same(const Number& a, const Number& b) {
    return (a.value == 0 && b.value == 0) || (a.percent == b.percent && a.value == b.value);
}

// One element tag: its name, attribute text and whether it closes itself.
struct Tag {
    std::string_view name;
    std::string_view attrs;
    bool closing = false;      // </name>
    bool selfClosing = false;  // <name ... />
};

// The next tag at or after i (skipping comments); nullopt at the end or at anything malformed.
// Text between tags other than white space counts as malformed.
std::optional<Tag> nextTag(std::string_view text, size_t& i, bool& malformed) {
    for (;;) {
        while (i < text.size() && text[i] != '<') {
            if (!isSpace(text[i])) {
                malformed = true;
                return std::nullopt;
            }
            ++i;
        }
        if (i >= text.size()) return std::nullopt;
        if (text.substr(i).starts_with("<!--")) {
            const size_t end = text.find("-->", i + 4);
            if (end == std::string_view::npos) {
                malformed = true;
                return std::nullopt;
            }
            i = end + 3;
            continue;
        }
        break;
    }
    Tag tag;
    size_t j = i + 1;
    if (j < text.size() && text[j] == '/') {
        tag.closing = true;
        ++j;
    }
    const size_t nameBegin = j;
    while (j < text.size() && !isSpace(text[j]) && text[j] != '>' && text[j] != '/') ++j;
    tag.name = text.substr(nameBegin, j - nameBegin);
    const size_t end = tagEnd(text, j);
    if (tag.name.empty() || end == std::string_view::npos) {
        malformed = true;
        return std::nullopt;
    }
    size_t attrsEnd = end;
    if (attrsEnd > j && text[attrsEnd - 1] == '/') {
        tag.selfClosing = true;
        --attrsEnd;
    }
    tag.attrs = text.substr(j, attrsEnd - j);
    i = end + 1;
    return tag;
}

// How a rect covering the view is filled: by a colour (or nothing), or by a gradient.
struct Fill {
    bool gradient = false;
    std::string id;       // the gradient's
    bool opaque = true;   // a colour (or gradient) at full opacity
};

// An opacity attribute at 1 or more.
bool full(std::string_view v) {
    const auto n = number(v);
    return n && !n->percent && n->value >= 1;
}

// A colour that surely paints opaque pixels: #rgb / #rrggbb, or a colour name.
bool opaqueColour(std::string_view v) {
    if (v.starts_with('#')) {
        if (v.size() != 4 && v.size() != 7) return false;
        for (char c : v.substr(1))
            if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
        return true;
    }
    if (v.empty() || v == "none" || v == "transparent" || v == "currentColor") return false;
    for (char c : v)
        if (!std::isalpha(static_cast<unsigned char>(c))) return false;
    return true;
}

// The fill of a rect that covers the whole view and draws nothing but its fill; nullopt for
// any other rect.
std::optional<Fill> coveringFill(std::string_view attrs, const Box& view) {
    bool malformed = false;
    const auto list = attributes(attrs, &malformed);
    if (malformed) return std::nullopt;
    float x = 0, y = 0, w = -1, h = -1;
    Fill fill;
    for (const Attribute& a : list) {
        const std::string_view n = a.name, v = a.value;
        if (n == "x" || n == "y" || n == "width" || n == "height") {
            const auto num = number(v);
            if (!num) return std::nullopt;
            const float along = (n == "x" || n == "width") ? view.w : view.h;
            const float px = num->percent ? num->value / 100.0f * along : num->value;
            (n == "x" ? x : n == "y" ? y : n == "width" ? w : h) = px;
        } else if (n == "rx" || n == "ry") {
            const auto num = number(v);
            if (!num || num->value != 0) return std::nullopt;  // rounded corners
        } else if (n == "stroke") {
            if (v != "none") return std::nullopt;
        } else if (n == "fill") {
            if (v.starts_with("url(")) {
                const size_t close = v.find(')');
                if (close == std::string_view::npos || v.size() < 6 || v[4] != '#')
                    return std::nullopt;
                fill.gradient = true;
                fill.id = std::string(v.substr(5, close - 5));
            } else {
                fill.opaque = fill.opaque && opaqueColour(v);
            }
        } else if (n == "fill-opacity" || n == "opacity") {
            fill.opaque = fill.opaque && full(v);
        } else if (n != "fill-rule" && n != "id") {
            return std::nullopt;  // transform, style, clip-path, mask, filter, class, ...
        }
    }
    if (x > view.x || y > view.y || x + w < view.x + view.w || y + h < view.y + view.h)
        return std::nullopt;
    return fill;
}

Gradient gradient(std::string_view name, std::string_view attrs) {
    Gradient g;
    g.linear = name == "linearGradient";
    bool malformed = false;
    const auto list = attributes(attrs, &malformed);
    g.usable = !malformed;
    for (const Attribute& a : list) {
        const std::string_view n = a.name;
        if (n == "x1" || n == "y1" || n == "x2" || n == "y2") {
            const auto num = number(a.value);
            if (!num) g.usable = false;
            (n == "x1" ? g.x1 : n == "y1" ? g.y1 : n == "x2" ? g.x2 : g.y2) = num;
        } else if (g.linear && n != "id" && n != "gradientUnits" && n != "spreadMethod") {
            g.usable = false;  // gradientTransform, href, ...
        } else if (n == "href" || n == "xlink:href" || n == "style") {
            g.usable = false;  // stops from elsewhere
        }
    }
    return g;
}

}  // namespace

Uniformity uniformity(std::string_view text) {
    RootTag root;
    if (!findRoot(text, root)) return {};
    const std::string_view rootAttrs =
        text.substr(root.attrsBegin, root.attrsEnd - root.attrsBegin);
    const auto view = viewArea(rootAttrs, text);
    if (!view) return {};
    if (text[root.attrsEnd] == '/') return {true, true, false};  // <svg .../>: draws nothing
    // Opacity or style on the whole document: no promise that anything comes out opaque.
    bool rootPlain = true;
    for (const Attribute& a : attributes(rootAttrs))
        if (a.name == "opacity" || a.name == "style" || a.name == "fill-opacity") rootPlain = false;

    std::map<std::string, Gradient, std::less<>> gradients;
    std::vector<Fill> fills;          // of the covering rects, while that is all there is
    bool onlyCovering = true;         // nothing drawn but covering rects
    std::optional<Fill> first;        // the first thing drawn, when a covering rect
    bool drawnAny = false;
    std::vector<std::string_view> open;  // elements open inside the root
    Gradient* current = nullptr;         // the gradient whose stops are being read
    size_t i = root.attrsEnd + 1;
    bool malformed = false, ended = false;
    const auto inDefs = [&] {
        for (std::string_view e : open)
            if (e == "defs") return true;
        return false;
    };
    while (auto tag = nextTag(text, i, malformed)) {
        if (tag->closing) {
            if (open.empty()) {
                ended = tag->name == "svg";
                break;
            }
            if (open.back() != tag->name) return {};
            if (tag->name == "linearGradient" || tag->name == "radialGradient") current = nullptr;
            open.pop_back();
            continue;
        }
        if (tag->name == "style") return {};  // a style sheet may restyle anything
        if (inDefs()) {
            if (tag->name == "linearGradient" || tag->name == "radialGradient") {
                const auto id = attribute(tag->attrs, "id");
                current = id ? &(gradients[*id] = gradient(tag->name, tag->attrs)) : nullptr;
            } else if (tag->name == "stop" && current) {
                bool opaque = true;
                for (const Attribute& a : attributes(tag->attrs)) {
                    if (a.name == "stop-opacity") opaque = opaque && full(a.value);
                    if (a.name == "style") opaque = false;
                    if (a.name == "stop-color") opaque = opaque && opaqueColour(a.value);
                }
                current->opaque = (current->opaque || !current->hadStop) && opaque;
                current->hadStop = true;
            }
        } else if (!open.empty()) {
            onlyCovering = false;  // inside a group or another element
        } else if (tag->name != "defs") {
            std::optional<Fill> fill;
            if (tag->name == "rect") fill = coveringFill(tag->attrs, *view);
            if (!fill) onlyCovering = false;
            else if (onlyCovering) fills.push_back(*fill);
            if (!drawnAny && fill) first = fill;
            drawnAny = true;
        }
        if (!tag->selfClosing) open.push_back(tag->name);
    }
    if (malformed || !ended) return {};

    const auto gradientOf = [&](const Fill& f) -> const Gradient* {
        const auto it = gradients.find(f.id);
        return it == gradients.end() ? nullptr : &it->second;
    };
    Uniformity u;
    if (first) {
        const Gradient* g = first->gradient ? gradientOf(*first) : nullptr;
        u.opaque = rootPlain && first->opaque && (!first->gradient || (g && g->usable && g->opaque));
    }
    if (!onlyCovering) return u;
    u.across = u.down = true;
    for (const Fill& f : fills) {
        if (!f.gradient) continue;
        const Gradient* g = gradientOf(f);
        if (!g || !g->usable || !g->linear) {
            u.across = u.down = false;
            break;
        }
        // Unset coordinates: from (0%, 0%) to (100%, 0%), a gradient running across.
        const Number x1 = g->x1.value_or(Number{0, true}), y1 = g->y1.value_or(Number{0, true});
        const Number x2 = g->x2.value_or(Number{100, true}), y2 = g->y2.value_or(Number{0, true});
        u.across = u.across && same(x1, x2);
        u.down = u.down && same(y1, y2);
    }
    return u;
}

}  // namespace eng::svg
