/*
 * Breaks the fence on the hero's first touch: animation, collider off, sound, and then the perched
 * bird, if there is one, is told to fall.
 */
#include "game/hazards/fance.h"

#include "engine/anim/animator.h"
#include "engine/core/engine.h"
#include "game/hazards/hazard_links.h"

namespace game {

void Fance::describe(eng::TypeBuilder<Fance>& t) {
    t.field("Bird", &Fance::Bird);
}
ROOFHOP_COMPONENT(Fance);

void Fance::onFirstFrame() {
    AudioManager_ = hazards::findAudio(engine());
}

void Fance::onTriggerEnter(const eng::Contact& c) {
    if (c.otherTag != "Player") return;
    if (auto* animator = object()->get<eng::Animator>()) animator->play("Break");
    // Its trigger goes off, so the fence breaks only once.
    hazards::switchOffCollider(object());
    if (AudioManager_) AudioManager_->Fance();
    if (eng::SceneObject* bird = Bird.get()) {
        bird->send("Fall");
        // The bird's own collider goes off too, so it stops taking part in collisions as it falls.
        hazards::switchOffCollider(bird);
        if (eng::SceneObject* fx = engine().findByTag("FxManager"))
            fx->send("Bird1Fx", bird->transform().position() + eng::Vec3{0, 0, 0.1f});
    }
}

}  // namespace game
