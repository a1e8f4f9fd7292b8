/*
 * Blows the crate up when the kill trigger touches it: the collider goes off, the effect and the
 * sound play if their controllers were found, and the object is destroyed.
 */
#include "game/hazards/tnt.h"

#include "engine/core/engine.h"
#include "game/hazards/hazard_links.h"

namespace game {

void TNT::describe(eng::TypeBuilder<TNT>&) {}
ROOFHOP_COMPONENT(TNT);

void TNT::onFirstFrame() {
    FxManager_ = hazards::findFx(engine());
    AudioManager_ = hazards::findAudio(engine());
}

void TNT::onTriggerEnter(const eng::Contact& c) {
    if (c.otherTag != "KillTrigger") return;
    hazards::switchOffCollider(object());
    if (FxManager_) FxManager_->TNTExplod(transform().position());
    if (AudioManager_) AudioManager_->TNT();
    engine().destroy(object());
}

}  // namespace game
