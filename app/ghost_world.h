#pragma once
// A ghost: a recorded run flown beside the player's in a world of its own (playback_world.h),
// with the same fixed 1/60 s frames. It reads nothing of the player's and writes nothing
// anywhere: the player's run goes exactly as it would without it.
//
// How it keeps pace with the player's run:
//   - before the run: the ghost's own menu frames run, a few per frame of the game, up to
//     the frame its hero takes off; there it waits;
//   - from the player's take-off: one ghost frame for each frame of the game in which game
//     time passes (a pause or a video of the player's holds the ghost too); frames of its
//     own in which no game time passes (its pauses, its videos) go by quickly;
//   - its run is over (its revive offer ran out, its replay ended or it restarted): it is
//     shown as ended, and its world is let go.
#include <memory>
#include <string>

#include "app/options.h"
#include "app/playback_world.h"
#include "game/core/replay.h"
#include "game/ghost/ghost_pose.h"

namespace app {

class GhostWorld {
public:
    // Ghost frames run at most in one frame of the game: before take-off, and to pass the
    // ghost's own frames without game time.
    static constexpr int kBoardingFrames = 10;
    static constexpr int kIdleFrames = 60;

    // Builds the ghost's world and loads its game scene (the options give the content and
    // the settings overrides). `name` goes in its tag; empty: its character's name.
    GhostWorld(const RunnerOptions& options, game::Replay replay, std::string name, int serial);

    // After a frame of the game: `liveFlying` the player's hero has taken off, `liveTimeRan`
    // game time passed in that frame.
    void follow(bool liveFlying, bool liveTimeRan);

    const game::GhostPose& pose() const { return pose_; }
    // Ghost frames run so far.
    long frames() const { return world_ ? world_->frames() : pose_.frames; }

private:
    void readPose(Session& ghost);
    bool runOver(PlaybackWorld::Inside& in);

    std::unique_ptr<PlaybackWorld> world_;
    game::GhostPose pose_;
    int loadsAtStart_ = 0;
    bool tookOff_ = false;
};

}  // namespace app
