// The hero's flight under taps, the score, and its contact rules.
#include <gtest/gtest.h>

#include "support/game_rig.h"

using namespace testing_rig;
using game::GameManager;
using game::MyPlayer;

namespace {

// Builds a contact by hand so that a test can call the hero's handlers directly, without waiting
// for the physics to report an overlap. The tag and layer are read here, so set them on the object
// first.
eng::Contact contactWith(eng::SceneObject* other, eng::Collider2D* col) {
    eng::Contact c;
    c.other = col;
    c.otherObject = other;
    c.otherTag = other->tag();
    c.otherLayer = other->layer();
    return c;
}

// Makes a one-by-one box with a tag. It is a trigger unless told otherwise; pass false for solids.
// `colOut` may be null and is needed only where the test uses the collider later.
eng::SceneObject* item(GameRig& rig, const char* name, const char* tag, eng::Vec3 pos,
                       bool trigger = true, eng::Collider2D** colOut = nullptr) {
    eng::SceneObject* o = rig.engine.create(name);
    o->setTag(tag);
    o->transform().setPosition(pos);
    auto* c = o->add<eng::Collider2D>();
    c->size_ = {1, 1};
    c->trigger_ = trigger;
    if (colOut) *colOut = c;
    return o;
}

TEST(HeroFlight, HangsWithoutGravityUntilTheRunStarts) {
    GameRig rig;
    EXPECT_EQ(rig.body->gravityScale(), 0);
    EXPECT_FALSE(GameManager::Enable);
    rig.manager->GameStart();
    rig.frames(11);  // 0.183 s: still hanging
    EXPECT_FALSE(GameManager::Enable);
    // Thirteen frames are 0.217 s, so the start falls between 0.183 s and 0.217 s after
    // GameStart().
    rig.frames(2);
    EXPECT_TRUE(GameManager::Enable);
    EXPECT_EQ(rig.body->gravityScale(), 2);
    EXPECT_NEAR(rig.body->angularVelocity(), -175, 1);  // one step of damping since
    // The starting x is taken at the moment the run begins; the score is measured from it.
    EXPECT_FLOAT_EQ(rig.player->firstPos(), rig.hero->transform().position().x);
    // The sprite is mirrored by half a turn about the vertical axis.
    EXPECT_FLOAT_EQ(rig.hero->transform().localEuler().y, 180);
}

TEST(HeroFlight, TapSetsSpeedsByHeight) {
    struct Case {
        float y;
        float wantVy;  // 0: unchanged (the hero is held still before the tap)
        bool setsVx;
    };
    const float V = 6;
    // Three bands with both edges tested: below 3.8 a tap gives the full 6, from 3.8 up to 4.2 it
    // gives 6 / 3.4 = 1.76, and from 4.2 on it gives no lift. Each limit belongs to the band above
    // it.
    const Case cases[] = {{0, V, true},          {3.79f, V, true},   {3.8f, V / 3.4f, true},
                          {4.19f, V / 3.4f, true}, {4.2f, 0, false},         {6, 0, false}};
    for (const Case& c : cases) {
        GameRig rig;
        rig.startRun();
        rig.holdAt(0, c.y);
        rig.frames(1);
        // Set after the frame, so that neither value has been changed by drift or gravity when the
        // tap comes. A lifting tap then shows 2.98: the forward speed of 3 less one drift step of
        // 0.02.
        rig.body->setVelocity({0.2f, 0});
        const int taps = rig.stored("Tap");
        rig.tap();
        SCOPED_TRACE("y = " + std::to_string(c.y));
        EXPECT_NEAR(rig.body->velocity().y, c.wantVy, 1e-4);
        // vx: set to the forward speed when the tap lifted, else left alone (0.2 is under
        // the drift floor of 0.5).
        EXPECT_NEAR(rig.body->velocity().x, c.setsVx ? 3.0f - 0.02f : 0.2f, 1e-4);
        // Every accepted tap counts, even one too high to lift.
        EXPECT_EQ(rig.stored("Tap"), taps + 1);
    }
}

TEST(HeroFlight, TapsDuringTurboOrPauseDoNothingAtAll) {
    GameRig rig;
    rig.startRun();
    rig.holdAt(0, 0);
    rig.frames(1);
    // Each flag is tried alone, so each must block the tap by itself. They are static and outlive
    // the rig, so both are put back, and the last tap shows that nothing else was holding the
    // count at 0.
    MyPlayer::Turbo = true;
    rig.tap();
    EXPECT_EQ(rig.body->velocity().y, 0);
    EXPECT_EQ(rig.stored("Tap"), 0);
    MyPlayer::Turbo = false;
    GameManager::InMenu = true;
    rig.tap();
    EXPECT_EQ(rig.body->velocity().y, 0);
    EXPECT_EQ(rig.stored("Tap"), 0);
    GameManager::InMenu = false;
    rig.tap();
    EXPECT_EQ(rig.stored("Tap"), 1);
}

TEST(HeroFlight, DriftTakesAFixedStepPerFrameDownToTheFloor) {
    struct Case {
        int direction;
        float vx, want;
    };
    // The step of 0.02 is taken while the speed is above 0.5 and is not cut off at the floor: 0.51
    // becomes 0.49, while 0.5 stays. It applies only to motion along Direction, so heading 1 with
    // a speed of -2 changes nothing, and neither does heading 0.
    const Case cases[] = {{1, 0.51f, 0.49f}, {1, 0.5f, 0.5f},   {1, 3, 2.98f},
                          {0, 3, 3},         {-1, -0.51f, -0.49f}, {-1, -0.5f, -0.5f},
                          {1, -2, -2}};
    for (const Case& c : cases) {
        GameRig rig;
        rig.startRun();
        rig.holdAt(0, 0);
        rig.frames(1);
        MyPlayer::Direction = c.direction;
        rig.body->setVelocity({c.vx, 0});
        // Sample the speed inside the frame tick: a frame without a physics step.
        rig.engine.clock().setTimeScale(0);
        rig.frames(1);
        // Back to normal speed before the check, so the clock is not left stopped.
        rig.engine.clock().setTimeScale(1);
        SCOPED_TRACE(c.direction);
        EXPECT_NEAR(rig.body->velocity().x, c.want, 1e-5);
    }
}

TEST(HeroFlight, ScoreIsTheFurthestDistanceInThreesTruncated) {
    GameRig rig;
    rig.startRun();
    const float start = rig.player->firstPos();
    // 29.9 / 3 = 9.97, which is cut to 9 and not rounded to 10; 30 / 3 gives exactly 10. The
    // distance counts from firstPos(), not from the world's origin.
    rig.holdAt(start + 29.9f, 0);
    rig.frames(1);
    EXPECT_EQ(GameManager::Score, 9);
    rig.holdAt(start + 30.0f, 0);
    rig.frames(1);
    EXPECT_EQ(GameManager::Score, 10);
    // Flying back never lowers it.
    rig.holdAt(start - 50, 0);
    rig.frames(2);
    EXPECT_EQ(GameManager::Score, 10);
    // Not before the run has started.
    GameRig idle;
    idle.holdAt(100, 0);
    idle.frames(2);
    EXPECT_EQ(GameManager::Score, 0);
}

TEST(HeroContacts, BurgersCreditByCharacter) {
    struct Case {
        int character;
        const char* tag;
        int credited, earn, earnDouble;
    };
    // A plain burger is worth 2 and a big one 6, doubled from character 30 on. Character 37 with a
    // big one gets 6 x 2 = 12, so the stored 10 becomes 22. EarnBurger rises by 1 or 3 whatever
    // the character, and EarnDoubleBurger counts the big ones only.
    const Case cases[] = {{0, "Burgar", 2, 1, 0},    {29, "Burgar", 2, 1, 0},
                          {30, "Burgar", 4, 1, 0},   {37, "BurgarBig", 12, 3, 1},
                          {29, "BurgarBig", 6, 3, 1}};
    for (const Case& c : cases) {
        GameRig rig;
        // The character and the opening balance are stored before the run starts, so they are in
        // force when the burger is taken.
        rig.engine.prefs().setInt("PlayerSelect", c.character);
        rig.engine.prefs().setInt("currency_burgar", 10);
        rig.startRun();
        eng::Collider2D* col = nullptr;
        eng::SceneObject* burger = item(rig, "B", c.tag, {50, 50, 0}, true, &col);
        // The reference turns false once the object is gone. The plain pointer can't tell that and
        // must not be used after the removal.
        eng::Ref<eng::SceneObject> ref(burger);
        rig.player->onTriggerEnter(contactWith(burger, col));
        rig.frames(1);
        SCOPED_TRACE(std::to_string(c.character) + " " + c.tag);
        EXPECT_EQ(rig.stored("currency_burgar"), 10 + c.credited);
        EXPECT_EQ(GameManager::InPlayBurger, c.credited);
        EXPECT_EQ(rig.stored("EarnBurger"), c.earn);
        EXPECT_EQ(rig.stored("EarnDoubleBurger"), c.earnDouble);
        EXPECT_FALSE(ref) << "the burger is removed";
    }
}

TEST(HeroContacts, ABurgerFlownThroughIsTaken) {
    GameRig rig;
    rig.startRun();
    const eng::Vec3 p = rig.hero->transform().position();
    eng::SceneObject* burger = item(rig, "B", "Burgar", {p.x, p.y, 0});
    eng::Ref<eng::SceneObject> ref(burger);
    // No handler is called here: the burger lies on the hero, and the physics itself has to report
    // the overlap. This covers the path that the hand-made contacts skip.
    rig.frames(3);
    EXPECT_FALSE(ref);
    EXPECT_EQ(GameManager::InPlayBurger, 2);
}

TEST(HeroContacts, NothingIsTakenWhileDead) {
    GameRig rig;
    rig.startRun();
    // A static flag, so it is cleared again at the end; left set, it would reach the tests that
    // follow.
    MyPlayer::isDead = true;
    eng::Collider2D* col = nullptr;
    eng::SceneObject* burger = item(rig, "B", "Burgar", {50, 50, 0}, true, &col);
    eng::Ref<eng::SceneObject> ref(burger);
    rig.player->onTriggerEnter(contactWith(burger, col));
    rig.frames(1);
    EXPECT_TRUE(ref);
    EXPECT_EQ(rig.stored("currency_burgar"), 0);
    MyPlayer::isDead = false;
}

TEST(HeroContacts, GroundBouncesAndResetsTheHeading) {
    GameRig rig;
    rig.startRun();
    eng::SceneObject* ground = item(rig, "Roof", "Ground", {0, -3, 0}, false);
    ground->get<eng::Collider2D>()->size_ = {40, 1};
    // The size was changed after the collider was added, so the shape is built anew. The roof is
    // centred at -3 and 1 high, which puts its top at -2.5, just below the hero.
    ground->get<eng::Collider2D>()->rebuild();
    rig.holdAt(0, -2.2f);
    // Gravity and speed are set after holdAt(), which is used to keep the hero still and would
    // otherwise undo the fall.
    rig.body->setGravityScale(2);
    rig.body->setVelocity({0, -5});
    MyPlayer::Direction = -1;
    // Runs only until the hero stops falling, so the speeds are read right after the bounce.
    // Should no bounce come, it gives up after 30 frames and the checks fail.
    for (int i = 0; i < 30 && rig.body->velocity().y < 0; ++i) rig.frames(1);
    EXPECT_EQ(MyPlayer::Direction, 1);
    EXPECT_NEAR(rig.body->velocity().y, 2 * 3.25f, 0.5f);  // gravity of at most a step
    // The expected speed is 3.4; the margin of 0.05 leaves room for a drift step of 0.02.
    EXPECT_NEAR(rig.body->velocity().x, 2 * 1.7f, 0.05f);
}

TEST(HeroContacts, DeadZoneKillsOnceAndSwitchesItselfOff) {
    GameRig rig;
    rig.startRun();
    eng::Collider2D* col = nullptr;
    eng::SceneObject* zone = item(rig, "Gap", "DeadZone", {50, 50, 0}, true, &col);
    rig.player->onTriggerEnter(contactWith(zone, col));
    EXPECT_TRUE(MyPlayer::isDead);
    EXPECT_EQ(MyPlayer::Direction, 0);
    // With its collider off, the zone cannot report the hero a second time and ask for another
    // game over.
    EXPECT_FALSE(col->enabled());
    EXPECT_TRUE(GameManager::InGameOver);  // the game-over screen was asked for
    EXPECT_FALSE(rig.body->simulated());
    // The dead hero's body and collider are both off, so the physics neither moves him nor finds
    // new contacts for him.
    EXPECT_FALSE(rig.collider->enabled());
    MyPlayer::isDead = false;
}

TEST(HeroContacts, GatesBuildTheNextChunkOnce) {
    GameRig rig;
    rig.startRun();
    eng::Collider2D* col = nullptr;
    eng::SceneObject* gate = item(rig, "Gate", "Pass", {50, 50, 0}, true, &col);
    rig.player->onTriggerEnter(contactWith(gate, col));
    EXPECT_EQ(rig.map->generated, 1);
    // The gate switches its own collider off, so flying back through it cannot build a second
    // chunk.
    EXPECT_FALSE(col->enabled());
}

TEST(HeroContacts, DeadlySolidsKillAndCratesBlowUp) {
    for (const char* tag : {"Obstacle", "TNT", "Fance"}) {
        GameRig rig;
        rig.startRun();
        eng::Collider2D* col = nullptr;
        eng::SceneObject* thing = item(rig, "Thing", tag, {50, 50, 0}, false, &col);
        eng::Ref<eng::SceneObject> ref(thing);
        rig.player->onCollisionEnter(contactWith(thing, col));
        rig.frames(1);
        SCOPED_TRACE(tag);
        EXPECT_TRUE(MyPlayer::isDead);
        // Only the TNT crate is removed by the hit; the other two kinds stay in the scene.
        EXPECT_EQ(bool(ref), std::string(tag) != "TNT");
        // Cleared inside the loop, so the next tag cannot pass the check on a death left over from
        // this one.
        MyPlayer::isDead = false;
    }
}

}  // namespace
