/*
 * Keeps the requests to the ad service in step with two flags. Enabling schedules ShowBanners,
 * which sets asked_; from then on onFrame compares showing_ with whether a run is on screen and
 * calls request or hide only when the banners are in the wrong state. Disabling cancels the
 * pending call and clears both flags, so the next enable starts over.
 */
#include "game/services/banner_handler.h"

#include "engine/core/engine.h"
#include "game/menus/menu_manager.h"

namespace game {

void BannerHandler::describe(eng::TypeBuilder<BannerHandler>& t) {
    t.field("bannerBottomLeft", &BannerHandler::bannerBottomLeft);
    t.field("bannerBottomRight", &BannerHandler::bannerBottomRight);
    t.field("bannerBottomCentre", &BannerHandler::bannerBottomCentre);
    t.field("bannerTopLeft", &BannerHandler::bannerTopLeft);
    t.field("bannerTopCentre", &BannerHandler::bannerTopCentre);
    t.field("bannerTopRight", &BannerHandler::bannerTopRight);
    t.field("BannerBox", &BannerHandler::BannerBox);
    t.field("bannerBoxPos",
            std::function<void(BannerHandler&, const eng::Json&, eng::LoadContext&)>(
                [](BannerHandler& h, const eng::Json& j, eng::LoadContext& ctx) {
                    if (!j.is_number_integer()) ctx.fail("expected an integer");
                    const int v = j.get<int>();
                    if (v < 0 || v >= eng::kBoxPositions)
                        ctx.fail("expected a box position from 0 to 8");
                    h.bannerBoxPos = eng::BannerBoxPos(v);
                }));
    // onEnable and onDisable name the method by this same string.
    t.op("ShowBanners", &BannerHandler::ShowBanners);
}
ROOFHOP_COMPONENT(BannerHandler);

// The list is built afresh from the flags, and hide relies on getting the same one as request did,
// so the flags must not change while banners show.
std::vector<eng::BannerPos> BannerHandler::positions() const {
    using P = eng::BannerPos;
    std::vector<P> out;
    if (bannerBottomLeft) out.push_back(P::BottomLeft);
    if (bannerBottomRight) out.push_back(P::BottomRight);
    if (bannerTopLeft) out.push_back(P::TopLeft);
    if (bannerTopRight) out.push_back(P::TopRight);
    if (bannerBottomCentre) out.push_back(P::BottomCentre);
    if (bannerTopCentre) out.push_back(P::TopCentre);
    return out;
}

void BannerHandler::onEnable() {
    invoke("ShowBanners", 0.01f);
}

void BannerHandler::onDisable() {
    // A panel closed within the enable delay must not leave its banners showing afterwards.
    cancelInvoke("ShowBanners");
    asked_ = false;
    hide();
}

void BannerHandler::onFrame() {
    if (!asked_) return;
    const bool run = MenuManager::runOnScreen();
    if (run && showing_) hide();
    if (!run && !showing_) request();
}

void BannerHandler::ShowBanners() {
    asked_ = true;
    // During a run only asked_ is set; onFrame makes the request once the run has left the screen.
    if (!MenuManager::runOnScreen()) request();
}

void BannerHandler::request() {
    eng::AdService& ads = engine().ads();
    for (eng::BannerPos p : positions()) ads.requestBanner(p);
    if (BannerBox) ads.showBoxBanner(bannerBoxPos);
    // Set even when no position is ticked, so onFrame does not ask again every frame.
    showing_ = true;
}

void BannerHandler::hide() {
    eng::AdService& ads = engine().ads();
    for (eng::BannerPos p : positions()) ads.hideBanner(p);
    if (BannerBox) ads.hideBoxBanner();
    showing_ = false;
}

}  // namespace game
