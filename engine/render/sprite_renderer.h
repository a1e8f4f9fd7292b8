#pragma once
// Draws one sprite (an SVG from content/art) as a quad at its object's transform, optionally
// through a shared material that supplies its texture, colour and scrolling texture offset.
#include <string>
#include <string_view>

#include "engine/core/animatable.h"
#include "engine/core/component.h"
#include "engine/core/load_context.h"
#include "engine/core/math.h"
#include "engine/core/type_registry.h"
#include "engine/render/assets.h"
#include "engine/render/camera.h"

namespace eng {

// A sprite's rectangle placed in the world, projected onto x/y: the corner at the sprite's
// local bottom-left, and the two edges from there (along its local x and y, full length).
// The transform is affine, so the rectangle becomes a parallelogram.
struct SpriteQuad {
    Vec2 origin, axisX, axisY;
    float z = 0;                // world z of the object's origin: larger is further back
    Vec2 corner(int i) const {  // 0 bottom-left, 1 bottom-right, 2 top-right, 3 top-left
        switch (i) {
            case 1:
                return origin + axisX;
            case 2:
                return origin + axisX + axisY;
            case 3:
                return origin + axisY;
            default:
                return origin;
        }
    }
    Rect2 bounds() const;
};

class SpriteRenderer : public Component, public Animatable {
public:
    ~SpriteRenderer() override;

    // ---- what is drawn ----
    const std::string& sprite() const { return sprite_.name; }
    void setSprite(std::string_view name) { sprite_.name = name; }
    const std::string& materialName() const { return material_.name; }
    void setMaterial(std::string_view name);
    // The shared material, or null when none is named (or the name is unknown).
    Material* material() const;
    // The sprite whose texture is drawn: the material's when it names one, else our own.
    // Null when that sprite does not exist.
    const SpriteInfo* textureSprite() const;

    Color color() const { return color_; }
    void setColor(Color c) { color_ = c; }
    // Our colour times the material's: what the quad is tinted with.
    Color drawColor() const;

    int order() const { return order_; }
    void setOrder(int o) { order_ = o; }
    bool flipX() const { return flipX_; }
    bool flipY() const { return flipY_; }
    void setFlipX(bool on) { flipX_ = on; }
    void setFlipY(bool on) { flipY_ = on; }
    bool gray() const { return gray_; }
    void setGray(bool on) { gray_ = on; }
    bool silhouette() const { return silhouette_; }
    void setSilhouette(bool on) { silhouette_ = on; }
    SpriteVariant variant() const {
        return silhouette_ ? SpriteVariant::Silhouette
                           : (gray_ ? SpriteVariant::Gray : SpriteVariant::Normal);
    }

    // Size in world units before the transform: the authored override, else the sprite's.
    Vec2 size() const;
    void setSize(Vec2 s) {
        size_ = s;
        hasSize_ = true;
    }
    void clearSize() { hasSize_ = false; }

    // ---- where ----
    // The quad in the world; false when there is nothing to draw (no sprite).
    bool worldQuad(SpriteQuad& out) const;
    // World-space bounding box of the quad (a point at the object's position without one).
    Rect2 bounds() const;
    // Live, has a sprite, and its bounds share an area with the main camera's view.
    bool isVisibleOnScreen() const;

    // ---- Animatable ----
    Color animColor() const override { return color_; }
    void setAnimColor(Color c) override { color_ = c; }
    bool setAnimSprite(std::string_view name) override {
        setSprite(name);
        return true;
    }

    static void describe(TypeBuilder<SpriteRenderer>& b);

    // Listed with the engine's live sprites while live (see live_sprites.h).
    void onLive() override;
    void onUnlive() override;

private:
    friend class LiveSprites;
    SpriteName sprite_;
    MaterialName material_;
    Color color_{};
    int order_ = 0;
    Vec2 size_{};
    bool hasSize_ = false;
    bool flipX_ = false, flipY_ = false;
    bool gray_ = false, silhouette_ = false;
    mutable Material* materialCache_ = nullptr;
    mutable std::string materialCacheName_;
    const Engine* listedIn_ = nullptr;
    size_t liveSlot_ = 0;
};

}  // namespace eng
