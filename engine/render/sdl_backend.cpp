#include "engine/render/sdl_backend.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/render/draw_list.h"

namespace eng {
namespace {

class SdlTexture final : public Texture {
public:
    SdlTexture(SdlBackend& owner, SDL_Texture* t, int w, int h)
        : Texture(owner, w, h), texture(t) {}
    ~SdlTexture() override {
        if (texture) SDL_DestroyTexture(texture);
    }
    SDL_Texture* texture;
    // The state set on the SDL texture, changed only when a batch wants another.
    BlendMode blend = BlendMode::Blend;
    Sampling sampling = Sampling::Linear;

private:
    // SDL destroys a renderer's textures with it: freed now, while it still can.
    void dropPixels() override {
        SDL_DestroyTexture(texture);
        texture = nullptr;
    }
};

SDL_BlendMode toSdl(BlendMode mode) {
    switch (mode) {
        case BlendMode::None:
            return SDL_BLENDMODE_NONE;
        case BlendMode::Add:
            return SDL_BLENDMODE_ADD;
        case BlendMode::Mod:
            return SDL_BLENDMODE_MOD;
        case BlendMode::Blend:
            break;
    }
    return SDL_BLENDMODE_BLEND;
}

bool sameRect(const SDL_Rect& a, const SDL_Rect& b) {
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

}  // namespace

std::unique_ptr<SdlBackend> SdlBackend::window(SDL_Window* window) {
    SDL_Renderer* r = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED) : nullptr;
    return r ? std::make_unique<SdlBackend>(r) : nullptr;
}

SdlBackend::SdlBackend(SDL_Renderer* renderer) : renderer_(renderer) {
    SDL_RendererInfo info;
    software_ = SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
}

SdlBackend::~SdlBackend() {
    orphanTextures();
    SDL_DestroyRenderer(renderer_);
}

std::string SdlBackend::name() const {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer_, &info) != 0 || !info.name) return "unknown";
    return info.name;
}

bool SdlBackend::outputSize(int& w, int& h) {
    return SDL_GetRendererOutputSize(renderer_, &w, &h) == 0;
}

Uint32 SdlBackend::textureFormat() const {
    // SDL's software renderer copies texels in the layout of its targets (alpha, red, green,
    // blue from the top byte down); OpenGL (ES) takes red first in memory.
    return software_ ? SDL_PIXELFORMAT_ARGB8888 : SDL_PIXELFORMAT_ABGR8888;
}

std::unique_ptr<Texture> SdlBackend::makeTexture(SDL_Surface* pixels) {
    if (!pixels) return nullptr;
    SDL_Texture* t = SDL_CreateTextureFromSurface(renderer_, pixels);
    if (!t) return nullptr;
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    return std::make_unique<SdlTexture>(*this, t, pixels->w, pixels->h);
}

void SdlBackend::applyClip(const SDL_Rect& clip) {
    if (clipSet_ && sameRect(clip, clip_)) return;
    SDL_RenderSetClipRect(renderer_, sameRect(clip, kNoClip) ? nullptr : &clip);
    clip_ = clip;
    clipSet_ = true;
}

void SdlBackend::draw(const DrawList& list) {
    clipSet_ = false;
    const auto& vertices = list.vertices();
    const auto& indices = list.indices();
    for (const DrawCommand& c : list.commands()) {
        switch (c.kind) {
            case DrawCommand::Kind::Clear:
                applyClip(kNoClip);
                SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
                SDL_SetRenderDrawColor(renderer_, c.color.r, c.color.g, c.color.b, c.color.a);
                SDL_RenderClear(renderer_);
                break;
            case DrawCommand::Kind::Fill:
                applyClip(c.clip);
                SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
                SDL_SetRenderDrawColor(renderer_, c.color.r, c.color.g, c.color.b, c.color.a);
                SDL_RenderFillRect(renderer_, &c.rect);
                break;
            case DrawCommand::Kind::Triangles: {
                if (c.vertexCount == 0) break;
                SDL_Texture* tex = nullptr;
                if (c.texture) {
                    if (!owns(c.texture)) break;  // another backend's, or its pixels are gone
                    auto* t = const_cast<SdlTexture*>(static_cast<const SdlTexture*>(c.texture));
                    tex = t->texture;
                    if (t->blend != c.blend) {
                        SDL_SetTextureBlendMode(tex, toSdl(c.blend));
                        t->blend = c.blend;
                    }
                    if (t->sampling != c.sampling) {
                        // The renderer reads a texture's sampling when it draws what it has
                        // queued: what was queued with the old one goes first.
                        SDL_RenderFlush(renderer_);
                        SDL_SetTextureScaleMode(tex, c.sampling == Sampling::Nearest
                                                         ? SDL_ScaleModeNearest
                                                         : SDL_ScaleModeLinear);
                        t->sampling = c.sampling;
                    }
                } else {
                    SDL_SetRenderDrawBlendMode(renderer_, toSdl(c.blend));
                }
                applyClip(c.clip);
                const SDL_Vertex* v = vertices.data() + c.firstVertex;
                if (software_ && c.quads)
                    drawQuadsSafely(v, int(c.vertexCount), tex);
                else
                    SDL_RenderGeometry(renderer_, tex, v, int(c.vertexCount),
                                       c.indexCount ? indices.data() + c.firstIndex : nullptr,
                                       int(c.indexCount));
                break;
            }
        }
    }
    applyClip(kNoClip);
}

