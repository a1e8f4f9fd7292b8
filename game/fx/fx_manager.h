#pragma once
// The effect spawner on the object tagged "FxManager": places effects at world positions.
#include "engine/core/behaviour.h"
#include "engine/core/type_registry.h"

namespace game {

class FxManager : public eng::Behaviour {
public:
    static void describe(eng::TypeBuilder<FxManager>& t);
    virtual void GetBurgarFx(eng::Vec3 pos);
    virtual void CircleFx(eng::Vec3 pos);
    virtual void TNTExplod(eng::Vec3 pos);
    virtual void BlimboDie(eng::Vec3 pos);
};

}  // namespace game
