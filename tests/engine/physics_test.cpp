// 2D physics: bodies, colliders and triggers, layers, and the contact events behaviours get.
#include "engine/physics/physics.h"

#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/load_context.h"
#include "engine/core/type_registry.h"

using namespace eng;

namespace {

// A frame is about 16.7 ms and a physics step 20 ms, so the two do not pair up: six frames hold
// five steps. The expected values below are therefore worked out in steps.
constexpr float kFrame = 1.0f / 60.0f;
constexpr float kStep = 0.02f;
// A magnitude without sign; the formulas subtract it because y points up.
constexpr float kG = 9.81f;

// Counts the fixed steps from inside the engine, which lets PhysicsTest::steps run until an exact
// number of them has passed.
class StepCounter : public Behaviour {
public:
    void onPhysicsTick() override { ++steps; }
    int steps = 0;
};

// Records every contact event it gets; `react` may act on it (as game handlers do).
class Recorder : public Behaviour {
public:
    // A copy of the contact, to be looked at after the handler has returned. Tag, layer, points
    // and position are the values at the time of the event, while the pointers are good only as
    // long as the objects they name.
    struct Hit {
        bool trigger;
        Collider2D* self;
        Collider2D* other;
        SceneObject* otherObject;
        std::string otherTag;
        int otherLayer;
        std::vector<Vec2> points;
        Vec2 normal;
        Vec3 selfPosition;  // where this object was when the event came
    };
    void onTriggerEnter(const Contact& c) override { record(true, c); }
    void onCollisionEnter(const Contact& c) override { record(false, c); }
    // Each comparison adds 1 or 0, so this counts trigger hits or solid hits alone; hits.size()
    // counts both.
    int count(bool trigger) const {
        int n = 0;
        for (const Hit& h : hits) n += h.trigger == trigger;
        return n;
    }
    std::vector<Hit> hits;
    std::function<void(const Contact&)> react;
    int* tally = nullptr;  // counts hits outside, for objects that may be removed

private:
    // The hit is stored and tallied before react runs, because react may destroy this very object
    // or the other one.
    void record(bool trigger, const Contact& c) {
        hits.push_back({trigger, c.self, c.other, c.otherObject, c.otherTag, c.otherLayer, c.points,
                        c.normal, transform().position()});
        if (tally) ++*tally;
        if (react) react(c);
    }
};

struct PhysicsTest : ::testing::Test {
    Engine e;
    // Created through e, so it has to be declared after it: members are initialised in the order
    // they are declared.
    StepCounter* counter = e.create("StepCounter")->add<StepCounter>();

    // Runs frames of 1/60 s until n more fixed steps have run.
    void steps(int n) {
        // The target is relative to the steps already run, so successive calls add up. A frame in
        // which no step falls due just leads to another frame.
        const int target = counter->steps + n;
        while (counter->steps < target) e.frame(kFrame);
    }
    // An object with a box collider, placed at a world position.
    SceneObject* box(const std::string& name, Vec3 pos, Vec2 size = {1, 1}, bool trigger = false,
                     SceneObject* parent = nullptr) {
        SceneObject* o = e.create(name, parent);
        o->transform().setPosition(pos);
        Collider2D* c = o->add<Collider2D>();
        // Size and trigger flag are set before any step has run, in time for the first build of
        // the shape, so no rebuild is needed.
        c->size_ = size;
        c->trigger_ = trigger;
        return o;
    }
    // Gravity is off unless a test asks for it, so a body otherwise moves only by the velocity it
    // is given.
    static RigidBody2D* body(SceneObject* o, float gravityScale = 0) {
        RigidBody2D* rb = o->add<RigidBody2D>();
        rb->gravityScale_ = gravityScale;
        return rb;
    }
    // Asks Box2D itself, so the static bodies made for colliders without a RigidBody2D are counted
    // too.
    int bodyCount() { return e.physics().world()->GetBodyCount(); }
};

// y after n steps of the semi-implicit Euler integrator, starting at rest.
float fallen(float y0, float gravityScale, int n) {
    // The speed is updated before the position, so step k moves the body by k * g * h * h and n
    // steps add up to n(n+1)/2 of these. With scale 1 and n = 25 that is 9.81 * 0.0004 * 325,
    // about 1.275, so a fall from 10 ends near 8.725.
    return y0 - kG * gravityScale * kStep * kStep * static_cast<float>(n * (n + 1)) / 2.0f;
}

// ---- bodies -----------------------------------------------------------------------------------

TEST_F(PhysicsTest, PhysicsBodyFallsByItsGravityScale) {
    const float scales[] = {0.0f, 1.0f, 2.0f};
    std::vector<RigidBody2D*> bodies;
    for (int i = 0; i < 3; ++i) {
        // Placed 5 apart so that the unit boxes never touch, and at depth 3 so that a lost z would
        // show.
        SceneObject* o = box("Faller" + std::to_string(i), {static_cast<float>(i) * 5, 10, 3});
        bodies.push_back(body(o, scales[i]));
    }
    constexpr int kSteps = 25;
    steps(kSteps);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE("gravity scale " + std::to_string(scales[i]));
        const Vec3 p = bodies[i]->transform().position();
        EXPECT_NEAR(p.y, fallen(10, scales[i], kSteps), 1e-3f);
        EXPECT_NEAR(p.x, static_cast<float>(i) * 5, 1e-5f);
        EXPECT_FLOAT_EQ(p.z, 3);  // depth is the renderer's, physics keeps it
        // Speed grows evenly with the steps: at scale 1, 9.81 * 0.02 * 25 is 4.905 downwards.
        EXPECT_NEAR(bodies[i]->velocity().y, -kG * scales[i] * kStep * kSteps, 1e-3f);
    }
}

