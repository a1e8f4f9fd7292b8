#pragma once
// Records each run of a launch as a replay: what the run started from when its game scene
// loaded, and every input and outside message that reached the game until the next load
// (or the end of the launch). The last run and the best run are kept beside the store; the
// daily run keeps its best apart.
#include <optional>
#include <string>

#include "engine/input/input.h"
#include "game/core/replay.h"

namespace eng {
class Engine;
}

namespace app {

class RunRecorder {
public:
    // dir: where last.replay and the best replays go (empty: none kept). recordFile: where
    // --record writes the launch's last run (empty: nowhere). Messages go to `say`.
    RunRecorder(std::string dir, std::string recordFile);

    // A game scene is loading: the run it holds starts from here. `runStartFrame` is the
    // launch frame of the load; events of later frames count from it.
    void begin(eng::Engine& engine, uint64_t seed, bool daily, long runStartFrame);
    void input(long launchFrame, const eng::InputEvent& e);
    void send(long launchFrame, const std::string& object, const std::string& message,
              std::optional<int> arg);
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

private:
    std::string dir_, recordFile_;
    bool active_ = false;
    long start_ = 0;
    int32_t playedAtStart_ = 0;
    game::Replay current_;
    std::optional<game::Replay> last_;
};

// The directory of a store file (empty for an in-memory store).
std::string replayDirFor(const std::string& storePath);

}  // namespace app
