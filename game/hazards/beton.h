#pragma once
// A concrete block that throws the hero up and forwards when it lands on top.
#include "engine/core/behaviour.h"
#include "engine/core/type_registry.h"

namespace game {

class Beton : public eng::Behaviour {
public:
    static void describe(eng::TypeBuilder<Beton>& t);

    void onCollisionEnter(const eng::Contact& c) override;

    // Always forwards (positive x), whatever the hero's heading.
    static constexpr eng::Vec2 kThrow{4.7f, 6.5f};
};

}  // namespace game
