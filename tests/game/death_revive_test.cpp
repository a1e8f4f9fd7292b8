// Death, revive, the short protection after it, and the box bounce.
#include <gtest/gtest.h>

#include "support/power_rig.h"

using namespace power_rig;
using game::MyPlayer;

namespace {

// Each test starts a run on a PowerRig, sends the hero Die, Revive or BoxForce by name, and checks
// the body, layers, sounds and effects around the moment a timed step falls due. runUntil steps
// whole frames until engine time reaches the target, so it can overshoot by part of a frame, and
// checks therefore stand a little before and after a deadline. It needs a running clock, since
// with time held it would never return. Death takes the body out of the simulation, and revive
// puts it back after 0.4 s and starts the protection.
void runUntil(PowerRig& rig, double t) {
    while (rig.engine.time() < t) rig.frames(1);
}

TEST(Death, FreezesTheHeroAndPlacesTheEffectHalfASecondLaterWhereItStopped) {
    PowerRig rig({{"TurboUpgrade", 0}});
    rig.startRun();
    rig.hero->transform().setPosition({12, 2, 0});
    rig.body->setVelocity({3, 5});
    rig.player->startRoutine(rig.player->TurboStart(1));  // trail on
    // The trail and the bubble are on before death, so the checks that it turns them off cannot
    // pass by default.
    rig.bubble->setEnabled(true);
    rig.frames(1);
    // Read after a moving frame, so this is where the hero really stopped and not the (12, 2) it
    // was placed at.
    const eng::Vec3 frozen = rig.heroPos();
    const double t0 = rig.engine.time();
    rig.hero->send("Die");
    EXPECT_TRUE(MyPlayer::isDead);
    EXPECT_EQ(MyPlayer::Direction, 0);
    EXPECT_FALSE(rig.body->simulated());
    EXPECT_TRUE(rig.body->isKinematic());
    EXPECT_FALSE(rig.collider->enabled());
    EXPECT_FALSE(rig.bubble->enabled());
    EXPECT_FALSE(rig.trail->activeSelf());
    const auto die = rig.playedOn("Player", "die");
    ASSERT_EQ(die.size(), 1u);
    EXPECT_FLOAT_EQ(die[0].volume, 0.7f);

    // The effect is due at 0.5 s and is checked two frames to each side, at about 0.467 s and
    // 0.533 s.
    runUntil(rig, t0 + 0.5 - 2.0 / 60);
    EXPECT_EQ(rig.fx->count("BlimboDie"), 0);
    runUntil(rig, t0 + 0.5 + 2.0 / 60);
    ASSERT_EQ(rig.fx->count("BlimboDie"), 1);
    EXPECT_EQ(rig.fx->sent.back().pos, frozen);
    // The small slack allows for rounding in the summed frame times.
    EXPECT_GE(rig.fx->sent.back().time, t0 + 0.5 - 1e-6);
    // Still frozen; the running turbo (3 s) went on in game time and ended meanwhile.
    EXPECT_TRUE(MyPlayer::Turbo);
    // The turbo began one frame before the death and lasts 3 s, so it is over by 3.5 s, and the
    // hero must be back on its normal layer.
    runUntil(rig, t0 + 3.5);
    EXPECT_EQ(rig.heroPos(), frozen);
    EXPECT_FALSE(MyPlayer::Turbo);
    EXPECT_EQ(rig.hero->layer(), kHeroLayer);
}

TEST(Death, ASecondDeadlyContactWhileDeadDoesNothing) {
    PowerRig rig;
    rig.startRun();
    rig.hero->send("Die");
    eng::SceneObject* zone = rig.engine.create("Zone");
    zone->setTag("DeadZone");
    auto* col = zone->add<eng::Collider2D>();
    col->trigger_ = true;
    // The contact is made by hand and given straight to the handler, because the dead hero's
    // collider is off and would not meet the zone by itself.
    eng::Contact c;
    c.other = col;
    c.otherObject = zone;
    c.otherTag = "DeadZone";
    rig.player->onTriggerEnter(c);
    rig.seconds(1);
    EXPECT_TRUE(col->enabled());
    EXPECT_EQ(rig.playedOn("Player", "die").size(), 1u);
    EXPECT_EQ(rig.fx->count("BlimboDie"), 1);
}

TEST(Revive, ComesBackAtTheSamePlaceOrAtZeroFromBelowTheStreet) {
    struct Case {
        float y, wantY;
    };
    // The limit is -2.6 and still counts as above the street: -2.61 comes back at 0, while -2.6
    // stays where it is.
    const Case cases[] = {{-3, 0}, {-2.61f, 0}, {-2.6f, -2.6f}, {-2.5f, -2.5f}, {2, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.y);
        PowerRig rig;
        rig.startRun();
        rig.hero->transform().setPosition({30, c.y, 0});
        rig.hero->send("Die");
        // One second lets the death effect, due after 0.5 s, finish before the revive begins.
        rig.seconds(1);
        rig.engine.audio().clearPlayed();
        const double t0 = rig.engine.time();
        rig.hero->send("Revive");
        runUntil(rig, t0 + 0.4 - 2.0 / 60);
        EXPECT_TRUE(MyPlayer::isDead) << "0.4 s before it lives again";
        // Step to the frame in which the hero comes back.
        while (MyPlayer::isDead) rig.frames(1);
        // These values are read in the very frame of the return. A few frames later the body has
        // moved on, and neither the place nor the speeds would match exactly.
        EXPECT_EQ(MyPlayer::Direction, 1);
        EXPECT_FLOAT_EQ(rig.heroPos().x, 30);
        EXPECT_FLOAT_EQ(rig.heroPos().y, c.wantY);
        EXPECT_TRUE(rig.body->simulated());
        EXPECT_FALSE(rig.body->isKinematic());
        EXPECT_TRUE(rig.collider->enabled());
        EXPECT_FLOAT_EQ(rig.body->velocity().y, 6);
        EXPECT_FLOAT_EQ(rig.body->velocity().x, 3);
        EXPECT_NEAR(rig.body->angularVelocity(), -175, 1e-3);
        const auto sounds = rig.playedOn("AudioManager", "revive");
        ASSERT_EQ(sounds.size(), 1u);
        EXPECT_FLOAT_EQ(sounds[0].volume, 1.0f);
        // It flies again: the body moves under the new speed.
        rig.frames(6);
        EXPECT_GT(rig.heroPos().x, 30);
    }
}

TEST(Revive, ProtectsFor200msThenLeavesTheHeroOnItsNormalLayer) {
    PowerRig rig({{"ShieldNumber", 1}});
    rig.startRun();
    rig.hero->send("Die");
    rig.frames(3);
    rig.hero->send("Revive");
    while (MyPlayer::isDead) rig.frames(1);
    // The 0.2 s of protection count from the moment the hero lives again and not from the Revive
    // message 0.4 s earlier.
    const double t0 = rig.engine.time();
    EXPECT_EQ(rig.hero->layer(), kProtectedLayer);
    EXPECT_TRUE(rig.killRevive->enabled());
    runUntil(rig, t0 + 0.2 - 2.0 / 60);
    EXPECT_EQ(rig.hero->layer(), kProtectedLayer);
    EXPECT_TRUE(rig.killRevive->enabled());
    runUntil(rig, t0 + 0.2 + 2.0 / 60);
    EXPECT_EQ(rig.hero->layer(), kHeroLayer);
    EXPECT_FALSE(rig.killRevive->enabled());

    // It ends on layer 11 even when a shield had the hero on 12 before.
    rig.manager->SetShield();
    // The end of the protection sets one fixed layer and does not restore the one before it, so
    // the shield's layer is lost while the shield itself goes on.
    rig.hero->send("Die");
    rig.hero->send("Revive");
    // One second covers the 0.4 s wait and the 0.2 s of protection.
    rig.seconds(1);
    EXPECT_EQ(rig.hero->layer(), kHeroLayer);
    EXPECT_TRUE(rig.player->shieldOn()) << "the shield's own routine still runs";
}

// The box bounce lands 0.1 s after the box asked for it, with exactly (4.7, 6.5) whatever
// the heading and the authored speeds.
TEST(BoxForce, LandsAfter100msWithFixedSpeeds) {
    struct Case {
        int direction;
        float directionVelocity;
    };
    const Case cases[] = {{1, 3}, {-1, 5}, {1, 0.5f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.direction);
        PowerRig rig;
        rig.player->DirectionVelocity = c.directionVelocity;
        rig.startRun();
        rig.holdAt(0, 1);
        MyPlayer::Direction = c.direction;
        const double t0 = rig.engine.time();
        rig.hero->send("BoxForce");
        while (rig.body->velocity().x == 0 && rig.engine.time() < t0 + 1) rig.frames(1);
        EXPECT_GE(rig.engine.time(), t0 + 0.1 - 1e-6);
        // The wait above gives up after one second, so a bounce that never comes fails this upper
        // limit and does not hang the test.
        EXPECT_LT(rig.engine.time(), t0 + 0.1 + 1.5 / 60);
        EXPECT_FLOAT_EQ(rig.body->velocity().x, 4.7f);
        EXPECT_FLOAT_EQ(rig.body->velocity().y, 6.5f);
        EXPECT_NEAR(rig.body->angularVelocity(), -375, 1e-3);
    }
}

TEST(BoxForce, NeverWhileDead) {
    // The hero is dead either when the box asks or only halfway through the 0.1 s wait. A check
    // made only at the start would pass the first case and fail the second, so death has to be
    // tested again when the wait ends.
    for (bool dieDuringWait : {false, true}) {
        SCOPED_TRACE(dieDuringWait);
        PowerRig rig;
        rig.startRun();
        rig.holdAt(0, 1);
        if (!dieDuringWait) rig.hero->send("Die");
        rig.hero->send("BoxForce");
        if (dieDuringWait) {
            rig.frames(3);  // 0.05 s into the wait
            rig.hero->send("Die");
        }
        // Long enough for a bounce due after 0.1 s to have shown itself.
        rig.seconds(0.3);
        EXPECT_EQ(rig.body->velocity().x, 0);
        EXPECT_EQ(rig.body->velocity().y, 0);
    }
}

}  // namespace
