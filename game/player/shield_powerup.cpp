#include "game/player/shield_powerup.h"

#include "engine/core/engine.h"
#include "engine/physics/physics.h"

namespace game {

void ShieldPowerup::describe(eng::TypeBuilder<ShieldPowerup>&) {}
ROOFHOP_COMPONENT(ShieldPowerup);

void takePowerup(eng::Behaviour& pickup, const eng::Contact& c, const char* message) {
    if (c.otherTag != "Player") return;
    eng::SceneObject* self = pickup.object();
    if (auto* col = self->get<eng::Collider2D>()) col->setEnabled(false);
    // Started as a pick-up (1): no charge is taken. A hero busy with another power-up
    // refuses, and the pick-up is gone all the same.
    if (eng::SceneObject* hero = pickup.engine().findByTag("Player")) hero->send(message, 1);
    pickup.engine().destroy(self);
}

void ShieldPowerup::onTriggerEnter(const eng::Contact& c) {
    takePowerup(*this, c, "ShieldStart");
}

}  // namespace game
