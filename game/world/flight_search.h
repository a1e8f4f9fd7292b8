#pragma once
// Flying the hero by search: a depth-first search over "tap or not" decisions every few
// frames, with the real physics and the real behaviours of the hero and the hazards, in a
// scratch engine. A state cannot be copied, so a branch is reached again by re-simulating
// the recorded decisions from a fresh scratch world.
//
// Used by --validate-content (every stage chunk must be flyable from its left edge to its
// gate) and by --autoplay (the hero flies a live run by the same search, and a new run
// starts after a death).
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace eng {
class Engine;
class SceneObject;
}  // namespace eng

namespace game {

// The hero as the game scene builds it: its "Player" entry and the scene's layer matrix.
struct HeroRecipe {
    nlohmann::json entry;    // the "Player" object entry of content/scenes/game.json
    nlohmann::json physics;  // the scene's "physics" section (layer matrix)
    std::string file;        // where it came from, for messages
    float directionVelocity = 3.2f;
};
// Reads the hero from the game scene of a content directory (the scene with index 1).
// Throws eng::ContentError when the scene or its "Player" entry is missing.
HeroRecipe loadHeroRecipe(const std::string& contentDir);

struct SearchOptions {
    int framesPerDecision = 5;  // a decision (tap or not) every so many frames
    long frameBudget = 150000;  // simulated frames per chunk before the search gives up
    float maxSeconds = 40;      // of flight, before a chunk counts as a dead end
    std::vector<float> entryHeights{1.0f, 2.0f, 0.0f, 3.0f};
};

struct FlightResult {
    bool passed = false;
    float entryHeight = 0;
    std::vector<int> taps;     // frames (from the start of the flight) with a tap
    int frames = 0;            // frames of the path found
    long simulatedFrames = 0;  // work done
    float furthestX = 0;       // furthest x reached, relative to the chunk's left edge
    std::string reason;        // why it failed
};

// Places a stage template alone (its origin at x 0, y -5, as the generator places chunks,
// so it spans x -10 to 10 per block), puts the hero at its left edge and searches for a
// path through its "Pass" gate to its far edge that touches nothing deadly. `blocks` is
// the chunk's width in blocks (2 for the tractor and turbo chunks).
FlightResult searchStage(const std::string& contentDir, const HeroRecipe& hero,
                         const std::string& stageTemplate, const SearchOptions& options = {},
                         int blocks = 1);

// Loads every scene and template, checks the list lengths the behaviours index and proves
// every stage chunk flyable. Writes one line per problem (naming the file, list or chunk)
// and a summary; returns 0 when all is well, else 1.
int validateContent(const std::string& contentDir, std::ostream& out);
struct ValidateOptions {
    bool flights = true;  // search a path through every chunk
    SearchOptions search;
};
int validateContent(const std::string& contentDir, std::ostream& out,
                    const ValidateOptions& options);

// --autoplay: call once per frame, after the frame's input has begun and before the engine
// runs the frame. Flies the hero of the game scene by the search, restarts the run after a
// death and presses play when the main menu is back. Its messages to the game manager go
// through `send` when one is given (so a recorder sees them), else straight to the object.
using PilotSender = std::function<void(const std::string& object, const std::string& message)>;
void autopilotFrame(eng::Engine& live, const PilotSender& send = {});

// Figures of the autopilot for the runner's report and the issue.
struct AutopilotStats {
    int runs = 0;  // runs started
    int deaths = 0;
    float longestRun = 0;  // seconds of game time of the longest run so far
    int bestScore = 0;
    long plans = 0;
    long simulatedFrames = 0;
    double worstPlanMs = 0;  // the longest time one frame spent planning
};
const AutopilotStats& autopilotStats();

}  // namespace game