// SDL's software renderer (2.26) has two faults in SDL_RenderGeometry: two triangles that
// make an upright rectangle become a plain copy that maps the texture wrongly when the
// texture's x runs up or down the screen (a sprite turned by 90 degrees), and its triangle
// filler reads out of bounds on triangles of about 1000 x 600 px and more, depending on the
// order of the corners. So there, upright textured quads are drawn as copies (fast, and
// right) and the others as fans of four triangles around each cell's centre (never taken
// for a rectangle) on cells of at most kMaxCell px.
void SdlBackend::drawQuadsSafely(const SDL_Vertex* v, int count, SDL_Texture* tex) {
    constexpr float kMaxCell = 256;
    int texW = 1, texH = 1;
    if (tex) SDL_QueryTexture(tex, nullptr, nullptr, &texW, &texH);
    std::vector<SDL_Vertex> cells;
    std::vector<int> cellIndices;
    const auto flushCells = [&] {
        if (!cells.empty())
            SDL_RenderGeometry(renderer_, tex, cells.data(), int(cells.size()), cellIndices.data(),
                               int(cellIndices.size()));
        cells.clear();
        cellIndices.clear();
    };
    for (int q = 0; q + 3 < count; q += 4) {
        const SDL_Vertex &a = v[q], &b = v[q + 1], &c = v[q + 2], &d = v[q + 3];
        const SDL_FPoint ax{b.position.x - a.position.x, b.position.y - a.position.y};
        const SDL_FPoint ay{d.position.x - a.position.x, d.position.y - a.position.y};
        if (tex && std::fabs(ax.y) < 0.01f && std::fabs(ay.x) < 0.01f) {
            flushCells();  // what came before lies under this
            const SDL_FRect dst{
                std::min(a.position.x, c.position.x), std::min(a.position.y, c.position.y),
                std::fabs(c.position.x - a.position.x), std::fabs(c.position.y - a.position.y)};
            const float u0 = std::min(a.tex_coord.x, b.tex_coord.x);
            const float u1 = std::max(a.tex_coord.x, b.tex_coord.x);
            const float v0 = std::min(a.tex_coord.y, d.tex_coord.y);
            const float v1 = std::max(a.tex_coord.y, d.tex_coord.y);
            const int x0 = int(std::lround(u0 * texW)), x1 = int(std::lround(u1 * texW));
            const int y0 = int(std::lround(v0 * texH)), y1 = int(std::lround(v1 * texH));
            const SDL_Rect src{x0, y0, std::max(1, x1 - x0), std::max(1, y1 - y0)};
            // Unflipped, the texture's left is the copy's left and its top the copy's top.
            int flip = SDL_FLIP_NONE;
            if ((ax.x > 0) != (b.tex_coord.x > a.tex_coord.x)) flip |= SDL_FLIP_HORIZONTAL;
            if ((ay.y < 0) != (d.tex_coord.y < a.tex_coord.y)) flip |= SDL_FLIP_VERTICAL;
            SDL_SetTextureColorMod(tex, a.color.r, a.color.g, a.color.b);
            SDL_SetTextureAlphaMod(tex, a.color.a);
            SDL_RenderCopyExF(renderer_, tex, &src, &dst, 0, nullptr, SDL_RendererFlip(flip));
            SDL_SetTextureColorMod(tex, 255, 255, 255);
            SDL_SetTextureAlphaMod(tex, 255);
            continue;
        }
        // Clamped while still a float: a quad scaled past the int range (or NaN) gets the
        // most cells rather than an overflowing conversion.
        const auto cellsAlong = [](SDL_FPoint e) {
            const float n = std::ceil(std::sqrt(e.x * e.x + e.y * e.y) / kMaxCell);
            return n >= 16 ? 16 : n >= 1 ? int(n) : 1;  // NaN fails both tests: 1
        };
        const int nx = cellsAlong(ax), ny = cellsAlong(ay);
        const SDL_FPoint du{b.tex_coord.x - a.tex_coord.x, b.tex_coord.y - a.tex_coord.y};
        const SDL_FPoint dv{d.tex_coord.x - a.tex_coord.x, d.tex_coord.y - a.tex_coord.y};
        const auto at = [&](float s, float t) {
            SDL_Vertex p;
            p.position = {a.position.x + ax.x * s + ay.x * t, a.position.y + ax.y * s + ay.y * t};
            p.tex_coord = {a.tex_coord.x + du.x * s + dv.x * t,
                           a.tex_coord.y + du.y * s + dv.y * t};
            p.color = a.color;
            cells.push_back(p);
        };
        for (int j = 0; j < ny; ++j) {
            const float t0 = float(j) / ny, t1 = float(j + 1) / ny;
            for (int i = 0; i < nx; ++i) {
                const float s0 = float(i) / nx, s1 = float(i + 1) / nx;
                const int base = int(cells.size());
                at(s0, t0);
                at(s1, t0);
                at(s1, t1);
                at(s0, t1);
                at((s0 + s1) / 2, (t0 + t1) / 2);
                for (int k : {0, 1, 4, 1, 2, 4, 2, 3, 4, 3, 0, 4}) cellIndices.push_back(base + k);
            }
        }
    }
    flushCells();
}

void SdlBackend::finish() {
    SDL_RenderFlush(renderer_);
}

void SdlBackend::present() {
    SDL_RenderPresent(renderer_);
}

bool SdlBackend::readPixels(SDL_Surface* rgb) {
    if (!rgb) return false;
    return SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGB24, rgb->pixels,
                                rgb->pitch) == 0;
}

}  // namespace eng
