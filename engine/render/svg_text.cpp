/*
 * Scans SVG text by hand, without building a document tree, to measure a picture and rewrite its
 * root tag for another pixel size. findRoot locates the root's attribute text, attributes splits
 * it into views, and documentSize turns width, height and viewBox into checked pixels. resized
 * relies on all three and copies everything outside the root's attributes unchanged. Failures come
 * back as false, nullopt or an empty string.
 */
#include "engine/render/svg_text.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace eng::svg {
namespace {

std::optional<Size> viewBoxSize(std::string_view attrs) {
    auto vb = attribute(attrs, "viewBox");
    if (!vb) return std::nullopt;
    // Copied because sscanf needs a terminated string, and so that "0,0,100,50" reads like "0 0
    // 100 50". All four numbers must be present, though only the last two are used.
    std::string text = *vb;
    for (char& c : text)
        if (c == ',') c = ' ';
    float x = 0, y = 0, w = 0, h = 0;
    if (std::sscanf(text.c_str(), "%f %f %f %f", &x, &y, &w, &h) != 4 || w <= 0 || h <= 0)
        return std::nullopt;
    return Size{w, h};
}

}  // namespace

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

size_t tagEnd(std::string_view text, size_t from) {
    // Holds the quote character that opened the current value, or 0 outside one, so a '>' or the
    // other kind of quote inside a value is passed over.
    char quote = 0;
    for (size_t j = from; j < text.size(); ++j) {
        const char c = text[j];
        if (quote) {
            if (c == quote) quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '>') {
            return j;
        }
    }
    return std::string_view::npos;
}

bool findRoot(std::string_view text, RootTag& out) {
    size_t i = 0;
    while ((i = text.find('<', i)) != std::string_view::npos) {
        const std::string_view rest = text.substr(i);
        if (rest.starts_with("<?")) {
            i = text.find("?>", i);
        } else if (rest.starts_with("<!--")) {
            i = text.find("-->", i);
        } else if (rest.starts_with("<!")) {
            i = text.find('>', i);
        } else if (rest.starts_with("<svg") && rest.size() > 4 &&
                   (isSpace(rest[4]) || rest[4] == '>' || rest[4] == '/')) {
            const size_t j = tagEnd(text, i + 4);
            if (j == std::string_view::npos) return false;
            out.attrsBegin = i + 4;
            // Leaves the slash of a self-closing tag out of the attributes: in <svg a="1"/> the
            // range is [4, 10), with the slash at 10.
            out.attrsEnd = (j > i + 4 && text[j - 1] == '/') ? j - 1 : j;
            return true;
        } else {
            return false;  // some other root element
        }
        // An unterminated prolog item ends the search here; incrementing npos would wrap to 0 and
        // scan the text again without end.
        if (i == std::string_view::npos) return false;
        ++i;
    }
    return false;
}

// The returned views point into the caller's text, which must outlive them. Attributes read before
// a malformed spot are still returned, and the flag is set to true only in that case.
std::vector<Attribute> attributes(std::string_view s, bool* malformed) {
    std::vector<Attribute> out;
    size_t i = 0;
    const auto stop = [&](bool bad) {
        if (malformed) *malformed = bad;
        return out;
    };
    while (i < s.size()) {
        while (i < s.size() && isSpace(s[i])) ++i;
        const size_t nameBegin = i;
        while (i < s.size() && !isSpace(s[i]) && s[i] != '=' && s[i] != '/' && s[i] != '>') ++i;
        // An empty name at the end of the text is just trailing white space; anywhere else it
        // means a stray '=', '/' or '>'.
        if (i == nameBegin) return stop(i < s.size());
        const std::string_view name = s.substr(nameBegin, i - nameBegin);
        while (i < s.size() && isSpace(s[i])) ++i;
        if (i >= s.size() || s[i] != '=') return stop(true);
        ++i;
        while (i < s.size() && isSpace(s[i])) ++i;
        if (i >= s.size() || (s[i] != '"' && s[i] != '\'')) return stop(true);
        const char quote = s[i++];
        const size_t valueBegin = i;
        while (i < s.size() && s[i] != quote) ++i;
        if (i >= s.size()) return stop(true);
        out.push_back(
            {name, s.substr(valueBegin, i - valueBegin), s.substr(nameBegin, i + 1 - nameBegin)});
        ++i;
    }
    return stop(false);
}

// Returns a copy, so the value may outlive the text. The first of any duplicates wins.
std::optional<std::string> attribute(std::string_view attrs, std::string_view name) {
    for (const Attribute& a : attributes(attrs))
        if (a.name == name) return std::string(a.value);
    return std::nullopt;
}

