#pragma once
// A cheap particle layer: a fixed pool of child sprites (made on the first tick, reused for
// ever) that drift with a velocity, sway sideways and spin, wrapping around a rectangle
// centred on the emitter. Meant for weather-like layers (snow, leaves, sparkles) that ride
// on the camera; it never creates or removes objects after the first tick.
//
// Content fields: "sprites" (list, one drawn per particle), "count", "area" [w, h],
// "velocity" [x, y] and "velocityJitter" [x, y] (units/s), "sway" (units), "swaySpeed"
// (radians/s), "spin" (max degrees/s), "scaleMin", "scaleMax", "color", "order", "seed".
#include <cstdint>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/load_context.h"
#include "engine/core/math.h"
#include "engine/core/random.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"

namespace eng {

class SpriteRenderer;

class ParticleEmitter : public TickingComponent {
public:
    static void describe(TypeBuilder<ParticleEmitter>& b);

    std::vector<SpriteName> sprites;
    int count = 30;
    Vec2 area{18, 11};
    Vec2 velocity{0, -1};
    Vec2 velocityJitter{0.3f, 0.3f};
    float sway = 0.3f;
    float swaySpeed = 1.5f;
    float spin = 0;
    float scaleMin = 0.6f;
    float scaleMax = 1.0f;
    Color color{};
    int order = 0;
    int seed = 1;

    void tick(float dt) override;
    // Particles made so far (0 before the first tick).
    size_t particleCount() const { return particles_.size(); }
    // Local position of particle i (tests).
    Vec3 particlePosition(size_t i) const;

private:
    struct Particle {
        Ref<SceneObject> object;
        Vec2 base;  // position without the sway
        Vec2 velocity;
        float phase = 0;
        float spin = 0;
        float angle = 0;
    };
    void build();
    float draw(float a, float b);
    std::vector<Particle> particles_;
    Random rng_;
    bool built_ = false;
};

}  // namespace eng
