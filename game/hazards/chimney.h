#pragma once
// A chimney on a roof that puffs smoke at a steady rhythm: a random one of its three puff
// templates, 0.3 above its smoke point.
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/load_context.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"

namespace eng {
class Animator;
}

namespace game {

class Chimney : public eng::Behaviour {
public:
    static void describe(eng::TypeBuilder<Chimney>& t);

    // ---- authored ----
    std::vector<eng::TemplateRef> Smoke;  // entries 0 to 2 are used
    eng::Ref<eng::SceneObject> SmokePoint;
    float SmokeTimeRange = 2;
    float FirstWait = 1;

    void onFirstFrame() override;
    virtual void ShootSmoke();

private:
    eng::Animator* animator = nullptr;
};

}  // namespace game
