#include "engine/render/renderer.h"

#include <SDL2/SDL_image.h>

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/render/camera.h"
#include "engine/render/live_sprites.h"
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

// Where a component sits among its object's components.
size_t componentIndex(const Component* c) {
    const auto& list = c->object()->components();
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == c) return i;
    return list.size();
}

}  // namespace

// ---- Viewport ------------------------------------------------------------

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

// ---- Renderer --------------------------------------------------------------------------

Renderer::Renderer(Engine& engine, std::unique_ptr<DrawBackend> backend)
    : engine_(engine), backend_(std::move(backend)), cache_(*backend_, engine.assets()) {
    resizeToOutput();
}

Renderer::~Renderer() = default;

void Renderer::resize(int outputW, int outputH) {
    outputW_ = outputW;
    outputH_ = outputH;
    viewport_ = Viewport::letterbox(outputW, outputH);
    // Sprites are drawn at the picture's pixel size: a larger picture needs more texture
    // memory for the same scene.
    cache_.setPicturePixels(size_t(viewport_.w) * size_t(viewport_.h));
}

void Renderer::resizeToOutput() {
    int w = 0, h = 0;
    if (backend_->outputSize(w, h)) resize(w, h);
}

void Renderer::setWindowSize(int w, int h) {
    windowW_ = w;
    windowH_ = h;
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

bool Renderer::screenshot(const std::string& path) {
    int w = 0, h = 0;
    if (!backend_->outputSize(w, h) || w <= 0 || h <= 0) return false;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 24, SDL_PIXELFORMAT_RGB24);
    if (!s) return false;
    backend_->finish();
    bool ok = backend_->readPixels(s);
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

void Renderer::emit(const Item& it, const TextureCache::Entry& tex) {
    Vec2 origin = it.origin, ax = it.axisX, ay = it.axisY;
    Vec2 offset{0, 0}, tiling{1, 1};
    if (it.material) {
        offset = it.material->offset;
        tiling = it.material->tiling;
    }
    Sampling sampling = Sampling::Linear;
    if (backend_->traits().nearestIsCheaper) {
        // A texture drawn upright at its own size (within a pixel in a hundred) shows the
        // same through nearest-texel sampling, which a CPU rasteriser behind the backend does
        // far cheaper than blending four texels.
        const bool upright = std::fabs(ax.y) < 0.01f && std::fabs(ay.x) < 0.01f;
        // Along a way the texture is one colour, any stretch samples the same.
        const float kx = tex.sameAcross ? 1 : it.pixelW / (std::fabs(tiling.x) * float(tex.width));
        const float ky = tex.sameDown ? 1 : it.pixelH / (std::fabs(tiling.y) * float(tex.height));
        if (upright && std::fabs(kx - 1) < 0.01f && std::fabs(ky - 1) < 0.01f)
            sampling = Sampling::Nearest;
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
    const auto vert = [&](float s, float t, float u, float v) {
        const Vec2 q = origin + ax * s + ay * t;
        return SDL_Vertex{{q.x, q.y}, it.color, {u, v}};
    };
    for (int j = 0; j < nv; ++j) {
        // Texture v runs up from the bottom here; SDL's runs down from the top.
        const float t0 = vs[j].s0, t1 = vs[j].s1;
        const float v0 = 1 - vs[j].u0, v1 = 1 - vs[j].u1;
        for (int i = 0; i < nu; ++i) {
            const Piece p{us[i].s0, us[i].s1, t0, t1, us[i].u0, us[i].u1, v0, v1};
            const SDL_Vertex corners[4] = {vert(p.s0, p.t0, p.u0, p.v0), vert(p.s1, p.t0, p.u1, p.v0),
                                           vert(p.s1, p.t1, p.u1, p.v1), vert(p.s0, p.t1, p.u0, p.v1)};
            list_.quad(tex.texture.get(), BlendMode::Blend, sampling, corners);
            ++stats_.pieces;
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
    for (const SpriteRenderer* sr : LiveSprites::of(engine_).all()) {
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
        it.id = sr->object()->id();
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
}

void Renderer::sortItems() {
    // Back to front: larger z first; then authored order; then creation; then the order of
    // components on one object.
    sorted_.resize(items_.size());
    for (uint32_t i = 0; i < sorted_.size(); ++i) sorted_[i] = i;
    std::sort(sorted_.begin(), sorted_.end(), [this](uint32_t a, uint32_t b) {
        const Item &x = items_[a], &y = items_[b];
        if (x.z != y.z) return x.z > y.z;
        if (x.order != y.order) return x.order < y.order;
        if (x.id != y.id) return x.id < y.id;
        return componentIndex(x.sprite) < componentIndex(y.sprite);
    });
}

size_t Renderer::warmScene() {
    const Camera* cam = Camera::main(engine_);
    if (!cam || viewport_.w <= 0 || viewport_.h <= 0) return 0;
    const Stats keep = stats_;
    // What the first picture draws, and what a fading cover would show first. Sprites at
    // alpha 0, out of view, or hidden further back are warmed when they come near (see
    // drawSprites), not held for the first picture.
    items_.clear();
    collect(cam->view(), [&](Item& it, bool transparent, bool inView, const Rect2&) {
        if (!transparent && inView) items_.push_back(it);
    });
    sortItems();
    size_t first = 0;
    for (size_t k = sorted_.size(); k-- > 0;) {
        const Item& it = items_[sorted_[k]];
        if (it.color.a == 255 && covers(it) && cache_.opaque(it.info->name)) {
            first = k;
            break;
        }
    }
    for (size_t k = first; k < sorted_.size(); ++k) {
        const Item& it = items_[sorted_[k]];
        cache_.warm(it.info->name, it.pixelW, it.pixelH, it.sprite->variant());
    }
    warmBehind(first);
    stats_ = keep;
    return cache_.warming();
}

void Renderer::warmBehind(size_t cover) {
    for (size_t k = cover; k-- > 0;) {
        const Item& it = items_[sorted_[k]];
        cache_.warm(it.info->name, it.pixelW, it.pixelH, it.sprite->variant());
        if (it.color.a == 255 && covers(it) && cache_.opaque(it.info->name)) break;
    }
}

void Renderer::draw() {
    stats_ = {};
    cache_.pump();  // textures warmed off the frame
    list_.reset();
    const Camera* cam = Camera::main(engine_);
    // The black bars; without bars the camera's picture covers the whole output, so the
    // clear would only be painted over (a full-screen fill the CPU need not do).
    const bool bars = viewport_.x != 0 || viewport_.y != 0 || viewport_.w != outputW_ ||
                      viewport_.h != outputH_;
    if (bars || !cam) list_.clear({0, 0, 0, 255});
    if (viewport_.w > 0 && viewport_.h > 0) {
        list_.setClip(viewport_.rect());
        if (cam) drawSprites(*cam);
        if (overlay) overlay(list_, cache_, viewport_);
        list_.clearClip();
    }
    backend_->draw(list_);
    stats_.batches = list_.batches();
}

void Renderer::drawSprites(const Camera& cam) {
    const Rect2 view = cam.view();

    // Every few frames, sprites about to show (transparent ones that may fade in, and those
    // within a view's width of it) get their textures warmed off the frame.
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
    sortItems();

    // The frontmost opaque layer covering the whole view hides everything behind it, the
    // background included.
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
    if (covered && warmTick) warmBehind(first);
    if (!covered) {
        const Color bg = cam.background();
        list_.fill(viewport_.rect(), {channel(bg.r), channel(bg.g), channel(bg.b), 255});
    }

    // Where the backend can leave pixels out, what an opaque upright layer covers is not
    // drawn behind it (the sky under the roofs). Its texels are all opaque and it is drawn at
    // full alpha, so it replaces those pixels whatever was there.
    holeItems_.clear();
    holes_.clear();
    if (backend_->traits().cutsHoles) {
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

    // holes_[active..] lie in front of what is being drawn.
    size_t active = 0;
    list_.setHoles(holes_.data(), int(holes_.size()));
    for (size_t k = first; k < sorted_.size(); ++k) {
        const Item& it = items_[sorted_[k]];
        // The holes of this layer and those behind it no longer apply from here on.
        const size_t before = active;
        while (active < holes_.size() && holeItems_[active] <= k) ++active;
        if (active != before) list_.setHoles(holes_.data() + active, int(holes_.size() - active));
        const TextureCache::Entry* tex =
            cache_.forDraw(it.info->name, it.pixelW, it.pixelH, it.sprite->variant());
        if (!tex) {
            ++stats_.missing;
            continue;
        }
        emit(it, *tex);
        ++stats_.drawn;
    }
    list_.setHoles(nullptr, 0);
}

}  // namespace eng