std::optional<float> lengthPx(std::string_view value) {
    std::string v(value);
    const char* begin = v.c_str();
    while (isSpace(*begin)) ++begin;
    char* end = nullptr;
    const float n = std::strtof(begin, &end);
    // strtof consumed nothing, so there is no number; otherwise whatever follows the number is
    // taken as the unit.
    if (end == begin) return std::nullopt;
    std::string unit(end);
    while (!unit.empty() && isSpace(unit.back())) unit.pop_back();
    // Factors follow from 96 pixels to the inch: 72pt, 6pc and 25.4mm each come to 96.
    float scale = 0;
    if (unit.empty() || unit == "px")
        scale = 1;
    else if (unit == "pt")
        scale = 96.0f / 72.0f;
    else if (unit == "pc")
        scale = 16;
    else if (unit == "mm")
        scale = 96.0f / 25.4f;
    else if (unit == "cm")
        scale = 96.0f / 2.54f;
    else if (unit == "in")
        scale = 96;
    else
        return std::nullopt;  // %, em, ex: no absolute size
    // Written this way round so that NaN is refused along with zero and negative lengths. Infinity
    // passes and is left to documentSize.
    if (!(n > 0)) return std::nullopt;
    return n * scale;
}

namespace {
std::optional<Size> rawDocumentSize(std::string_view text) {
    RootTag root;
    if (!findRoot(text, root)) return std::nullopt;
    const std::string_view attrs = text.substr(root.attrsBegin, root.attrsEnd - root.attrsBegin);
    const auto vb = viewBoxSize(attrs);
    std::optional<float> w, h;
    if (auto a = attribute(attrs, "width")) w = lengthPx(*a);
    if (auto a = attribute(attrs, "height")) h = lengthPx(*a);
    if (w && h) return Size{*w, *h};
    if (!vb) return std::nullopt;
    // One of the two given: the other follows the viewBox's proportions.
    if (w) return Size{*w, *w * vb->height / vb->width};
    if (h) return Size{*h * vb->width / vb->height, *h};
    return vb;
}
}  // namespace

std::optional<Size> documentSize(std::string_view text) {
    // The limit is applied after the proportions: width 300 with a viewBox of 1 by 100 gives a
    // height of 30000, which is refused.
    const auto s = rawDocumentSize(text);
    // "inf", 1e30 or a viewBox of extreme proportions: no sprite can be made of it.
    auto usable = [](float v) { return v > 0 && v <= kMaxDocumentPx; };  // false for NaN
    if (!s || !usable(s->width) || !usable(s->height)) return std::nullopt;
    return s;
}

std::string resized(std::string_view text, int width, int height) {
    RootTag root;
    if (!findRoot(text, root)) return {};
    const auto size = documentSize(text);
    if (!size) return {};
    const std::string_view attrs = text.substr(root.attrsBegin, root.attrsEnd - root.attrsBegin);
    std::string out;
    out.reserve(text.size() + 96);
    out.append(text.substr(0, root.attrsBegin));
    bool hasViewBox = false;
    for (const Attribute& a : attributes(attrs)) {
        // These three are written afresh below; keeping the old ones would repeat attributes in
        // one tag, which XML forbids.
        if (a.name == "width" || a.name == "height" || a.name == "preserveAspectRatio") continue;
        if (a.name == "viewBox") hasViewBox = viewBoxSize(attrs).has_value();
        // An unreadable viewBox is dropped so that the one made from the authored size can replace
        // it.
        if (a.name == "viewBox" && !hasViewBox) continue;
        out += ' ';
        out.append(a.whole);
    }
    char buf[160];
    // The viewBox keeps the drawing's coordinates while width and height change. A 200 by 100
    // picture resized to 50 by 50 gets "0 0 200 100" and is squeezed; without it, it would be
    // cropped.
    if (!hasViewBox) {
        // Without a viewBox one user unit is one pixel of the authored size.
        std::snprintf(buf, sizeof buf, " viewBox=\"0 0 %g %g\"", size->width, size->height);
        out += buf;
    }
    std::snprintf(buf, sizeof buf, " width=\"%d\" height=\"%d\" preserveAspectRatio=\"none\"",
                  width, height);
    out += buf;
    // Resumes at attrsEnd, so the original '>' or "/>" closes the rewritten tag.
    out.append(text.substr(root.attrsEnd));
    return out;
}

}  // namespace eng::svg
