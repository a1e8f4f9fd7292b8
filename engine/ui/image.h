#pragma once
// A user-interface image: a sprite (or a plain colour rectangle with optional rounded
// corners) filling its UIRect, tinted by a colour and optionally a shared material, with
// a radial or linear fill for rings and bars.
#include <string>
#include <vector>

#include "engine/core/animatable.h"
#include "engine/core/load_context.h"
#include "engine/core/type_registry.h"

namespace eng {

class Image : public Component, public Animatable {
public:
    enum class Fill { None, Radial, Horizontal, Vertical };
    // Where a fill starts: radial fills from that edge's middle, horizontal ones from the
    // left or right edge, vertical ones from the bottom or top edge. Auto: top for radial,
    // left for horizontal, bottom for vertical fills.
    enum class Origin { Auto, Top, Bottom, Left, Right };

    static void describe(TypeBuilder<Image>& b);

    // Empty: a plain colour rectangle (or the material's sprite).
    const std::string& sprite() const { return sprite_.name; }
    void setSprite(std::string name) { sprite_.name = std::move(name); }
    // Tint, multiplied with the material's colour.
    Color color() const { return color_; }
    void setColor(Color c) { color_ = c; }
    // A shared material: its sprite is used when the image names none, its colour tints.
    const std::string& material() const { return material_.name; }
    void setMaterial(std::string name) { material_.name = std::move(name); }

    Fill fill() const { return fill_; }
    void setFill(Fill f) { fill_ = f; }
    float fillAmount() const { return fillAmount_; }
    void setFillAmount(float f) { fillAmount_ = clamp01(f); }
    bool fillClockwise() const { return fillClockwise_; }
    void setFillClockwise(bool on) { fillClockwise_ = on; }
    Origin fillOrigin() const { return fillOrigin_; }
    // The origin in effect for the current fill (never Auto).
    Origin effectiveFillOrigin() const;
    void setFillOrigin(Origin o) { fillOrigin_ = o; }

    bool preserveAspect() const { return preserveAspect_; }
    void setPreserveAspect(bool on) { preserveAspect_ = on; }
    // Drawn as a desaturated copy (what the player has not unlocked, say).
    bool gray() const { return gray_; }
    void setGray(bool on) { gray_ = on; }
    // Rounded corners, canvas units; used when the image has no fill.
    float radius() const { return radius_; }
    void setRadius(float r) { radius_ = r < 0 ? 0 : r; }
    // A press on this image, where it shows, reaches no button below it (modal panels and
    // their dimmed backgrounds).
    bool blocksPresses() const { return blocksPresses_; }
    void setBlocksPresses(bool on);
    // The live images of an engine that block presses, for the press finder (which then
    // visits only these and the live buttons, however large the interface grows).
    static const std::vector<Image*>& liveBlockers(const Engine& e);

    void onLive() override;
    void onUnlive() override;
    void onRemoved() override;
    ~Image() override;

    // Animatable
    Color animColor() const override { return color_; }
    void setAnimColor(Color c) override { color_ = c; }
    bool setAnimSprite(std::string_view name) override {
        sprite_.name = std::string(name);
        return true;
    }

private:
    SpriteName sprite_;
    Color color_{};
    MaterialName material_;
    Fill fill_ = Fill::None;
    float fillAmount_ = 1;
    bool fillClockwise_ = true;
    Origin fillOrigin_ = Origin::Auto;
    bool preserveAspect_ = false;
    bool gray_ = false;
    float radius_ = 0;
    bool blocksPresses_ = false;
    Engine* blockingIn_ = nullptr;  // listed among that engine's live blockers
    void listBlocker(bool on);
};

}  // namespace eng
