#pragma once
// Records each run of a launch as a replay: what the run started from when its game scene
// loaded, and every input of the player (and answer of the ad service, and action of the
// autopilot or a script) until the next load or the end of the launch. The last run and the
// best run are kept beside the store; the daily run keeps its best apart.
//
// A run is not kept when a replay could not play it again: a script sent it a message no
// player can send, it lasted past a replay's limits, or more happened in one frame than a
// replay holds. Each such run is named in one line.
#include <optional>
#include <string>

#include "engine/ads/local_ad_provider.h"
#include "engine/input/input.h"
#include "game/core/replay.h"

namespace eng {
class Engine;
}

namespace app {

class RunRecorder {
public:
    // dir: where last.replay and the best replays go (empty: none kept). recordFile: where
    // --record writes the launch's last run (empty: nowhere). pilot: who gives the inputs.
    RunRecorder(std::string dir, std::string recordFile, game::Pilot pilot);

    // A game scene is loading: the run it holds starts from here. `runStartFrame` is the
    // launch frame of the load; events of later frames count from it. `date` is the UTC day
    // the run belongs to (a daily run's day).
    void begin(eng::Engine& engine, uint64_t seed, bool daily, int32_t date, long runStartFrame);
    void input(long launchFrame, const eng::InputEvent& e);
    void focus(long launchFrame, bool focused);
    void action(long launchFrame, game::ReplayEvent::Action a);
    // The ad service's answers (see LocalAdProvider::Answers).
    void video(long launchFrame, int kind, bool shown);
    void videoEnd(long launchFrame, bool earned, bool byButton);
    // Something reached the run that a replay cannot hold: the run will not be kept.
    void unkeepable(long launchFrame, const std::string& why);
    // A frame of live play (the hero flying, the time running) has been run.
    void runFrame() { ++runFrames_; }

    // The run ends at this launch frame with the game's score. Nothing is kept when no run
    // was played (the player never pressed play) or no run was begun. Only a run that ends
    // on the game-over panel (its score counted by the game) can be the best; one left in
    // the air or from the pause menu is only the last run.
    void end(eng::Engine& engine, long launchFrame, int32_t score,
             const game::Replay::End& ending, bool atGameOver);

    bool recording() const { return active_; }
    // A run has been played since the last begin().
    bool runPlayed(eng::Engine& engine) const;
    // The file of the best run of a kind (empty when replays are not kept).
    std::string bestFile(bool daily) const;
    std::string lastFile() const;
    // The replay last written by --record, for tests.
    const std::optional<game::Replay>& lastRun() const { return last_; }
    // --record wrote its file (the launch's last run) at least once.
    bool recordWritten() const { return recordWritten_; }

private:
    void add(long launchFrame, game::ReplayEvent e);

    std::string dir_, recordFile_;
    game::Pilot pilot_;
    bool active_ = false;
    long start_ = 0;
    long runFrames_ = 0;
    int32_t playedAtStart_ = 0;
    size_t inFrame_ = 0;
    std::optional<std::string> unkeepable_;
    game::Replay current_;
    std::optional<game::Replay> last_;
    bool recordWritten_ = false;
};

// The ad service's answers of a live run, noted by the recorder: the provider decides.
class RecordedAnswers : public eng::LocalAdProvider::Answers {
public:
    RecordedAnswers(RunRecorder& recorder, const long& frames) : rec_(recorder), frames_(frames) {}
    bool request(int kind, bool wouldShow) override;
    std::optional<bool> end(bool byButton, std::optional<bool> wouldEnd) override;

private:
    RunRecorder& rec_;
    const long& frames_;  // frames run so far: the answer is part of the next one
};

// The ad service's answers of a playback, taken from the replay. A request the replay has no
// answer for (at that frame, of that kind) finds no video and counts as a mismatch.
class ReplayedAnswers : public eng::LocalAdProvider::Answers {
public:
    ReplayedAnswers(const game::Replay& replay, const long& frames);
    bool request(int kind, bool wouldShow) override;
    std::optional<bool> end(bool byButton, std::optional<bool> wouldEnd) override;
    // Answers asked for that the replay did not have, and answers it had that were never
    // asked for by the end of the playback.
    int mismatches() const;
    int videosWatched() const { return watched_; }

private:
    const game::ReplayEvent* next(game::ReplayEvent::Kind kind);
    const std::vector<game::ReplayEvent>& events_;
    const long& frames_;
    size_t nextRequest_ = 0, nextEnd_ = 0;
    int missing_ = 0, watched_ = 0;
};

// The directory of a store file (empty for an in-memory store).
std::string replayDirFor(const std::string& storePath);

}  // namespace app
