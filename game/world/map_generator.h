#pragma once
// The stage generator: places the next chunk each time the hero passes a gate.
// (The chunk rules, timers and sky change are built on top of this class.)
#include "engine/core/behaviour.h"
#include "engine/core/type_registry.h"

namespace game {

class MapGenerator : public eng::Behaviour {
public:
    static void describe(eng::TypeBuilder<MapGenerator>& t);
    virtual void Generate();
    virtual void SetJet();
    // Hosted by the hero's behaviour when the hero touches a sky changer.
    virtual eng::Routine SkyChange();

    int generated = 0;  // chunks placed since the scene loaded
    int jetsTaken = 0;
};

}  // namespace game
