#pragma once
#include <functional>
#include <string>
// --autoplay: the hero of a live run flown by the flight search; a new run starts after a
// death and play is pressed when the main menu is back.
namespace eng {
class Engine;
}

namespace game {

// Call once per frame, after the frame's input has begun and before the engine runs the
// frame.
// Its messages to the game manager go through `send` when one is given (so a recorder sees
// them), else straight to the object.
using PilotSender = std::function<void(const std::string& object, const std::string& message)>;
// How the hero is flown: by the flight search's best plan, or by the human-like pilot
// (human_pilot.h: it looks a few times a second, and its taps land a reaction time late,
// early or late by a little), as a person would.
enum class PilotStyle { Planner, Human };
void autopilotFrame(eng::Engine& live, const PilotSender& send = {},
                    PilotStyle style = PilotStyle::Planner);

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
