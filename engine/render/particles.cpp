/*
 * Animates a fixed set of child sprites. The first tick builds them from a seeded random sequence,
 * and each tick then moves a base position, wraps it into the area and derives the shown position
 * from it. Sway is added only to the shown position, so it never accumulates in the base.
 */
#include "engine/render/particles.h"

#include <cmath>

#include "engine/core/det_math.h"
#include "engine/render/sprite_renderer.h"

namespace eng {

ROOFHOP_COMPONENT(ParticleEmitter);

void ParticleEmitter::describe(TypeBuilder<ParticleEmitter>& b) {
    b.field("sprites", &ParticleEmitter::sprites);
    b.field("count", &ParticleEmitter::count);
    b.field("area", &ParticleEmitter::area);
    b.field("velocity", &ParticleEmitter::velocity);
    b.field("velocityJitter", &ParticleEmitter::velocityJitter);
    b.field("sway", &ParticleEmitter::sway);
    b.field("swaySpeed", &ParticleEmitter::swaySpeed);
    b.field("spin", &ParticleEmitter::spin);
    b.field("scaleMin", &ParticleEmitter::scaleMin);
    b.field("scaleMax", &ParticleEmitter::scaleMax);
    b.field("color", &ParticleEmitter::color);
    b.field("order", &ParticleEmitter::order);
    b.field("seed", &ParticleEmitter::seed);
}

float ParticleEmitter::draw(float a, float b) {
    return a + (b - a) * rng_.value01();
}

void ParticleEmitter::build() {
    // Set even when nothing gets made, so an emitter without sprites isn't tried again and later
    // changes to count have no effect.
    built_ = true;
    // Seeds of zero or less act as 1.
    rng_.seed(uint64_t(seed > 0 ? seed : 1));
    if (sprites.empty() || count <= 0) return;
    particles_.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
        Particle p;
        SceneObject* o = engine().create("Particle", object());
        auto* r = o->add<SpriteRenderer>();
        // Sprites are dealt in turn: with 3 names, particle 4 gets name 1.
        r->setSprite(sprites[size_t(i) % sprites.size()].name);
        r->setColor(color);
        r->setOrder(order);
        // The order of draws from here on fixes the layout for a seed; adding or moving one
        // changes every particle after it.
        const float s = draw(scaleMin, scaleMax);
        o->transform().setLocalScale({s, s, 1});
        p.object.reset(o);
        p.base = {draw(-area.x / 2, area.x / 2), draw(-area.y / 2, area.y / 2)};
        p.velocity = {velocity.x + draw(-velocityJitter.x, velocityJitter.x),
                      velocity.y + draw(-velocityJitter.y, velocityJitter.y)};
        p.phase = draw(0, 6.2831853f);
        p.spin = draw(-spin, spin);
        p.angle = draw(0, 360);
        particles_.push_back(p);
    }
}

namespace {
// Wraps v into [-half, half).
float wrap(float v, float half) {
    // An area without extent pins the coordinate to the centre and avoids fmod by zero.
    if (half <= 0) return 0;
    const float w = 2 * half;
    v = std::fmod(v + half, w);
    // fmod keeps the sign of its input. With half 9, -9.5 gives -0.5, then 17.5, and returns 8.5.
    if (v < 0) v += w;
    return v - half;
}
}  // namespace

void ParticleEmitter::tick(float dt) {
    if (!built_) build();
    for (Particle& p : particles_) {
        SceneObject* o = p.object.get();
        // The entry of a lost child stays, so the indices of the others hold.
        if (!o) continue;
        p.base.x = wrap(p.base.x + p.velocity.x * dt, area.x / 2);
        p.base.y = wrap(p.base.y + p.velocity.y * dt, area.y / 2);
        p.phase += swaySpeed * dt;
        p.angle += p.spin * dt;
        const float x = p.base.x + sway * det::sin(p.phase);
        o->transform().setLocalPosition({x, p.base.y, 0});
        // Without spin the random starting angle is never applied, and the sprites stay upright.
        if (p.spin != 0) o->transform().setLocalEuler({0, 0, p.angle});
    }
}

Vec3 ParticleEmitter::particlePosition(size_t i) const {
    if (i >= particles_.size() || !particles_[i].object) return {};
    return particles_[i].object->transform().localPosition();
}

}  // namespace eng
