/*
 * Starts the fall animation on the parent when the hero enters the trigger; without a parent or
 * its animator, nothing happens.
 */
#include "game/hazards/burgar_fall.h"

#include "engine/anim/animator.h"
#include "engine/core/scene_object.h"

namespace game {

void BurgarFall::describe(eng::TypeBuilder<BurgarFall>&) {}
ROOFHOP_COMPONENT(BurgarFall);

void BurgarFall::onTriggerEnter(const eng::Contact& c) {
    if (c.otherTag != "Player") return;
    if (eng::SceneObject* parent = object()->parent())
        if (auto* animator = parent->get<eng::Animator>()) animator->play("FallRop");
}

}  // namespace game
