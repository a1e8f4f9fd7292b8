#include "game/ghost/ghost_figure.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_rect.h"
#include "game/ghost/ghost_pose.h"

namespace game {

namespace {

// The puff grows from this scale to the next while it fades.
constexpr float kPuffFrom = 0.5f, kPuffTo = 1.6f;
// The tag stays this far inside the canvas's sides when its ghost is off screen, and under
// the run's top bar (the score, the pause button): a ghost near the top has it below.
constexpr float kTagMargin = 90;
constexpr float kTagTop = 550;

void setAlpha(eng::SpriteRenderer& s, float a) {
    eng::Color c = s.color();
    c.a = a;
    s.setColor(c);
}

}  // namespace

void GhostFigure::describe(eng::TypeBuilder<GhostFigure>& t) {
    t.field("Parts", &GhostFigure::Parts)
        .field("Puff", &GhostFigure::Puff)
        .field("Tag", &GhostFigure::Tag)
        .field("TagText", &GhostFigure::TagText)
        .field("Alpha", &GhostFigure::Alpha)
        .field("PuffSeconds", &GhostFigure::PuffSeconds)
        .field("TagHeight", &GhostFigure::TagHeight);
}
ROOFHOP_COMPONENT(GhostFigure);

void GhostFigure::onFrame() {
    const GhostPose* pose = ghostPoseSource() ? ghostPoseSource()() : nullptr;
    if (!pose || pose->phase == GhostPose::Phase::None) {
        hide();
        puffAge_ = -1;
        if (Puff) Puff->setEnabled(false);
        return;
    }
    if (pose->serial != serial_) {  // a new ghost: the last one's puff is gone
        serial_ = pose->serial;
        puffAge_ = -1;
        if (Puff) Puff->setEnabled(false);
    }
    if (pose->phase == GhostPose::Phase::Ended) {
        if (shown_) puffAge_ = 0;  // it was there a frame ago: it goes in a puff
        hide();
        puff(engine().deltaTime());
        return;
    }
    show(*pose);
}

void GhostFigure::show(const GhostPose& pose) {
    eng::Transform& t = object()->transform();
    const float z = t.position().z;  // authored: just behind the player's hero
    t.setPosition({pose.position.x, pose.position.y, z});
    t.setWorldAngleZ(pose.angle);
    t.setLocalScale(pose.scale);
    const float alpha = pose.phase == GhostPose::Phase::Down ? Alpha * 0.55f : Alpha;
    for (const auto& ref : Parts) {
        eng::SpriteRenderer* s = ref.get();
        if (!s) continue;
        const GhostPart* part = nullptr;
        for (const GhostPart& p : pose.parts)
            if (p.name == s->object()->name()) part = &p;
        if (!part || part->sprite.empty()) {
            s->setEnabled(false);
            continue;
        }
        s->setEnabled(true);
        s->setSprite(part->sprite);
        s->setFlipX(part->flipX);
        setAlpha(*s, alpha);
        eng::Transform& pt = s->object()->transform();
        pt.setLocalPosition({part->position.x, part->position.y, part->position.z});
        pt.setLocalEuler(part->euler);
        pt.setLocalScale(part->scale);
    }
    // The tag once it flies: over the menu the ghost waits behind the player's hero.
    if (pose.phase == GhostPose::Phase::Waiting) {
        if (Tag) Tag->object()->setActive(false);
    } else {
        placeTag(pose);
    }
    shown_ = true;
}

void GhostFigure::placeTag(const GhostPose& pose) {
    if (!Tag) return;
    const eng::Camera* cam = eng::Camera::main(engine());
    if (!cam) {
        Tag->object()->setActive(false);
        return;
    }
    Tag->object()->setActive(true);
    const eng::Rect2 view = cam->view();
    const float w = view.maxX - view.minX, h = view.maxY - view.minY;
    if (w <= 0 || h <= 0) return;
    const float unit = eng::kCanvasHeight / h;  // canvas units per world unit, upwards
    const float cx = (pose.position.x - view.minX) / w * eng::kCanvasWidth;
    float cy = (pose.position.y + TagHeight - view.minY) * unit;
    if (cy > kTagTop) cy = (pose.position.y - TagHeight - view.minY) * unit - 40;
    const bool ahead = cx > eng::kCanvasWidth - kTagMargin, behind = cx < kTagMargin;
    Tag->setAnchoredPosition({std::clamp(cx, kTagMargin, eng::kCanvasWidth - kTagMargin),
                              std::clamp(cy, 20.0f, kTagTop)});
    std::string text = pose.name + "  " + std::to_string(pose.score);
    if (ahead) text += "  >";
    if (behind) text = "<  " + text;
    if (TagText && text != tagShown_) {
        TagText->setText(text);
        tagShown_ = std::move(text);
    }
}

void GhostFigure::hide() {
    shown_ = false;
    for (const auto& ref : Parts)
        if (ref) ref->setEnabled(false);
    if (Tag) Tag->object()->setActive(false);
}

void GhostFigure::puff(float dt) {
    if (!Puff || puffAge_ < 0) return;
    if (puffAge_ >= PuffSeconds) {
        Puff->setEnabled(false);
        return;
    }
    const float k = std::clamp(puffAge_ / PuffSeconds, 0.0f, 1.0f);
    Puff->setEnabled(true);
    const float s = kPuffFrom + (kPuffTo - kPuffFrom) * k;
    Puff->object()->transform().setLocalScale({s, s, 1});
    setAlpha(*Puff, 0.75f * (1 - k));
    puffAge_ += dt;
}

}  // namespace game
