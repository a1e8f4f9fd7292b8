#pragma once
// The effect spawner on the object tagged "FxManager": places a fresh copy of an effect
// template at the position the caller gives. Effects remove themselves.
#include "engine/core/behaviour.h"
#include "engine/core/load_context.h"
#include "engine/core/type_registry.h"

namespace game {

class FxManager : public eng::Behaviour {
public:
    static void describe(eng::TypeBuilder<FxManager>& t);

    // ---- authored ----
    eng::TemplateRef BurgarFx = nullptr;
    eng::TemplateRef BirdFx = nullptr;
    eng::TemplateRef BlimboDieFx = nullptr;
    eng::TemplateRef CircleEffect = nullptr;
    eng::TemplateRef TntFx = nullptr;
    eng::TemplateRef BoxFx = nullptr;

    // ---- operations (also the message names) ----
    virtual void GetBurgarFx(eng::Vec3 pos);
    virtual void Bird1Fx(eng::Vec3 pos);
    virtual void BlimboDie(eng::Vec3 pos);
    virtual void CircleFx(eng::Vec3 pos);
    virtual void BirdDieFx(eng::Vec3 pos);
    virtual void TNTExplod(eng::Vec3 pos);
    virtual void Box(eng::Vec3 pos);

private:
    void spawn(eng::TemplateRef t, eng::Vec3 pos);
};

// Removes its object timeOut seconds of game time after creation, optionally releasing
// the children first so that they stay in the scene.
class TimedObjectDestructor : public eng::Behaviour {
public:
    static void describe(eng::TypeBuilder<TimedObjectDestructor>& t);
    float timeOut = 1;
    bool detachChildren = false;
    void onCreated() override;  // the creation step
    virtual void DestroyNow();
};

}  // namespace game
