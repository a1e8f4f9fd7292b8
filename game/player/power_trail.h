#pragma once
// The trail shown during turbo and jet: follows the hero with a damped spring.
#include "engine/core/behaviour.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"

namespace game {

class PowerTrail : public eng::Behaviour {
public:
    static void describe(eng::TypeBuilder<PowerTrail>& t);

    // ---- authored ----
    eng::Ref<eng::SceneObject> _Player;
    float smoothDampTime = 0.2f;

    void onFrame() override;

    eng::Vec3 smoothingVelocity() const { return velocity; }

private:
    eng::Vec3 velocity{};
};

}  // namespace game