TEST_F(PhysicsTest, PhysicsBodyWeighsItsMassAndForceActsForOneStep) {
    // A large box: its area (16) must not be its mass.
    SceneObject* o = box("Heavy", {0, 0}, {4, 4});
    RigidBody2D* rb = body(o, 1);
    rb->mass_ = 3;
    // Builds the body and already gives it some falling speed, which is then set back to zero so
    // that the next readings start from rest.
    steps(1);
    rb->setVelocity({0, 0});

    rb->addForce({0, 1.5f * kG});
    rb->addForce({0, 1.5f * kG});  // accumulates to m * g: gravity cancelled for one step
    steps(1);
    EXPECT_NEAR(rb->velocity().y, 0, 1e-4f);

    steps(1);  // the force is gone
    // One step of plain gravity, about 0.196. Had the forces stayed on, the speed would still be
    // zero.
    EXPECT_NEAR(rb->velocity().y, -kG * kStep, 1e-4f);

    rb->addForce({6 * kG, 0});  // 2 g sideways on 3 kg
    steps(1);
    // 6 g of force on 3 kg is an acceleration of 2 g, and over one 0.02 s step that gives about
    // 0.39. A mass taken from the area would give far less.
    EXPECT_NEAR(rb->velocity().x, 2 * kG * kStep, 1e-4f);
}

TEST_F(PhysicsTest, PhysicsBodyVelocitySetBeforeBuildIsKept) {
    SceneObject* o = box("Spinner", {0, 0});
    RigidBody2D* rb = body(o);
    // Any damping would slow the spin; without it, 90 degrees per second for 0.5 s make the 45
    // degrees expected below.
    rb->angularDamping_ = 0;
    rb->setVelocityX(2);
    rb->setVelocityY(-1);
    rb->setAngularVelocity(90);  // degrees per second
    // Read before any step has run, so the component has to hold the velocity itself until there
    // is a Box2D body. Setting x and y one by one must not lose the other part.
    EXPECT_EQ(rb->velocity(), Vec2(2, -1));
    steps(25);  // 0.5 s
    EXPECT_NEAR(o->transform().position().x, 1.0f, 1e-3f);
    EXPECT_NEAR(o->transform().position().y, -0.5f, 1e-3f);
    EXPECT_NEAR(o->transform().worldAngleZ(), 45.0f, 0.2f);
    EXPECT_NEAR(rb->angularVelocity(), 90.0f, 1e-3f);
}

TEST_F(PhysicsTest, PhysicsBodyKinematicIgnoresGravityAndMovesAtItsVelocity) {
    SceneObject* o = box("Platform", {0, 5});
    RigidBody2D* rb = body(o, 1);
    // The body has gravity scale 1, so staying at y = 5 is due to the kinematic setting and not to
    // missing gravity.
    rb->setKinematic(true);
    steps(10);
    EXPECT_NEAR(o->transform().position().y, 5, 1e-5f);

    rb->setVelocity({1, 0});
    steps(10);
    EXPECT_NEAR(o->transform().position().x, 10 * kStep, 1e-4f);
    EXPECT_NEAR(o->transform().position().y, 5, 1e-5f);

    rb->setKinematic(false);  // back to dynamic: keeps going and falls
    EXPECT_FALSE(rb->isKinematic());
    steps(10);
    EXPECT_NEAR(o->transform().position().x, 20 * kStep, 1e-4f);
    // The fall starts from rest at the switch: ten steps drop it by 0.003924 * 55, about 0.216.
    EXPECT_NEAR(o->transform().position().y, fallen(5, 1, 10), 1e-3f);
}

