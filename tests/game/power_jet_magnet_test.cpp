// The jet, the magnet and the companions that follow the hero (bubble, trail).
#include <gtest/gtest.h>

#include <cmath>

#include "game/player/magnet.h"
#include "game/player/power_trail.h"
#include "game/player/shield.h"
#include "support/power_rig.h"

using namespace power_rig;
using game::MyPlayer;

namespace {

// Tries out the jet, the magnet and the two companion scripts inside a PowerRig scene, a fresh rig
// for each case. A test starts the run where it needs one, places the hero, triggers the power by
// routine, message or a contact built by hand, then steps frames and reads positions, speeds and
// flags. Pick-ups made here carry a trigger circle, so they work both with direct handler calls
// and with the physics step. The hero keeps moving between frames, so tests that depend on its
// place set it again before stepping.
eng::SceneObject* burger(PowerRig& rig, const char* tag, eng::Vec3 pos) {
    eng::SceneObject* o = rig.engine.create(tag);
    o->setTag(tag);
    o->setLayer(13);
    o->transform().setPosition(pos);
    auto* c = o->add<eng::Collider2D>();
    c->shape_ = eng::ShapeKind::Circle;
    c->radius_ = 0.28f;
    c->trigger_ = true;
    return o;
}

// Tag and layer are copied at the moment of the call, so they must be set on the object before the
// contact is built.
eng::Contact touchBy(eng::SceneObject* other) {
    eng::Contact c;
    c.otherObject = other;
    c.other = other->get<eng::Collider2D>();
    c.otherTag = other->tag();
    c.otherLayer = other->layer();
    return c;
}

TEST(Jet, CarriesTheHero55UnitsThenHandsBackTheFlight) {
    PowerRig rig;
    rig.startRun();
    // Starting at x = 100 puts the end of a 55 unit flight at x = 155, the bound used below.
    rig.hero->transform().setPosition({100, 1, 0});
    rig.body->setGravityScale(0);  // the jet must restore the authored gravity at its end
    rig.player->startRoutine(rig.player->JetStart());
    EXPECT_TRUE(rig.player->jetOn());
    EXPECT_TRUE(rig.jetFlame->get<eng::SpriteRenderer>()->enabled());
    EXPECT_TRUE(rig.trail->activeSelf());
    // The jet flies at 3 * 2.3 = 6.9 units a second, so 55 units take about 8 s.
    EXPECT_FLOAT_EQ(rig.body->velocity().x, 3 * 2.3f);

    // The flame spins by -7000 degrees a second.
    const float before = rig.jetFlame->transform().localEuler().z;
    rig.frames(1);
    const float turned = rig.jetFlame->transform().localEuler().z - before;
    // One frame turns the flame by 7000 / 60 = 116.67 degrees. Euler angles may wrap, so the
    // difference can read as -116.67 or 243.33; after the addition that is 0 or 360, and the
    // remainder folds both to 0.
    EXPECT_NEAR(std::remainder(turned + 7000.0f / 60, 360.0f), 0, 0.05);

    float lastX = 0;
    // The 20 s limit only keeps a jet that never ends from hanging the test.
    for (int i = 0; i < 60 * 20 && rig.player->jetOn(); ++i) {
        // Read before the step, lastX ends up as the position one frame before the jet stopped.
        // With the two checks below it pins the end to the very frame that crosses 155.
        lastX = rig.heroPos().x;
        rig.frames(1);
    }
    ASSERT_FALSE(rig.player->jetOn());
    EXPECT_LT(lastX, 155);
    EXPECT_GE(rig.heroPos().x, 155);
    EXPECT_FALSE(rig.jetFlame->get<eng::SpriteRenderer>()->enabled());
    EXPECT_FALSE(rig.trail->activeSelf());
    EXPECT_EQ(rig.body->gravityScale(), 2);
    EXPECT_FLOAT_EQ(rig.body->velocity().x, 3 * 2);
}

TEST(Jet, ATapDuringTheJetLiftsWithoutSlowingIt) {
    PowerRig rig;
    rig.startRun();
    rig.holdAt(0, 0);
    rig.player->startRoutine(rig.player->JetStart());
    rig.frames(2);
    rig.engine.input().beginFrame();
    rig.engine.input().pressDown({100, 100}, false);
    // Press and release both arrive before the single frame that follows, so the hero sees a
    // complete tap in that frame.
    rig.engine.input().pressUp({100, 100});
    rig.engine.frame(kFrame);
    EXPECT_NEAR(rig.body->velocity().y, 6, 0.5);
    EXPECT_NEAR(rig.body->velocity().x, 3 * 2.3f, 0.05);
}

TEST(Jet, APickUpTakenDuringAShieldIsConsumedButRefused) {
    PowerRig rig({{"ShieldNumber", 1}});
    rig.startRun();
    rig.manager->SetShield();
    // The pick-up lies far from the hero, so only the contact built by hand can deliver it.
    eng::SceneObject* jet = burger(rig, "Jet", {40, 40, 0});
    // The Ref turns false once the object is destroyed; the raw pointer must not be used after
    // that.
    eng::Ref<eng::SceneObject> ref(jet);
    rig.player->onTriggerEnter(touchBy(jet));
    rig.frames(1);
    EXPECT_FALSE(ref);
    EXPECT_FALSE(rig.player->jetOn());
    EXPECT_FALSE(rig.jetFlame->get<eng::SpriteRenderer>()->enabled());
}

TEST(Magnet, ZoneScaleFollowsTheUpgrade) {
    struct Case {
        int owned, level;
        bool active;
        float scale;
    };
    // Each level adds 0.4 to a base of 1.1, so level 3 gives 1.1 + 3 * 0.4 = 2.3. Without an owned
    // magnet the zone stays off at scale 1, whatever the level.
    const Case cases[] = {{1, 0, true, 1.1f}, {1, 1, true, 1.5f}, {1, 2, true, 1.9f},
                          {1, 3, true, 2.3f}, {1, 4, true, 2.7f}, {0, 3, false, 1.0f},
                          // a stored level outside 0 to 4 reads as level 0
                          {1, 5, true, 1.1f}, {1, -2, true, 1.1f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.owned) + " " + std::to_string(c.level));
        PowerRig rig({{"MagnetNumber", c.owned}, {"MagnetUpgrade", c.level}});
        EXPECT_EQ(rig.magnetZone->activeSelf(), c.active);
        const eng::Vec3 s = rig.magnetZone->transform().localScale();
        EXPECT_FLOAT_EQ(s.x, c.scale);
        EXPECT_FLOAT_EQ(s.y, c.scale);
    }
}

