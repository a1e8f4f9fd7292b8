// Scene objects, behaviours, routines, delayed calls and messages.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/type_registry.h"

using namespace eng;

namespace {

// Drives an Engine in steps of 1/60 s and checks when callbacks, routines, delayed calls, messages
// and removals take effect. Probe counts its frames, ticks and calls and writes its other
// callbacks to the vector gLog points to, which is the fixture's own log while a test runs. Time
// moves only through frames(n), so a test can compare counters and log entries before and after a
// known number of frames. The easing and random tests at the end need no engine.
constexpr float kFrame = 1.0f / 60.0f;

std::vector<std::string>* gLog = nullptr;
void note(const std::string& s) {
    if (gLog) gLog->push_back(s);
}

class Probe : public Behaviour {
public:
    static void describe(TypeBuilder<Probe>& t) {
        t.field("label", &Probe::label);
        t.field("speed", &Probe::speed);
        // Operations are reached by these strings, from send() as well as invoke(). The four
        // differ in shape: no argument, an int, a Vec3, and one that returns a Routine to be
        // started.
        t.op("Ping", &Probe::Ping);
        t.op("Count", &Probe::Count);
        t.op("Move", &Probe::Move);
        t.op("Blink", &Probe::Blink);
    }
    void onFirstFrame() override { note(label + ":first"); }
    void onFrame() override { ++frames; }
    void onPhysicsTick() override { ++ticks; }
    void onEnable() override { note(label + ":enable"); }
    void onDisable() override { note(label + ":disable"); }
    void onRemoved() override { note(label + ":removed"); }
    void Ping() { ++pings; }
    void Count(int n) { counted += n; }
    void Move(Vec3 p) { moved = p; }
    // Reads label through this after each wait, so it must not be resumed once its Probe is gone.
    // The log entries mark how far it got: before the wait, after 0.5 s of game time, and one
    // frame later.
    Routine Blink() {
        note(label + ":blink0");
        co_await Wait(0.5f);
        note(label + ":blink1");
        co_await NextFrame();
        note(label + ":blink2");
    }
    std::string label = "p";
    float speed = 0;
    int frames = 0, ticks = 0, pings = 0, counted = 0;
    Vec3 moved{};
};
ROOFHOP_COMPONENT(Probe);

struct CoreTest : ::testing::Test {
    std::vector<std::string> log;
    Engine engine;
    void SetUp() override { gLog = &log; }
    // The engine is a member and is destroyed after this, so callbacks it makes then find a null
    // gLog and write nothing. The log is declared before the engine and therefore also outlives
    // it.
    void TearDown() override { gLog = nullptr; }
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine.frame(kFrame);
    }
    Probe* probe(const std::string& name, SceneObject* parent = nullptr) {
        SceneObject* o = engine.create(name, parent);
        auto* p = o->add<Probe>();
        // Set after add(), so anything logged during the add itself would carry the default label
        // "p".
        p->label = name;
        return p;
    }
    bool logged(const std::string& s) const {
        return std::find(log.begin(), log.end(), s) != log.end();
    }
};

TEST_F(CoreTest, FirstFrameRunsBeforeTicksAndOnlyOnce) {
    Probe* p = probe("a");
    EXPECT_FALSE(logged("a:first"));
    frames(3);
    EXPECT_EQ(std::count(log.begin(), log.end(), "a:first"), 1);
    EXPECT_EQ(p->frames, 3);
    // 3 frames of 1/60 s hold two fixed steps of 0.02 s.
    EXPECT_EQ(p->ticks, 2);
}

TEST_F(CoreTest, RoutineRunsToFirstWaitAtStartThenOnGameTime) {
    Probe* p = probe("a");
    frames(1);
    p->startRoutine(p->Blink());
    EXPECT_TRUE(logged("a:blink0"));
    EXPECT_FALSE(logged("a:blink1"));
    frames(29);  // 29 frames < 0.5 s
    EXPECT_FALSE(logged("a:blink1"));
    frames(1);   // 30 frames = 0.5 s
    EXPECT_TRUE(logged("a:blink1"));
    EXPECT_FALSE(logged("a:blink2"));
    frames(1);
    EXPECT_TRUE(logged("a:blink2"));
}

TEST_F(CoreTest, TimeScaleZeroFreezesWaitsButNotFrameWaitsOrFrameTicks) {
    Probe* p = probe("a");
    frames(1);
    int nextFrames = 0;
    struct Counter {
        // This routine has no end, and n refers to a local of the test. No frame may run after the
        // test body returns, or it would write to a dead variable.
        static Routine count(int& n) {
            for (;;) {
                co_await NextFrame();
                ++n;
            }
        }
    };
    p->startRoutine(p->Blink());
    p->startRoutine(Counter::count(nextFrames));
    p->invokeRepeating("Ping", 0.1f, 0.1f);
    engine.clock().setTimeScale(0);
    const int framesBefore = p->frames, ticksBefore = p->ticks;
    frames(120);
    EXPECT_FALSE(logged("a:blink1"));
    EXPECT_EQ(p->pings, 0);
    EXPECT_EQ(p->ticks, ticksBefore);          // no fixed steps
    EXPECT_EQ(p->frames, framesBefore + 120);  // frame ticks go on
    EXPECT_EQ(nextFrames, 120);
    engine.clock().setTimeScale(1);
    frames(30);
    EXPECT_TRUE(logged("a:blink1"));
    // The 120 frozen frames bring no call nearer. The 30 frames after them make 0.5 s, which holds
    // the five calls.
    EXPECT_EQ(p->pings, 5);  // 0.1, 0.2, ... 0.5 s
}