TEST_F(PhysicsTest, PhysicsBodyNotSimulatedHasNoMotionAndNoContacts) {
    SceneObject* hero = box("Hero", {0, 0});
    RigidBody2D* rb = body(hero, 1);
    auto* heroRec = hero->add<Recorder>();
    box("Zone", {0, 0}, {3, 3}, true);
    // Switched off before the first step, so the overlap with the zone, there from the start, must
    // go unreported until the body is simulated.
    rb->setSimulated(false);
    rb->setVelocity({4, 0});
    steps(10);
    EXPECT_EQ(hero->transform().position(), Vec3(0, 0, 0));
    EXPECT_TRUE(heroRec->hits.empty());

    // The velocity set while it was off is still there: the next step moves the hero to the right,
    // gravity pulls it down, and the waiting overlap is reported.
    rb->setSimulated(true);
    steps(1);
    EXPECT_EQ(heroRec->count(true), 1);
    EXPECT_GT(hero->transform().position().x, 0);
    EXPECT_LT(hero->transform().position().y, 0);
}

TEST_F(PhysicsTest, PhysicsBodyGameCodeMovesArePushedIntoTheWorld) {
    SceneObject* o = box("Teleported", {0, 0});
    RigidBody2D* rb = body(o);
    rb->setVelocity({1, 0});
    steps(5);
    o->transform().setPosition({50, 7, 0});
    o->transform().setWorldAngleZ(30);
    steps(5);
    // The five steps after the move go on from the new place, 50 + 5 * 0.02 = 50.1. If the
    // simulation wrote its old position back, x would end near 0.2.
    EXPECT_NEAR(o->transform().position().x, 50 + 5 * kStep, 1e-4f);
    EXPECT_NEAR(o->transform().position().y, 7, 1e-4f);
    EXPECT_NEAR(o->transform().worldAngleZ(), 30, 1e-3f);
    EXPECT_NEAR(rb->velocity().x, 1, 1e-5f);  // a teleport keeps the motion
}

TEST_F(PhysicsTest, PhysicsBodyRemovalAndSwitchOffReleaseBox2DObjects) {
    SceneObject* hero = box("Hero", {0, 0});
    body(hero);
    box("KillZone", {1, 0}, {1, 1}, true, hero);  // rides on the hero's body
    SceneObject* wall = box("Wall", {10, 0});     // a static body of its own
    steps(1);
    EXPECT_EQ(bodyCount(), 2);
    EXPECT_EQ(hero->transform().position(), Vec3(0, 0, 0));

    // Switching off gives the body up at once, with no step in between, while switching on is
    // checked only after a step has run.
    wall->get<Collider2D>()->setEnabled(false);
    EXPECT_EQ(bodyCount(), 1);
    wall->get<Collider2D>()->setEnabled(true);
    steps(1);
    EXPECT_EQ(bodyCount(), 2);

    e.destroy(hero);
    // The count is read after a frame, which gives the removal time to happen. The zone goes with
    // its parent, so only the wall's body is left.
    e.frame(kFrame);
    EXPECT_EQ(bodyCount(), 1);
    steps(3);  // stepping on without the removed objects is fine
}

// ---- triggers and collisions ---------------------------------------------------------------

TEST_F(PhysicsTest, PhysicsTriggerEnterGoesToBothSidesWithTheOtherTagAndLayer) {
    SceneObject* hero = box("Hero", {0, 0});
    hero->setTag("Player");
    hero->setLayer(11);
    body(hero);
    auto* heroRec = hero->add<Recorder>();
    // Half a unit to the side, so the unit boxes overlap from the first step. It has no
    // RigidBody2D; the hero's dynamic body is enough for the contact.
    SceneObject* burger = box("Burger", {0.5f, 0}, {1, 1}, true);
    burger->setTag("Burgar");
    burger->setLayer(3);
    auto* burgerRec = burger->add<Recorder>();

    steps(1);
    ASSERT_EQ(heroRec->hits.size(), 1u);
    const Recorder::Hit& h = heroRec->hits[0];
    EXPECT_TRUE(h.trigger);
    EXPECT_EQ(h.self, hero->get<Collider2D>());
    EXPECT_EQ(h.other, burger->get<Collider2D>());
    EXPECT_EQ(h.otherObject, burger);
    EXPECT_EQ(h.otherTag, "Burgar");
    EXPECT_EQ(h.otherLayer, 3);
    ASSERT_EQ(burgerRec->hits.size(), 1u);
    // The same contact seen from the other side: self and other are swapped, so each handler finds
    // its own collider in self.
    EXPECT_EQ(burgerRec->hits[0].self, burger->get<Collider2D>());
    EXPECT_EQ(burgerRec->hits[0].otherObject, hero);
    EXPECT_EQ(burgerRec->hits[0].otherTag, "Player");
    EXPECT_EQ(burgerRec->hits[0].otherLayer, 11);

    steps(5);  // still overlapping: an enter is reported once
    EXPECT_EQ(heroRec->hits.size(), 1u);
    EXPECT_EQ(burgerRec->hits.size(), 1u);
}

