/*
 * Picks a recorded run when the game scene loads and steps it after each later frame of the live
 * game. afterFrame spots a load by the engine's load count and asks pick for a replay, which read
 * may take from a file or a share link. The challenge sits in one static slot outside any
 * GhostRace, so setting it changes nothing until the next load. The current pose is published
 * through game::ghostPoseSource for as long as the race exists.
 */
#include "app/ghost_race.h"

#include <filesystem>

#include "app/ghost_world.h"
#include "app/session.h"
#include "engine/core/engine.h"
#include "engine/store/pref_store.h"
#include "game/core/run_view.h"
#include "game/core/stored_keys.h"
#include "game/ghost/ghost_pose.h"
#include "game/share/share_link.h"

namespace app {

namespace {

std::optional<game::Replay>& challengeSlot() {
    static std::optional<game::Replay> replay;
    return replay;
}

}  // namespace

void GhostRace::setChallenge(std::optional<game::Replay> replay) {
    challengeSlot() = std::move(replay);
}

const std::optional<game::Replay>& GhostRace::challenge() { return challengeSlot(); }

GhostRace::GhostRace(Session& live, const RunnerOptions& options)
    : live_(live), options_(options) {
    // Looks at ghost_ on every call, so it follows each replacement and gives null between ghosts.
    game::ghostPoseSource() = [this]() -> const game::GhostPose* {
        return ghost_ ? &ghost_->pose() : nullptr;
    };
}

GhostRace::~GhostRace() {
    // The lambda holds this, so it must be gone before the object is.
    game::ghostPoseSource() = nullptr;
    ghost_.reset();
}

std::optional<game::Replay> GhostRace::read(const std::string& file) {
    try {
        if (game::share::looksLikeLink(file))
            return game::parseReplay(game::share::replayTextOf(file), "shared link",
                                     ROOFHOP_VERSION);
        return game::loadReplay(file, ROOFHOP_VERSION);
    } catch (const std::exception& e) {
        printLine(std::string("no ghost: ") + e.what());
        return std::nullopt;
    }
}

std::optional<game::Replay> GhostRace::pick(std::string& name) {
    eng::Engine& engine = live_.engine();
    if (engine.prefs().getInt(game::keys::kHideGhosts) == 1) return std::nullopt;
    const game::RunView run = game::runView();
    // The shared run being beaten flies beside every run on its town.
    const auto& c = challenge();
    if (c && run.challenge && c->seed == run.challengeSeed) return *c;
    // A given file settles the choice even when it cannot be read; the daily best is not tried
    // instead.
    if (!options_.ghostFile.empty()) return read(options_.ghostFile);
    if (!run.daily || !live_.recorder()) return std::nullopt;
    const std::string file = live_.recorder()->bestFile(true);
    std::error_code ec;
    if (file.empty() || !std::filesystem::exists(file, ec)) return std::nullopt;
    std::optional<game::Replay> best = read(file);
    // The best of another day flies another town: it is no ghost for today's.
    if (!best || !best->daily || best->date != run.dailyDate || best->seed != run.dailySeed)
        return std::nullopt;
    // Only this ghost is named here; an empty name makes GhostWorld use the character's.
    name = "YOUR BEST";
    return best;
}

void GhostRace::afterFrame() {
    eng::Engine& engine = live_.engine();
    if (engine.sceneLoads() != loadsSeen_) {
        // A run begins with each load of the game scene: its ghost, if any, starts afresh.
        loadsSeen_ = engine.sceneLoads();
        // Dropped before the scene check, so leaving for another scene also ends the ghost.
        ghost_.reset();
        if (engine.sceneIndex() != 1) return;
        std::string name;
        if (std::optional<game::Replay> replay = pick(name))
            ghost_ = std::make_unique<GhostWorld>(options_, std::move(*replay), name, ++serial_);
        return;
    }
    if (ghost_)
        ghost_->follow(game::runView().flying, engine.deltaTime() > 0);
}

}  // namespace app
