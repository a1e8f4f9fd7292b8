#pragma once
// The maths of the character strip: how fast it is being browsed, which character sits
// under its centre, where it is heading and how it glides there. Character n sits at strip
// position -200 n, so the strip spans 0 (character 0) to -7400 (character 37).
#include <cstdint>

namespace game::strip {

constexpr float kSpacing = 200;
constexpr int kCount = 38;
constexpr float kEnd = -kSpacing * (kCount - 1);  // -7400
// Below this speed (strip units a frame, either way) the strip counts as standing.
constexpr float kMoving = 2;

// What browsing sees of the input this frame.
struct Frame {
    float dt = 0;             // game-time step
    bool keyboard = false;    // the arrows drive browsing (else the touch rules apply)
    bool arrowsHeld = false;  // left or right held
    float axis = 0;           // the "Horizontal" axis, -1 .. 1
    bool fingerDown = false;  // a touch (or the mouse button) is down
    bool fingerMoved = false; // the first touch moved this frame
    bool fingerStill = false; // the first touch is held still (it holds the strip still)
    float dx = 0;             // its horizontal movement since its last change
    float touchDt = 0;        // the time that movement took
};

// The browsing speed after this frame's input, from the speed of the frame before.
float speed(float previous, const Frame& f);
// The character under the centre of a strip at target x: |x| / 200 rounded to the nearest
// whole number, an exact half to the even one, modulo 38.
int32_t browsedNumber(float target);
// The new target: pushed on by the speed while moving (or while a finger holds it), else
// snapped onto the browsed character; always within the strip.
float target(float current, float speed, int32_t browsed, const Frame& f);
// The strip's anchored x, one frame closer to its target.
float glide(float x, float target, float dt);
// Whether the strip is being moved at this speed (it snaps to a character otherwise).
bool moving(float speed);

// The character an arrow press leads to: one on from `from` in the press's direction (+1
// right, -1 left), within the strip.
int32_t stepGoal(int32_t from, int direction);
// A strip come to rest at `target` after arrow presses whose goal is `goal` (pressed last
// in `direction`): the target, or the goal's when the strip stopped short of it.
float atLeast(float target, int32_t goal, int direction);

}  // namespace game::strip
