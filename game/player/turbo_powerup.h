#pragma once
// A turbo pick-up in a stage: starts the hero's turbo without taking a charge.
#include "engine/core/behaviour.h"
#include "engine/core/type_registry.h"

namespace game {

class TurboPowerup : public eng::Behaviour {
public:
    static void describe(eng::TypeBuilder<TurboPowerup>& t);
    void onTriggerEnter(const eng::Contact& c) override;
};

}  // namespace game
