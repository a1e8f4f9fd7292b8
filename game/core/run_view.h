#pragma once
// The run as the front end (the window, the headless runner, replays) sees it, and the few
// things the front end decides about runs: which kind the launch plays, a playback, and its
// part in the watch button. The front end goes through here and never touches the run state
// of GameManager and RunMode itself.
#include <cstdint>
#include <functional>

namespace game {

// A copy of the run's state, taken when asked.
struct RunView {
    int32_t score = 0;       // the score of the run on screen (or the last one)
    bool flying = false;     // the run has begun: the hero took off (until the next load)
    bool gameOver = false;   // the run ended on the game-over panel
    int32_t burgers = 0;     // burgers picked up in the run
    bool daily = false;      // a daily run (else the endless one)
    uint64_t dailySeed = 0;  // the daily run's seed (its town)
    int32_t dailyDate = 0;   // the daily run's UTC date, YYYYMMDD
    bool playback = false;   // the game scene plays a replay back
    bool challenge = false;  // a shared run is being beaten (BEAT IT): its town is flown
    uint64_t challengeSeed = 0;
};
RunView runView();

// The runs of this launch: the endless run, or (daily) the daily run of the UTC day holding
// unixSeconds. No playback.
void startLaunchRuns(bool daily, int64_t unixSeconds);
// The runs from the next game scene on fly a shared run's town (its seed) to beat its score;
// the daily run when it is today's (the UTC day holding unixSeconds).
void startChallenge(uint64_t seed, int32_t score, bool todaysDaily, int64_t unixSeconds);
// The next game scene plays back a replay of a run of this kind, seed and (daily) UTC date.
void startPlayback(bool daily, uint64_t seed, int32_t date);

// While it lives, the front end serves the game-over panel's watch button: `watch` asks for
// the best run to be played back, `available` says whether there is one.
class WatchButtonHooks {
public:
    WatchButtonHooks(std::function<void()> watch, std::function<bool()> available);
    ~WatchButtonHooks();
    WatchButtonHooks(const WatchButtonHooks&) = delete;
    WatchButtonHooks& operator=(const WatchButtonHooks&) = delete;
};

// While it lives a playback may change the kind of run and serves no watch button; when it
// goes, the game on screen has its kind of run and its watch button back, and no playback.
class RunModeKeeper {
public:
    RunModeKeeper();
    ~RunModeKeeper();
    RunModeKeeper(const RunModeKeeper&) = delete;
    RunModeKeeper& operator=(const RunModeKeeper&) = delete;

private:
    std::function<void()> watch_;
    std::function<bool()> available_;
    bool daily_;
    uint64_t seed_;
    int32_t date_;
};

}  // namespace game
