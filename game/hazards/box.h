#pragma once
// A box the hero bounces off when it lands on top; a small box (x scale below 0.5) smashes on
// about half of those landings. Ignored during turbo.
#include "engine/core/behaviour.h"
#include "engine/core/type_registry.h"

namespace game {

class Box : public eng::Behaviour {
public:
    static void describe(eng::TypeBuilder<Box>& t);

    void onCollisionEnter(const eng::Contact& c) override;

    static constexpr float kSmallScale = 0.5f;
};

}  // namespace game
