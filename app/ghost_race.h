#pragma once
// Which ghost flies beside the player's run, and flying it: at each run's start (a load of
// the game scene) one ghost is picked for that run, and after each frame of the game it is
// stepped (see ghost_world.h). In order:
//   - none while the stored "HideGhosts" is 1 (the settings card's switch);
//   - the shared run the player chose to beat (BEAT IT), on every run on its seed;
//   - the replay given with --ghost (tests, benchmarks), on every run;
//   - on the daily run, the player's own best run of that day, as "YOUR BEST".
// A ghost's replay that cannot be read (damaged, of another version) is left out after one
// line; the player's run goes on alone.
#include <memory>
#include <optional>
#include <string>

#include "app/options.h"
#include "game/core/replay.h"

namespace app {

class GhostWorld;
class Session;

class GhostRace {
public:
    GhostRace(Session& live, const RunnerOptions& options);
    ~GhostRace();
    GhostRace(const GhostRace&) = delete;
    GhostRace& operator=(const GhostRace&) = delete;

    // After each frame of the game.
    void afterFrame();
    // The ghost of the run on screen (null: none).
    const GhostWorld* ghost() const { return ghost_.get(); }

    // The shared run to beat: it flies as the ghost of every run on its seed from the next
    // run on, until cleared (nullopt).
    static void setChallenge(std::optional<game::Replay> replay);
    static const std::optional<game::Replay>& challenge();

private:
    std::optional<game::Replay> pick(std::string& name);
    std::optional<game::Replay> read(const std::string& file);

    Session& live_;
    RunnerOptions options_;
    std::unique_ptr<GhostWorld> ghost_;
    int loadsSeen_ = 0;
    int serial_ = 0;
};

}  // namespace app
