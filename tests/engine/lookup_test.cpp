// Finding objects by name and tag, and components by type, as the scene changes under the
// lookups: objects made, renamed, retagged, deactivated and removed, components attached
// after a lookup has already been answered.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/type_registry.h"

using namespace eng;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

class Counter : public Behaviour {
public:
    static void describe(TypeBuilder<Counter>&) {}
    void onFrame() override { ++frames; }
    int frames = 0;
};
ROOFHOP_COMPONENT(Counter);

class Ticker : public TickingComponent {
public:
    static void describe(TypeBuilder<Ticker>&) {}
    void tick(float) override { ++ticks; }
    int ticks = 0;
};
ROOFHOP_COMPONENT(Ticker);

class Marker : public Component {
public:
    static void describe(TypeBuilder<Marker>&) {}
};
ROOFHOP_COMPONENT(Marker);

struct LookupTest : ::testing::Test {
    Engine engine;
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine.frame(kFrame);
    }
};

TEST_F(LookupTest, ComponentsAreFoundByTypeAndBaseBeforeAndAfterTheyAreAttached) {
    SceneObject* o = engine.create("O");
    // Asked before there is one: none; the answer must not stick once one is attached.
    EXPECT_EQ(o->get<Counter>(), nullptr);
    EXPECT_EQ(o->get<Behaviour>(), nullptr);
    Marker* marker = o->add<Marker>();
    EXPECT_EQ(o->get<Marker>(), marker);
    EXPECT_EQ(o->get<Counter>(), nullptr);
    Counter* counter = o->add<Counter>();
    EXPECT_EQ(o->get<Counter>(), counter);
    // By a base class: the first component that is one, in the order they were attached.
    EXPECT_EQ(o->get<Behaviour>(), counter);
    EXPECT_EQ(o->get<Component>(), marker);
    const SceneObject* constO = o;
    EXPECT_EQ(constO->get<const Counter>(), counter);
    Counter* second = o->add<Counter>();
    EXPECT_EQ(o->get<Counter>(), counter);  // still the first
    EXPECT_EQ(o->getAll<Counter>(), (std::vector<Counter*>{counter, second}));
    // Another object's lookups are its own.
    SceneObject* p = engine.create("P", o);
    EXPECT_EQ(p->get<Counter>(), nullptr);
    EXPECT_EQ(o->getInChildren<Counter>(), counter);
    Ticker* ticker = p->add<Ticker>();
    EXPECT_EQ(o->getInChildren<Ticker>(), ticker);
}

TEST_F(LookupTest, NamesAndTagsFollowTheObjectsInCreationOrder) {
    SceneObject* a = engine.create("Panel");
    SceneObject* b = engine.create("Panel");
    SceneObject* c = engine.create("Other");
    c->setTag("Hud");
    EXPECT_EQ(engine.findByName("Panel"), a);
    EXPECT_EQ(engine.findByTag("Hud"), c);
    EXPECT_EQ(engine.findByName("Nothing"), nullptr);

    // A renamed object answers to its new name only, at its place in creation order.
    c->setName("Panel");
    EXPECT_EQ(engine.findByName("Other"), nullptr);
    a->setActive(false);
    EXPECT_EQ(engine.findByName("Panel"), b);
    b->setName("Gone");
    EXPECT_EQ(engine.findByName("Panel"), c);
    b->setName("Panel");  // back again: b was made before c, so it comes first
    EXPECT_EQ(engine.findByName("Panel"), b);
    a->setActive(true);
    EXPECT_EQ(engine.findByName("Panel"), a);

    // Tags the same way, findAllByTag in creation order and active objects only.
    a->setTag("Hud");
    b->setTag("Hud");
    EXPECT_EQ(engine.findAllByTag("Hud"), (std::vector<SceneObject*>{a, b, c}));
    c->setTag("Untagged");
    b->setActive(false);
    EXPECT_EQ(engine.findAllByTag("Hud"), (std::vector<SceneObject*>{a}));
    EXPECT_EQ(engine.findByTag("Hud"), a);

    // A child of an inactive parent is not found; removal takes effect at the frame's end.
    SceneObject* kid = engine.create("Kid", b);
    EXPECT_EQ(engine.findByName("Kid"), nullptr);
    b->setActive(true);
    EXPECT_EQ(engine.findByName("Kid"), kid);
    engine.destroy(a);
    frames(1);
    EXPECT_EQ(engine.findByName("Panel"), b);
    EXPECT_EQ(engine.findAllByTag("Hud"), (std::vector<SceneObject*>{b}));
    // Made again after the old one went: found under the same name.
    SceneObject* again = engine.create("Kid");
    engine.destroy(kid);
    frames(1);
    EXPECT_EQ(engine.findByName("Kid"), again);
}

