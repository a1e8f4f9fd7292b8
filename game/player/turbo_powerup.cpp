/*
 * Passes the contact to the shared pick-up routine, with the message that starts turbo.
 */
#include "game/player/turbo_powerup.h"

#include "game/player/shield_powerup.h"

namespace game {

void TurboPowerup::describe(eng::TypeBuilder<TurboPowerup>&) {}
ROOFHOP_COMPONENT(TurboPowerup);

void TurboPowerup::onTriggerEnter(const eng::Contact& c) {
    takePowerup(*this, c, "TurboStart");
}

}  // namespace game
