/*
 * Checks how jobs put off between frames are run and how their results are fetched. startQueued
 * puts a job in one queue shared by the whole program and returns a handle; runQueued works
 * through the queue within a budget, while get on a handle runs a job still waiting. Since the
 * tests share that queue, each one that fills it also empties it.
 */
#include "engine/core/off_frame.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

using eng::offframe::runQueued;
using eng::offframe::startQueued;

// Runs whatever is left when a test ends, also after an early return, so that no job reaches the
// next test.
struct DrainQueue {
    ~DrainQueue() { runQueued(1e9); }
};

TEST(OffFrame, QueuedJobsRunBetweenFramesOldestFirst) {
    DrainQueue drain;
    std::vector<int> order;
    auto a = startQueued([&] { order.push_back(1); return 10; });
    auto b = startQueued([&] { order.push_back(2); return std::string("two"); });
    EXPECT_TRUE(order.empty());  // nothing runs until the front end runs the queue
    EXPECT_EQ(eng::offframe::queued(), 2u);
    // A spent budget still runs one job: a queue never starves.
    EXPECT_EQ(runQueued(0.0), 1u);
    EXPECT_EQ(order, (std::vector<int>{1}));
    EXPECT_EQ(runQueued(1e9), 0u);
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    EXPECT_EQ(a.get(), 10);
    EXPECT_EQ(b.get(), "two");
}

TEST(OffFrame, AResultAskedForFirstIsMadeOnTheSpotAndOnlyOnce) {
    DrainQueue drain;
    int runs = 0;
    auto early = startQueued([&] { return ++runs; });
    auto later = startQueued([&] { return 100 + ++runs; });
    // The counter shows the order: later runs first and gives 100 + 1, then early gives 2.
    EXPECT_EQ(later.get(), 101);  // made now, ahead of the queue
    EXPECT_EQ(runs, 1);
    runQueued(1e9);               // the queue skips it and makes the other one
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(early.get(), 2);
    EXPECT_EQ(eng::offframe::queued(), 0u);
}

TEST(OffFrame, JobsForAPictureOnScreenGoFirst) {
    DrainQueue drain;
    std::vector<std::string> order;
    using eng::offframe::Priority;
    auto file = startQueued([&] { order.push_back("file"); return 0; });
    auto art1 = startQueued([&] { order.push_back("art1"); return 0; }, Priority::Picture);
    auto sound = startQueued([&] { order.push_back("sound"); return 0; });
    auto art2 = startQueued([&] { order.push_back("art2"); return 0; }, Priority::Picture);
    runQueued(1e9);
    // Picture jobs overtake the others, but each group keeps the order it was queued in.
    EXPECT_EQ(order, (std::vector<std::string>{"art1", "art2", "file", "sound"}));
}

TEST(OffFrame, AFailingJobHandsItsErrorToWhoeverAsks) {
    DrainQueue drain;
    auto failing = startQueued([]() -> int { throw std::runtime_error("broken file"); });
    // The exception is kept for get and does not leave runQueued.
    EXPECT_EQ(runQueued(1e9), 0u);  // the queue itself carries on
    try {
        failing.get();
        FAIL() << "the job's error was lost";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "broken file");
    }
}

TEST(OffFrame, StartRunsOnAThreadWhereThereAreThreads) {
    ASSERT_TRUE(eng::offframe::threaded());
    auto r = eng::offframe::start([] { return 7; });
    EXPECT_EQ(eng::offframe::queued(), 0u);  // nothing waits for the front end
    EXPECT_EQ(r.get(), 7);
}

}  // namespace