TEST_F(CoreTest, DelayedAndRepeatingCallsByName) {
    Probe* p = probe("a");
    frames(1);
    p->invoke("Ping", 0.25f);
    frames(14);
    EXPECT_EQ(p->pings, 0);
    frames(1);
    EXPECT_EQ(p->pings, 1);
    frames(60);
    EXPECT_EQ(p->pings, 1);
    p->invokeRepeating("Ping", 0.5f, 0.5f);
    EXPECT_TRUE(p->isInvoking("Ping"));
    frames(60);
    // One call from the single invoke, then two from the 60 frames, which make 1 s: at 0.5 s and
    // at 1.0 s.
    EXPECT_EQ(p->pings, 3);
    p->cancelInvoke("Ping");
    frames(60);
    EXPECT_EQ(p->pings, 3);
    EXPECT_FALSE(p->isInvoking("Ping"));
}

TEST_F(CoreTest, MessagesReachOperationsByNameAndOthersIgnoreThem) {
    Probe* p = probe("a");
    SceneObject* bare = engine.create("bare");
    p->object()->send("Ping");
    p->object()->send("Count", 7);
    p->object()->send("Move", Vec3{1, 2, 3});
    p->object()->send("NoSuchOperation", 3);
    bare->send("Ping");
    EXPECT_EQ(p->pings, 1);
    EXPECT_EQ(p->counted, 7);
    EXPECT_EQ(p->moved, (Vec3{1, 2, 3}));
    // An integer operation without an argument gets 0; a routine operation starts.
    p->object()->send("Count");
    EXPECT_EQ(p->counted, 7);
    p->object()->send("Blink");
    EXPECT_TRUE(logged("a:blink0"));
    EXPECT_EQ(engine.messageCounts().at("a").at("Ping"), 1);
    // Messages are counted by object name and then by operation, even when the object has no
    // behaviour to take them, as here.
    EXPECT_EQ(engine.messageCounts().at("bare").at("Ping"), 1);
}

TEST_F(CoreTest, RemovalWaitsForTheEndOfTheFrameAndTakesChildren) {
    Probe* parent = probe("parent");
    Probe* child = probe("child", parent->object());
    Ref<Probe> childRef(child);
    frames(1);
    parent->startRoutine(parent->Blink());
    engine.destroy(parent->object());
    // Still there until the frame ends.
    EXPECT_TRUE(childRef);
    EXPECT_FALSE(logged("child:removed"));
    frames(1);
    // After this frame the parent and child pointers are dangling, so the checks below use only
    // the weak reference, the log and the engine.
    EXPECT_FALSE(childRef);
    EXPECT_TRUE(logged("child:removed"));
    EXPECT_TRUE(logged("parent:removed"));
    // Children go first.
    auto at = [&](const std::string& s) { return std::find(log.begin(), log.end(), s); };
    EXPECT_LT(at("child:removed"), at("parent:removed"));
    // The routine died with its host.
    frames(60);
    EXPECT_FALSE(logged("parent:blink1"));
    EXPECT_EQ(engine.objectCount(), 0u);
}

TEST_F(CoreTest, DeactivationDisablesTheSubtreeAndStopsItsRoutines) {
    Probe* parent = probe("parent");
    Probe* child = probe("child", parent->object());
    frames(1);
    child->startRoutine(child->Blink());
    parent->object()->setActive(false);
    EXPECT_TRUE(logged("child:disable"));
    EXPECT_FALSE(child->isLive());
    EXPECT_EQ(engine.findByName("child"), nullptr);
    // Deactivation keeps the objects, so child can still be read. It was stopped through its
    // parent alone; its own active flag was not touched.
    const int before = child->frames;
    frames(60);
    EXPECT_EQ(child->frames, before);
    EXPECT_FALSE(logged("child:blink1"));
    parent->object()->setActive(true);
    EXPECT_TRUE(child->isLive());
    frames(1);
    EXPECT_EQ(child->frames, before + 1);
}

TEST_F(CoreTest, FindByTagAndNameSeeActiveObjectsOnly) {
    SceneObject* a = engine.create("A");
    a->setTag("Player");
    SceneObject* b = engine.create("B");
    b->setTag("Player");
    EXPECT_EQ(engine.findByTag("Player"), a);
    EXPECT_EQ(engine.findAllByTag("Player").size(), 2u);
    a->setActive(false);
    EXPECT_EQ(engine.findByTag("Player"), b);
    EXPECT_EQ(engine.findByName("A"), nullptr);
}

