/*
 * Starts the parent's fall animation and makes the burger's body dynamic when the hero enters;
 * each step is skipped on its own when its target is missing.
 */
#include "game/hazards/burgar_rop.h"

#include "engine/anim/animator.h"
#include "engine/core/scene_object.h"

namespace game {

void BurgarRop::describe(eng::TypeBuilder<BurgarRop>& t) {
    t.field("Burgar", &BurgarRop::Burgar);
}
ROOFHOP_COMPONENT(BurgarRop);

void BurgarRop::onTriggerEnter(const eng::Contact& c) {
    if (c.otherTag != "Player") return;
    if (eng::SceneObject* parent = object()->parent())
        if (auto* animator = parent->get<eng::Animator>()) animator->play("FallRop");
    if (eng::RigidBody2D* body = Burgar.get()) body->setKinematic(false);
}

}  // namespace game
