// The shield: its phases by upgrade level, the stock it takes, and the refusals while
// another power-up runs.
#include <gtest/gtest.h>

#include "game/player/shield_powerup.h"
#include "game/player/turbo_powerup.h"
#include "support/power_rig.h"

using namespace power_rig;
using game::MyPlayer;

namespace {

// Runs the shield through its timed phases and checks what it charges, what it refuses and how it
// ends after a revive. Time moves only by whole frames, so waiting for a moment can overshoot it
// by up to a frame, and checks must come in rising order of time. Shields start by three routes:
// the manager's button call, the player's routine, or a pick-up that the physics step brings to
// the hero. The stored counters then show which route took a charge and which only counted a use.
void runUntil(PowerRig& rig, double t) {
    while (rig.engine.time() < t) rig.frames(1);
}

// Lets a test hand a pick-up a contact with an object of its choice, without a physics step.
eng::Contact touchBy(eng::SceneObject* other) {
    eng::Contact c;
    c.otherObject = other;
    c.other = other->get<eng::Collider2D>();
    c.otherTag = other->tag();
    c.otherLayer = other->layer();
    return c;
}

// A pick-up lying where the hero is, so the physics step brings them together.
template <class Pickup>
eng::SceneObject* pickupAtHero(PowerRig& rig, const char* name) {
    eng::SceneObject* o = rig.engine.create(name);
    o->setLayer(13);
    // The hero's place is read once, here; the pick-up does not follow if the hero moves on.
    o->transform().setPosition(rig.heroPos());
    auto* c = o->add<eng::Collider2D>();
    c->shape_ = eng::ShapeKind::Circle;
    c->radius_ = 0.4f;
    c->trigger_ = true;
    o->add<Pickup>();
    return o;
}

TEST(Shield, PhasesFollowTheUpgradeLevel) {
    struct Case {
        int level;
        double full;  // seconds at full strength
    };
    // A stored level outside 0 to 4 reads as level 0.
    const Case cases[] = {{0, 6}, {1, 7.5}, {2, 9}, {3, 10.2}, {4, 11.4}, {5, 6}, {-1, 6}};
    // Two frames on either side of each deadline absorb the overshoot of runUntil. For level 1 the
    // bubble must be white at about 7.47 s and red at 7.53 s; the small kill zone goes off around
    // 9.5 s and all protection around 9.7 s.
    const double margin = 2.0 / 60;
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        PowerRig rig({{"ShieldUpgrade", c.level}, {"ShieldNumber", 3}});
        rig.startRun();
        rig.holdAt(0, 1);
        const double t0 = rig.engine.time();
        rig.manager->SetShield();
        EXPECT_TRUE(rig.player->shieldOn());
        EXPECT_EQ(rig.hero->layer(), kProtectedLayer);
        EXPECT_TRUE(rig.bubble->enabled());
        EXPECT_TRUE(rig.killSmall->enabled());
        const eng::Color white{1, 1, 1, 1}, red{1, 0, 0, 1};
        EXPECT_EQ(rig.bubble->color(), c.full > 0 ? white : red);

        if (c.full > 0) {
            runUntil(rig, t0 + c.full - margin);
            EXPECT_EQ(rig.bubble->color(), white);
        }
        runUntil(rig, t0 + c.full + margin);
        EXPECT_EQ(rig.bubble->color(), red);
        runUntil(rig, t0 + c.full + 2 - margin);
        EXPECT_TRUE(rig.player->shieldOn());
        EXPECT_TRUE(rig.killSmall->enabled());
        EXPECT_FALSE(rig.killLarge->enabled());

        // The last 0.2 s: the large kill zone, still protected and still shown.
        runUntil(rig, t0 + c.full + 2 + margin);
        // The flag drops 0.2 s before the layer and the bubble do, so shieldOn alone does not tell
        // whether the hero is still protected.
        EXPECT_FALSE(rig.player->shieldOn());
        EXPECT_FALSE(rig.killSmall->enabled());
        EXPECT_TRUE(rig.killLarge->enabled());
        EXPECT_EQ(rig.hero->layer(), kProtectedLayer);
        EXPECT_TRUE(rig.bubble->enabled());
        runUntil(rig, t0 + c.full + 2.2 - margin);
        EXPECT_TRUE(rig.killLarge->enabled());

        runUntil(rig, t0 + c.full + 2.2 + margin);
        EXPECT_FALSE(rig.killLarge->enabled());
        EXPECT_FALSE(rig.bubble->enabled());
        // Only now is the hero back on its normal layer; this must come with the end of the large
        // kill zone, not with the end of the flag.
        EXPECT_EQ(rig.hero->layer(), kHeroLayer);
    }
}

