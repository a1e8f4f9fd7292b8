/*
 * Rasterises triangle batches straight into the surface behind a software SDL_Renderer.
 * softGeometry() finds the target, locks the texture's pixels and either draws at once or, if the
 * renderer has bands, records the batch until softFinish() runs them. Targets, bands and
 * per-texture row extents are kept in maps keyed by renderer and guarded by one mutex.
 * makeTexture() and destroyTexture() create and release textures together with their extents, and
 * forgetSoftRenderer() drops whatever a renderer still has in the maps.
 */
#include "engine/render/soft_canvas.h"

#include <map>
#include <memory>
#include <set>
#include <mutex>
#include <vector>

#include "engine/render/soft_bands.h"
#include "engine/render/soft_raster.h"

namespace eng {
namespace {

// Guards the three maps below. It is not recursive, so softFinish(), which takes it through
// bandsFor(), has to be called before locking it.
std::mutex gMutex;
std::map<SDL_Renderer*, SDL_Surface*>& targets() {
    static std::map<SDL_Renderer*, SDL_Surface*> m;
    return m;
}

// False for a mode without a counterpart here, which makes softGeometry() decline the batch.
bool toBlend(SDL_BlendMode mode, soft::Blend& out) {
    switch (mode) {
    case SDL_BLENDMODE_NONE: out = soft::Blend::None; return true;
    case SDL_BLENDMODE_BLEND: out = soft::Blend::Blend; return true;
    case SDL_BLENDMODE_ADD: out = soft::Blend::Add; return true;
    case SDL_BLENDMODE_MOD: out = soft::Blend::Mod; return true;
    default: return false;
    }
}

// Per texture row, the first and last texel that is not fully transparent. Kept as the
// texture's user data and listed by renderer, so that what a texture destroyed some other
// way leaves behind is still freed with its renderer.
struct RowExtents {
    SDL_Renderer* owner = nullptr;
    std::vector<int16_t> first, last;
};

// Renderers whose draws are recorded and run in bands at softFinish().
std::map<SDL_Renderer*, std::unique_ptr<soft::Bands>>& bandsOf() {
    static std::map<SDL_Renderer*, std::unique_ptr<soft::Bands>> m;
    return m;
}

soft::Bands* bandsFor(SDL_Renderer* renderer) {
    std::lock_guard lock(gMutex);
    const auto it = bandsOf().find(renderer);
    return it == bandsOf().end() ? nullptr : it->second.get();
}

std::map<SDL_Renderer*, std::set<RowExtents*>>& extentLists() {
    static std::map<SDL_Renderer*, std::set<RowExtents*>> m;
    return m;
}

// Scans each row inwards from both ends: alpha only in texels 2 to 5 gives first 2 and last 5.
// Pixels are read as Uint32, so the surface must have 4 bytes per pixel, which makeTexture()
// checks. Null when there is no alpha channel or the width would not fit in int16_t.
RowExtents* extentsOf(SDL_Surface* s) {
    if (!s->format->Amask || s->w > 32767) return nullptr;
    auto* e = new RowExtents;  // owned by the renderer's list (see destroyTexture)
    // A fully transparent row keeps these values, first = width and last = -1, an empty range.
    e->first.assign(size_t(s->h), int16_t(s->w));
    e->last.assign(size_t(s->h), int16_t(-1));
    const Uint32 amask = s->format->Amask;
    for (int y = 0; y < s->h; ++y) {
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) +
                                                          size_t(y) * size_t(s->pitch));
        int x0 = 0, x1 = s->w - 1;
        while (x0 <= x1 && !(row[x0] & amask)) ++x0;
        while (x1 >= x0 && !(row[x1] & amask)) --x1;
        if (x0 <= x1) {
            e->first[size_t(y)] = int16_t(x0);
            e->last[size_t(y)] = int16_t(x1);
        }
    }
    return e;
}

// a * b / 255 rounded to nearest without a division: 255 and 128 give 32768, then (32768 + 128) >>
// 8 = 128, so 255 leaves the other factor unchanged.
Uint8 mul255(Uint8 a, Uint8 b) {
    const unsigned x = unsigned(a) * b + 128;
    return Uint8((x + (x >> 8)) >> 8);
}

}  // namespace

void setSoftTarget(SDL_Renderer* renderer, SDL_Surface* target) {
    std::lock_guard lock(gMutex);
    if (target)
        targets()[renderer] = target;
    else
        targets().erase(renderer);
}

