#include "engine/ui/text.h"

#include <SDL_ttf.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/ui/text_textures.h"

namespace eng {

namespace {

// The outline colour of the whole interface (the art's one dark outline tone).
constexpr SDL_Color kOutline{0x2b, 0x22, 0x33, 0xff};

// Each font file is opened once for faces and once for outlines, and set to the size (and
// outline width) of the label being made: a face opened per size held its own FreeType and
// HarfBuzz tables (some 50 KB each, dozens of sizes in a scale animation).
class FontCache {
public:
    ~FontCache() { clear(); }
    // The face at px pixels and, when outlinePx > 0, its outline (else null); both stay
    // as they are until the next call.
    std::pair<TTF_Font*, TTF_Font*> get(const std::string& file, int px, int outlinePx) {
        if (!TTF_WasInit() && TTF_Init() != 0) {
            reportOnce("SDL_ttf could not start: " + std::string(TTF_GetError()));
            return {nullptr, nullptr};
        }
        TTF_Font* face = sized(file, false, px, 0);
        TTF_Font* edge = outlinePx > 0 && face ? sized(file, true, px, outlinePx) : nullptr;
        return {face, edge};
    }
    size_t size() const { return fonts_.size(); }

private:
    struct Open {
        TTF_Font* font = nullptr;
        int px = 0, outlinePx = 0;
    };
    TTF_Font* sized(const std::string& file, bool edge, int px, int outlinePx) {
        auto it = fonts_.find(std::make_pair(file, edge));
        if (it == fonts_.end()) {
            TTF_Font* f = TTF_OpenFont(file.c_str(), px);
            if (!f) {
                reportOnce("cannot open the font " + file + ": " + TTF_GetError());
                return nullptr;
            }
            TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
            it = fonts_.emplace(std::make_pair(file, edge), Open{f, px, 0}).first;
        }
        Open& o = it->second;
        // Each change empties the font's glyph cache; labels are made once, not every frame.
        if (o.px != px && TTF_SetFontSize(o.font, px) == 0) o.px = px;
        if (o.outlinePx != outlinePx) {
            TTF_SetFontOutline(o.font, outlinePx);
            o.outlinePx = outlinePx;
        }
        return o.px == px ? o.font : nullptr;
    }
    void clear() {
        if (TTF_WasInit())
            for (auto& [_, o] : fonts_) TTF_CloseFont(o.font);
        fonts_.clear();
    }
    void reportOnce(const std::string& message) {
        if (reported_.emplace(message, true).second) std::fprintf(stderr, "%s\n", message.c_str());
    }
    std::map<std::pair<std::string, bool>, Open> fonts_;  // by file, and outline or not
    std::map<std::string, bool> reported_;
};

FontCache& fonts() {
    static FontCache cache;
    return cache;
}

std::vector<std::string> splitLines(const std::string& s) {
    // Starts with one empty line, so the result is never empty and prepareText can subtract 1 from
    // its size. A trailing line break adds an empty last line.
    std::vector<std::string> lines(1);
    for (char ch : s) {
        if (ch == '\n')
            lines.emplace_back();
        else
            lines.back() += ch;
    }
    return lines;
}

struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

SurfacePtr blankSurface(int w, int h) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    // All bits zero means fully transparent in this format, so only the glyphs show.
    if (s) SDL_FillRect(s, nullptr, 0);
    return SurfacePtr(s);
}

Text::Align readAlign(const Json& j, LoadContext& ctx) {
    std::string s;
    FieldCodec<std::string>::read(s, j, ctx);
    if (s == "left") return Text::Align::Left;
    if (s == "center") return Text::Align::Center;
    if (s == "right") return Text::Align::Right;
    // ctx.fail must not return, since no value follows it.
    ctx.fail("expected left, center or right");
}

Text::VAlign readVAlign(const Json& j, LoadContext& ctx) {
    std::string s;
    FieldCodec<std::string>::read(s, j, ctx);
    if (s == "top") return Text::VAlign::Top;
    if (s == "middle" || s == "center") return Text::VAlign::Middle;
    if (s == "bottom") return Text::VAlign::Bottom;
    ctx.fail("expected top, middle or bottom");
}

}  // namespace

