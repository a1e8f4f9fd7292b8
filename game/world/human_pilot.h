#pragma once
// A pilot that flies like a person: it reads the scene a few times a second, plans its next
// taps a short way ahead (with the flight search, on a copy of the world) and its taps land
// a reaction time after it decided them, each a little early or late. What it cannot fly
// is what a player's reflexes would not save either, so its survival share over a chunk
// says how hard the chunk is.
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "game/world/flight_search.h"
#include "game/world/map_generator.h"

namespace game {

struct HumanPilotSettings {
    float reaction = 0.22f;    // seconds from deciding a tap to its landing
    float jitter = 0.045f;     // standard deviation of that delay, seconds
    float lookAhead = 1.0f;    // seconds of flight a plan looks ahead
    int decisionFrames = 6;    // a plan decides "tap or not" every so many frames
    int rereadFrames = 12;     // frames between two looks at the scene
    long planBudget = 1200;    // simulated frames one plan may use
};

class HumanPilot {
public:
    HumanPilot(std::string contentDir, const HeroRecipe& recipe, HumanPilotSettings settings,
               uint64_t seed);

    // Call once per frame before the frame runs, with the hero and the chunks around it;
    // true when a tap lands in this frame.
    bool frame(eng::SceneObject* hero, const std::vector<MapGenerator::Placement>& stages);

    // Taps decided but not landed yet, as frames from now (for tests).
    std::vector<long> pendingTaps() const;
    long plans() const { return plans_; }
    long simulatedFrames() const { return simulated_; }

private:
    void plan(eng::SceneObject* hero, const std::vector<MapGenerator::Placement>& stages);
    double gaussian();

    std::string contentDir_;
    const HeroRecipe& recipe_;
    HumanPilotSettings settings_;
    uint64_t random_;
    long now_ = 0;              // frames flown
    std::deque<long> pending_;  // frames at which decided taps land, in order
    long plans_ = 0, simulated_ = 0;
};

}  // namespace game
