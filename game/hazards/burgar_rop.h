#pragma once
// The trigger of a hanging burger: when the hero touches it, it plays "FallRop" on its parent
// object and releases the burger's body, which then drops under gravity.
#include "engine/core/behaviour.h"
#include "engine/core/type_registry.h"
#include "engine/physics/physics.h"

namespace game {

class BurgarRop : public eng::Behaviour {
public:
    static void describe(eng::TypeBuilder<BurgarRop>& t);

    // ---- authored ----
    eng::Ref<eng::RigidBody2D> Burgar;  // may be empty; expected to start kinematic

    void onTriggerEnter(const eng::Contact& c) override;
};

}  // namespace game
