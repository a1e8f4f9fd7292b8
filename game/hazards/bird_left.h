#pragma once
// BirdLeft: the faster flying bird; it removes itself once it is far ahead of the hero; the hero's
// kill zone kills it.
#include "engine/core/behaviour.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"

namespace game {

class FxManager;

class BirdLeft : public eng::Behaviour {
public:
    static void describe(eng::TypeBuilder<BirdLeft>& t);

    // ---- authored ----
    float Speed = 5;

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
