#include "engine/render/renderer.h"

#include <SDL2/SDL_image.h>

#include <algorithm>
#include <cmath>
#include <thread>

#include "engine/core/engine.h"
#include "engine/core/off_frame.h"
#include "engine/core/scene_object.h"
#include "engine/render/camera.h"
#include "engine/render/soft_canvas.h"
#include "engine/render/sprite_renderer.h"

namespace eng {
namespace {

float cross(Vec2 a, Vec2 b) {
    return a.x * b.y - a.y * b.x;
}

Uint8 channel(float v) {
    return Uint8(std::lround(clamp01(v) * 255.0f));
}

// One wrapped stretch of a texture axis: the part [s0, s1] of the quad's edge shows the
// texture from u0 to u1 (both within one repeat, 0..1).
struct Segment {
    float s0, s1, u0, u1;
};
constexpr int kMaxSegments = 64;

// Splits texture coordinates start .. start + span (span > 0) at whole repeats.
int splitAxis(float start, float span, Segment* out) {
    start -= std::floor(start);
    const float end = start + span;
    int n = 0;
    float a = start;
    while (a < end - 1e-6f && n < kMaxSegments) {
        float cell = std::floor(a);
        if (a - cell > 1 - 1e-6f) cell += 1;
        const float b = std::min(end, cell + 1);
        out[n++] = {(a - start) / span, (b - start) / span, a - cell, b - cell};
        a = b;
    }
    if (n == 0) out[n++] = {0, 1, 0, 1};
    out[n - 1].s1 = 1;  // more repeats than we split: the last piece stretches
    return n;
}

}  // namespace

// ---- Viewport, headless target ------------------------------------------------------------

Viewport Viewport::letterbox(int outputW, int outputH) {
    Viewport v;
    if (outputW <= 0 || outputH <= 0) return {0, 0, 0, 0};
    // Wider than 16:9: bars left and right; otherwise bars above and below.
    if (int64_t(outputW) * 9 > int64_t(outputH) * 16) {
        v.h = outputH;
        v.w = int(std::lround(outputH * 16.0 / 9.0));
    } else {
        v.w = outputW;
        v.h = int(std::lround(outputW * 9.0 / 16.0));
    }
    v.x = (outputW - v.w) / 2;
    v.y = (outputH - v.h) / 2;
    return v;
}

HeadlessTarget::~HeadlessTarget() {
    if (renderer) {
        forgetSoftRenderer(renderer);
        SDL_DestroyRenderer(renderer);
    }
    if (surface) SDL_FreeSurface(surface);
}

HeadlessTarget::Pixel HeadlessTarget::pixel(int x, int y) const {
    Pixel p;
    if (renderer) softFinish(renderer);
    if (!surface || surface->w <= 0 || surface->h <= 0) return p;
    x = std::clamp(x, 0, surface->w - 1);
    y = std::clamp(y, 0, surface->h - 1);
    const auto* row = static_cast<const Uint8*>(surface->pixels) + y * surface->pitch;
    const Uint32 v = reinterpret_cast<const Uint32*>(row)[x];
    SDL_GetRGBA(v, surface->format, &p.r, &p.g, &p.b, &p.a);
    return p;
}

std::unique_ptr<HeadlessTarget> Renderer::makeHeadless(int w, int h) {
    auto t = std::make_unique<HeadlessTarget>();
    t->surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!t->surface) return nullptr;
    t->renderer = SDL_CreateSoftwareRenderer(t->surface);
    if (!t->renderer) return nullptr;
    setSoftTarget(t->renderer, t->surface);
    return t;
}

// ---- Renderer --------------------------------------------------------------------------

