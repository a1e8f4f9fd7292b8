/*
 * Moves, spins and grows one puff frame by frame until its height or the kill trigger removes it.
 * Tractor puffs differ in two ways: they get a random spread at the start and they do not spin.
 */
#include "game/hazards/smoke.h"

#include "engine/core/engine.h"
#include "engine/core/math.h"
#include "game/hazards/hazard_links.h"

namespace game {

void Smoke::describe(eng::TypeBuilder<Smoke>& t) {
    t.field("SmokeFinalSize", &Smoke::SmokeFinalSize);
    t.field("AddSize", &Smoke::AddSize);
    t.field("Speed", &Smoke::Speed);
    t.field("HorizontalSpeed", &Smoke::HorizontalSpeed);
    t.field("VerticalSpeed", &Smoke::VerticalSpeed);
    t.field("VerticalSmooth", &Smoke::VerticalSmooth);
    t.field("HRandom", &Smoke::HRandom);
    t.field("VRandom", &Smoke::VRandom);
    t.field("Tractor", &Smoke::Tractor);
    t.field("FixVertical", &Smoke::FixVertical);
}
ROOFHOP_COMPONENT(Smoke);

// Tractor puffs get their own spread once, before their first movement.
void Smoke::onFirstFrame() {
    if (!Tractor) return;
    VerticalSpeed += engine().random().rangeFloat(-VRandom, VRandom);
    HorizontalSpeed += engine().random().rangeFloat(-HRandom, HRandom);
}

void Smoke::onFrame() {
    const float dt = engine().deltaTime();
    eng::Transform& t = transform();
    t.setPosition(t.position() +
                  eng::Vec3{VerticalSpeed * Speed * dt, HorizontalSpeed * Speed * dt, 0});
    // Spin and growth are per frame, so they go on while the game is paused.
    if (!Tractor) {
        const eng::Vec3 e = t.localEuler();
        t.setLocalEuler({e.x, e.y, e.z + 0.5f});
    }
    // Eases a positive sideways rate towards zero: rate 1, smooth 2 and dt 0.02 give 1 - 0.04 =
    // 0.96. The clamp keeps a long frame from overshooting zero. A negative rate is not eased.
    if (VerticalSpeed > 0 && !FixVertical)
        VerticalSpeed += (0 - VerticalSpeed) * eng::clamp01(dt * VerticalSmooth);
    const eng::Vec3 s = t.localScale();
    // Only x is compared, and the last step may pass the limit by less than one AddSize: 0.99
    // becomes 1.01.
    if (s.x < SmokeFinalSize) t.setLocalScale({s.x + AddSize, s.y + AddSize, s.z + AddSize});
    const float y = t.position().y;
    // The flag makes the switch-off happen once.
    if (y > kColliderOffHeight && !Collid) {
        hazards::switchOffCollider(object());
        Collid = true;
    }
    if (y > kRemoveHeight) engine().destroy(object());
}

void Smoke::onTriggerEnter(const eng::Contact& c) {
    if (c.otherTag == "KillTrigger") engine().destroy(object());
}

}  // namespace game
