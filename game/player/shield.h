#pragma once
// The shield bubble: keeps its object on the hero, just behind it.
#include "engine/core/behaviour.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"

namespace game {

class Shield : public eng::Behaviour {
public:
    static void describe(eng::TypeBuilder<Shield>& t);

    eng::Ref<eng::SceneObject> _Player;  // authored

    void onFrame() override;
};

}  // namespace game