TEST(Magnet, ABoughtMagnetIsSwitchedOnByTheStoreMessage) {
    PowerRig rig;
    EXPECT_FALSE(rig.magnetZone->activeSelf());
    rig.engine.prefs().setInt("MagnetNumber", 1);
    rig.engine.prefs().setInt("MagnetUpgrade", 2);
    rig.hero->send("SetMagnet");
    EXPECT_TRUE(rig.magnetZone->activeSelf());
    EXPECT_FLOAT_EQ(rig.magnetZone->transform().localScale().x, 1.9f);
    // Never switched off again.
    rig.engine.prefs().setInt("MagnetNumber", 0);
    rig.hero->send("SetMagnet");
    EXPECT_TRUE(rig.magnetZone->activeSelf());
}

TEST(Magnet, PullsSmallBurgersOnlyByAFixedFractionPerFrame) {
    PowerRig rig;
    rig.startRun();
    rig.holdAt(0, 1);
    // This zone has no collider, so the contacts passed in below are its only ones.
    eng::SceneObject* zone = rig.engine.create("Zone");
    auto* magnet = zone->add<game::Magnet>();
    magnet->_Player.reset(rig.hero);
    magnet->smoothTime = 0.5f;
    rig.frames(1);
    eng::SceneObject* small = burger(rig, "Burgar", {40, 41, 3});
    eng::SceneObject* big = burger(rig, "BurgarBig", {40, 41, 3});
    magnet->onTriggerEnter(touchBy(small));
    magnet->onTriggerEnter(touchBy(big));
    // The first step comes at once: half the way, at the hero's depth.
    const eng::Vec3 p = small->transform().position();
    // With the hero at (0, 1) and a fraction of 0.5, x goes from 40 to 20 and y from 41 to 1 + 40
    // / 2 = 21. The next frame halves the rest again, to x = 10.
    EXPECT_FLOAT_EQ(p.x, 20);
    EXPECT_FLOAT_EQ(p.y, 21);
    EXPECT_FLOAT_EQ(p.z, 0);
    rig.holdAt(0, 1);
    rig.frames(1);
    EXPECT_FLOAT_EQ(small->transform().position().x, 10);
    EXPECT_EQ(big->transform().position(), (eng::Vec3{40, 41, 3}));
    // A smoothTime above 1 counts as 1.
    magnet->smoothTime = 7;
    // Taken unclamped, a factor of 7 would throw the burger from -5 to about x = 30, far past the
    // hero.
    eng::SceneObject* other = burger(rig, "Burgar", {-5, 2, 0});
    magnet->onTriggerEnter(touchBy(other));
    EXPECT_EQ(other->transform().position(), rig.heroPos());
}

