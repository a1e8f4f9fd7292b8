#include "engine/render/raster_backend.h"

#include <algorithm>
#include <bit>
#include <vector>

#include "engine/render/draw_list.h"
#include "engine/render/soft_raster.h"

namespace eng {
namespace {

// A texture's pixels, and per row the first and last texel that is not fully transparent, so
// blended spans skip clear margins. The pixels are a copy kept as they were given (any 32-bit
// layout), or the pixels of a surface the texture took, put in place into the layout given.
class RasterTexture final : public Texture {
public:
    // Copies the surface's pixels; the caller keeps the surface.
    RasterTexture(RasterBackend& owner, SDL_Surface* s) : Texture(owner, s->w, s->h) {
        const size_t rowWords = size_t(s->w);
        pixels_.resize(rowWords * size_t(s->h));
        const bool lock = SDL_MUSTLOCK(s);
        if (lock) SDL_LockSurface(s);
        for (int y = 0; y < s->h; ++y)
            std::copy_n(reinterpret_cast<const uint32_t*>(static_cast<const Uint8*>(s->pixels) +
                                                          size_t(y) * size_t(s->pitch)),
                        rowWords, pixels_.data() + size_t(y) * rowWords);
        if (lock) SDL_UnlockSurface(s);
        image_ = soft::Image::of(pixels_.data(), s->w, s->h, s->w * 4, s->format->format);
        findRows(s->format->Amask);
    }
    // Takes the surface (32 bits a pixel, 8 a channel, no lock needed) and frees it with
    // itself; its pixels are rewritten into `layout` first.
    RasterTexture(RasterBackend& owner, SDL_Surface* s, Uint32 layout)
        : Texture(owner, s->w, s->h), kept_(s) {
        relayout(s, layout);
        image_ = soft::Image::of(s->pixels, s->w, s->h, s->pitch, layout);
        findRows(s->format->Amask ? alphaMask(layout) : 0);
    }
    ~RasterTexture() override {
        // A batch still recorded may read these pixels.
        if (auto* b = static_cast<RasterBackend*>(backend())) b->runPending();
        if (kept_) SDL_FreeSurface(kept_);
    }
    const soft::Image& image() const { return image_; }

private:
    static Uint32 alphaMask(Uint32 layout) {
        int bpp = 0;
        Uint32 r = 0, g = 0, b = 0, a = 0;
        SDL_PixelFormatEnumToMasks(layout, &bpp, &r, &g, &b, &a);
        return a;
    }
    // Moves each pixel's channels where `layout` has them (a pixel without alpha becomes
    // opaque), in place.
    static void relayout(SDL_Surface* s, Uint32 layout) {
        const SDL_PixelFormat* f = s->format;
        if (f->format == layout) return;
        int bpp = 0;
        Uint32 rm = 0, gm = 0, bm = 0, am = 0;
        SDL_PixelFormatEnumToMasks(layout, &bpp, &rm, &gm, &bm, &am);
        const int rs = std::countr_zero(rm), gs = std::countr_zero(gm), bs = std::countr_zero(bm);
        const int as = am ? std::countr_zero(am) : 0;
        for (int y = 0; y < s->h; ++y) {
            auto* row = reinterpret_cast<uint32_t*>(static_cast<Uint8*>(s->pixels) +
                                                    size_t(y) * size_t(s->pitch));
            for (int x = 0; x < s->w; ++x) {
                const uint32_t p = row[x];
                const uint32_t r = (p & f->Rmask) >> f->Rshift, g = (p & f->Gmask) >> f->Gshift;
                const uint32_t b = (p & f->Bmask) >> f->Bshift;
                const uint32_t a = f->Amask ? (p & f->Amask) >> f->Ashift : 255u;
                row[x] = (r << rs) | (g << gs) | (b << bs) | (am ? a << as : 0u);
            }
        }
    }
    void findRows(Uint32 amask) {
        const int w = image_.width, h = image_.height;
        if (!amask || w > 32767) return;
        first_.assign(size_t(h), int16_t(w));
        last_.assign(size_t(h), int16_t(-1));
        for (int y = 0; y < h; ++y) {
            const uint32_t* row = image_.pixels + size_t(y) * size_t(image_.pitch);
            int x0 = 0, x1 = w - 1;
            while (x0 <= x1 && !(row[x0] & amask)) ++x0;
            while (x1 >= x0 && !(row[x1] & amask)) --x1;
            if (x0 <= x1) {
                first_[size_t(y)] = int16_t(x0);
                last_[size_t(y)] = int16_t(x1);
            }
        }
        image_.rowFirst = first_.data();
        image_.rowLast = last_.data();
    }
    void dropPixels() override {
        pixels_ = {};
        first_ = {};
        last_ = {};
        image_ = {};
        if (kept_) SDL_FreeSurface(kept_);
        kept_ = nullptr;
    }
    std::vector<uint32_t> pixels_;
    SDL_Surface* kept_ = nullptr;
    std::vector<int16_t> first_, last_;
    soft::Image image_;
};

soft::Blend toBlend(BlendMode mode) {
    switch (mode) {
        case BlendMode::None:
            return soft::Blend::None;
        case BlendMode::Add:
            return soft::Blend::Add;
        case BlendMode::Mod:
            return soft::Blend::Mod;
        case BlendMode::Blend:
            break;
    }
    return soft::Blend::Blend;
}

// True for the 32-bit layouts the rasteriser reads as they are (any order of 8-bit channels).
bool rasterLayout(const SDL_Surface* s) {
    if (!s || !s->format || SDL_BYTESPERPIXEL(s->format->format) != 4) return false;
    uint32_t word = 0;
    return soft::Image::of(&word, 1, 1, 4, s->format->format).valid();
}

soft::Clip toClip(const SDL_Rect& r) {
    return {r.x, r.y, r.x + r.w, r.y + r.h};
}

}  // namespace

std::unique_ptr<RasterBackend> RasterBackend::offscreen(int w, int h) {
    if (w <= 0 || h <= 0) return nullptr;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s) return nullptr;
    std::unique_ptr<RasterBackend> b(new RasterBackend);
    b->own_ = s;
    return b;
}