namespace ui_detail {

void TextTextures::release() {
    fill.reset();
    outline.reset();
    backend = 0;
    w = h = margin = 0;
}

bool prepareText(Text& label, const std::string& fontFile, DrawBackend& backend, float pxPerUnit) {
    TextTextures& t = label.textures();
    if (label.text().empty() || label.size() <= 0 || pxPerUnit <= 0) return false;
    const bool same = t.backend == backend.serial() && t.text == label.text() && t.font == label.font() &&
                      t.size == label.size() && t.outlineWidth == label.outline() &&
                      t.align == label.align();
    // Grow when drawn noticeably larger than rendered; shrink only when far smaller
    // (drawing a little smaller than rendered looks fine and saves re-rendering).
    if (same && !t.empty() && pxPerUnit <= t.pxPerUnit * 1.1f && pxPerUnit >= t.pxPerUnit / 1.5f)
        return true;
    if (same && t.empty()) return false;  // rendered before and came out empty

    t.release();
    t.backend = backend.serial();
    t.text = label.text();
    t.font = label.font();
    t.size = label.size();
    t.outlineWidth = label.outline();
    t.align = label.align();
    t.pxPerUnit = pxPerUnit;
    ++t.renders;

    const int px = std::max(1, int(std::lround(label.size() * pxPerUnit)));
    const int opx =
        label.outline() > 0 ? std::max(1, int(std::lround(label.outline() * pxPerUnit))) : 0;
    const auto [face, edge] = fonts().get(fontFile, std::min(px, 1024), opx);
    if (!face) return false;

    const std::vector<std::string> lines = splitLines(label.text());
    const int skip = TTF_FontLineSkip(face);
    std::vector<SurfacePtr> fills, edges;
    int width = 0;
    for (const std::string& line : lines) {
        SDL_Surface* s = line.empty() ? nullptr
                                      : TTF_RenderUTF8_Blended(face, line.c_str(),
                                                               SDL_Color{255, 255, 255, 255});
        if (s) width = std::max(width, s->w);
        fills.emplace_back(s);
        SDL_Surface* o = (edge && !line.empty())
                             ? TTF_RenderUTF8_Blended(edge, line.c_str(), kOutline)
                             : nullptr;
        edges.emplace_back(o);
    }
    if (width == 0) return false;
    const int height = skip * int(lines.size() - 1) + TTF_FontHeight(face);
    t.margin = opx;
    t.w = width + 2 * opx;
    t.h = height + 2 * opx;

    SurfacePtr fillSurface = blankSurface(t.w, t.h);
    SurfacePtr edgeSurface = edge ? blankSurface(t.w, t.h) : nullptr;
    if (!fillSurface || (edge && !edgeSurface)) return false;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (!fills[i]) continue;
        const int lw = fills[i]->w;
        int x = opx;
        if (label.align() == Text::Align::Center) x += (width - lw) / 2;
        if (label.align() == Text::Align::Right) x += width - lw;
        const int y = opx + skip * int(i);
        // Lines do not overlap: copy the glyph pixels as they are.
        SDL_SetSurfaceBlendMode(fills[i].get(), SDL_BLENDMODE_NONE);
        SDL_Rect dst{x, y, fills[i]->w, fills[i]->h};
        SDL_BlitSurface(fills[i].get(), nullptr, fillSurface.get(), &dst);
        if (edges[i]) {
            // The outlined glyphs are opx larger on each side; neighbouring lines may touch.
            SDL_SetSurfaceBlendMode(edges[i].get(), SDL_BLENDMODE_BLEND);
            SDL_Rect odst{x - opx, y - opx, edges[i]->w, edges[i]->h};
            SDL_BlitSurface(edges[i].get(), nullptr, edgeSurface.get(), &odst);
        }
    }
    t.fill = backend.adoptTexture(fillSurface.release());
    if (edgeSurface) t.outline = backend.adoptTexture(edgeSurface.release());
    return t.fill != nullptr;
}

}  // namespace ui_detail

Text::Text() : textures_(std::make_unique<ui_detail::TextTextures>()) {}
// Defined here, where TextTextures is a complete type, as the unique_ptr needs in order to delete
// it.
Text::~Text() = default;

void Text::describe(TypeBuilder<Text>& b) {
    b.field("text", &Text::text_)
        .field("font",
               [](Text& self, const Json& j, LoadContext& ctx) {
                   std::string f;
                   FieldCodec<std::string>::read(f, j, ctx);
                   // Only the name is stored; prepareText receives the matching file separately
                   // and compares the name alone.
                   if (f != "display" && f != "plain") ctx.fail("expected display or plain");
                   self.font_ = f;
               })
        .field("size", &Text::size_)
        .field("color", &Text::color_)
        .field("align",
               [](Text& self, const Json& j, LoadContext& ctx) { self.align_ = readAlign(j, ctx); })
        .field("valign", [](Text& self, const Json& j,
                            LoadContext& ctx) { self.valign_ = readVAlign(j, ctx); })
        .field("outline", &Text::outline_);
}

}  // namespace eng