TEST_F(CoreTest, TransformsComposeThroughParents) {
    SceneObject* p = engine.create("p");
    SceneObject* c = engine.create("c", p);
    p->transform().setLocalPosition({10, 0, 0});
    p->transform().setLocalScale({2, 2, 1});
    c->transform().setLocalPosition({1, 1, 0});
    // The parent's scale applies before its position: 10 + 2 * 1 = 12 in x and 0 + 2 * 1 = 2 in y.
    EXPECT_NEAR(c->transform().position().x, 12, 1e-5);
    EXPECT_NEAR(c->transform().position().y, 2, 1e-5);
    // Half a turn about y mirrors x.
    p->transform().setLocalEuler({0, 180, 0});
    EXPECT_NEAR(c->transform().position().x, 8, 1e-4);
    c->transform().setPosition({0, 0, 0});
    EXPECT_NEAR(c->transform().position().x, 0, 1e-4);
    // World x 0 lies 10 to the left of the parent; dividing by the scale of 2 gives -5, and
    // undoing the half turn flips it to 5.
    EXPECT_NEAR(c->transform().localPosition().x, 5, 1e-4);
    // Detaching keeps the world position.
    p->detachChildren();
    EXPECT_EQ(c->parent(), nullptr);
    EXPECT_NEAR(c->transform().position().x, 0, 1e-4);
}

TEST_F(CoreTest, WeakReferencesGoNullWithTheirObject) {
    SceneObject* o = engine.create("o");
    Ref<SceneObject> r(o);
    EXPECT_EQ(r.get(), o);
    engine.destroy(o);
    // Removal happens at the end of a frame, so the reference would still be set without this.
    frames(1);
    EXPECT_EQ(r.get(), nullptr);
}

TEST(EasingTest, EasedStepClampsItsFraction) {
    struct Case {
        // Fractions below 0 count as 0 and those above 1 as 1, so -1 gives 0 and 2 gives 10. The
        // last case runs downwards: 4 + (2 - 4) * 0.25 = 3.5.
        float a, b, t, want;
    } cases[] = {{0, 10, 0.5f, 5}, {0, 10, -1, 0}, {0, 10, 2, 10}, {4, 2, 0.25f, 3.5f}};
    for (auto c : cases) EXPECT_FLOAT_EQ(easedStep(c.a, c.b, c.t), c.want);
}

TEST(EasingTest, DampedFollowConvergesWithoutOvershoot) {
    Vec3 pos{0, 0, 0}, vel{};
    const Vec3 target{10, -4, 0};
    float lastDist = 1e9f;
    for (int i = 0; i < 200; ++i) {
        // vel is carried from one call to the next, so each follower needs its own, starting at
        // zero. The 200 steps of 0.02 s make 4 s, over thirteen times the smoothing time of 0.3 s.
        pos = dampedFollow(pos, target, vel, 0.3f, INFINITY, 0.02f);
        const float d = (target - pos).length();
        EXPECT_LE(d, lastDist + 1e-5f);
        lastDist = d;
        EXPECT_LE(pos.x, 10.0f + 1e-5f);
    }
    EXPECT_NEAR(pos.x, 10, 1e-3);
    EXPECT_NEAR(pos.y, -4, 1e-3);
    // A tiny smoothing time (0.2 x 0.02 s) follows almost rigidly: 1 - 11/294 of the gap in
    // one step, and the rest within a few steps.
    Vec3 p2{0, 0, 0}, v2{};
    p2 = dampedFollow(p2, {1, 0, 0}, v2, 0.2f * 0.02f, INFINITY, 0.02f);
    EXPECT_NEAR(p2.x, 1.0f - 11.0f / 294.0f, 1e-4);
    for (int i = 0; i < 5; ++i) p2 = dampedFollow(p2, {1, 0, 0}, v2, 0.004f, INFINITY, 0.02f);
    EXPECT_NEAR(p2.x, 1, 1e-3);
}

TEST(RandomTest, RangesFollowTheirConventions) {
    Random r(42);
    bool sawLow = false, sawHigh = false;
    for (int i = 0; i < 2000; ++i) {
        // The upper bound is left out for integers, so the results are 0, 1 and 2, and the test
        // waits to see both ends. For floats the checks allow both bounds.
        const int v = r.rangeInt(0, 3);
        EXPECT_GE(v, 0);
        EXPECT_LT(v, 3);
        sawLow |= v == 0;
        sawHigh |= v == 2;
        const float f = r.rangeFloat(-1, 1);
        EXPECT_GE(f, -1);
        EXPECT_LE(f, 1);
    }
    EXPECT_TRUE(sawLow && sawHigh);
    EXPECT_EQ(r.rangeInt(5, 5), 5);
    EXPECT_EQ(r.rangeInt(0, 0), 0);  // an empty list gives index 0
    // Two generators with the same seed must give the same sequence, draw for draw.
    Random a(7), b(7);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(a.rangeInt(0, 1000), b.rangeInt(0, 1000));
}

}  // namespace