TEST_F(LookupTest, TheNewestRootOfANameIsWhatAPathFromTheRootNames) {
    SceneObject* old = engine.create("Menus");
    SceneObject* newer = engine.create("Menus");
    SceneObject* holder = engine.create("Holder");
    SceneObject* child = engine.create("Menus", holder);  // not a root
    EXPECT_EQ(engine.newestRootNamed("Menus"), newer);
    newer->setActive(false);  // inactive roots still count: paths resolve while files load
    EXPECT_EQ(engine.newestRootNamed("Menus"), newer);
    engine.destroy(newer);  // being removed: passed over at once
    EXPECT_EQ(engine.newestRootNamed("Menus"), old);
    child->setParent(nullptr);  // a root now, and the newest of that name
    EXPECT_EQ(engine.newestRootNamed("Menus"), child);
    frames(1);
    EXPECT_EQ(engine.newestRootNamed("Menus"), child);
    EXPECT_EQ(engine.newestRootNamed("Nothing"), nullptr);
}

TEST_F(LookupTest, ManyRemovedAtOnceLeaveTheSurvivorsFindable) {
    // Enough objects go in one frame for the index to be swept whole.
    std::vector<SceneObject*> keep;
    for (int i = 0; i < 40; ++i) {
        SceneObject* o = engine.create("Item" + std::to_string(i % 5));
        o->setTag(i % 2 ? "Odd" : "Even");
        if (i % 10 == 9)
            keep.push_back(o);
        else
            engine.destroy(o);
    }
    frames(1);
    EXPECT_EQ(engine.objectCount(), keep.size());
    EXPECT_EQ(engine.findByName("Item4"), keep[0]);
    EXPECT_EQ(engine.findAllByTag("Odd"), keep);
    EXPECT_TRUE(engine.findAllByTag("Even").empty());
    EXPECT_EQ(engine.findByName("Item0"), nullptr);
}

TEST_F(LookupTest, BehavioursAndTickersRunOnlyWhileLiveThroughManyToggles) {
    // Switched on and off within frames and across them, in a different order each time:
    // each live one runs exactly once a frame and a switched-off one not at all.
    std::vector<Counter*> counters;
    std::vector<Ticker*> tickers;
    for (int i = 0; i < 6; ++i) {
        SceneObject* o = engine.create("O" + std::to_string(i));
        counters.push_back(o->add<Counter>());
        tickers.push_back(o->add<Ticker>());
    }
    frames(1);
    std::vector<int> expectFrames(6, 1), expectTicks(6, 1);
    for (int round = 0; round < 12; ++round) {
        for (int i = 0; i < 6; ++i) {
            SceneObject* o = counters[size_t(i)]->object();
            const bool on = (i + round) % 3 != 0;
            o->setActive(!on);  // a toggle that is undone in the same frame
            o->setActive(on);
            if (i == round % 6) tickers[size_t(i)]->setEnabled(false);
            if (i == (round + 3) % 6) tickers[size_t(i)]->setEnabled(true);
        }
        frames(1);
        for (int i = 0; i < 6; ++i) {
            SceneObject* o = counters[size_t(i)]->object();
            if (o->activeSelf()) ++expectFrames[size_t(i)];
            if (tickers[size_t(i)]->isLive()) ++expectTicks[size_t(i)];
            EXPECT_EQ(counters[size_t(i)]->frames, expectFrames[size_t(i)]) << round << " " << i;
            EXPECT_EQ(tickers[size_t(i)]->ticks, expectTicks[size_t(i)]) << round << " " << i;
        }
        // One is removed and replaced now and then: the others keep running.
        if (round % 4 == 3) {
            engine.destroy(counters[0]->object());
            frames(1);
            for (int i = 1; i < 6; ++i) {
                if (counters[size_t(i)]->object()->activeSelf()) ++expectFrames[size_t(i)];
                if (tickers[size_t(i)]->isLive()) ++expectTicks[size_t(i)];
            }
            SceneObject* o = engine.create("O0");
            counters[0] = o->add<Counter>();
            tickers[0] = o->add<Ticker>();
            frames(1);
            expectFrames[0] = expectTicks[0] = 1;
            for (int i = 1; i < 6; ++i) {
                if (counters[size_t(i)]->object()->activeSelf()) ++expectFrames[size_t(i)];
                if (tickers[size_t(i)]->isLive()) ++expectTicks[size_t(i)];
            }
        }
    }
}

}  // namespace
