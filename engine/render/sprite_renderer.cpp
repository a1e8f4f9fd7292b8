/*
 * Answers what a sprite component shows and where it lies, and keeps the component on its engine's
 * live list from onLive to onUnlive. Size, quad and visibility all resolve the picture through
 * textureSprite, which asks material first, so changing the material name can alter texture, tint
 * and default size together. Results are computed on each call; only the material lookup is
 * cached.
 */
#include "engine/render/sprite_renderer.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/render/live_sprites.h"

namespace eng {

ROOFHOP_COMPONENT(SpriteRenderer);

void SpriteRenderer::describe(TypeBuilder<SpriteRenderer>& b) {
    b.field("sprite", &SpriteRenderer::sprite_);
    b.field("material", &SpriteRenderer::material_);
    b.field("color", &SpriteRenderer::color_);
    b.field("order", &SpriteRenderer::order_);
    // Read through setSize because the override counts only once hasSize_ is set; binding size_
    // directly would load a value that size() ignores. The negated test also rejects NaN.
    b.field("size", std::function<void(SpriteRenderer&, const Json&, LoadContext&)>(
                        [](SpriteRenderer& r, const Json& j, LoadContext& ctx) {
                            const Vec2 s = ctx.readVec3(j).xy();
                            if (!(s.x > 0 && s.y > 0)) ctx.fail("expected a positive [w, h]");
                            r.setSize(s);
                        }));
    b.field("flipX", &SpriteRenderer::flipX_);
    b.field("flipY", &SpriteRenderer::flipY_);
    b.field("gray", &SpriteRenderer::gray_);
    b.field("silhouette", &SpriteRenderer::silhouette_);
}

SpriteRenderer::~SpriteRenderer() {
    // Leaves no dangling pointer in the live list if the object dies while listed; after an
    // earlier onUnlive this does nothing.
    onUnlive();
}

void SpriteRenderer::onLive() {
    // Remembered so that removal uses the same engine's list that the sprite was added to.
    listedIn_ = &engine();
    LiveSprites::of(*listedIn_).add(this);
}

void SpriteRenderer::onUnlive() {
    if (!listedIn_) return;
    LiveSprites::of(*listedIn_).remove(this);
    listedIn_ = nullptr;
}

Rect2 SpriteQuad::bounds() const {
    // Rotation or negative scale can put any corner at an extreme, so the box starts at corner 0
    // and grows over the other three.
    Rect2 r{origin.x, origin.y, origin.x, origin.y};
    for (int i = 1; i < 4; ++i) {
        const Vec2 c = corner(i);
        r.minX = std::min(r.minX, c.x);
        r.maxX = std::max(r.maxX, c.x);
        r.minY = std::min(r.minY, c.y);
        r.maxY = std::max(r.maxY, c.y);
    }
    return r;
}

void SpriteRenderer::setMaterial(std::string_view name) {
    material_.name = name;
    materialCache_ = nullptr;
    materialCacheName_.clear();
}

Material* SpriteRenderer::material() const {
    if (material_.name.empty() || !object()) return nullptr;
    // Comparing names catches a material_ filled in by the loader, which bypasses setMaterial. A
    // null result is cached too, so an unknown name is looked up once.
    if (materialCacheName_ != material_.name) {
        materialCache_ = engine().assets().material(material_.name);
        materialCacheName_ = material_.name;
    }
    return materialCache_;
}

const SpriteInfo* SpriteRenderer::textureSprite() const {
    if (!object()) return nullptr;
    const Material* m = material();
    const std::string& name = (m && !m->sprite.empty()) ? m->sprite : sprite_.name;
    if (name.empty()) return nullptr;
    return engine().assets().sprite(name);
}

Color SpriteRenderer::drawColor() const {
    Color c = color_;
    if (const Material* m = material()) {
        c.r *= m->color.r;
        c.g *= m->color.g;
        c.b *= m->color.b;
        c.a *= m->color.a;
    }
    return c;
}

Vec2 SpriteRenderer::size() const {
    if (hasSize_) return size_;
    const SpriteInfo* s = textureSprite();
    return s ? s->size : Vec2{};
}

bool SpriteRenderer::worldQuad(SpriteQuad& out) const {
    const SpriteInfo* s = textureSprite();
    if (!s) return false;
    const Vec2 sz = hasSize_ ? size_ : s->size;
    const Affine m = transform().worldMatrix();
    // The pivot is a fraction of the size: size 2 by 4 with pivot (0.5, 0) starts at local (-1,
    // 0).
    const float x0 = -s->pivot.x * sz.x, y0 = -s->pivot.y * sz.y;
    out.origin = m.apply({x0, y0, 0}).xy();
    // Edges are directions, so they take the matrix columns scaled by the size, without the
    // translation.
    out.axisX = {m.m[0][0] * sz.x, m.m[1][0] * sz.x};
    out.axisY = {m.m[0][1] * sz.y, m.m[1][1] * sz.y};
    out.z = m.t.z;
    return true;
}

Rect2 SpriteRenderer::bounds() const {
    SpriteQuad q;
    // Must precede the fallback below, which needs a transform.
    if (!object()) return {};
    if (!worldQuad(q)) {
        const Vec3 p = transform().position();
        return {p.x, p.y, p.x, p.y};
    }
    return q.bounds();
}

bool SpriteRenderer::isVisibleOnScreen() const {
    if (!isLive()) return false;
    const Camera* cam = Camera::main(engine());
    SpriteQuad q;
    if (!cam || !worldQuad(q)) return false;
    return q.bounds().overlaps(cam->view());
}

}  // namespace eng
