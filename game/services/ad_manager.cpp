/*
 * Forwards two parameterless requests to the advertising service, which tells them apart by
 * number: 0 for revive, 1 for burger.
 */
#include "game/services/ad_manager.h"

#include "engine/ads/ad_service.h"

namespace game {

void AdManager::describe(eng::TypeBuilder<AdManager>&) {}
ROOFHOP_COMPONENT(AdManager);

void AdManager::ShowRewardedReviveVideo() {
    eng::AdService::instance().requestRewardedVideo(engine(), 0);
}

void AdManager::ShowRewardedBurgerVideo() {
    eng::AdService::instance().requestRewardedVideo(engine(), 1);
}

}  // namespace game