Renderer::Renderer(Engine& engine, SDL_Renderer* renderer)
    : engine_(engine), sdl_(renderer), cache_(renderer, engine.assets()) {
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(renderer, &w, &h) == 0) resize(w, h);
    SDL_RendererInfo info;
    software_ = SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
    // The software path draws a frame on a few threads, a band of rows each: the frame's
    // wall time shrinks, its CPU time hardly grows. Half the cores, at most four; one where
    // there are no threads (the browser, when WebGL cannot be had).
    if (software_)
        setSoftThreads(renderer,
                       offframe::threaded()
                           ? std::clamp(int(std::thread::hardware_concurrency()) / 2, 1, 4)
                           : 1);
}

Renderer::~Renderer() = default;

void Renderer::resize(int outputW, int outputH) {
    outputW_ = outputW;
    outputH_ = outputH;
    viewport_ = Viewport::letterbox(outputW, outputH);
}

void Renderer::setWindowSize(int w, int h) {
    windowW_ = w;
    windowH_ = h;
}

std::string Renderer::name() const {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(sdl_, &info) != 0 || !info.name) return "unknown";
    return info.name;
}

Vec2 Renderer::toCanvas(float px, float py) const {
    if (windowW_ > 0 && windowH_ > 0) {
        px *= float(outputW_) / float(windowW_);
        py *= float(outputH_) / float(windowH_);
    }
    if (viewport_.w <= 0 || viewport_.h <= 0) return {};
    const float fx = clamp01((px - viewport_.x) / float(viewport_.w));
    const float fy = clamp01((py - viewport_.y) / float(viewport_.h));
    return {fx * kCanvasWidth, (1 - fy) * kCanvasHeight};
}

float Renderer::pixelsPerUnit() const {
    const Camera* cam = Camera::main(engine_);
    return cam && cam->viewHeight() > 0 ? float(viewport_.h) / cam->viewHeight() : 0;
}

bool Renderer::screenshot(const std::string& path) const {
    if (software_) softFinish(sdl_);
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(sdl_, &w, &h) != 0 || w <= 0 || h <= 0) return false;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 24, SDL_PIXELFORMAT_RGB24);
    if (!s) return false;
    bool ok = SDL_RenderReadPixels(sdl_, nullptr, SDL_PIXELFORMAT_RGB24, s->pixels, s->pitch) == 0;
    ok = ok && IMG_SavePNG(s, path.c_str()) == 0;
    SDL_FreeSurface(s);
    return ok;
}