TEST(Shield, TheButtonTakesACharge_APickUpDoesNot) {
    PowerRig rig({{"ShieldNumber", 3}});
    rig.startRun();
    rig.manager->SetShield();
    // The button lowers the stock from 3 to 2 and counts one use; the pick-up below counts a use
    // but leaves the stock at 3.
    EXPECT_EQ(rig.stored("ShieldNumber"), 2);
    EXPECT_EQ(rig.stored("UseShield"), 1);

    PowerRig other({{"ShieldNumber", 3}});
    other.startRun();
    other.holdAt(0, 1);
    eng::Ref<eng::SceneObject> pickup(pickupAtHero<game::ShieldPowerup>(other, "Pickup"));
    // A few frames let the physics step find the overlap and the pick-up remove itself.
    other.frames(3);
    EXPECT_FALSE(pickup) << "the pick-up removes itself";
    EXPECT_TRUE(other.player->shieldOn());
    EXPECT_EQ(other.stored("ShieldNumber"), 3);
    EXPECT_EQ(other.stored("UseShield"), 1);
}

TEST(Shield, AButtonStartWithAnEmptyStockTakesNothing) {
    PowerRig rig;
    rig.startRun();
    // The routine is started directly, not through the manager, so it really meets an empty stock.
    // The shield still runs and counts as used, and the stock stays at 0 instead of going to -1.
    rig.player->startRoutine(rig.player->ShieldStart(0));
    EXPECT_TRUE(rig.player->shieldOn());
    EXPECT_EQ(rig.stored("ShieldNumber"), 0);
    EXPECT_EQ(rig.stored("UseShield"), 1);
}

TEST(Shield, OnlyTheHeroTakesAPickUp) {
    PowerRig rig;
    rig.startRun();
    eng::SceneObject* o = pickupAtHero<game::ShieldPowerup>(rig, "Pickup");
    // Moved out of the hero's reach, so the contact with the kill zone is the only one it gets.
    o->transform().setPosition({40, 40, 0});
    eng::Ref<eng::SceneObject> pickup(o);
    eng::SceneObject* zone = rig.killLarge->object();
    o->get<game::ShieldPowerup>()->onTriggerEnter(touchBy(zone));
    rig.frames(1);
    EXPECT_TRUE(pickup);
    // The collider must stay on, or the hero could no longer take this pick-up later.
    EXPECT_TRUE(o->get<eng::Collider2D>()->enabled());
    EXPECT_FALSE(rig.player->shieldOn());
}

