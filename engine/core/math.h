#pragma once
// Small value types and the two easing helpers the game uses everywhere.
#include <algorithm>
#include <cmath>

namespace eng {

struct Vec2 {
    float x = 0, y = 0;
    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr bool operator==(const Vec2&) const = default;
    float length() const { return std::sqrt(x * x + y * y); }
};

struct Vec3 {
    float x = 0, y = 0, z = 0;
    constexpr Vec3() = default;
    constexpr Vec3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}
    constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vec3 operator-() const { return {-x, -y, -z}; }
    constexpr bool operator==(const Vec3&) const = default;
    constexpr float dot(Vec3 o) const { return x * o.x + y * o.y + z * o.z; }
    float length() const { return std::sqrt(dot(*this)); }
    constexpr Vec2 xy() const { return {x, y}; }
};

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr bool operator==(const Color&) const = default;
};

constexpr float clamp01(float t) { return t < 0 ? 0 : (t > 1 ? 1 : t); }

// Eased step: a + (b - a) * t with t clamped to [0, 1].
constexpr float easedStep(float a, float b, float t) { return a + (b - a) * clamp01(t); }
constexpr Vec3 easedStep(Vec3 a, Vec3 b, float t) {
    return {easedStep(a.x, b.x, t), easedStep(a.y, b.y, t), easedStep(a.z, b.z, t)};
}

// Damped follow: a critically damped spring towards a possibly moving target. The caller
// keeps `velocity` between calls. maxSpeed may be infinity.
Vec3 dampedFollow(Vec3 current, Vec3 target, Vec3& velocity, float smoothTime, float maxSpeed,
                  float dt);
float dampedFollow(float current, float target, float& velocity, float smoothTime,
                   float maxSpeed, float dt);

constexpr float kDegToRad = 3.14159265358979323846f / 180.0f;
constexpr float kRadToDeg = 180.0f / 3.14159265358979323846f;

}  // namespace eng