TEST_F(PhysicsTest, PhysicsTriggerOverlapOfTwoTriggersIsReported) {
    struct Case {
        const char* name;
        BodyType otherBody;
        bool otherHasBody;
    };
    // The first row adds no RigidBody2D at all, so its body type is not used.
    const Case cases[] = {
        {"trigger on a static object", BodyType::Static, false},
        {"trigger on a static body", BodyType::Static, true},
        {"trigger on a kinematic body", BodyType::Kinematic, true},
        {"trigger on a dynamic body", BodyType::Dynamic, true},
    };
    float x = 0;
    std::vector<std::pair<Recorder*, Recorder*>> recs;
    for (const Case& c : cases) {
        SceneObject* zone = box(std::string("KillZone ") + c.name, {x, 0}, {1, 1}, true);
        // Box2D makes contacts only where at least one of the two bodies is dynamic, and in three
        // of the rows the hazard's is not.
        body(zone);  // a dynamic body with only a trigger on it
        SceneObject* hazard = box(std::string("Hazard ") + c.name, {x + 0.5f, 0}, {1, 1}, true);
        if (c.otherHasBody) body(hazard)->type_ = c.otherBody;
        recs.emplace_back(zone->add<Recorder>(), hazard->add<Recorder>());
        // Ten units between the rows keep each pair from touching its neighbours.
        x += 10;
    }
    steps(1);
    for (size_t i = 0; i < recs.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_EQ(recs[i].first->count(true), 1);
        EXPECT_EQ(recs[i].second->count(true), 1);
    }
}

TEST_F(PhysicsTest, PhysicsCollisionEnterHasWorldPointsAndNormalFromSelf) {
    SceneObject* ground = box("Ground", {0, -0.5f}, {20, 1});  // top at y = 0
    ground->setTag("Ground");
    auto* groundRec = ground->add<Recorder>();
    SceneObject* crate = box("Crate", {3, 1.0f});
    body(crate, 1);
    // Without bounce the crate stays down after landing; a rebound could part the two and lead to
    // a second enter, where exactly one is expected.
    crate->get<Collider2D>()->bounciness_ = 0;
    auto* crateRec = crate->add<Recorder>();

    // The crate's bottom starts 0.5 above the ground and needs about 16 steps to fall that far,
    // which leaves plenty for it to come to rest.
    steps(60);
    ASSERT_EQ(crateRec->count(false), 1);
    const Recorder::Hit& h = crateRec->hits[0];
    EXPECT_EQ(h.otherTag, "Ground");
    EXPECT_EQ(h.otherObject, ground);
    ASSERT_FALSE(h.points.empty());
    // The crate is 1 wide around x = 3, so its contact points lie between 2.5 and 3.5, at the
    // height of the ground's top. The margins allow for the solver's small gaps and overlaps.
    for (Vec2 p : h.points) {
        EXPECT_NEAR(p.y, 0, 0.05f);
        EXPECT_GE(p.x, 2.5f - 0.02f);
        EXPECT_LE(p.x, 3.5f + 0.02f);
    }
    EXPECT_NEAR(h.normal.x, 0, 1e-3f);
    EXPECT_NEAR(h.normal.y, -1, 1e-3f);  // from the crate down into the ground
    ASSERT_EQ(groundRec->count(false), 1);
    // Both sides get the same points, but the normal is turned round so that it points away from
    // whoever receives it.
    EXPECT_NEAR(groundRec->hits[0].normal.y, 1, 1e-3f);
    EXPECT_EQ(groundRec->hits[0].points.size(), h.points.size());
    EXPECT_EQ(groundRec->count(true), 0);
    // Solid: it rests on the ground instead of falling through.
    EXPECT_NEAR(crate->transform().position().y, 0.5f, 0.03f);
}

// ---- layers -----------------------------------------------------------------------------------

