#pragma once
// A shield pick-up in a stage: starts the hero's shield without taking a charge.
#include "engine/core/behaviour.h"
#include "engine/core/type_registry.h"

namespace game {

class ShieldPowerup : public eng::Behaviour {
public:
    static void describe(eng::TypeBuilder<ShieldPowerup>& t);
    void onTriggerEnter(const eng::Contact& c) override;
};

// Shared by both pick-ups: switch off, tell the hero, remove the pick-up.
void takePowerup(eng::Behaviour& pickup, const eng::Contact& c, const char* message);

}  // namespace game
