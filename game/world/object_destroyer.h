#pragma once
// Removes its object once the hero has left it more than Dist units behind (checked every
// 2 s of game time rather than every frame).
#include <cstdint>

#include "engine/core/behaviour.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"

namespace game {

class ObjectDestroyer : public eng::Behaviour {
public:
    static void describe(eng::TypeBuilder<ObjectDestroyer>& t);
    int32_t Dist = 30;
    void onFirstFrame() override;
    virtual void Check();

private:
    eng::Ref<eng::SceneObject> _Player;
};

}  // namespace game
