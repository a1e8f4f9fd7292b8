#include "app/playback_world.h"

#include <utility>

#include "app/run_clock.h"
#include "app/session.h"
#include "engine/core/engine.h"
#include "engine/platform/settings.h"

namespace app {

PlaybackWorld::PlaybackWorld(const RunnerOptions& options, game::Replay replay)
    : replay_(std::move(replay)) {
    game::EnteredWorld in(state_);
    RunnerOptions o = options;
    o.headless = true;
    session_ = std::make_unique<Session>(o, replay_);
    clock_ = std::make_unique<FrameClock>(*session_, replayStart(replay_));
    // Its requests (refused or settled at once, as in any playback) stay out of the player's
    // account of the network.
    session_->engine().settings().set("net.history", false);
}

PlaybackWorld::~PlaybackWorld() {
    game::EnteredWorld in(state_);
    clock_.reset();
    session_.reset();
}

void PlaybackWorld::Inside::step() {
    world_.session_->beginFrame();
    world_.session_->runFrame(kFrameTime);
    ++world_.frames_;
}

bool PlaybackWorld::Inside::over() { return world_.session_->over(); }

}  // namespace app