TEST_F(PhysicsTest, PhysicsLayersIgnoredPairsGetNoEventsAndChangesTakeEffectAtRuntime) {
    e.physics().setLayersCollide(11, 4, false);
    EXPECT_FALSE(e.physics().layersCollide(4, 11));  // symmetric
    EXPECT_TRUE(e.physics().layersCollide(12, 4));

    SceneObject* hero = box("Hero", {0, 0});
    hero->setLayer(11);
    body(hero);
    auto* heroRec = hero->add<Recorder>();
    SceneObject* smoke = box("Smoke", {0, 0}, {2, 2}, true);
    smoke->setLayer(4);
    steps(3);
    EXPECT_TRUE(heroRec->hits.empty());

    // The collider already exists with layer 11, so the new layer has to reach it by the next step
    // without a rebuild asked for here.
    hero->setLayer(12);  // protected layer: not ignored
    steps(1);
    EXPECT_EQ(heroRec->count(true), 1);

    // A pair switched off after its fixtures exist.
    SceneObject* a = box("A", {20, 0});
    a->setLayer(5);
    body(a);
    auto* aRec = a->add<Recorder>();
    SceneObject* b = box("B", {20, 0}, {1, 1}, true);
    b->setLayer(6);
    // Builds the fixtures now, so that the pair is switched off while they exist but before any
    // step could report the overlap.
    a->get<Collider2D>()->rebuild();
    b->get<Collider2D>()->rebuild();
    EXPECT_EQ(bodyCount(), 4);  // built at once, not at the next step
    e.physics().setLayersCollide(6, 5, false);
    steps(2);
    EXPECT_TRUE(aRec->hits.empty());
    // The two have overlapped all along, so allowing the pair must bring an enter without either
    // of them moving.
    e.physics().setLayersCollide(5, 6, true);
    steps(1);
    EXPECT_EQ(aRec->count(true), 1);
}

TEST_F(PhysicsTest, PhysicsLayersMatrixLoadsFromSceneData) {
    PhysicsWorld& w = e.physics();
    // Set only to be undone: loading replaces the whole matrix, so a pair the file does not name
    // collides again.
    w.setLayersCollide(3, 3, false);
    w.loadLayerMatrix(Json::parse(R"({"ignore": [[10, 11], [0, 15]]})"));
    EXPECT_TRUE(w.layersCollide(3, 3));  // reset first
    EXPECT_FALSE(w.layersCollide(11, 10));
    EXPECT_FALSE(w.layersCollide(15, 0));
    EXPECT_TRUE(w.layersCollide(10, 12));

    // Layer 15 is accepted above and 16 refused here. The other rows have a pair with one number,
    // a string for a layer, a value that is no list, and a list where the object belongs.
    const char* bad[] = {
        R"({"ignore": [[1, 16]]})", R"({"ignore": [[1]]})", R"({"ignore": [[1, "2"]]})",
        R"({"ignore": 3})",         R"([[1, 2]])",
    };
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        EXPECT_THROW(w.loadLayerMatrix(Json::parse(text)), ContentError);
    }
}

// ---- colliders --------------------------------------------------------------------------------

TEST_F(PhysicsTest, PhysicsColliderSwitchedOffGetsNoEventsAndReenabledEntersAgain) {
    SceneObject* hero = box("Hero", {0, 0});
    body(hero);
    auto* heroRec = hero->add<Recorder>();
    SceneObject* pass = box("Pass", {0, 0}, {2, 2}, true);
    auto* passRec = pass->add<Recorder>();
    steps(1);
    ASSERT_EQ(heroRec->count(true), 1);

    Collider2D* c = pass->get<Collider2D>();
    // The overlap stays while the collider is off, so any event in the next steps could only come
    // from the collider that should be silent.
    c->setEnabled(false);
    steps(3);
    EXPECT_EQ(heroRec->count(true), 1);
    EXPECT_EQ(passRec->count(true), 1);

    c->setEnabled(true);  // still overlapping: a fresh enter on both sides
    steps(1);
    EXPECT_EQ(heroRec->count(true), 2);
    EXPECT_EQ(passRec->count(true), 2);

    // A solid switched off no longer holds anything up.
    SceneObject* floor = box("Floor", {30, -0.5f}, {4, 1});
    SceneObject* crate = box("Crate", {30, 0.5f});
    body(crate, 1);
    steps(20);
    // Measured instead of taken as 0.5, because the solver may leave the crate slightly above or
    // inside the floor.
    const float resting = crate->transform().position().y;
    EXPECT_NEAR(resting, 0.5f, 0.03f);
    floor->get<Collider2D>()->setEnabled(false);
    // Twenty steps of free fall cover about 0.82, which is safely more than the 0.5 asked for.
    steps(20);
    EXPECT_LT(crate->transform().position().y, resting - 0.5f);
}

