/*
 * Keeps the kind of run in static state that outlives a scene load, and lets the menu buttons
 * change it. A press goes through switchTo, which sets the mode, redraws the captions and then
 * loads the scene. Daily scores live in the store beside the date they belong to, so a score from
 * another day reads as 0 without being erased. Playing the best run back goes through two
 * callbacks that stay empty until someone assigns them.
 */
#include "game/core/run_mode.h"

#include <ctime>

#include "engine/core/engine.h"
#include "engine/store/pref_store.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/core/game_data_manager.h"
#include "game/core/game_manager.h"
#include "game/core/replay.h"
#include "game/core/stored_keys.h"
#include "game/menus/chosen_look.h"
#include "engine/store/pref_store.h"

namespace game {

void RunMode::startChallenge(uint64_t seed, int32_t score, bool todaysDaily,
                             int64_t unixSeconds) {
    // startDaily clears the challenge flag, so the challenge fields have to be set after it. With
    // today's daily both flags end up true, and the scores shown are then the daily ones.
    if (todaysDaily)
        startDaily(unixSeconds);
    else
        daily = false;
    challenge = true;
    challengeSeed = seed;
    challengeScore = score;
}

// Seed and date come from the same moment, so they cannot name different days. 1780272000, the
// first second of 1 June 2026 in UTC, gives the date 20260601.
void RunMode::startDaily(int64_t unixSeconds) {
    challenge = false;
    daily = true;
    dailySeed = game::dailySeedAt(unixSeconds);
    dailyDate = utcDateOf(unixSeconds);
}

// Returns a reference to the one stored callback, so callers assign through it. It is empty at
// first and must be tested before it is called.
std::function<void()>& RunMode::watchHandler() {
    static std::function<void()> handler;
    return handler;
}

std::function<bool()>& RunMode::bestAvailable() {
    static std::function<bool()> check;
    return check;
}

// With 20260601 stored and dailyDate at 20260602, the stored best is yesterday's and the answer is
// 0.
int32_t RunMode::dailyBest() {
    eng::PrefStore& prefs = GameDataManager::store();
    return prefs.getInt(keys::kDailyBestDate) == dailyDate ? prefs.getInt(keys::kDailyBest) : 0;
}

// Checks the date kept for the best score; recordDaily writes the last score under that same date,
// so one date serves both.
int32_t RunMode::dailyLast() {
    eng::PrefStore& prefs = GameDataManager::store();
    return prefs.getInt(keys::kDailyBestDate) == dailyDate ? prefs.getInt(keys::kDailyLast) : 0;
}

// The day is dailyDate, not the clock's, so a run that ends after midnight still counts for the
// day it was set up for.
void RunMode::recordDaily(int32_t score) {
    eng::PrefStore& prefs = GameDataManager::store();
    // The first score of a new day replaces the old best even when it is lower: 900 yesterday and
    // 300 today leave 300.
    if (prefs.getInt(keys::kDailyBestDate) != dailyDate) {
        prefs.setInt(keys::kDailyBestDate, dailyDate);
        prefs.setInt(keys::kDailyBest, score);
    } else if (prefs.getInt(keys::kDailyBest) < score) {
        prefs.setInt(keys::kDailyBest, score);
    }
    prefs.setInt(keys::kDailyLast, score);
}

int32_t RunMode::shownLast() {
    return daily ? dailyLast() : GameDataManager::GetData(keys::kLastScore);
}

int32_t RunMode::shownBest() {
    return daily ? dailyBest() : GameDataManager::GetData(keys::kBestScore);
}

void RunModeButtons::describe(eng::TypeBuilder<RunModeButtons>& t) {
    t.field("EndlessButton", &RunModeButtons::EndlessButton);
    t.field("DailyButton", &RunModeButtons::DailyButton);
    t.field("SeedText", &RunModeButtons::SeedText);
    t.field("ScoreCaption", &RunModeButtons::ScoreCaption);
    t.field("GameOverSeedText", &RunModeButtons::GameOverSeedText);
    t.field("WatchButton", &RunModeButtons::WatchButton);
    t.field("ReplayCaption", &RunModeButtons::ReplayCaption);
    t.op("Endless", &RunModeButtons::Endless);
    t.op("Daily", &RunModeButtons::Daily);
    t.op("Watch", &RunModeButtons::Watch);
}
ROOFHOP_COMPONENT(RunModeButtons);

void RunModeButtons::onFirstFrame() {
    showMode();
    // Stays off until onFrame sees a game over and finds a best run to play.
    if (WatchButton) WatchButton->setInteractable(false);
    if (ReplayCaption) ReplayCaption->setActive(RunMode::playback);
}

void RunModeButtons::showMode() {
    showChosen(EndlessButton ? EndlessButton->object() : nullptr, !RunMode::daily);
    showChosen(DailyButton ? DailyButton->object() : nullptr, RunMode::daily);
    // A shared run being beaten says what to beat on its town; a daily run its town.
    const std::string seed = "SEED " + std::to_string(RunMode::challenge ? RunMode::challengeSeed
                                                                         : RunMode::dailySeed);
    // The challenge is tested first because a shared run of today's daily has both flags set. A
    // score of 120 on seed 1234 reads "BEAT 120  SEED 1234"; a plain endless run gives an empty
    // line, which clears both captions.
    const std::string town = RunMode::challenge ? "BEAT " + std::to_string(RunMode::challengeScore) +
                                                      "  " + seed
                             : RunMode::daily ? "TODAY'S TOWN  " + seed
                                              : "";
    if (SeedText) SeedText->setText(town);
    if (ScoreCaption) ScoreCaption->setText(RunMode::daily ? "DAILY RUN" : "SCORE");
    if (GameOverSeedText) GameOverSeedText->setText(town);
}

void RunModeButtons::onFrame() {
    // The watch button can be pressed once the run has a best to show; that is checked as
    // the game-over panel comes up, not every frame.
    const bool over = GameManager::InGameOver;
    // True only on the frame the game over begins, since wasGameOver_ holds the previous frame's
    // state.
    if (over && !wasGameOver_ && WatchButton) {
        const auto& available = RunMode::bestAvailable();
        // Both callbacks are tested before available is called, because calling an empty
        // std::function throws.
        WatchButton->setInteractable(available && RunMode::watchHandler() && available());
    }
    wasGameOver_ = over;
}

// Pressing the endless half during an endless challenge does go through: daily already matches,
// but the challenge is still set and has to be dropped.
void RunModeButtons::switchTo(bool daily) {
    // From the main menu or a game over, never during a run; the mode that is set stays (but
    // either switch leaves a shared run being beaten).
    if ((GameManager::Enable && !GameManager::InGameOver) ||
        (RunMode::daily == daily && !RunMode::challenge))
        return;
    if (daily)
        RunMode::startDaily(int64_t(std::time(nullptr)));
    else
        RunMode::startEndless();
    // Follows the mode change, since the captions are built from the static state.
    showMode();
    engine().loadScene(1);
}

void RunModeButtons::Endless() {
    switchTo(false);
}

void RunModeButtons::Daily() {
    switchTo(true);
}

void RunModeButtons::Watch() {
    // Does nothing while no handler is set.
    if (auto& handler = RunMode::watchHandler()) handler();
}

}  // namespace game
