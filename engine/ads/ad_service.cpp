#include "engine/ads/ad_service.h"

#include <utility>

#include "engine/ads/local_ad_provider.h"
#include "engine/core/engine.h"
#include "engine/store/pref_store.h"

namespace eng {

namespace {
AdService* installed = nullptr;
}

std::string_view bannerPosName(BannerPos p) {
    switch (p) {
        case BannerPos::BottomLeft: return "BottomLeft";
        case BannerPos::BottomRight: return "BottomRight";
        case BannerPos::TopLeft: return "TopLeft";
        case BannerPos::TopRight: return "TopRight";
        case BannerPos::BottomCentre: return "BottomCentre";
        case BannerPos::TopCentre: return "TopCentre";
    }
    return "?";
}

AdService& AdService::instance() {
    return installed ? *installed : LocalAdProvider::local();
}

AdService* AdService::install(AdService* service) { return std::exchange(installed, service); }

void deliverReward(Engine& engine) {
    const int kind = engine.prefs().getInt("RewardKey");
    if (kind != 0 && kind != 1) return;
    SceneObject* gm = engine.findByName("GameManager");
    if (!gm) return;
    gm->send(kind == 0 ? "VideoRevive" : "VideoBurgar");
}

}  // namespace eng
