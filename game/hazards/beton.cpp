/*
 * Sets the hero's velocity outright on a top hit, so the speed of the fall does not change the
 * throw.
 */
#include "game/hazards/beton.h"

#include "engine/core/engine.h"
#include "engine/physics/physics.h"
#include "game/hazards/top_hit.h"

namespace game {

void Beton::describe(eng::TypeBuilder<Beton>&) {}
ROOFHOP_COMPONENT(Beton);

void Beton::onCollisionEnter(const eng::Contact& c) {
    if (c.otherTag != "Player" || !hazards::isTopHit(c, transform())) return;
    eng::RigidBody2D* body = c.otherObject ? c.otherObject->get<eng::RigidBody2D>() : nullptr;
    // Falls back to the body the touching collider is attached to.
    if (!body && c.other) body = c.other->attachedBody();
    if (body) body->setVelocity(kThrow);
}

}  // namespace game
