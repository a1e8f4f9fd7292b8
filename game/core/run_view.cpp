/*
 * Copies the run's global state out for the front end and writes its choices back in. runView()
 * fills a plain value field by field, so a RunView doesn't follow later changes and must be asked
 * for again. The start functions set RunMode, and the two guard classes tie the watch handlers to
 * a scope.
 */
#include "game/core/run_view.h"

#include <utility>

#include "game/core/game_manager.h"
#include "game/core/run_mode.h"

namespace game {

RunView runView() {
    RunView v;
    v.score = GameManager::Score;
    v.flying = GameManager::Enable;
    v.gameOver = GameManager::InGameOver;
    v.burgers = GameManager::InPlayBurger;
    v.daily = RunMode::daily;
    v.dailySeed = RunMode::dailySeed;
    v.dailyDate = RunMode::dailyDate;
    v.playback = RunMode::playback;
    v.challenge = RunMode::challenge;
    v.challengeSeed = RunMode::challengeSeed;
    return v;
}

void startLaunchRuns(bool daily, int64_t unixSeconds) {
    // Cleared first, so that with daily false no earlier daily run or playback stays set.
    RunMode::daily = false;
    RunMode::playback = false;
    if (daily) RunMode::startDaily(unixSeconds);
}

void startChallenge(uint64_t seed, int32_t score, bool todaysDaily, int64_t unixSeconds) {
    RunMode::startChallenge(seed, score, todaysDaily, unixSeconds);
}

void startPlayback(bool daily, uint64_t seed, int32_t date) {
    RunMode::daily = daily;
    RunMode::dailySeed = seed;
    RunMode::dailyDate = date;
    RunMode::playback = true;
}

WatchButtonHooks::WatchButtonHooks(std::function<void()> watch, std::function<bool()> available) {
    RunMode::watchHandler() = std::move(watch);
    RunMode::bestAvailable() = std::move(available);
}

// Sets null, not the earlier handlers: hooks made while a RunModeKeeper lives must go before it
// does, or they would wipe what it restores.
WatchButtonHooks::~WatchButtonHooks() {
    RunMode::watchHandler() = nullptr;
    RunMode::bestAvailable() = nullptr;
}

// The exchange leaves both handlers null at once, while the kind of run stays as it is until
// changed.
RunModeKeeper::RunModeKeeper()
    : watch_(std::exchange(RunMode::watchHandler(), nullptr)),
      available_(std::exchange(RunMode::bestAvailable(), nullptr)),
      daily_(RunMode::daily),
      seed_(RunMode::dailySeed),
      date_(RunMode::dailyDate) {}

RunModeKeeper::~RunModeKeeper() {
    RunMode::playback = false;
    RunMode::watchHandler() = std::move(watch_);
    RunMode::bestAvailable() = std::move(available_);
    RunMode::daily = daily_;
    RunMode::dailySeed = seed_;
    RunMode::dailyDate = date_;
}

}  // namespace game
