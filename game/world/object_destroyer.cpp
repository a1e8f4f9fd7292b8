/*
 * Looks up the object tagged "Player" once, then compares x positions on a repeating timer; height
 * and depth play no part.
 */
#include "game/world/object_destroyer.h"

#include "engine/core/engine.h"

namespace game {

void ObjectDestroyer::describe(eng::TypeBuilder<ObjectDestroyer>& t) {
    t.field("Dist", &ObjectDestroyer::Dist);
    t.op("Check", &ObjectDestroyer::Check);
}
ROOFHOP_COMPONENT(ObjectDestroyer);

void ObjectDestroyer::onFirstFrame() {
    _Player.reset(engine().findByTag("Player"));
    invokeRepeating("Check", 2, 2);
}

void ObjectDestroyer::Check() {
    if (!_Player) return;
    // Negative while the hero is still to the left, so objects ahead stay.
    const float behind = _Player->transform().position().x - transform().position().x;
    if (behind > float(Dist)) engine().destroy(object());
}

}  // namespace game
