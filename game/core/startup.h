#pragma once
// The start-up scene: first-run defaults, frame pacing, a 2 s wait, then the game scene.
#include "engine/core/behaviour.h"
#include "engine/core/type_registry.h"

namespace game {

class Startup : public eng::Behaviour {
public:
    static void describe(eng::TypeBuilder<Startup>& t);
    void onFirstFrame() override;
    virtual eng::Routine StartupRoutine();

    static constexpr const char* kFirstGiftTime = "10/10/2010 12:10:10 AM";
};

// The start-up canvas survives every scene load, so its white page and loading text stay
// on screen while the game scene loads and reloads.
class StartupCanvas : public eng::Behaviour {
public:
    static void describe(eng::TypeBuilder<StartupCanvas>& t);
    void onCreated() override;
};

}  // namespace game
