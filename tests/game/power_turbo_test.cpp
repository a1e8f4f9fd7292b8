// The turbo: its length by upgrade level, the speeds it gives, the floor and ceiling
// bounces and the bounces off layer-10 surfaces.
#include <gtest/gtest.h>

#include "support/power_rig.h"

using namespace power_rig;
using game::MyPlayer;

namespace {

void runUntil(PowerRig& rig, double t) {
    while (rig.engine.time() < t) rig.frames(1);
}

TEST(Turbo, LengthFollowsTheUpgradeLevel) {
    struct Case {
        int level;
        double length;
    };
    // A stored level outside 0 to 4 reads as level 0.
    const Case cases[] = {{0, 3}, {1, 4.5}, {2, 6}, {3, 7.1}, {4, 8.2}, {7, 3}, {-1, 3}};
    const double margin = 2.0 / 60;
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        PowerRig rig({{"TurboUpgrade", c.level}, {"TurboNumber", 2}});
        rig.startRun();
        rig.holdAt(0, 1);
        const double t0 = rig.engine.time();
        rig.manager->SetTurbo();
        EXPECT_EQ(rig.stored("TurboNumber"), 1);
        EXPECT_EQ(rig.stored("UseTurbo"), 1);
        EXPECT_EQ(rig.fx->count("CircleFx"), c.length > 0 ? 1 : 2);
        EXPECT_TRUE(rig.trail->activeSelf());
        EXPECT_EQ(rig.hero->layer(), kProtectedLayer);
        if (c.length > 0) {
            EXPECT_TRUE(MyPlayer::Turbo);
            EXPECT_FLOAT_EQ(rig.body->velocity().y, 6 * 5);
            EXPECT_FLOAT_EQ(rig.body->velocity().x, 3);
            EXPECT_TRUE(rig.killSmall->enabled());
            runUntil(rig, t0 + c.length - margin);
            EXPECT_TRUE(MyPlayer::Turbo);
        }
        runUntil(rig, t0 + c.length + margin);
        EXPECT_FALSE(MyPlayer::Turbo);
        // Without gravity the speeds it ends with stay (less the drift of a frame or two).
        EXPECT_FLOAT_EQ(rig.body->velocity().y, 6);
        EXPECT_NEAR(rig.body->velocity().x, 3, 0.05);
        EXPECT_TRUE(rig.killLarge->enabled());
        EXPECT_FALSE(rig.killSmall->enabled());
        EXPECT_EQ(rig.hero->layer(), kProtectedLayer);
        EXPECT_TRUE(rig.trail->activeSelf());

        runUntil(rig, t0 + c.length + 0.2 + margin);
        EXPECT_EQ(rig.hero->layer(), kHeroLayer);
        EXPECT_FALSE(rig.killLarge->enabled());
        EXPECT_FALSE(rig.trail->activeSelf());
    }
}

// Held below the floor (or above the ceiling) every frame, the hero bounces again only
// after 0.05 s of game time have passed since the last bounce.
TEST(Turbo, FloorAndCeilingBounceAtMostOncePer50ms) {
    struct Case {
        float y;
        float wantVy;
    };
    const Case cases[] = {{-2, 6 * 2.9f}, {4, 6 * -2.9f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.y);
        PowerRig rig({{"TurboUpgrade", 4}});
        rig.startRun();
        rig.player->startRoutine(rig.player->TurboStart(1));
        std::vector<double> bounces;
        for (int i = 0; i < 30; ++i) {
            rig.holdAt(0, c.y);
            const size_t before = rig.fx->sent.size();
            rig.frames(1);
            if (rig.fx->sent.size() > before) {
                bounces.push_back(rig.engine.time());
                EXPECT_FLOAT_EQ(rig.body->velocity().y, c.wantVy);
                // The frame's drift comes after the bounce.
                EXPECT_FLOAT_EQ(rig.body->velocity().x, 3 * 1.6f - 0.02f);
                EXPECT_EQ(rig.fx->sent.back().message, "CircleFx");
                EXPECT_FLOAT_EQ(rig.fx->sent.back().pos.z, 0.1f);
            }
        }
        ASSERT_GE(bounces.size(), 6u);
        for (size_t i = 1; i < bounces.size(); ++i) {
            const double gap = bounces[i] - bounces[i - 1];
            EXPECT_GT(gap, 0.05 - 1e-9);
            EXPECT_LT(gap, 0.05 + 1.5 / 60);  // and as soon as allowed
        }
        EXPECT_EQ(rig.playedOn("Player", "bounce").size(), bounces.size());
    }
}

TEST(Turbo, NoFloorOrCeilingWithoutTurbo) {
    PowerRig rig;
    rig.startRun();
    rig.holdAt(0, -2);
    rig.frames(1);
    rig.holdAt(0, 4);
    rig.frames(1);
    EXPECT_EQ(rig.fx->count("CircleFx"), 0);
    EXPECT_EQ(rig.body->velocity().y, 0);
}

TEST(Turbo, Layer10SurfacesBounceOnlyDuringTurbo) {
    PowerRig rig({{"TurboUpgrade", 4}});
    rig.startRun();
    rig.holdAt(0, 1);
    eng::SceneObject* roof = rig.engine.create("Roof");
    roof->setLayer(10);
    auto* col = roof->add<eng::Collider2D>();
    eng::Contact c;
    c.other = col;
    c.otherObject = roof;
    c.otherTag = roof->tag();
    c.otherLayer = 10;
    rig.player->onCollisionEnter(c);
    EXPECT_EQ(rig.body->velocity().y, 0) << "no turbo, no bounce";

    rig.player->startRoutine(rig.player->TurboStart(1));
    rig.holdAt(0, 1);
    const int rings = rig.fx->count("CircleFx");
    rig.player->onCollisionEnter(c);
    EXPECT_FLOAT_EQ(rig.body->velocity().y, 6 * 2.9f);
    EXPECT_FLOAT_EQ(rig.body->velocity().x, 3 * 1.6f);
    EXPECT_EQ(rig.fx->count("CircleFx"), rings) << "a surface bounce sends no ring";
    // Right after it, a surface bounce still happens (it checks no cool-down) ...
    rig.holdAt(0, 1);
    rig.player->onCollisionEnter(c);
    EXPECT_FLOAT_EQ(rig.body->velocity().y, 6 * 2.9f);
    // ... but it starts one for the floor.
    rig.holdAt(0, -2);
    rig.frames(1);
    EXPECT_EQ(rig.fx->count("CircleFx"), rings);
}

TEST(Turbo, TapsAreIgnored) {
    PowerRig rig({{"TurboUpgrade", 4}});
    rig.startRun();
    rig.player->startRoutine(rig.player->TurboStart(1));
    rig.holdAt(0, 1);
    rig.engine.input().beginFrame();
    rig.engine.input().pressDown({100, 100}, false);
    rig.engine.input().pressUp({100, 100});
    rig.engine.frame(kFrame);
    EXPECT_EQ(rig.body->velocity().y, 0);
    EXPECT_EQ(rig.stored("Tap"), 0);
}

}  // namespace
