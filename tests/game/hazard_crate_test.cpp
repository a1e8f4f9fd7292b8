// Crates, fences, boxes, concrete and hanging burgers: each reacts to one kind of contact.
#include <gtest/gtest.h>

#include "engine/core/random.h"
#include "engine/store/pref_store.h"
#include "game/hazards/beton.h"
#include "game/hazards/bird1.h"
#include "game/hazards/box.h"
#include "game/hazards/burgar_fall.h"
#include "game/hazards/burgar_rop.h"
#include "game/hazards/fance.h"
#include "game/hazards/tnt.h"
#include "game/player/my_player.h"
#include "support/hazard_rig.h"

using namespace hazard_rig;

namespace {

// Restores the hero's turbo flag however a test ends.
struct TurboFlag {
    // Turbo is a static member, so a value left on would carry over into later tests in the same
    // process. The guard sets it for its own scope, and the destructor also runs when an ASSERT
    // returns early.
    explicit TurboFlag(bool on) { game::MyPlayer::Turbo = on; }
    // Writes false rather than the value found on entry, so a guard nested in another would switch
    // turbo off for the rest of the outer scope as well.
    ~TurboFlag() { game::MyPlayer::Turbo = false; }
};

// Builds a bare crate on layer 10 with a collider but no behaviour, so the test itself adds Box or
// Beton. The tests take its top to be half the scale above its centre: at y 1 with scale 0.4 the
// top is at 1.2.
eng::SceneObject* crateObject(HazardRig& rig, eng::Vec3 pos, float scale) {
    eng::SceneObject* o = rig.engine.create("Crate");
    o->setLayer(10);
    o->transform().setPosition(pos);
    o->transform().setLocalScale({scale, scale, 1});
    o->add<eng::Collider2D>();
    return o;
}

// Starts at height 10, well above the crates, because these tests hand contacts straight to the
// handlers. BounceCounter tallies the bounces a box asks for in boxForces.
eng::SceneObject* stubHero(HazardRig& rig) {
    eng::SceneObject* h = rig.hero({0, 10, 0});
    h->add<BounceCounter>();
    return h;
}

}  // namespace

// ---- top hits -----------------------------------------------------------------------------

TEST(TopHit, BoxesAndConcreteReactOnlyToTheHeroLandingOnTop) {
    struct Case {
        const char* what;
        const char* tag;
        float pointY;  // the object sits at y 1 with scale 0.9: its top is at 1.45
        bool noPoints;
        bool reacts;
    };
    // The top is 1 + 0.9 / 2 = 1.45. The first two rows pin the comparison as strictly greater:
    // 1.46 reacts, 1.45 does not. The last two rows lie well above the top, so the tag alone rules
    // them out.
    const Case cases[] = {
        {"landing", "Player", 1.46f, false, true},
        {"exactly at the top", "Player", 1.45f, false, false},
        {"side", "Player", 1.2f, false, false},
        {"below", "Player", 0.5f, false, false},
        {"no contact point", "Player", 0, true, false},
        {"not the hero", "Untagged", 1.6f, false, false},
        {"a burger", "Burgar", 1.6f, false, false},
    };
    for (const Case& c : cases) {
        // Both kinds run through the same table because they share the top-hit rule and differ in
        // the response: concrete sets the hero's velocity itself, while a box asks the hero to
        // bounce.
        for (bool concrete : {false, true}) {
            HazardRig rig;
            eng::SceneObject* hero = stubHero(rig);
            auto* body = hero->get<eng::RigidBody2D>();
            body->setVelocity({-3, -2});
            eng::SceneObject* o = crateObject(rig, {0, 1, 0}, 0.9f);
            eng::Behaviour* b = concrete ? static_cast<eng::Behaviour*>(o->add<game::Beton>())
                                         : o->add<game::Box>();
            rig.frames(1);
            // Set again because the frame just run may have changed the velocity, and the checks
            // below compare against exactly -3.
            body->setVelocity({-3, -2});
            std::vector<eng::Vec2> pts;
            if (!c.noPoints) pts.push_back({0.1f, c.pointY});
            // The handler is called directly with a made-up contact, so the point, the tag and a
            // missing point are under the test's control and not left to the physics.
            b->onCollisionEnter(contactFrom(c.tag, hero, pts));
            const std::string label = std::string(concrete ? "concrete, " : "box, ") + c.what;
            if (concrete) {
                const eng::Vec2 v = body->velocity();
                // Always up and forwards, even for a hero flying left.
                EXPECT_EQ(v.x == 4.7f && v.y == 6.5f, c.reacts) << label;
                // The comparison above is also false when just one component was changed, so this
                // confirms that a contact without a reaction left the sideways speed alone.
                if (!c.reacts) {
                    EXPECT_FLOAT_EQ(v.x, -3) << label;
                }
            } else {
                EXPECT_EQ(hero->get<BounceCounter>()->boxForces, c.reacts ? 1 : 0) << label;
            }
        }
    }
}