TEST(Magnet, AnOwnedMagnetBringsNearbyBurgersToTheHero) {
    PowerRig rig({{"MagnetNumber", 1}, {"MagnetUpgrade", 0}});
    auto* col = rig.magnetZone->add<eng::Collider2D>();
    col->shape_ = eng::ShapeKind::Circle;
    col->radius_ = 1.5f;
    col->trigger_ = true;
    auto* magnet = rig.magnetZone->add<game::Magnet>();
    magnet->_Player.reset(rig.hero);
    rig.startRun();
    rig.holdAt(0, 1);
    // Both burgers lie 1.3 from the hero, inside the zone's radius of 1.5, so their tags decide
    // which one is pulled.
    eng::Ref<eng::SceneObject> small(burger(rig, "Burgar", {1.3f, 1, 0}));
    eng::Ref<eng::SceneObject> big(burger(rig, "BurgarBig", {-1.3f, 1, 0}));
    for (int i = 0; i < 6; ++i) {
        // Held every frame, the hero cannot run into the big burger on its own.
        rig.holdAt(0, 1);
        rig.frames(1);
    }
    EXPECT_FALSE(small);
    EXPECT_TRUE(big);
    EXPECT_EQ(game::GameManager::InPlayBurger, 2);
}

TEST(Companions, TheBubbleSitsOnTheHeroJustBehindIt) {
    PowerRig rig;
    auto* shield = rig.bubble->object()->add<game::Shield>();
    shield->_Player.reset(rig.hero);
    rig.hero->transform().setPosition({3, -1, 0.5f});
    rig.holdAt(3, -1);
    rig.frames(1);
    EXPECT_EQ(rig.bubble->object()->transform().position(), (eng::Vec3{3, -1, 0.1f}));
}

TEST(Companions, TheTrailLagsBehindAMovingHeroAndCatchesUp) {
    PowerRig rig;
    rig.trail->setActive(true);
    auto* follow = rig.trail->add<game::PowerTrail>();
    follow->_Player.reset(rig.hero);
    rig.holdAt(5, 2);
    rig.frames(1);
    const eng::Vec3 first = rig.trail->transform().position();
    EXPECT_GT(first.x, 0);
    EXPECT_LT(first.x, 5) << "a damped follow, not a jump";
    rig.frames(60);
    const eng::Vec3 p = rig.trail->transform().position();
    EXPECT_NEAR(p.x, 5, 1e-3);
    EXPECT_NEAR(p.y, 2, 1e-3);
    EXPECT_FLOAT_EQ(p.z, 0.1f);
    // Paused: it stays put.
    rig.holdAt(9, 2);
    // The hero has moved to x = 9, so a follow that ignored the time scale would show up as a
    // trail leaving x = 5.
    rig.engine.clock().setTimeScale(0);
    rig.frames(3);
    EXPECT_NEAR(rig.trail->transform().position().x, 5, 1e-3);
}

}  // namespace
