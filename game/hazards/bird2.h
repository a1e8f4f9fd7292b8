#pragma once
// Bird2: a bird that flies along its own negative x axis and removes itself once it is far behind
// the hero; the hero's kill zone kills it.
#include "engine/core/behaviour.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"

namespace game {

class FxManager;

class Bird2 : public eng::Behaviour {
public:
    static void describe(eng::TypeBuilder<Bird2>& t);

    // ---- authored ----
    float Speed = 2;

    void onFirstFrame() override;
    void onFrame() override;
    virtual void Check();
    void onTriggerEnter(const eng::Contact& c) override;

    // How far from the hero the bird may get before Check removes it.
    static constexpr float kFarLimit = 30;

private:
    eng::Ref<eng::SceneObject> _Player;
    FxManager* FxManager_ = nullptr;
};

}  // namespace game
