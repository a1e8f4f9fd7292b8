#pragma once
// The magnet zone around the hero: a trigger that pulls small burgers onto the hero.
#include "engine/core/behaviour.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"

namespace game {

class Magnet : public eng::Behaviour {
public:
    static void describe(eng::TypeBuilder<Magnet>& t);

    // ---- authored ----
    eng::Ref<eng::SceneObject> _Player;
    float smoothTime = 1;

    // ---- operations ----
    void onTriggerEnter(const eng::Contact& c) override;
    // Every frame while the burger exists: a fixed fraction of the way to the hero.
    virtual eng::Routine GoBurgar(eng::SceneObject* burger);
};

}  // namespace game