bool isSoftwareRenderer(SDL_Renderer* renderer) {
    SDL_RendererInfo info;
    return renderer && SDL_GetRendererInfo(renderer, &info) == 0 &&
           (info.flags & SDL_RENDERER_SOFTWARE);
}

// A surface registered with setSoftTarget() takes precedence, which serves renderers that have no
// window. Otherwise it is the window's surface, or null if the renderer is not a software one.
SDL_Surface* softTarget(SDL_Renderer* renderer) {
    {
        std::lock_guard lock(gMutex);
        const auto it = targets().find(renderer);
        if (it != targets().end()) return it->second;
    }
    if (!isSoftwareRenderer(renderer)) return nullptr;
    SDL_Window* w = SDL_RenderGetWindow(renderer);
    return w ? SDL_GetWindowSurface(w) : nullptr;
}

// Returning false means nothing of this batch was drawn, so the caller can still submit it another
// way. Each early return after the texture is locked has to unlock it.
bool softGeometry(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Vertex* vertices,
                  int vertexCount, const int* indices, int indexCount, const SDL_Rect& clip,
                  const SDL_Rect* holes, int holeCount) {
    SDL_Surface* target = softTarget(renderer);
    if (!target) return false;
    soft::Image dst = soft::Image::of(target);
    if (!dst.valid()) return false;

    SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
    soft::Blend blend = soft::Blend::Blend;
    void* pixels = nullptr;
    int pitch = 0;
    soft::Image tex;
    Uint8 rm = 255, gm = 255, bm = 255, am = 255;
    if (texture) {
        Uint32 format = 0;
        int w = 0, h = 0;
        if (SDL_QueryTexture(texture, &format, nullptr, &w, &h) != 0) return false;
        SDL_GetTextureBlendMode(texture, &mode);
        SDL_GetTextureColorMod(texture, &rm, &gm, &bm);
        SDL_GetTextureAlphaMod(texture, &am);
        if (!toBlend(mode, blend)) return false;
        SDL_RenderFlush(renderer);  // what SDL queued before lies under this batch
        // SDL locks only streaming textures, the kind makeTexture() creates for software
        // renderers; for others the error is cleared and the batch declined.
        if (SDL_LockTexture(texture, nullptr, &pixels, &pitch) != 0) {
            SDL_ClearError();
            return false;
        }
        tex = soft::Image::of(pixels, w, h, pitch, format);
        if (!tex.valid()) {
            SDL_UnlockTexture(texture);
            return false;
        }
        // The extents are used only if they have one entry per texture row. The image points into
        // them, so they must outlive a recorded draw.
        if (const auto* e = static_cast<const RowExtents*>(SDL_GetTextureUserData(texture));
            e && int(e->first.size()) == h) {
            tex.rowFirst = e->first.data();
            tex.rowLast = e->last.data();
        }
    } else {
        SDL_GetRenderDrawBlendMode(renderer, &mode);
        if (!toBlend(mode, blend)) return false;
        SDL_RenderFlush(renderer);
    }

    // The texture's own colour and alpha modulation multiplies the vertex colours, as in SDL.
    std::vector<SDL_Vertex> tinted;
    // The AND of the four is 255 only if each is 255, so an untinted texture skips the copy. The
    // tint goes into a copy because the vertices belong to the caller.
    if ((rm & gm & bm & am) != 255) {
        tinted.assign(vertices, vertices + vertexCount);
        for (SDL_Vertex& v : tinted) {
            v.color.r = mul255(v.color.r, rm);
            v.color.g = mul255(v.color.g, gm);
            v.color.b = mul255(v.color.b, bm);
            v.color.a = mul255(v.color.a, am);
        }
        vertices = tinted.data();
    }

    const bool lock = SDL_MUSTLOCK(target);
    if (lock && SDL_LockSurface(target) != 0) {
        if (texture) SDL_UnlockTexture(texture);
        return false;
    }
    // The pixel pointer of a surface that needs locking is dependable only while it is locked, so
    // the image is taken again here.
    if (lock) dst = soft::Image::of(target);
    // Position and size become corners with exclusive ends: x 10, w 100 gives 10 to 110.
    const soft::Clip c{clip.x, clip.y, clip.x + clip.w, clip.y + clip.h};
    std::vector<soft::Clip> cut;
    for (int k = 0; holes && k < holeCount; ++k)
        cut.push_back({holes[k].x, holes[k].y, holes[k].x + holes[k].w, holes[k].y + holes[k].h});
    // A target that needs locking is drawn immediately, since its pixels may not stay valid after
    // the unlock below.
    soft::Bands* bands = lock ? nullptr : bandsFor(renderer);
    if (bands)  // drawn at softFinish(): pixels of SDL's textures and of the window stay put
        bands->record(dst, c, texture ? &tex : nullptr, blend, vertices, vertexCount, indices,
                      indexCount, cut.data(), int(cut.size()));
    else
        soft::triangles(dst, c, texture ? &tex : nullptr, blend, vertices, vertexCount, indices,
                        indexCount, cut.data(), int(cut.size()));
    if (lock) SDL_UnlockSurface(target);
    if (texture) SDL_UnlockTexture(texture);
    return true;
}

