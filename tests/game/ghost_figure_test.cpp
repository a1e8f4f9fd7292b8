// The ghost on screen: it shows the ghost's parts as its pose gives them, translucent (fainter
// once fallen), with its name and score on a tag placed over it (under the top bar, at the
// side when it is off screen), nothing at all without a ghost, and a puff that grows and fades
// where its run ended.
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_rect.h"
#include "game/ghost/ghost_figure.h"
#include "game/ghost/ghost_pose.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

struct FigureRig {
    eng::Engine engine;
    game::GhostFigure* figure = nullptr;
    eng::SpriteRenderer *body = nullptr, *wings = nullptr, *puff = nullptr;
    eng::UIRect* tag = nullptr;
    eng::Text* label = nullptr;
    game::GhostPose pose;

    FigureRig() {
        engine.create("Camera")->add<eng::Camera>();  // at the origin, 8.9 x 5 half-extents
        eng::SceneObject* ghost = engine.create("Ghost");
        ghost->transform().setPosition({0, 0, 0.02f});
        auto part = [&](const char* name) {
            auto* s = engine.create(name, ghost)->add<eng::SpriteRenderer>();
            s->setEnabled(false);
            return s;
        };
        wings = part("Wings");
        body = part("Body");
        puff = part("Puff");
        eng::SceneObject* t = engine.create("GhostTag");
        tag = t->add<eng::UIRect>();
        label = engine.create("Label", t)->add<eng::Text>();
        figure = ghost->add<game::GhostFigure>();
        figure->Parts = {eng::Ref<eng::SpriteRenderer>(wings), eng::Ref<eng::SpriteRenderer>(body)};
        figure->Puff.reset(puff);
        figure->Tag.reset(tag);
        figure->TagText.reset(label);
        pose.phase = game::GhostPose::Phase::Flying;
        pose.name = "Pumpkin";
        pose.score = 42;
        pose.serial = 1;
        pose.position = {2, -1, 0};
        pose.parts = {{"Body", "hero/char26", {0, 0, 0}, {}, {1, 1, 1}, true},
                      {"Wings", "", {0.25f, 0.1f, 0.01f}, {}, {1, 1, 1}, true}};
        game::ghostPoseSource() = [this] { return &pose; };
    }
    ~FigureRig() { game::ghostPoseSource() = nullptr; }
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine.frame(kFrame);
    }
};

TEST(GhostFigure, ShowsTheGhostsPartsTranslucentWithItsTagOverIt) {
    FigureRig rig;
    rig.frames(1);
    EXPECT_TRUE(rig.body->enabled());
    EXPECT_EQ(rig.body->sprite(), "hero/char26");
    EXPECT_TRUE(rig.body->flipX());
    EXPECT_FLOAT_EQ(rig.body->color().a, rig.figure->Alpha);
    EXPECT_FALSE(rig.wings->enabled()) << "a part the ghost's world does not draw";
    const eng::Vec3 at = rig.figure->object()->transform().position();
    EXPECT_FLOAT_EQ(at.x, 2);
    EXPECT_FLOAT_EQ(at.y, -1);
    EXPECT_FLOAT_EQ(at.z, 0.02f) << "its own depth, behind the player's hero";
    ASSERT_TRUE(rig.tag->object()->activeSelf());
    EXPECT_EQ(rig.label->text(), "Pumpkin  42");
    // Over the ghost: 2 units right of the view's centre, its height above it.
    const eng::Vec2 p = rig.tag->anchoredPosition();
    EXPECT_NEAR(p.x, 640 + 2 * 72, 1);
    EXPECT_NEAR(p.y, 360 + (-1 + rig.figure->TagHeight) * 72, 1);
    // Fallen, fainter.
    rig.pose.phase = game::GhostPose::Phase::Down;
    rig.frames(1);
    EXPECT_LT(rig.body->color().a, rig.figure->Alpha);
}

TEST(GhostFigure, TheTagKeepsOnScreenUnderTheTopBar) {
    const struct {
        float x, y;
        const char* says;
        float tagX;
        bool below;  // the tag under the ghost (it flies near the top)
    } table[] = {
        {30, 0, "Pumpkin  42  >", 1280 - 90, false},   // far ahead: at the right edge
        {-30, 0, "<  Pumpkin  42", 90, false},         // far behind: at the left edge
        {0, 3.0f, "Pumpkin  42", 640, true},           // high: below it, clear of the score
    };
    for (const auto& c : table) {
        FigureRig rig;
        rig.pose.position = {c.x, c.y, 0};
        rig.frames(1);
        EXPECT_EQ(rig.label->text(), c.says) << c.x;
        const eng::Vec2 p = rig.tag->anchoredPosition();
        EXPECT_NEAR(p.x, c.tagX, 1) << c.x;
        EXPECT_LE(p.y, 550) << c.x;
        // Clear of the ghost itself (its body reaches half a unit out).
        const float ghostY = 360 + c.y * 72;
        EXPECT_EQ(p.y < ghostY - 60, c.below) << c.x;
        EXPECT_EQ(p.y > ghostY + 30, !c.below) << c.x;
    }
}

TEST(GhostFigure, NothingShowsWithoutAGhostAndAnEndedOneGoesInAPuff) {
    FigureRig rig;
    rig.pose.phase = game::GhostPose::Phase::Waiting;
    rig.frames(1);
    EXPECT_TRUE(rig.body->enabled());
    EXPECT_FALSE(rig.tag->object()->activeSelf()) << "no tag over the menu";
    rig.pose.phase = game::GhostPose::Phase::Flying;
    rig.frames(1);
    rig.pose.phase = game::GhostPose::Phase::Ended;
    rig.frames(1);
    EXPECT_FALSE(rig.body->enabled());
    EXPECT_FALSE(rig.tag->object()->activeSelf());
    ASSERT_TRUE(rig.puff->enabled());
    const float a0 = rig.puff->color().a, s0 = rig.puff->object()->transform().localScale().x;
    rig.frames(12);
    EXPECT_LT(rig.puff->color().a, a0) << "it fades";
    EXPECT_GT(rig.puff->object()->transform().localScale().x, s0) << "and grows";
    rig.frames(int(rig.figure->PuffSeconds * 60));
    EXPECT_FALSE(rig.puff->enabled()) << "then it is gone";
    // No ghost at all: nothing, and no puff either.
    game::ghostPoseSource() = nullptr;
    rig.frames(1);
    EXPECT_FALSE(rig.body->enabled());
    EXPECT_FALSE(rig.puff->enabled());
}

}  // namespace
