#include "game/store/store_strip.h"

#include <algorithm>
#include <cmath>

namespace game::strip {

namespace {
float clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}
float eased(float a, float b, float t) {
    return a + (b - a) * clamp01(t);
}
}  // namespace

float speed(float previous, const Frame& f) {
    if (f.keyboard) {
        if (f.arrowsHeld) return f.axis * 7 * f.dt * 60;
        return eased(previous, 0, 2 * f.dt);
    }
    if (!f.fingerDown) return eased(previous, 0, 6 * f.dt);
    // A finger held still holds the strip still.
    if (f.fingerStill) return 0;
    // A move that took no measurable time carries no speed of its own.
    if (f.fingerMoved && f.touchDt > 0) return -f.dx * f.dt / f.touchDt;
    return previous;
}

int32_t browsedNumber(float target) {
    const float units = std::fabs(target / kSpacing);
    // nearbyint rounds an exact half to the even neighbour in the default rounding mode.
    const long n = std::lround(std::nearbyint(units));
    return int32_t(n % kCount);
}

bool moving(float speed) {
    return speed < -kMoving || speed > kMoving;
}

int32_t stepGoal(int32_t from, int direction) {
    return std::clamp(from + (direction > 0 ? 1 : -1), 0, kCount - 1);
}

float atLeast(float target, int32_t goal, int direction) {
    const float at = -kSpacing * float(goal);
    // Characters further right sit further left on the strip.
    if (direction > 0) return std::min(target, at);
    return std::max(target, at);
}

float target(float current, float speed, int32_t browsed, const Frame& f) {
    float next;
    if (moving(speed) || (!f.keyboard && f.fingerDown))
        next = current - speed;
    else
        next = -kSpacing * float(browsed);
    return std::clamp(next, kEnd, 0.0f);
}

float glide(float x, float target, float dt) {
    return eased(x, target, 10 * dt);
}

}  // namespace game::strip
