/*
 * Names banner positions and pays out watched videos through the installed reward handler.
 */
#include "engine/ads/ad_service.h"

#include "engine/core/engine.h"
#include "engine/store/pref_store.h"

namespace eng {

std::string_view bannerPosName(BannerPos p) {
    switch (p) {
        case BannerPos::BottomLeft: return "BottomLeft";
        case BannerPos::BottomRight: return "BottomRight";
        case BannerPos::TopLeft: return "TopLeft";
        case BannerPos::TopRight: return "TopRight";
        case BannerPos::BottomCentre: return "BottomCentre";
        case BannerPos::TopCentre: return "TopCentre";
    }
    // Reached only by a value outside the six enumerators.
    return "?";
}

void AdService::deliverReward(Engine& engine) {
    // The kind is read at payout, so the latest stored one counts.
    if (reward_) reward_(engine, engine.prefs().getInt("RewardKey"));
}

}  // namespace eng