// Only one of shield, turbo and jet at a time: a second request changes nothing, takes no
// charge and counts nothing; a pick-up taken meanwhile is lost.
TEST(PowerRefusals, ASecondPowerUpIsRefusedWithoutEffect) {
    enum class First { Shield, Turbo, Jet };
    for (First first : {First::Shield, First::Turbo, First::Jet}) {
        SCOPED_TRACE(int(first));
        PowerRig rig({{"ShieldNumber", 3}, {"TurboNumber", 3}});
        rig.startRun();
        rig.holdAt(0, 1);
        if (first == First::Shield) rig.manager->SetShield();
        if (first == First::Turbo) rig.manager->SetTurbo();
        if (first == First::Jet) rig.player->startRoutine(rig.player->JetStart());
        // The counters and the layer are read after the first power has started, so its own
        // charge, such as 3 to 2 for a shield, is not mistaken for an effect of the refused
        // requests.
        const int shields = rig.stored("ShieldNumber"), turbos = rig.stored("TurboNumber");
        const int usedShield = rig.stored("UseShield"), usedTurbo = rig.stored("UseTurbo");
        const int layer = rig.hero->layer();
        rig.frames(1);

        if (first != First::Shield) rig.manager->SetShield();
        if (first != First::Turbo) rig.manager->SetTurbo();
        if (first != First::Jet) rig.player->startRoutine(rig.player->JetStart());
        EXPECT_EQ(rig.stored("ShieldNumber"), shields);
        EXPECT_EQ(rig.stored("TurboNumber"), turbos);
        EXPECT_EQ(rig.stored("UseShield"), usedShield);
        EXPECT_EQ(rig.stored("UseTurbo"), usedTurbo);
        // Exactly one of the three flags may be up, the one of the power that came first.
        EXPECT_EQ(rig.player->shieldOn(), first == First::Shield);
        EXPECT_EQ(MyPlayer::Turbo, first == First::Turbo);
        EXPECT_EQ(rig.player->jetOn(), first == First::Jet);
        EXPECT_EQ(rig.hero->layer(), layer);

        // Pick-ups during it: gone, and nothing counted.
        eng::Ref<eng::SceneObject> s(pickupAtHero<game::ShieldPowerup>(rig, "S"));
        // Both pick-ups are placed at the hero's current position, so both touch it within the
        // next frames.
        eng::Ref<eng::SceneObject> t(pickupAtHero<game::TurboPowerup>(rig, "T"));
        rig.frames(3);
        EXPECT_FALSE(s);
        EXPECT_FALSE(t);
        EXPECT_EQ(rig.stored("UseShield"), usedShield);
        EXPECT_EQ(rig.stored("UseTurbo"), usedTurbo);
    }
}

}  // namespace

// A death and revive during a shield leave the hero on layer 11 before the shield ends; the
// shield's end must still clear its flag so the next power-ups are taken.
TEST(Shield, EndsAfterARevivePutTheHeroBackOnItsNormalLayer) {
    PowerRig rig({{"ShieldUpgrade", 0}, {"ShieldNumber", 2}, {"TurboNumber", 1}});
    rig.startRun();
    rig.manager->SetShield();
    const double t0 = rig.engine.time();
    rig.hero->send("Die");
    // The revive comes at 0.5 s and the checks at 1.5 s, well inside the 6 s of full strength, so
    // the shield is still running when the layer changes back.
    rig.seconds(0.5);
    rig.hero->send("Revive");
    rig.seconds(1);
    ASSERT_FALSE(MyPlayer::isDead);
    // These are preconditions: unless the hero is on its normal layer while the shield flag is
    // still up, the rest would not test this case.
    ASSERT_EQ(rig.hero->layer(), kHeroLayer);
    ASSERT_TRUE(rig.player->shieldOn());
    // Full strength 6 s, red warning 2 s, kill zone 0.2 s.
    runUntil(rig, t0 + 8.3);
    // The phases add up to 6 + 2 + 0.2 = 8.2 s, so at 8.3 s everything must be over.
    EXPECT_FALSE(rig.player->shieldOn());
    EXPECT_FALSE(rig.bubble->enabled());
    EXPECT_EQ(rig.hero->layer(), kHeroLayer);

    // A shield flag left up would refuse this turbo; the stock going from 1 to 0 shows that it was
    // really taken.
    rig.manager->SetTurbo();
    EXPECT_TRUE(MyPlayer::Turbo) << "a turbo after the shield is taken";
    EXPECT_EQ(rig.stored("TurboNumber"), 0);
}
