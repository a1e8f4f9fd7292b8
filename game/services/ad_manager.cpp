/*
 * Passes each request for a rewarded video straight to the engine's ad service, as kind 0 for
 * revive and 1 for burger.
 */
#include "game/services/ad_manager.h"

#include "engine/ads/ad_service.h"
#include "engine/core/engine.h"

namespace game {

void AdManager::describe(eng::TypeBuilder<AdManager>&) {}
ROOFHOP_COMPONENT(AdManager);

void AdManager::ShowRewardedReviveVideo() {
    engine().ads().requestRewardedVideo(engine(), 0);
}

void AdManager::ShowRewardedBurgerVideo() {
    engine().ads().requestRewardedVideo(engine(), 1);
}

}  // namespace game
