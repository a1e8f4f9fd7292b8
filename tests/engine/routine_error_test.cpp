// A routine whose body throws: the exception reaches whoever started or resumed it, the
// routine's frame is freed exactly once, and the engine keeps running its other routines.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/type_registry.h"

using namespace eng;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// Counts how often a local of a routine body is destroyed: once is a clean unwind.
struct Local {
    int* destroyed;
    ~Local() { ++*destroyed; }
};

class Failing : public Behaviour {
public:
    static void describe(TypeBuilder<Failing>& t) { t.op("FailAtOnce", &Failing::FailAtOnce); }
    Routine FailAtOnce() {
        Local l{&destroyed};
        if (throwNow) throw std::runtime_error("templates/items/burger.json is missing");
        co_await NextFrame();
    }
    Routine FailAfter(int frames) {
        Local l{&destroyed};
        for (int i = 0; i < frames; ++i) co_await NextFrame();
        throw std::runtime_error("late failure");
    }
    Routine Count() {
        for (;;) {
            ++counted;
            co_await NextFrame();
        }
    }
    bool throwNow = true;
    int destroyed = 0, counted = 0;
};
ROOFHOP_COMPONENT(Failing);

struct RoutineErrorTest : ::testing::Test {
    Engine engine;
    Failing* host = nullptr;
    void SetUp() override {
        host = engine.create("Host")->add<Failing>();
        engine.frame(kFrame);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine.frame(kFrame);
    }
};

TEST_F(RoutineErrorTest, ThrowBeforeTheFirstWaitReachesTheStarterAndUnwindsOnce) {
    host->startRoutine(host->Count());
    try {
        host->startRoutine(host->FailAtOnce());
        FAIL() << "the exception did not reach the starter";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "templates/items/burger.json is missing");
    }
    EXPECT_EQ(host->destroyed, 1);
    // The engine and the host's other routine carry on.
    const int before = host->counted;
    frames(3);
    EXPECT_EQ(host->counted, before + 3);
    EXPECT_EQ(host->destroyed, 1);
}

TEST_F(RoutineErrorTest, ThrowBeforeTheFirstWaitThroughAMessageReachesTheSender) {
    EXPECT_THROW(host->object()->send("FailAtOnce"), std::runtime_error);
    EXPECT_EQ(host->destroyed, 1);
    host->throwNow = false;  // the same routine without the fault runs normally
    EXPECT_NO_THROW(host->object()->send("FailAtOnce"));
    frames(2);
    EXPECT_EQ(host->destroyed, 2);
}

TEST_F(RoutineErrorTest, ThrowAfterAWaitEndsTheFrameAndOnlyThatRoutine) {
    host->startRoutine(host->Count());
    host->startRoutine(host->FailAfter(2));
    frames(1);
    EXPECT_THROW(engine.frame(kFrame), std::runtime_error);
    EXPECT_EQ(host->destroyed, 1);
    // The failed routine is gone; the counter goes on frame after frame.
    const int before = host->counted;
    frames(4);
    EXPECT_EQ(host->counted, before + 4);
    EXPECT_EQ(host->destroyed, 1);
}

}  // namespace