TEST_F(PhysicsTest, PhysicsColliderOnAChildRidesOnTheAncestorBody) {
    SceneObject* hero = box("Hero", {0, 0});
    RigidBody2D* rb = body(hero);
    auto* heroRec = hero->add<Recorder>();
    // Zone 1 x 1 scaled by 2 at local x = 1: spans [0, 2] and overlaps the hero itself,
    // which must not count (same body).
    SceneObject* zone = box("KillZone", {1, 0}, {1, 1}, true, hero);
    zone->setTag("KillTrigger");
    zone->transform().setLocalScale({2, 2, 1});
    auto* zoneRec = zone->add<Recorder>();
    // Solid and without a RigidBody2D, so it stands still; only the zone, a trigger, ever reaches
    // it.
    SceneObject* hazard = box("Bird", {10.5f, 0});  // left edge at 10
    hazard->setTag("Obstacle");
    auto* hazardRec = hazard->add<Recorder>();
    EXPECT_EQ(zone->get<Collider2D>()->attachedBody(), nullptr);  // not built yet
    steps(1);
    EXPECT_EQ(zone->get<Collider2D>()->attachedBody(), rb);
    EXPECT_EQ(bodyCount(), 2);  // hero and bird; the zone has no body of its own

    rb->setVelocity({5, 0});
    // 90 steps of 0.02 s at speed 5 make 9 units.
    steps(90);  // hero x = 9: its own box (right edge 9.5) stays short of the bird
    ASSERT_EQ(zoneRec->count(true), 1);
    EXPECT_EQ(zoneRec->hits[0].otherTag, "Obstacle");
    // The zone's right edge (hero x + 2) reached the bird's left edge at hero x = 8.
    EXPECT_NEAR(zoneRec->hits[0].selfPosition.x, 9, 5 * kStep + 0.05f);
    // The zone sits 1 to the right of the hero, so its own x is 9 at the touch. The tolerance
    // above is one step of travel, 0.1, and a little slack.
    ASSERT_EQ(hazardRec->count(true), 1);
    EXPECT_EQ(hazardRec->hits[0].otherObject, zone);
    EXPECT_EQ(hazardRec->hits[0].otherTag, "KillTrigger");
    // The zone's contacts are not the hero's: its behaviours heard nothing.
    EXPECT_TRUE(heroRec->hits.empty());
    // The full distance is covered, so the trigger's contact with a solid box did not slow the
    // hero down.
    EXPECT_NEAR(hero->transform().position().x, 90 * 5 * kStep, 1e-3f);
}

TEST_F(PhysicsTest, PhysicsColliderStaticMovedByTransformIsHitAtItsNewPlace) {
    SceneObject* probe = box("Probe", {0, 0});
    body(probe);
    auto* probeRec = probe->add<Recorder>();
    SceneObject* chunk = e.create("Chunk");
    chunk->transform().setPosition({100, 0, 0});
    // The position is in world space, so under a parent that stands at 100 the gate's local offset
    // is 0, and it ends up wherever the chunk is put.
    SceneObject* gate = box("Gate", {100, 0}, {1, 1}, true, chunk);
    gate->setTag("Pass");
    steps(2);
    EXPECT_TRUE(probeRec->hits.empty());

    chunk->transform().setPosition({0.5f, 0, 0});  // the parent moves, the gate with it
    steps(1);
    ASSERT_EQ(probeRec->count(true), 1);
    EXPECT_EQ(probeRec->hits[0].otherTag, "Pass");
    // The probe's body and the gate's; the chunk has no collider and so no body.
    EXPECT_EQ(bodyCount(), 2);  // moved, not rebuilt
}