TEST(TopHit, UsesTheObjectsWorldScaleForItsTop) {
    HazardRig rig;
    eng::SceneObject* hero = stubHero(rig);
    eng::SceneObject* holder = rig.engine.create("Holder");
    holder->transform().setLocalScale({2, 2, 1});
    eng::SceneObject* o = crateObject(rig, {0, 0, 0}, 0.9f);
    // With false the crate keeps its local scale of 0.9 under the new parent, which is what makes
    // its world scale 1.8.
    o->setParent(holder, false);
    o->transform().setLocalPosition({0, 0.5f, 0});  // world y 1, world height 1.8: top 1.9
    auto* box = o->add<game::Box>();
    rig.frames(1);
    // 1.85 is over the top that the local scale alone would give, 1.45, but under the real one,
    // 1.9. A box that ignored its parent's scale would bounce the hero here.
    box->onCollisionEnter(contactFrom("Player", hero, {{0, 1.85f}}));
    EXPECT_EQ(hero->get<BounceCounter>()->boxForces, 0);
    box->onCollisionEnter(contactFrom("Player", hero, {{0, 1.95f}}));
    EXPECT_EQ(hero->get<BounceCounter>()->boxForces, 1);
}

// ---- boxes --------------------------------------------------------------------------------

TEST(Box, SmallBoxesSmashOnAboutHalfTheLandingsLargeOnesNever) {
    struct Case {
        float scale;
        // An even chance gives 100 smashes in 200 with a standard deviation of about 7, so 70 to
        // 130 leaves roughly four deviations on both sides.
        int minSmash, maxSmash;  // of 200 landings
    };
    // The scales 0.49 and 0.5 sit on either side of the size limit: a box must be strictly smaller
    // than 0.5 to smash.
    for (const Case c :
         {Case{0.4f, 70, 130}, Case{0.49f, 70, 130}, Case{0.5f, 0, 0}, Case{0.9f, 0, 0}}) {
        // A new rig for this scale starts the random sequence, the saved count and the recorded
        // effects and sounds afresh, so the totals below belong to one scale.
        HazardRig rig;
        eng::SceneObject* hero = stubHero(rig);
        int smashed = 0;
        std::vector<eng::Vec3> smashedAt;
        eng::Random same(1);  // the rig's seed; each landing draws once, nothing else draws
        int wrongDraw = 0;
        for (int i = 0; i < 200; ++i) {
            // The boxes stand one unit apart, so the position of an effect tells which box it came
            // from.
            const eng::Vec3 pos{float(i), 1, 0};
            eng::Ref<eng::SceneObject> o = crateObject(rig, pos, c.scale);
            auto* box = o->add<game::Box>();
            rig.frames(1);
            // The contact is 0.01 above the top, for example 1 + 0.4 / 2 + 0.01 = 1.21 for the
            // smallest box, so it counts as a landing at any scale in the table.
            box->onCollisionEnter(contactFrom("Player", hero, {{pos.x, 1 + c.scale / 2 + 0.01f}}));
            // Drawn on each landing, whatever the size, to keep this generator in step with the
            // rig's. An extra or missing draw in the box code would shift the sequences apart and
            // show up as wrongDraw.
            const bool drewZero = same.rangeInt(0, 2) == 0;
            if (o->removed()) {
                ++smashed;
                smashedAt.push_back(pos);
            }
            // Large boxes are left out because they stay whole whatever the draw says.
            if (c.scale < 0.5f && o->removed() != drewZero) ++wrongDraw;
            rig.frames(1);
        }
        EXPECT_EQ(wrongDraw, 0) << c.scale;  // a small box smashes exactly when it draws 0
        EXPECT_EQ(hero->get<BounceCounter>()->boxForces, 200) << c.scale;  // every landing bounces
        EXPECT_GE(smashed, c.minSmash) << c.scale;
        EXPECT_LE(smashed, c.maxSmash) << c.scale;
        // The number of smashes is kept in the preferences under "BoxBreak". With no smash the
        // lookup gives 0, as the large boxes expect.
        EXPECT_EQ(rig.engine.prefs().getInt("BoxBreak"), smashed) << c.scale;
        // Each smash: the box effect at the box, and the fence sound by message.
        ASSERT_EQ(rig.fx->count("Box"), smashed);
        // Effects are recorded in the order of the landings, so the two lists match index by
        // index. The count asserted just before keeps the index within the recorded calls.
        for (int k = 0; k < smashed; ++k) EXPECT_EQ(rig.fx->calls[k].pos, smashedAt[k]);
        EXPECT_EQ(rig.audio->count("Fance"), smashed);
    }
}