SDL_Rect Renderer::innerPixels(const Item& it) const {
    const Vec2 a = it.origin, b = it.origin + it.axisX + it.axisY;
    const float minX = std::min(a.x, b.x), maxX = std::max(a.x, b.x);
    const float minY = std::min(a.y, b.y), maxY = std::max(a.y, b.y);
    // Pixel x is surely inside when minX < x + 0.5 < maxX.
    int x0 = int(std::floor(minX - 0.5f)) + 1, x1 = int(std::ceil(maxX - 0.5f));
    int y0 = int(std::floor(minY - 0.5f)) + 1, y1 = int(std::ceil(maxY - 0.5f));
    x0 = std::max(x0, viewport_.x);
    y0 = std::max(y0, viewport_.y);
    x1 = std::min(x1, viewport_.x + viewport_.w);
    y1 = std::min(y1, viewport_.y + viewport_.h);
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

bool Renderer::covers(const Item& it) const {
    const float det = cross(it.axisX, it.axisY);
    if (std::fabs(det) < 1e-6f) return false;
    const float x0 = float(viewport_.x), y0 = float(viewport_.y);
    const float x1 = x0 + float(viewport_.w), y1 = y0 + float(viewport_.h);
    const Vec2 corners[4] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    constexpr float kEps = 1e-4f;
    for (const Vec2& p : corners) {
        const Vec2 d = p - it.origin;
        const float s = cross(d, it.axisY) / det, t = cross(it.axisX, d) / det;
        if (s < -kEps || s > 1 + kEps || t < -kEps || t > 1 + kEps) return false;
    }
    return true;
}

void Renderer::flush() {
    if (!vertices_.empty() && batchTexture_) {
        const SDL_Rect* holes = activeHole_ < holes_.size() ? &holes_[activeHole_] : nullptr;
        const int holeCount = int(holes_.size() - std::min(activeHole_, holes_.size()));
        if (!softDraw_ ||
            !softGeometry(sdl_, batchTexture_, vertices_.data(), int(vertices_.size()),
                          indices_.data(), int(indices_.size()), viewport_.rect(), holes,
                          holeCount)) {
            softFinish(sdl_);  // what was recorded lies under this
            SDL_RenderGeometry(sdl_, batchTexture_, vertices_.data(), int(vertices_.size()),
                               indices_.data(), int(indices_.size()));
        }
        ++stats_.batches;
    }
    vertices_.clear();
    indices_.clear();
}

void Renderer::emit(const Item& it, const TextureCache::Entry& tex) {
    Vec2 origin = it.origin, ax = it.axisX, ay = it.axisY;
    Vec2 offset{0, 0}, tiling{1, 1};
    if (it.material) {
        offset = it.material->offset;
        tiling = it.material->tiling;
    }
    const bool upright = std::fabs(ax.y) < 0.01f && std::fabs(ay.x) < 0.01f;
    if (!software_) {
        // A texture drawn upright at its own size (within a pixel in a hundred) shows the
        // same through nearest-texel sampling, which the CPU rasteriser does far cheaper
        // than blending four texels. Queued draws are flushed before the texture changes.
        const float kx = it.pixelW / (std::fabs(tiling.x) * float(tex.width));
        const float ky = it.pixelH / (std::fabs(tiling.y) * float(tex.height));
        const bool nearest = upright && std::fabs(kx - 1) < 0.01f && std::fabs(ky - 1) < 0.01f;
        if (nearest != tex.nearest) {
            flush();
            SDL_RenderFlush(sdl_);
            SDL_SetTextureScaleMode(tex.texture,
                                    nearest ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
            tex.nearest = nearest;
        }
    }
    if (tex.texture != batchTexture_) {
        flush();
        batchTexture_ = tex.texture;
    }
    // A negative tiling mirrors: walk the edge from the other end.
    if (tiling.x < 0) {
        offset.x += tiling.x;
        tiling.x = -tiling.x;
        origin = origin + ax;
        ax = ax * -1;
    }
    if (tiling.y < 0) {
        offset.y += tiling.y;
        tiling.y = -tiling.y;
        origin = origin + ay;
        ay = ay * -1;
    }
    tiling.x = std::max(tiling.x, 1e-4f);
    tiling.y = std::max(tiling.y, 1e-4f);

    Segment us[kMaxSegments], vs[kMaxSegments];
    const int nu = splitAxis(offset.x, tiling.x, us);
    const int nv = splitAxis(offset.y, tiling.y, vs);
    for (int j = 0; j < nv; ++j) {
        // Texture v runs up from the bottom here; SDL's runs down from the top.
        const float t0 = vs[j].s0, t1 = vs[j].s1;
        const float v0 = 1 - vs[j].u0, v1 = 1 - vs[j].u1;
        for (int i = 0; i < nu; ++i) {
            const Piece piece{us[i].s0, us[i].s1, t0, t1, us[i].u0, us[i].u1, v0, v1};
            if (!software_ || softDraw_)
                quad(origin, ax, ay, piece, it.color);
            else if (upright)
                copy(origin, ax, ay, piece, it.color, tex);
            else
                tessellate(origin, ax, ay, piece, it.color);
            ++stats_.pieces;
        }
    }
}

void Renderer::quad(Vec2 origin, Vec2 ax, Vec2 ay, const Piece& p, SDL_Color color) {
    const int base = int(vertices_.size());
    auto vert = [&](float s, float t, float u, float v) {
        const Vec2 q = origin + ax * s + ay * t;
        vertices_.push_back({{q.x, q.y}, color, {u, v}});
    };
    vert(p.s0, p.t0, p.u0, p.v0);
    vert(p.s1, p.t0, p.u1, p.v0);
    vert(p.s1, p.t1, p.u1, p.v1);
    vert(p.s0, p.t1, p.u0, p.v1);
    for (int k : {0, 1, 2, 0, 2, 3}) indices_.push_back(base + k);
}

// SDL's software renderer (2.26) has two faults in SDL_RenderGeometry: two triangles that
// make an upright rectangle become a plain copy that maps the texture wrongly when the
// texture's x runs up or down the screen (a sprite turned by 90 degrees), and its triangle
// filler reads out of bounds on triangles of about 1000 × 600 px and more, depending on
// the order of the corners. So there, upright pieces are drawn as copies (fast, and right)
// and the others as fans of four triangles around each cell's centre (never taken for a
// rectangle) on cells of at most kMaxCell px.
void Renderer::copy(Vec2 origin, Vec2 ax, Vec2 ay, const Piece& p, SDL_Color color,
                    const TextureCache::Entry& tex) {
    flush();  // what was batched before is behind this
    const Vec2 a = origin + ax * p.s0 + ay * p.t0, b = origin + ax * p.s1 + ay * p.t1;
    const SDL_FRect dst{std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x),
                        std::fabs(b.y - a.y)};
    const int x0 = int(std::lround(p.u0 * tex.width)), x1 = int(std::lround(p.u1 * tex.width));
    const int y0 = int(std::lround(std::min(p.v0, p.v1) * tex.height));
    const int y1 = int(std::lround(std::max(p.v0, p.v1) * tex.height));
    const SDL_Rect src{x0, y0, std::max(1, x1 - x0), std::max(1, y1 - y0)};
    // Unflipped, the texture's x runs right and its top (small v) is the piece's top.
    int flip = SDL_FLIP_NONE;
    if (ax.x < 0) flip |= SDL_FLIP_HORIZONTAL;
    if (ay.y > 0) flip |= SDL_FLIP_VERTICAL;
    SDL_SetTextureColorMod(tex.texture, color.r, color.g, color.b);
    SDL_SetTextureAlphaMod(tex.texture, color.a);
    SDL_RenderCopyExF(sdl_, tex.texture, &src, &dst, 0, nullptr, SDL_RendererFlip(flip));
    SDL_SetTextureColorMod(tex.texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(tex.texture, 255);
}

void Renderer::tessellate(Vec2 origin, Vec2 ax, Vec2 ay, const Piece& p, SDL_Color color) {
    const float lenX = ax.length() * (p.s1 - p.s0), lenY = ay.length() * (p.t1 - p.t0);
    // Clamped while still a float: a sprite scaled past the int range (or NaN) gets the
    // most cells rather than an overflowing conversion.
    auto cells = [](float len) {
        const float n = std::ceil(len / kMaxCell);
        return n >= 16 ? 16 : n >= 1 ? int(n) : 1;  // NaN fails both tests: 1
    };
    const int nx = cells(lenX), ny = cells(lenY);
    auto vert = [&](float s, float t, float u, float v) {
        const Vec2 q = origin + ax * s + ay * t;
        vertices_.push_back({{q.x, q.y}, color, {u, v}});
    };
    for (int j = 0; j < ny; ++j) {
        const float f0 = float(j) / ny, f1 = float(j + 1) / ny;
        const float t0 = p.t0 + (p.t1 - p.t0) * f0, t1 = p.t0 + (p.t1 - p.t0) * f1;
        const float v0 = p.v0 + (p.v1 - p.v0) * f0, v1 = p.v0 + (p.v1 - p.v0) * f1;
        for (int i = 0; i < nx; ++i) {
            const float e0 = float(i) / nx, e1 = float(i + 1) / nx;
            const float s0 = p.s0 + (p.s1 - p.s0) * e0, s1 = p.s0 + (p.s1 - p.s0) * e1;
            const float u0 = p.u0 + (p.u1 - p.u0) * e0, u1 = p.u0 + (p.u1 - p.u0) * e1;
            const int base = int(vertices_.size());
            vert(s0, t0, u0, v0);
            vert(s1, t0, u1, v0);
            vert(s1, t1, u1, v1);
            vert(s0, t1, u0, v1);
            vert((s0 + s1) / 2, (t0 + t1) / 2, (u0 + u1) / 2, (v0 + v1) / 2);
            for (int k : {0, 1, 4, 1, 2, 4, 2, 3, 4, 3, 0, 4}) indices_.push_back(base + k);
        }
    }
}

template <typename Fn>
void Renderer::collect(const Rect2& view, Fn&& fn) {
    const float sx = float(viewport_.w) / view.width();
    const float sy = float(viewport_.h) / view.height();
    const auto toScreen = [&](Vec2 p) {
        return Vec2{viewport_.x + (p.x - view.minX) * sx, viewport_.y + (view.maxY - p.y) * sy};
    };
    const auto dirToScreen = [&](Vec2 d) { return Vec2{d.x * sx, -d.y * sy}; };
    engine_.forEachObject([&](const SceneObject& o) {
        for (const auto& c : o.components()) {
            const auto* sr = dynamic_cast<const SpriteRenderer*>(c.get());
            if (!sr || !sr->isLive()) continue;
            const Color col = sr->drawColor();
            const SDL_Color c8{channel(col.r), channel(col.g), channel(col.b), channel(col.a)};
            SpriteQuad q;
            if (!sr->worldQuad(q)) {
                ++stats_.missing;
                continue;
            }
            Item it;
            it.z = q.z;
            it.order = sr->order();
            it.id = o.id();
            it.sprite = sr;
            it.info = sr->textureSprite();
            it.material = sr->material();
            it.origin = toScreen(q.origin);
            it.axisX = dirToScreen(q.axisX);
            it.axisY = dirToScreen(q.axisY);
            it.color = c8;
            it.pixelW = it.axisX.length();
            it.pixelH = it.axisY.length();
            const Rect2 bounds = q.bounds();
            if (it.pixelW < 0.25f || it.pixelH < 0.25f) {  // edge-on or scaled to nothing
                ++stats_.offscreen;
                continue;
            }
            if (sr->flipX()) {
                it.origin = it.origin + it.axisX;
                it.axisX = it.axisX * -1;
            }
            if (sr->flipY()) {
                it.origin = it.origin + it.axisY;
                it.axisY = it.axisY * -1;
            }
            fn(it, c8.a == 0, bounds.overlaps(view), bounds);
        }
    });
}

size_t Renderer::warmScene() {
    const Camera* cam = Camera::main(engine_);
    if (!cam || viewport_.w <= 0 || viewport_.h <= 0) return 0;
    const Stats keep = stats_;
    collect(cam->view(), [&](Item& it, bool, bool, const Rect2&) {
        cache_.warm(it.info->name, it.pixelW, it.pixelH, it.sprite->variant());
    });
    stats_ = keep;
    return cache_.warming();
}

void Renderer::draw() {
    stats_ = {};
    cache_.pump();  // textures warmed in the background
    softDraw_ = software_ && softTarget(sdl_) != nullptr;
    SDL_RenderSetClipRect(sdl_, nullptr);
    SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(sdl_, 0, 0, 0, 255);
    const Camera* cam = Camera::main(engine_);
    // The black bars; without bars the camera's picture covers the whole output, so the
    // clear would only be painted over (a full-screen fill the CPU need not do).
    const bool bars = viewport_.x != 0 || viewport_.y != 0 || viewport_.w != outputW_ ||
                      viewport_.h != outputH_;
    if (bars || !cam) SDL_RenderClear(sdl_);
    const SDL_Rect vpRect = viewport_.rect();
    if (viewport_.w <= 0 || viewport_.h <= 0) return;
    SDL_RenderSetClipRect(sdl_, &vpRect);

    if (cam) {
        const Rect2 view = cam->view();

        // Every few frames, sprites about to show (transparent ones that may fade in, and
        // those within a view's width of it) get their textures warmed on the worker.
        const bool warmTick = cache_.frame() % kWarmEvery == 0;
        Rect2 near = view;
        near.minX -= view.width();
        near.maxX += view.width();
        near.minY -= view.height();
        near.maxY += view.height();

        items_.clear();
        collect(view, [&](Item& it, bool transparent, bool inView, const Rect2& bounds) {
            if (transparent || !inView) {
                if (warmTick && bounds.overlaps(near))
                    cache_.warm(it.info->name, it.pixelW, it.pixelH, it.sprite->variant());
                ++(transparent ? stats_.transparent : stats_.offscreen);
                return;
            }
            items_.push_back(it);
        });

        // Back to front: larger z first; then authored order; then creation; then the
        // order of components on one object.
        sorted_.resize(items_.size());
        for (uint32_t i = 0; i < sorted_.size(); ++i) sorted_[i] = i;
        std::sort(sorted_.begin(), sorted_.end(), [this](uint32_t a, uint32_t b) {
            const Item &x = items_[a], &y = items_[b];
            if (x.z != y.z) return x.z > y.z;
            if (x.order != y.order) return x.order < y.order;
            if (x.id != y.id) return x.id < y.id;
            return a < b;
        });

        // The frontmost opaque layer covering the whole view hides everything behind it,
        // the background included.
        size_t first = 0;
        bool covered = false;
        for (size_t k = sorted_.size(); k-- > 0;) {
            const Item& it = items_[sorted_[k]];
            if (it.color.a != 255 || !covers(it)) continue;
            const TextureCache::Entry* tex =
                cache_.forDraw(it.info->name, it.pixelW, it.pixelH, it.sprite->variant());
            if (tex && tex->opaque) {
                first = k;
                covered = true;
                stats_.hidden = int(k);
                break;
            }
        }
        if (!covered) {
            const Color bg = cam->background();
            SDL_SetRenderDrawColor(sdl_, channel(bg.r), channel(bg.g), channel(bg.b), 255);
            SDL_RenderFillRect(sdl_, &vpRect);
        }

        // On the software path, what an opaque upright layer covers is not drawn behind it
        // (the sky under the roofs). Its texels are all opaque and it is drawn at full
        // alpha, so it replaces those pixels whatever was there.
        holeItems_.clear();
        holes_.clear();
        activeHole_ = 0;
        if (softDraw_) {
            for (size_t k = first + 1; k < sorted_.size(); ++k) {
                const Item& it = items_[sorted_[k]];
                if (it.color.a != 255 || std::fabs(it.axisX.y) > 1e-4f ||
                    std::fabs(it.axisY.x) > 1e-4f)
                    continue;
                const TextureCache::Entry* tex =
                    cache_.forDraw(it.info->name, it.pixelW, it.pixelH, it.sprite->variant());
                if (!tex || !tex->opaque) continue;
                const SDL_Rect r = innerPixels(it);
                if (r.w <= 0 || r.h <= 0) continue;
                holeItems_.push_back(k);
                holes_.push_back(r);
            }
            stats_.holes = int(holes_.size());
        }

        batchTexture_ = nullptr;
        for (size_t k = first; k < sorted_.size(); ++k) {
            const Item& it = items_[sorted_[k]];
            // The holes of this layer and those behind it no longer apply from here on.
            while (activeHole_ < holes_.size() && holeItems_[activeHole_] <= k) {
                flush();
                ++activeHole_;
            }
            const TextureCache::Entry* tex =
                cache_.forDraw(it.info->name, it.pixelW, it.pixelH, it.sprite->variant());
            if (!tex) {
                ++stats_.missing;
                continue;
            }
            emit(it, *tex);
            ++stats_.drawn;
        }
        flush();
        holes_.clear();
        activeHole_ = 0;
        batchTexture_ = nullptr;
    }

    // The sprites are drawn before the overlay, whatever it draws with.
    if (software_) softFinish(sdl_);
    if (overlay) overlay(sdl_, cache_, viewport_);
    if (software_) softFinish(sdl_);
    SDL_RenderSetClipRect(sdl_, nullptr);
}

}  // namespace eng
