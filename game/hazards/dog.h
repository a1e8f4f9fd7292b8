#pragma once
// A dog on a roof: barks on the spot for ever, or patrols a stretch of roof, barking at each
// end. Each bark plays the bark bubble and asks the sound controller for a bark. The hero's
// kill zone kills it.
#include <cstdint>

#include "engine/core/behaviour.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"

namespace eng {
class Animator;
}

namespace game {

class AudioManager;
class FxManager;

class Dog : public eng::Behaviour {
public:
    static void describe(eng::TypeBuilder<Dog>& t);

    // ---- authored ----
    bool Run = false;
    float ChangePos = 0;
    float speed = 1.5f;
    eng::Ref<eng::Animator> BarkFx;

    void onFirstFrame() override;  // starts the start routine
    virtual void StateManager();
    virtual eng::Routine Bark();
    virtual eng::Routine RunState();
    void onTriggerEnter(const eng::Contact& c) override;

    // ---- read by tests ----
    float posA() const { return PosA; }
    float posB() const { return PosB; }
    int32_t direction() const { return Direction; }

private:
    eng::Routine Start();
    void play(const char* state);
    void bubble();
    void sound();

    eng::Animator* animator = nullptr;
    float PosA = 0;
    float PosB = 0;
    int32_t Direction = -1;
    AudioManager* AudioManager_ = nullptr;
    FxManager* FxManager_ = nullptr;
};

}  // namespace game