TEST(Box, TurboIgnoresBoxes) {
    // Declared before the rig, so it is destroyed after it and turbo stays on for the rig's whole
    // life.
    TurboFlag turbo(true);
    HazardRig rig;
    eng::SceneObject* hero = stubHero(rig);
    // Without turbo a box of this size smashes on about half its landings, so fifty rounds make a
    // smash practically certain to show if turbo were not respected.
    for (int i = 0; i < 50; ++i) {
        eng::Ref<eng::SceneObject> o = crateObject(rig, {0, 1, 0}, 0.4f);
        auto* box = o->add<game::Box>();
        rig.frames(1);
        // 1.5 is well above the top at 1.2, so turbo is the one reason for this contact to be
        // ignored.
        box->onCollisionEnter(contactFrom("Player", hero, {{0, 1.5f}}));
        EXPECT_FALSE(o->removed());
        // The box survived, so it is removed by hand before the next one is created at the same
        // place.
        rig.engine.destroy(o.get());
        rig.frames(1);
    }
    EXPECT_EQ(hero->get<BounceCounter>()->boxForces, 0);
    EXPECT_EQ(rig.engine.prefs().getInt("BoxBreak"), 0);
    EXPECT_TRUE(rig.fx->calls.empty());
}

// With the real physics: a hero falling onto the box's top bounces; one flying into its side
// does not.
TEST(Box, RealLandingsFromAboveBounceSideHitsDoNot) {
    struct Case {
        const char* what;
        eng::Vec3 from;
        eng::Vec2 velocity;
        int bounces;
    };
    // The third hero starts at height 0.45 and flies level at 4 units a second towards the box at
    // x 0, so it meets the side and not the top.
    const Case cases[] = {
        {"falling slowly", {0.1f, 2.5f, 0}, {0, -2}, 1},
        {"falling fast", {0.2f, 3, 0}, {0.5f, -9}, 1},
        {"into the side", {-2, 0.45f, 0}, {4, 0}, 0},
    };
    for (const Case& c : cases) {
        HazardRig rig;
        rig.place("hazards/box_large", {0, 0, 0});
        eng::SceneObject* hero = rig.hero(c.from);
        hero->add<BounceCounter>();
        auto* body = hero->get<eng::RigidBody2D>();
        rig.frames(1);
        body->setVelocity(c.velocity);
        rig.seconds(1.5);
        // The count is exact, so one landing that was counted again during the 1.5 seconds would
        // fail as well.
        EXPECT_EQ(hero->get<BounceCounter>()->boxForces, c.bounces) << c.what;
    }
}

