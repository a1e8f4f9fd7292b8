#pragma once
// A bird perched on the scenery: idles through a random cycle of peck, call and turn, can be
// knocked off by a fence ("Fall"), and dies when the hero's kill zone touches it.
#include "engine/core/behaviour.h"
#include "engine/core/type_registry.h"

namespace eng {
class Animator;
}

namespace game {

class AudioManager;
class FxManager;

class Bird1 : public eng::Behaviour {
public:
    static void describe(eng::TypeBuilder<Bird1>& t);

    void onFirstFrame() override;
    virtual void StateManager();
    virtual eng::Routine Pelk();
    virtual eng::Routine Ghar();
    virtual eng::Routine Turn();
    virtual eng::Routine Fall();
    void onTriggerEnter(const eng::Contact& c) override;

    bool falling() const { return Falling; }

private:
    void play(const char* state);

    eng::Animator* animator = nullptr;
    AudioManager* AudioManager_ = nullptr;
    FxManager* FxManager_ = nullptr;
    bool Falling = false;
};

}  // namespace game