TEST_F(PhysicsTest, PhysicsColliderScaleChangeRebuildsTheShape) {
    struct Case {
        const char* name;
        ShapeKind shape;
        bool onHeroBody;  // a child zone of the moving body, or a static object of its own
    };
    const Case cases[] = {
        {"static box", ShapeKind::Box, false},
        {"static circle", ShapeKind::Circle, false},
        {"box on a body", ShapeKind::Box, true},
        {"circle on a body", ShapeKind::Circle, true},
    };
    float y = 0;
    struct Row {
        SceneObject* grown;
        Recorder* rec;
    };
    std::vector<Row> rows;
    for (const Case& c : cases) {
        // Spans x from 2.5 to 3.5, out of reach of the unit shape at x = 0 until that one is
        // scaled by 6 and its half width becomes 3.
        SceneObject* target = box(std::string("Target ") + c.name, {3, y}, {1, 1}, true);
        auto* rec = target->add<Recorder>();
        SceneObject* parent = nullptr;
        if (c.onHeroBody) {
            // Near enough for the grown zone to cover part of it, but they share one body, so no
            // contact comes of that. The target's recorder is the one that is checked.
            parent = box(std::string("Hero ") + c.name, {-3, y});
            body(parent);
        }
        SceneObject* grown = box(std::string("Magnet ") + c.name, {0, y}, {1, 1}, true, parent);
        grown->get<Collider2D>()->shape_ = c.shape;
        if (!c.onHeroBody) body(target);  // someone must be dynamic for a contact
        rows.push_back({grown, rec});
        // The grown shapes reach 3 up and down, so rows 20 apart stay separate.
        y += 20;
    }
    steps(2);
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        // Nothing touches before the growth, so the single enter checked afterwards can come only
        // from the new scale.
        EXPECT_TRUE(rows[i].rec->hits.empty());
        rows[i].grown->transform().setLocalScale({6, 6, 1});  // reaches x = 3 now
    }
    steps(1);
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_EQ(rows[i].rec->count(true), 1);
    }
}

TEST_F(PhysicsTest, PhysicsColliderMirroredPolygonKeepsOffsetAndShape) {
    // A triangle right of its object; mirrored by a negative x scale it lies on the left.
    SceneObject* ramp = e.create("Ramp");
    // The negative x also turns the order of the corners from counter-clockwise to clockwise,
    // which the built shape has to cope with.
    ramp->transform().setLocalScale({-1, 2, 1});
    Collider2D* c = ramp->add<Collider2D>();
    c->shape_ = ShapeKind::Polygon;
    c->points_ = {{0, 0}, {2, 0}, {0, 1}};
    // The offset is added before the scale. Corner (2, 0) becomes (3, 0) and then (-3, 0); corner
    // (0, 1) becomes (1, 1) and then (-1, 2).
    c->offset_ = {1, 0};
    c->trigger_ = true;
    // World triangle: (-1, 0), (-3, 0), (-1, 2).
    struct Probe {
        Vec3 at;
        bool inside;
    };
    // The slanted edge is y = x + 3. At x = -2.5 it is 0.5 high, so y = 1.5 is outside; at x =
    // -1.2 it is 1.8 high, so y = 1.6 is inside. The probe at x = 1.5 would be hit if the
    // mirroring were lost.
    const Probe probes[] = {{{-1.5f, 0.5f}, true},
                            {{-2.8f, 0.05f}, true},
                            {{1.5f, 0.5f}, false},
                            {{-2.5f, 1.5f}, false},
                            {{-1.2f, 1.6f}, true}};
    std::vector<Recorder*> recs;
    for (const Probe& p : probes) {
        SceneObject* o = e.create("Probe");
        o->transform().setPosition(p.at);
        Collider2D* pc = o->add<Collider2D>();
        pc->shape_ = ShapeKind::Circle;
        // Small enough to act almost as a point: the probe nearest to the slanted edge is still
        // about 0.1 away from it.
        pc->radius_ = 0.03f;
        body(o);
        recs.push_back(o->add<Recorder>());
    }
    steps(1);
    for (size_t i = 0; i < recs.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(recs[i]->count(true), probes[i].inside ? 1 : 0);
    }
}

// ---- content ----------------------------------------------------------------------------------