std::unique_ptr<RasterBackend> RasterBackend::window(SDL_Window* window) {
    // Left to itself, SDL would make the window's surface a texture of an OpenGL renderer
    // (its "texture framebuffer"), which loads the GL driver and pays it for every frame:
    // the hint keeps the plain window framebuffer (shared memory on X11). SDL reads it once,
    // when the window's first surface is made.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (!window || !SDL_GetWindowSurface(window)) return nullptr;
    std::unique_ptr<RasterBackend> b(new RasterBackend);
    b->window_ = window;
    return b;
}

RasterBackend::~RasterBackend() {
    runPending();
    orphanTextures();
    bands_.reset();
    if (own_) SDL_FreeSurface(own_);
}

void RasterBackend::setThreads(int threads) {
    runPending();
    bands_ = threads > 1 ? std::make_unique<soft::Bands>(threads) : nullptr;
}

SDL_Surface* RasterBackend::target() {
    return own_ ? own_ : SDL_GetWindowSurface(window_);
}

bool RasterBackend::outputSize(int& w, int& h) {
    SDL_Surface* s = target();
    if (!s) return false;
    w = s->w;
    h = s->h;
    return true;
}

std::unique_ptr<Texture> RasterBackend::makeTexture(SDL_Surface* pixels) {
    if (!pixels || pixels->w <= 0 || pixels->h <= 0) return nullptr;
    if (rasterLayout(pixels)) return std::make_unique<RasterTexture>(*this, pixels);
    // Another layout (fewer bytes a pixel, a palette): made ours first.
    SDL_Surface* s = SDL_ConvertSurfaceFormat(pixels, textureFormat(), 0);
    if (!s) return nullptr;
    auto t = std::make_unique<RasterTexture>(*this, s);
    SDL_FreeSurface(s);
    return t;
}

std::unique_ptr<Texture> RasterBackend::adoptTexture(SDL_Surface* pixels) {
    if (!pixels || pixels->w <= 0 || pixels->h <= 0 || SDL_MUSTLOCK(pixels) ||
        !rasterLayout(pixels)) {
        std::unique_ptr<Texture> t = pixels && pixels->w > 0 && pixels->h > 0
                                         ? makeTexture(pixels) : nullptr;
        if (pixels) SDL_FreeSurface(pixels);
        return t;
    }
    return std::make_unique<RasterTexture>(*this, pixels, textureFormat());
}

