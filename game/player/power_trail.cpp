/*
 * Eases its object towards the hero's x and y every frame, keeping the follow velocity between
 * frames so the motion carries on smoothly; the target z is 0.1 whatever the hero's depth.
 */
#include "game/player/power_trail.h"

#include <limits>

#include "engine/core/engine.h"
#include "engine/core/math.h"

namespace game {

void PowerTrail::describe(eng::TypeBuilder<PowerTrail>& t) {
    t.field("_Player", &PowerTrail::_Player);
    t.field("smoothDampTime", &PowerTrail::smoothDampTime);
}
ROOFHOP_COMPONENT(PowerTrail);

void PowerTrail::onFrame() {
    if (!_Player) return;
    const float dt = engine().deltaTime();
    const eng::Vec3 hero = _Player->transform().position();
    transform().setPosition(eng::dampedFollow(transform().position(), {hero.x, hero.y, 0.1f},
                                              velocity, smoothDampTime * dt,
                                              std::numeric_limits<float>::infinity(), dt));
}

}  // namespace game