// Software renderers get a streaming texture for 4-byte formats so that softGeometry() can lock
// it; everything else takes SDL's usual route. The surface stays the caller's, and null means no
// texture could be made.
SDL_Texture* makeTexture(SDL_Renderer* renderer, SDL_Surface* surface) {
    if (!surface) return nullptr;
    if (!isSoftwareRenderer(renderer) || SDL_BYTESPERPIXEL(surface->format->format) != 4)
        return SDL_CreateTextureFromSurface(renderer, surface);
    SDL_Texture* t = SDL_CreateTexture(renderer, surface->format->format,
                                       SDL_TEXTUREACCESS_STREAMING, surface->w, surface->h);
    if (!t) return SDL_CreateTextureFromSurface(renderer, surface);
    const bool lock = SDL_MUSTLOCK(surface);
    if (lock) SDL_LockSurface(surface);
    const int rc = SDL_UpdateTexture(t, nullptr, surface->pixels, surface->pitch);
    if (lock) SDL_UnlockSurface(surface);
    if (rc != 0) {
        SDL_DestroyTexture(t);
        return nullptr;
    }
    if (surface->format->Amask) SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    if (lock) SDL_LockSurface(surface);
    RowExtents* e = extentsOf(surface);
    if (lock) SDL_UnlockSurface(surface);
    if (e) {
        e->owner = renderer;
        std::lock_guard guard(gMutex);
        // Listed under the renderer as well as attached to the texture, so either destroyTexture()
        // or forgetSoftRenderer() can free it.
        extentLists()[renderer].insert(e);
        SDL_SetTextureUserData(t, e);
    }
    return t;
}

void setSoftThreads(SDL_Renderer* renderer, int threads) {
    // Runs what is already recorded, because replacing or erasing the Bands object would discard
    // it. With 1 thread or fewer, later batches are drawn immediately.
    softFinish(renderer);
    std::lock_guard lock(gMutex);
    if (threads > 1)
        bandsOf()[renderer] = std::make_unique<soft::Bands>(threads);
    else
        bandsOf().erase(renderer);
}

void softFinish(SDL_Renderer* renderer) {
    if (soft::Bands* b = bandsFor(renderer)) b->run();
}

void destroyTexture(SDL_Texture* texture) {
    if (!texture) return;
    // A draw still recorded may read it.
    std::vector<soft::Bands*> pending;
    {
        // Bands of every renderer are gathered under the lock but run after it is released, so
        // drawing does not hold up other users of the maps.
        std::lock_guard lock(gMutex);
        for (auto& [r, b] : bandsOf())
            if (!b->empty()) pending.push_back(b.get());
    }
    for (soft::Bands* b : pending) b->run();
    // The user data is taken to be RowExtents or null, so textures passed here must not carry
    // anything else. Removing it from the list first keeps forgetSoftRenderer() from deleting it
    // again.
    if (auto* e = static_cast<RowExtents*>(SDL_GetTextureUserData(texture))) {
        std::lock_guard guard(gMutex);
        auto it = extentLists().find(e->owner);
        if (it != extentLists().end()) it->second.erase(e);
        delete e;
    }
    SDL_DestroyTexture(texture);
}

// Recorded draws run first, while the target and the extents they point to still exist. Textures
// of this renderer must not be used through these functions afterwards, as their extents are freed
// here.
void forgetSoftRenderer(SDL_Renderer* renderer) {
    softFinish(renderer);
    std::lock_guard guard(gMutex);
    targets().erase(renderer);
    bandsOf().erase(renderer);
    auto it = extentLists().find(renderer);
    if (it == extentLists().end()) return;
    for (RowExtents* e : it->second) delete e;
    extentLists().erase(it);
}

}  // namespace eng