// ---- concrete -----------------------------------------------------------------------------

TEST(Beton, RealLandingThrowsTheHeroUpAndForwardsEvenFlyingLeft) {
    // Three different sideways speeds must end in the same throw, which shows that the landing
    // replaces the velocity. Adding to it would give 1.7 for the hero that came in at -3.
    for (float vx : {-3.0f, 0.0f, 2.0f}) {
        HazardRig rig;
        rig.place("hazards/beton", {0, 0, 0});
        eng::SceneObject* hero = rig.hero({0.1f, 1.7f, 0});
        auto* body = hero->get<eng::RigidBody2D>();
        rig.frames(1);
        body->setVelocity({vx, -4});
        // Stops at the first frame in which the hero moves up, because gravity would soon pull the
        // vertical speed below 6.5 by more than the tolerance.
        ASSERT_TRUE(rig.runUntil([&] { return body->velocity().y > 0; }, 2)) << vx;
        EXPECT_NEAR(body->velocity().x, 4.7f, 1e-4f) << vx;
        EXPECT_NEAR(body->velocity().y, 6.5f, 1e-4f) << vx;
    }
}

// ---- explosive crate ----------------------------------------------------------------------

TEST(TNT, KillZoneBlowsItUpWithTheExplosionAndItsSound) {
    HazardRig rig;
    eng::SceneObject* holder = rig.place("hazards/tnt", {2, 2.5f, 0});
    // The TNT behaviour and the collider sit on this child, not on the template's root. A Ref is
    // used because the crate is still examined after its removal.
    eng::Ref<eng::SceneObject> crate = holder->child("TNT");
    ASSERT_TRUE(crate);
    EXPECT_EQ(crate->tag(), "TNT");
    rig.frames(1);
    auto* tnt = crate->get<game::TNT>();
    for (const char* tag : {"Player", "Obstacle", "Burgar"}) {
        tnt->onTriggerEnter(contactFrom(tag));
        rig.frames(1);
        // An ASSERT, because the same crate has to survive to take the next contact and finally
        // the kill zone.
        ASSERT_FALSE(gone(crate)) << tag;
    }
    EXPECT_TRUE(rig.fx->calls.empty());
    EXPECT_TRUE(rig.audio->calls.empty());
    tnt->onTriggerEnter(contactFrom("KillTrigger"));
    EXPECT_TRUE(gone(crate));
    // The collider goes off within the call itself, so the crate can cause no further contacts in
    // what is left of the frame.
    EXPECT_FALSE(crate->get<eng::Collider2D>()->enabled());
    ASSERT_EQ(rig.fx->count("TNTExplod"), 1);
    EXPECT_EQ(rig.fx->calls[0].pos, (eng::Vec3{2, 3, 0}));  // the crate, half a unit up
    EXPECT_EQ(rig.audio->count("TNT"), 1);
}

// ---- fences -------------------------------------------------------------------------------

