/*
 * Moves a value towards a target as a damped spring, with the velocity carried between calls by
 * the caller. The float form runs the vector form along x, so both share one formula.
 */
#include "engine/core/math.h"

#include <limits>

namespace eng {

Vec3 dampedFollow(Vec3 c, Vec3 g, Vec3& v, float T, float M, float dt) {
    T = std::max(0.0001f, T);
    const float w = 2.0f / T;
    const float x = w * dt;
    const float k = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    Vec3 d = c - g;
    const float maxLen = M * T;
    const float len = d.length();
    if (std::isfinite(maxLen) && len > maxLen && len > 0) d = d * (maxLen / len);
    const Vec3 gp = c - d;
    const Vec3 u = (v + d * w) * dt;
    v = (v - u * w) * k;
    Vec3 r = gp + (d + u) * k;
    // A step that passes the target lands on it with zero velocity.
    if ((g - c).dot(r - g) > 0) {
        r = g;
        v = Vec3{};
    }
    return r;
}

float dampedFollow(float c, float g, float& v, float T, float M, float dt) {
    Vec3 vel{v, 0, 0};
    const Vec3 r = dampedFollow(Vec3{c, 0, 0}, Vec3{g, 0, 0}, vel, T, M, dt);
    v = vel.x;
    return r.x;
}

}  // namespace eng
