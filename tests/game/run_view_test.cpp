// The front end's side of the run: a copy of the run state to read, the kind of run a launch
// or a playback starts, the watch button's hooks, and the run mode kept across a playback.
#include <gtest/gtest.h>

#include "game/core/game_manager.h"
#include "game/core/replay.h"
#include "game/core/run_mode.h"
#include "game/core/run_view.h"
#include "game/world/flight_search.h"

namespace {

using game::GameManager;
using game::RunMode;

// Puts the run state (GameManager's, by the flight search's guard) and the run mode back as
// each test found them.
struct RunStateGuard {
    game::flight::StaticsGuard run;
    bool daily = RunMode::daily, playback = RunMode::playback;
    uint64_t seed = RunMode::dailySeed;
    int32_t date = RunMode::dailyDate;
    ~RunStateGuard() {
        RunMode::daily = daily;
        RunMode::playback = playback;
        RunMode::dailySeed = seed;
        RunMode::dailyDate = date;
        RunMode::watchHandler() = nullptr;
        RunMode::bestAvailable() = nullptr;
    }
};

constexpr int64_t kJune2 = 1780358400;  // 2026-06-02 00:00:00 UTC

TEST(RunView, CopiesTheRunStateAndTheKindOfRun) {
    RunStateGuard guard;
    GameManager::Score = 42;
    GameManager::InPlayBurger = 7;
    GameManager::InGameOver = true;
    GameManager::Enable = true;
    game::startLaunchRuns(true, kJune2 + 3600);
    game::RunView v = game::runView();
    EXPECT_EQ(v.score, 42);
    EXPECT_EQ(v.burgers, 7);
    EXPECT_TRUE(v.gameOver);
    EXPECT_TRUE(v.flying);
    EXPECT_TRUE(v.daily);
    EXPECT_EQ(v.dailySeed, game::dailySeedAt(kJune2));  // the same town all that UTC day
    EXPECT_EQ(v.dailyDate, 20260602);
    EXPECT_FALSE(v.playback);
    // A copy: the run moving on does not change it.
    GameManager::Score = 43;
    EXPECT_EQ(v.score, 42);
    EXPECT_EQ(game::runView().score, 43);

    game::startPlayback(true, 99, 20260530);
    v = game::runView();
    EXPECT_TRUE(v.daily);
    EXPECT_EQ(v.dailySeed, 99u);
    EXPECT_EQ(v.dailyDate, 20260530);
    EXPECT_TRUE(v.playback);
    // A launch's own runs are never a playback.
    game::startLaunchRuns(false, kJune2);
    v = game::runView();
    EXPECT_FALSE(v.daily);
    EXPECT_FALSE(v.playback);
}

TEST(RunView, AKeeperGivesTheRunModeAndTheWatchButtonBackAfterAPlayback) {
    RunStateGuard guard;
    game::startLaunchRuns(true, kJune2);
    const uint64_t daySeed = game::runView().dailySeed;
    int watched = 0;
    {
        game::WatchButtonHooks hooks([&] { ++watched; }, [] { return true; });
        {
            game::RunModeKeeper keep;
            // The playback serves no watch button of its own.
            EXPECT_FALSE(RunMode::watchHandler());
            EXPECT_FALSE(RunMode::bestAvailable());
            game::startPlayback(false, 5, 20260601);
            EXPECT_TRUE(game::runView().playback);
        }
        const game::RunView v = game::runView();
        EXPECT_TRUE(v.daily);
        EXPECT_EQ(v.dailySeed, daySeed);
        EXPECT_EQ(v.dailyDate, 20260602);
        EXPECT_FALSE(v.playback);
        ASSERT_TRUE(RunMode::watchHandler());
        RunMode::watchHandler()();
        EXPECT_EQ(watched, 1);
        ASSERT_TRUE(RunMode::bestAvailable());
        EXPECT_TRUE(RunMode::bestAvailable()());
    }
    // The hooks go with the front end that set them.
    EXPECT_FALSE(RunMode::watchHandler());
    EXPECT_FALSE(RunMode::bestAvailable());
}

}  // namespace
