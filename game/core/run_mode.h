#pragma once
// Which kind of run the game scene starts: the endless run (a fresh town each time) or the
// daily run (the town of the day's seed, the same for every player that UTC day, with a
// best score of its own). Also the buttons of the main menu and the game-over panel that
// switch to the daily run and play the best run back.
#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"

namespace eng {
class Button;
class Image;
class Text;
}  // namespace eng

namespace game {

struct RunMode {
    static inline bool daily = false;
    static inline uint64_t dailySeed = 0;
    static inline int32_t dailyDate = 0;  // YYYYMMDD (UTC)
    // The game scene plays a replay back (set by the front end for the playback's scene).
    static inline bool playback = false;
    // A shared run is being beaten (BEAT IT): the runs fly its town (its seed; the daily
    // run when it is today's) until the player switches the kind of run.
    static inline bool challenge = false;
    static inline uint64_t challengeSeed = 0;
    static inline int32_t challengeScore = 0;

    // Makes the next game scene load a daily run of the UTC day holding `unixSeconds`.
    static void startDaily(int64_t unixSeconds);
    static void startEndless() {
        daily = false;
        challenge = false;
    }
    // Makes the next game scene load fly a shared run's town to beat its score.
    static void startChallenge(uint64_t seed, int32_t score, bool todaysDaily,
                               int64_t unixSeconds);

    // Set by the front end: plays the best run back (the day's best in a daily run).
    static std::function<void()>& watchHandler();
    // Set by the front end: whether there is a best run to play back.
    static std::function<bool()>& bestAvailable();

    // The stored best of the daily run; it holds only for the day it was flown.
    static int32_t dailyBest();
    // The score of the last daily run of the day (0 before the day's first).
    static int32_t dailyLast();
    // Keeps the score as the day's last run, and as its best if it beats it.
    static void recordDaily(int32_t score);
    // The last and best scores of the kind of run the game is set to: the menu shows these.
    static int32_t shownLast();
    static int32_t shownBest();
};

// The main menu's mode switch (ENDLESS | DAILY, the kind of run set drawn bright, the other
// greyed) with the seed caption, the game-over panel's mode lines, and its watch button.
class RunModeButtons : public eng::Behaviour {
public:
    static void describe(eng::TypeBuilder<RunModeButtons>& t);

    eng::Ref<eng::Image> EndlessButton;  // the two halves of the switch
    eng::Ref<eng::Image> DailyButton;
    eng::Ref<eng::Text> SeedText;        // under the switch: the day's seed in a daily run
    eng::Ref<eng::Text> ScoreCaption;    // the game-over score card's caption
    eng::Ref<eng::Text> GameOverSeedText;  // the game-over panel's seed line
    eng::Ref<eng::Button> WatchButton;
    eng::Ref<eng::SceneObject> ReplayCaption;  // shown over a playback only

    void onFirstFrame() override;
    void onFrame() override;
    // The switch's halves: set the kind of run and load its town (nothing when it is set
    // already, or once a run is under way).
    virtual void Endless();
    virtual void Daily();
    // The watch button: plays the best run back.
    virtual void Watch();

private:
    void showMode();
    void switchTo(bool daily);
    bool wasGameOver_ = false;
};

}  // namespace game
