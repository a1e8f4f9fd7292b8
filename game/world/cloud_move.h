#pragma once
// Drifts its object along its own x axis and removes it once it is left of MinX.
#include "engine/core/behaviour.h"
#include "engine/core/type_registry.h"

namespace game {

class CloudMove : public eng::Behaviour {
public:
    static void describe(eng::TypeBuilder<CloudMove>& t);
    float Speed = 1;
    float MinX = 0;
    void onFrame() override;
};

}  // namespace game
