#include "game/core/run_mode.h"

#include <ctime>

#include "engine/core/engine.h"
#include "engine/store/pref_store.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/core/game_data_manager.h"
#include "game/core/game_manager.h"
#include "game/core/replay.h"
#include "game/core/stored_keys.h"

namespace game {

void RunMode::startChallenge(uint64_t seed, int32_t score, bool todaysDaily,
                             int64_t unixSeconds) {
    if (todaysDaily)
        startDaily(unixSeconds);
    else
        daily = false;
    challenge = true;
    challengeSeed = seed;
    challengeScore = score;
}

void RunMode::startDaily(int64_t unixSeconds) {
    challenge = false;
    daily = true;
    dailySeed = game::dailySeedAt(unixSeconds);
    dailyDate = utcDateOf(unixSeconds);
}

std::function<void()>& RunMode::watchHandler() {
    static std::function<void()> handler;
    return handler;
}

std::function<bool()>& RunMode::bestAvailable() {
    static std::function<bool()> check;
    return check;
}

int32_t RunMode::dailyBest() {
    eng::PrefStore& prefs = GameDataManager::store();
    return prefs.getInt(keys::kDailyBestDate) == dailyDate ? prefs.getInt(keys::kDailyBest) : 0;
}

void RunMode::recordDaily(int32_t score) {
    eng::PrefStore& prefs = GameDataManager::store();
    if (prefs.getInt(keys::kDailyBestDate) != dailyDate) {
        prefs.setInt(keys::kDailyBestDate, dailyDate);
        prefs.setInt(keys::kDailyBest, score);
    } else if (prefs.getInt(keys::kDailyBest) < score) {
        prefs.setInt(keys::kDailyBest, score);
    }
}

void RunModeButtons::describe(eng::TypeBuilder<RunModeButtons>& t) {
    t.field("DailyCaption", &RunModeButtons::DailyCaption);
    t.field("SeedText", &RunModeButtons::SeedText);
    t.field("WatchButton", &RunModeButtons::WatchButton);
    t.field("ReplayCaption", &RunModeButtons::ReplayCaption);
    t.op("Daily", &RunModeButtons::Daily);
    t.op("Watch", &RunModeButtons::Watch);
}
ROOFHOP_COMPONENT(RunModeButtons);

void RunModeButtons::onFirstFrame() {
    showMode();
    if (WatchButton) WatchButton->setInteractable(false);
    if (ReplayCaption) ReplayCaption->setActive(RunMode::playback);
}

void RunModeButtons::showMode() {
    if (DailyCaption) DailyCaption->setText(RunMode::daily ? "ENDLESS" : "DAILY");
    if (SeedText) {
        if (RunMode::challenge)
            SeedText->setText("BEAT " + std::to_string(RunMode::challengeScore) + "  SEED " +
                              std::to_string(RunMode::challengeSeed));
        else
            SeedText->setText(RunMode::daily ? "DAILY RUN  SEED " +
                                                   std::to_string(RunMode::dailySeed) + "  BEST " +
                                                   std::to_string(RunMode::dailyBest())
                                             : "");
    }
}

void RunModeButtons::onFrame() {
    // The watch button can be pressed once the run has a best to show; that is checked as
    // the game-over panel comes up, not every frame.
    const bool over = GameManager::InGameOver;
    if (over && !wasGameOver_ && WatchButton) {
        const auto& available = RunMode::bestAvailable();
        WatchButton->setInteractable(available && RunMode::watchHandler() && available());
    }
    wasGameOver_ = over;
}

void RunModeButtons::Daily() {
    if (GameManager::Enable) return;  // only from the main menu, before the run starts
    if (RunMode::daily || RunMode::challenge)
        RunMode::startEndless();
    else
        RunMode::startDaily(int64_t(std::time(nullptr)));
    showMode();
    engine().loadScene(1);
}

void RunModeButtons::Watch() {
    if (auto& handler = RunMode::watchHandler()) handler();
}

}  // namespace game