void RasterBackend::runPending() {
    if (bands_ && !bands_->empty()) bands_->run();
}

void RasterBackend::draw(const DrawList& list) {
    SDL_Surface* t = target();
    if (!t) return;
    const bool lock = SDL_MUSTLOCK(t);
    if (lock && SDL_LockSurface(t) != 0) return;
    const soft::Image dst = soft::Image::of(t);
    // A locked surface's pixels are good only until it is unlocked: drawn at once.
    soft::Bands* bands = lock ? nullptr : bands_.get();
    std::vector<soft::Clip> holes;
    const auto& vertices = list.vertices();
    const auto& indices = list.indices();
    for (const DrawCommand& c : list.commands()) {
        switch (c.kind) {
            case DrawCommand::Kind::Clear:
            case DrawCommand::Kind::Fill: {
                runPending();  // what was recorded lies under this
                SDL_Rect r{0, 0, t->w, t->h};
                if (c.kind == DrawCommand::Kind::Fill && !SDL_IntersectRect(&c.rect, &c.clip, &r))
                    break;
                SDL_FillRect(t, &r,
                             SDL_MapRGBA(t->format, c.color.r, c.color.g, c.color.b, c.color.a));
                break;
            }
            case DrawCommand::Kind::Triangles: {
                if (!dst.valid() || c.vertexCount == 0) break;
                const soft::Image* tex = nullptr;
                if (c.texture) {
                    if (!owns(c.texture)) break;  // another backend's, or its pixels are gone
                    tex = &static_cast<const RasterTexture*>(c.texture)->image();
                }
                holes.clear();
                for (uint32_t k = 0; k < c.holeCount; ++k)
                    holes.push_back(toClip(list.holes()[c.firstHole + k]));
                const SDL_Vertex* v = vertices.data() + c.firstVertex;
                const int* idx = c.indexCount ? indices.data() + c.firstIndex : nullptr;
                if (bands)
                    bands->record(dst, toClip(c.clip), tex, toBlend(c.blend), v, int(c.vertexCount),
                                  idx, int(c.indexCount), holes.data(), int(holes.size()));
                else
                    soft::triangles(dst, toClip(c.clip), tex, toBlend(c.blend), v,
                                    int(c.vertexCount), idx, int(c.indexCount), holes.data(),
                                    int(holes.size()));
                break;
            }
        }
    }
    runPending();
    if (lock) SDL_UnlockSurface(t);
}

void RasterBackend::present() {
    if (window_) SDL_UpdateWindowSurface(window_);
}

bool RasterBackend::readPixels(SDL_Surface* rgb) {
    SDL_Surface* t = target();
    if (!t || !rgb || rgb->w != t->w || rgb->h != t->h) return false;
    runPending();
    const bool lock = SDL_MUSTLOCK(t);
    if (lock && SDL_LockSurface(t) != 0) return false;
    const int rc = SDL_ConvertPixels(t->w, t->h, t->format->format, t->pixels, t->pitch,
                                     SDL_PIXELFORMAT_RGB24, rgb->pixels, rgb->pitch);
    if (lock) SDL_UnlockSurface(t);
    return rc == 0;
}

SDL_Surface* RasterBackend::surface() {
    runPending();
    return target();
}

RasterBackend::Pixel RasterBackend::pixel(int x, int y) {
    Pixel p;
    SDL_Surface* s = target();
    if (!s || s->w <= 0 || s->h <= 0) return p;
    runPending();
    x = std::clamp(x, 0, s->w - 1);
    y = std::clamp(y, 0, s->h - 1);
    const bool lock = SDL_MUSTLOCK(s);
    if (lock && SDL_LockSurface(s) != 0) return p;
    const auto* row = static_cast<const Uint8*>(s->pixels) + y * s->pitch;
    SDL_GetRGBA(reinterpret_cast<const Uint32*>(row)[x], s->format, &p.r, &p.g, &p.b, &p.a);
    if (lock) SDL_UnlockSurface(s);
    return p;
}

}  // namespace eng
