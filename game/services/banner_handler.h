#pragma once
// Asks the advertising service for banners while the panel it sits on is active: the banners
// come 0.01 s of game time after the panel appears and go when it is deactivated. No banner
// shows over a run (from the press of play, paused too, until its game over) or a replay:
// they go when one starts and come back when the panel's screen is back.
#include "engine/ads/ad_service.h"
#include "engine/core/behaviour.h"
#include "engine/core/type_registry.h"

namespace game {

class BannerHandler : public eng::Behaviour {
public:
    static void describe(eng::TypeBuilder<BannerHandler>& t);

    // ---- authored ----
    bool bannerBottomLeft = false;
    bool bannerBottomRight = false;
    bool bannerBottomCentre = false;
    bool bannerTopLeft = false;
    bool bannerTopCentre = false;
    bool bannerTopRight = false;
    bool BannerBox = false;
    eng::BannerBoxPos bannerBoxPos = eng::BannerBoxPos::bottomleft;

    // The banner positions this handler asks for, in the order it walks them.
    std::vector<eng::BannerPos> positions() const;

private:
    void onEnable() override;
    void onDisable() override;
    void onFrame() override;
    void ShowBanners();
    void request();
    void hide();
    bool asked_ = false;    // the panel's delay has passed: it wants its banners
    bool showing_ = false;  // they were asked of the service
};

}  // namespace game
