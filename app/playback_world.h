#pragma once
// A replay played back in a world of its own beside the player's session: its own engine
// and in-memory store (the playback Session), its own clock, and its own class-level state
// (game/ghost/world_state.h), in place only while it is built, stepped or read. Ghosts and
// the verification of a shared run inside the game are made of it; what it does never
// reaches the player's world.
#include <memory>

#include "app/options.h"
#include "app/replay_modes.h"
#include "game/core/replay.h"
#include "game/ghost/world_state.h"

namespace app {

class Session;
class FrameClock;

class PlaybackWorld {
public:
    PlaybackWorld(const RunnerOptions& options, game::Replay replay);
    ~PlaybackWorld();
    PlaybackWorld(const PlaybackWorld&) = delete;
    PlaybackWorld& operator=(const PlaybackWorld&) = delete;

    // While it lives the world's state is in place: the playback can be stepped and read.
    class Inside {
    public:
        explicit Inside(PlaybackWorld& w) : world_(w), in_(w.state_) {}
        Session& session() { return *world_.session_; }
        // One frame of the playback.
        void step();
        bool over();

    private:
        PlaybackWorld& world_;
        game::EnteredWorld in_;
    };

    const game::Replay& replay() const { return replay_; }
    long frames() const { return frames_; }

private:
    game::WorldState state_;
    game::Replay replay_;
    std::unique_ptr<Session> session_;
    std::unique_ptr<FrameClock> clock_;
    long frames_ = 0;
};

}  // namespace app
