#pragma once
// The trigger of a hanging burger: when the hero touches it, it plays the fall animation "FallRop"
// on its parent object.
#include "engine/core/behaviour.h"
#include "engine/core/type_registry.h"

namespace game {

class BurgarFall : public eng::Behaviour {
public:
    static void describe(eng::TypeBuilder<BurgarFall>& t);

    void onTriggerEnter(const eng::Contact& c) override;
};

}  // namespace game