TEST(Fance, BreaksOnceSoundsAndKnocksItsBirdOff) {
    HazardRig rig;
    eng::SceneObject* fence = rig.place("hazards/fence_bird", {4, 2.5f, 0});
    eng::Ref<eng::SceneObject> bird = fence->child("Bird");
    ASSERT_TRUE(bird);
    eng::SceneObject* hero = stubHero(rig);
    rig.frames(2);
    auto* f = fence->get<game::Fance>();
    f->onTriggerEnter(contactFrom("KillTrigger", hero));  // not the hero: nothing
    EXPECT_TRUE(rig.audio->calls.empty());
    // No frame runs between this call and the checks on the bird, so the fence must pass the fall
    // on to its bird directly, within its own handler.
    f->onTriggerEnter(contactFrom("Player", hero));
    EXPECT_EQ(fence->get<eng::Animator>()->currentState(), "Break");
    EXPECT_FALSE(fence->get<eng::Collider2D>()->enabled());
    EXPECT_EQ(rig.audio->count("Fance"), 1);
    EXPECT_TRUE(bird->get<game::Bird1>()->falling());
    EXPECT_EQ(bird->get<eng::Animator>()->currentState(), "Fall");
    EXPECT_FALSE(bird->get<eng::Collider2D>()->enabled());
    ASSERT_EQ(rig.fx->count("Bird1Fx"), 1);
    // The bird has not moved yet, so its current position is still where the effect was started.
    // The effect lies 0.1 further along z.
    EXPECT_EQ(rig.fx->calls[0].pos, (bird->transform().position() + eng::Vec3{0, 0, 0.1f}));
    const double at = rig.engine.time();
    ASSERT_TRUE(rig.runUntil([&] { return gone(bird); }, 2));
    // The second is counted from the contact. One frame of slack is needed because the removal is
    // noticed between frames.
    EXPECT_NEAR(rig.engine.time() - at, 1.0, kFrame + 1e-6);
    EXPECT_FALSE(fence->removed());  // the fence stays, broken
}

TEST(Fance, WithoutABirdStillBreaksAndSounds) {
    HazardRig rig;
    eng::SceneObject* fence = rig.place("hazards/fence", {0, 0, 0});
    eng::SceneObject* hero = stubHero(rig);
    rig.frames(1);
    fence->get<game::Fance>()->onTriggerEnter(contactFrom("Player", hero));
    EXPECT_EQ(fence->get<eng::Animator>()->currentState(), "Break");
    EXPECT_EQ(rig.audio->count("Fance"), 1);
    // The one effect in the bird's case is its feathers, "Bird1Fx", so a fence without a bird
    // starts none.
    EXPECT_TRUE(rig.fx->calls.empty());
}

// A protected hero (layer 12) flying through the fence and back breaks it once; the bird
// falls, and the killing planks drop out of its way.
TEST(Fance, PassingTwiceBreaksItOnce) {
    HazardRig rig;
    rig.useGameLayers();
    eng::SceneObject* fence = rig.place("hazards/fence_bird", {0, 0, 0});
    eng::SceneObject* hero = rig.hero({-3, 0.6f, 0}, 0.35f);
    hero->setLayer(12);
    auto* body = hero->get<eng::RigidBody2D>();
    rig.frames(1);
    // At 4 units a second for 1.5 s the hero covers 6 units, from x -3 to about 3, clear of the
    // fence at 0. The second leg takes it back the same way.
    body->setVelocity({4, 0});
    rig.seconds(1.5);
    ASSERT_GT(hero->transform().position().x, 2);
    EXPECT_EQ(rig.audio->count("Fance"), 1);
    body->setVelocity({-4, 0});
    rig.seconds(1.5);
    ASSERT_LT(hero->transform().position().x, -2);
    EXPECT_EQ(rig.audio->count("Fance"), 1);
    EXPECT_EQ(rig.fx->count("Bird1Fx"), 1);
    EXPECT_EQ(fence->child("Bird"), nullptr);  // removed 1 s after its fall
    // The fence stands at y 0, so planks below -1 have really dropped and are not just broken in
    // the animation.
    EXPECT_LT(fence->child("Planks")->transform().position().y, -1);
}

// ---- hanging burgers ----------------------------------------------------------------------