TEST_F(PhysicsTest, PhysicsContentFieldsLoadByNameAndRejectBadValues) {
    LoadContext ctx(e, "test.json");
    const TypeInfo* bodyType = TypeRegistry::instance().find("RigidBody2D");
    const TypeInfo* colliderType = TypeRegistry::instance().find("Collider2D");
    ASSERT_NE(bodyType, nullptr);
    ASSERT_NE(colliderType, nullptr);
    // Goes through the registered loader of the field. A name that is not registered makes at()
    // throw std::out_of_range, which the ContentError checks below would not accept.
    auto load = [&](const TypeInfo* t, Component& c, const std::string& field, const char* json) {
        t->fields.at(field).load(c, Json::parse(json), ctx);
    };

    auto bodyComp = bodyType->make();
    // Casting to a reference throws if the registry made some other type, so the loads below
    // cannot run on the wrong component.
    auto& rb = dynamic_cast<RigidBody2D&>(*bodyComp);
    load(bodyType, rb, "bodyType", R"("kinematic")");
    EXPECT_EQ(rb.bodyType(), BodyType::Kinematic);
    load(bodyType, rb, "bodyType", R"("static")");
    EXPECT_EQ(rb.bodyType(), BodyType::Static);
    load(bodyType, rb, "mass", "2.5");
    load(bodyType, rb, "fixedRotation", "true");
    EXPECT_FLOAT_EQ(rb.mass(), 2.5f);
    EXPECT_TRUE(rb.fixedRotation_);

    auto colliderComp = colliderType->make();
    auto& c = dynamic_cast<Collider2D&>(*colliderComp);
    load(colliderType, c, "shape", R"("polygon")");
    load(colliderType, c, "points", "[[0, 0], [1, 0], [0, 1]]");
    load(colliderType, c, "offset", "[0.5, -1]");
    load(colliderType, c, "trigger", "true");
    EXPECT_EQ(c.shape_, ShapeKind::Polygon);
    ASSERT_EQ(c.points_.size(), 3u);
    EXPECT_EQ(c.points_[2], Vec2(0, 1));
    EXPECT_EQ(c.offset_, Vec2(0.5f, -1));
    EXPECT_TRUE(c.isTrigger());

    struct Bad {
        const TypeInfo* type;
        Component* target;
        const char* field;
        const char* json;
    };
    // Each row breaks one rule: an unknown name or a bare number for an enum, text for a number,
    // two points for a polygon, or one number for a two-part size.
    const Bad bad[] = {
        {bodyType, &rb, "bodyType", R"("floating")"},
        {bodyType, &rb, "bodyType", "1"},
        {bodyType, &rb, "mass", R"("heavy")"},
        {colliderType, &c, "shape", R"("triangle")"},
        {colliderType, &c, "points", "[[0, 0], [1, 0]]"},
        {colliderType, &c, "size", "[1]"},
    };
    for (const Bad& b : bad) {
        SCOPED_TRACE(std::string(b.field) + " = " + b.json);
        EXPECT_THROW(load(b.type, *b.target, b.field, b.json), ContentError);
    }
}

// ---- delivery ---------------------------------------------------------------------------------

TEST_F(PhysicsTest, PhysicsDeliveryRemovalOrSwitchOffInAHandlerIsSafe) {
    enum class Reaction { DestroyOther, SwitchOtherOff, DestroySelf };
    const std::pair<const char*, Reaction> cases[] = {
        {"destroy the other object", Reaction::DestroyOther},
        {"switch the other collider off", Reaction::SwitchOtherOff},
        {"destroy its own object", Reaction::DestroySelf},
    };
    // Kept outside the recorders because some of these are destroyed along with their objects
    // before the counts are checked.
    int tallies[3] = {0, 0, 0};
    float x = 0;
    for (int i = 0; i < 3; ++i) {
        const Reaction reaction = cases[i].second;
        SceneObject* a = box(std::string("A ") + cases[i].first, {x, 0});
        body(a);
        SceneObject* b = box(std::string("B ") + cases[i].first, {x, 0}, {1, 1}, true);
        // Whichever side hears first reacts; the other side must then hear nothing.
        for (Recorder* r : {a->add<Recorder>(), b->add<Recorder>()}) {
            r->tally = &tallies[i];
            // The recorder and the reaction are captured by value, since both loop variables are
            // gone by the time an event arrives.
            r->react = [this, r, reaction](const Contact& c) {
                switch (reaction) {
                    case Reaction::DestroyOther:
                        e.destroy(c.otherObject);
                        break;
                    case Reaction::SwitchOtherOff:
                        c.other->setEnabled(false);
                        break;
                    case Reaction::DestroySelf:
                        e.destroy(r->object());
                        break;
                }
            };
        }
        x += 10;
    }
    steps(1);
    steps(5);  // the removals have happened; the survivors step on alone
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(cases[i].first);
        // One hit per pair in total, whichever side was told first: the reaction to the first
        // event has to stop the second one, even though both belong to the same contact.
        EXPECT_EQ(tallies[i], 1);
    }
    // One object of each destroyed pair is gone, with its Box2D bodies.
    int names = 0;
    // The test's own objects have a space as second character, as in "A destroy", which leaves the
    // fixture's StepCounter out. Six were made and two destroyed, so four remain.
    e.forEachObject([&](SceneObject& o) { names += o.name().size() > 2 && o.name()[1] == ' '; });
    EXPECT_EQ(names, 4);
    // The two destroyed pairs leave one body each. In the third pair the number depends on who
    // heard first: without a RigidBody2D a switched off collider loses its static body, while an
    // object that has one may keep it.
    EXPECT_GE(bodyCount(), 3);
    EXPECT_LE(bodyCount(), 4);
}

}  // namespace
