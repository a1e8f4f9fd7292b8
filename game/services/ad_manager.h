#pragma once
// Asks the advertising service for a rewarded video of either kind. Kept for panels that
// want to ask the service directly; the game's own buttons go through the game manager.
#include "engine/core/behaviour.h"
#include "engine/core/type_registry.h"

namespace game {

class AdManager : public eng::Behaviour {
public:
    static void describe(eng::TypeBuilder<AdManager>& t);

private:
    virtual void ShowRewardedReviveVideo();
    virtual void ShowRewardedBurgerVideo();
};

}  // namespace game
