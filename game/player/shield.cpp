/*
 * Pins its object to the hero's position each frame, 0.1 further along z, with no smoothing.
 */
#include "game/player/shield.h"

namespace game {

void Shield::describe(eng::TypeBuilder<Shield>& t) {
    t.field("_Player", &Shield::_Player);
}
ROOFHOP_COMPONENT(Shield);

void Shield::onFrame() {
    if (!_Player) return;
    transform().setPosition(_Player->transform().position() + eng::Vec3{0, 0, 0.1f});
}

}  // namespace game
