#pragma once
// A fence that breaks (once) when the hero passes through its trigger, and knocks its perched
// bird off. (Its solid part tagged "Fance", which kills the hero, is handled by the hero.)
#include "engine/core/behaviour.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"

namespace game {

class AudioManager;

class Fance : public eng::Behaviour {
public:
    static void describe(eng::TypeBuilder<Fance>& t);

    // ---- authored ----
    eng::Ref<eng::SceneObject> Bird;  // may be empty

    void onFirstFrame() override;
    void onTriggerEnter(const eng::Contact& c) override;

private:
    AudioManager* AudioManager_ = nullptr;
};

}  // namespace game