TEST(HangingBurger, RopeTriggerPlaysFallRopAndReleasesTheBurger) {
    HazardRig rig;
    eng::SceneObject* rope = rig.place("hazards/burger_rope", {0, 6, 0});
    eng::SceneObject* trig = rope->child("RopeTrigger");
    eng::SceneObject* burger = rope->child("Burger");
    ASSERT_TRUE(trig && burger);
    auto* body = burger->get<eng::RigidBody2D>();
    // A kinematic body is not moved by gravity, which is what keeps the burger hanging until the
    // trigger releases it.
    EXPECT_TRUE(body->isKinematic());
    eng::SceneObject* hero = stubHero(rig);
    rig.frames(2);
    const float y0 = burger->transform().position().y;
    auto* beh = trig->get<game::BurgarRop>();
    beh->onTriggerEnter(contactFrom("Burgar", hero));
    // Half a second gives a wrongly released burger time to fall, so the unchanged height below
    // means something.
    rig.seconds(0.5);
    EXPECT_TRUE(body->isKinematic());
    EXPECT_FLOAT_EQ(burger->transform().position().y, y0);
    EXPECT_EQ(rope->get<eng::Animator>()->currentState(), "Hang");
    beh->onTriggerEnter(contactFrom("Player", hero));
    EXPECT_EQ(rope->get<eng::Animator>()->currentState(), "FallRop");
    // The animation and the release happen in the same call: the body turns dynamic at once and
    // gravity takes over from there.
    EXPECT_FALSE(body->isKinematic());
    rig.seconds(0.5);
    EXPECT_LT(burger->transform().position().y, y0 - 0.3f);
    EXPECT_EQ(burger->tag(), "Burgar");  // still an ordinary burger to take
}

TEST(HangingBurger, EmptyBurgerLinkOnlyPlaysTheFall) {
    HazardRig rig;
    eng::SceneObject* rope = rig.place("hazards/burger_rope", {0, 6, 0});
    auto* beh = rope->child("RopeTrigger")->get<game::BurgarRop>();
    // Empties the link before the first frame. The burger is still a child of the rope, so the
    // trigger must go by its link and not search the children.
    beh->Burgar.reset(nullptr);
    rig.frames(1);
    beh->onTriggerEnter(contactFrom("Player", stubHero(rig)));
    EXPECT_EQ(rope->get<eng::Animator>()->currentState(), "FallRop");
    EXPECT_TRUE(rope->child("Burger")->get<eng::RigidBody2D>()->isKinematic());
}

TEST(HangingBurger, AnimatedFallDropsTheBurgerByTheAnimation) {
    HazardRig rig;
    eng::SceneObject* rope = rig.place("hazards/burger_rope_anim", {0, 6, 0});
    eng::SceneObject* burger = rope->child("Burger");
    rig.frames(2);
    const float y0 = burger->transform().position().y;
    // This rope carries BurgarFall instead of BurgarRop. The burger's height is checked through
    // its transform, since the "FallRop" animation moves it rather than the physics.
    auto* beh = rope->child("RopeTrigger")->get<game::BurgarFall>();
    beh->onTriggerEnter(contactFrom("Obstacle"));
    EXPECT_EQ(rope->get<eng::Animator>()->currentState(), "Hang");
    beh->onTriggerEnter(contactFrom("Player", stubHero(rig)));
    EXPECT_EQ(rope->get<eng::Animator>()->currentState(), "FallRop");
    rig.seconds(1.2);
    EXPECT_LT(burger->transform().position().y, y0 - 2);
}

// Through the physics: the hero passing the trigger, in front of the rope, drops it.
TEST(HangingBurger, TheHeroFlyingPastTheTriggerDropsTheBurger) {
    HazardRig rig;
    rig.useGameLayers();
    eng::SceneObject* rope = rig.place("hazards/burger_rope", {0, 6, 0});
    eng::SceneObject* hero = rig.hero({-4, 1, 0});
    auto* body = hero->get<eng::RigidBody2D>();
    rig.frames(1);
    body->setVelocity({3, 0});
    // The trigger is 2.2 units from the start, about 0.7 s at this speed, so two seconds are
    // ample. Stopping at the first frame of "FallRop" keeps the hero's position close to where it
    // touched the trigger.
    ASSERT_TRUE(
        rig.runUntil([&] { return rope->get<eng::Animator>()->currentState() == "FallRop"; }, 2));
    EXPECT_LT(hero->transform().position().x, -1.4f);  // reached the trigger 1.8 before the rope
    EXPECT_FALSE(rope->child("Burger")->get<eng::RigidBody2D>()->isKinematic());
}
