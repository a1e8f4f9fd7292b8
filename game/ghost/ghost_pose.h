#pragma once
// What the game on screen shows of a ghost: where the ghost's hero is in its own world and
// how it looks there (its sprites, as the parts of the hero object carry them), the score
// it has reached, its name, and how far its run has gone. The front end simulates the ghost
// and fills this in after each frame; the game's ghost figure (ghost_figure.h) draws it.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace game {

struct GhostPart {
    std::string name;    // the child of the hero object it copies ("Body", "Wings", ...)
    std::string sprite;  // empty: the part is not drawn now
    eng::Vec3 position{}, euler{}, scale{1, 1, 1};  // local to the hero
    bool flipX = false;
};

struct GhostPose {
    enum class Phase {
        None,     // no ghost in this run
        Waiting,  // hanging at its start, as the hero does before play
        Flying,
        Down,     // dead, its revive offer still up
        Ended,    // its run is over: a puff where it ended, then nothing
    };
    Phase phase = Phase::None;
    eng::Vec3 position{};  // the hero's, in the world
    float angle = 0;       // degrees about z
    eng::Vec3 scale{1, 1, 1};
    std::vector<GhostPart> parts;
    int32_t score = 0;
    std::string name;
    // Counts up each time a new ghost starts, so a figure can tell a new ghost from the last.
    int serial = 0;
    // Frames of its world simulated so far (for the runner's report).
    long frames = 0;
};

// Set by the front end while a ghost may fly: the pose of the ghost of the run on screen.
// Empty (or returning null): no ghost.
std::function<const GhostPose*()>& ghostPoseSource();

}  // namespace game
