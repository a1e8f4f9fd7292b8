#pragma once
// A ghost: a recorded run simulated beside the game's own, in a world of its own (its own
// engine, an in-memory store holding the values its replay began with, the replay's seed,
// clock and ad answers, and its own class-level state, see game/ghost/world_state.h), with
// the same fixed 1/60 s frames as the game. It reads nothing of the player's and writes
// nothing anywhere: the game's run goes exactly as it would without it.
//
// How it keeps pace with the game's run:
//   - before the run: the ghost's own menu frames run, a few per frame of the game, up to
//     the frame its hero takes off; there it waits;
//   - from the game's take-off: one ghost frame for each frame of the game in which game
//     time passes (a pause or a video of the player's holds the ghost too); frames of its
//     own in which no game time passes (its pauses, its videos) go by quickly;
//   - its run is over (its revive offer ran out, its replay ended or it restarted): it is
//     shown as ended, and its world is let go.
#include <memory>
#include <string>

#include "app/options.h"
#include "game/core/replay.h"
#include "game/ghost/ghost_pose.h"
#include "game/ghost/world_state.h"

namespace app {

class Session;
class FrameClock;

class GhostWorld {
public:
    // Ghost frames run at most in one frame of the game: before take-off, and to pass the
    // ghost's own frames without game time.
    static constexpr int kBoardingFrames = 10;
    static constexpr int kIdleFrames = 60;

    // Builds the ghost's world and loads its game scene (the options give the content and
    // the settings overrides). `name` goes in its tag; empty: its character's name.
    GhostWorld(const RunnerOptions& options, game::Replay replay, std::string name, int serial);
    ~GhostWorld();
    GhostWorld(const GhostWorld&) = delete;
    GhostWorld& operator=(const GhostWorld&) = delete;

    // After a frame of the game: `liveFlying` the game's hero has taken off, `liveTimeRan`
    // game time passed in that frame.
    void follow(bool liveFlying, bool liveTimeRan);

    const game::GhostPose& pose() const { return pose_; }
    const game::Replay& replay() const { return replay_; }
    // Ghost frames run so far.
    long frames() const { return frames_; }
    // Why the ghost stopped early (a replay limit it reached), if it did.
    const std::string& stoppedBy() const { return stoppedBy_; }

private:
    void step();
    void readPose();
    bool runOver();
    void end();

    game::WorldState world_;
    game::Replay replay_;
    std::unique_ptr<Session> session_;
    std::unique_ptr<FrameClock> clock_;
    game::GhostPose pose_;
    int loadsAtStart_ = 0;
    long frames_ = 0;
    bool tookOff_ = false;
    std::string stoppedBy_;
};

}  // namespace app
