/*
 * Repeats one timed action for as long as the chimney lives: play the shoot animation, then spawn
 * a randomly drawn puff template just above the smoke point.
 */
#include "game/hazards/chimney.h"

#include "engine/anim/animator.h"
#include "engine/core/engine.h"

namespace game {

void Chimney::describe(eng::TypeBuilder<Chimney>& t) {
    t.field("Smoke", &Chimney::Smoke);
    t.field("SmokePoint", &Chimney::SmokePoint);
    t.field("SmokeTimeRange", &Chimney::SmokeTimeRange);
    t.field("FirstWait", &Chimney::FirstWait);
    t.op("ShootSmoke", &Chimney::ShootSmoke);
}
ROOFHOP_COMPONENT(Chimney);

void Chimney::onFirstFrame() {
    // With the defaults the calls come at 1 s, 3 s, 5 s and so on.
    invokeRepeating("ShootSmoke", FirstWait, SmokeTimeRange);
    animator = object()->get<eng::Animator>();
}

void Chimney::ShootSmoke() {
    // The animation plays even when the puff below is skipped.
    if (animator) animator->play("Shoot");
    const int i = engine().random().rangeInt(0, 3);
    // A list shorter than three entries (or a missing smoke point) skips the puff.
    if (i >= int(Smoke.size()) || !Smoke[i] || !SmokePoint) return;
    engine().instantiate(Smoke[i], SmokePoint->transform().position() + eng::Vec3{0, 0.3f, 0});
}

}  // namespace game
