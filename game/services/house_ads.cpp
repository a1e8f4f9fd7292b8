/*
 * Mirrors the local ad provider in the scene. onFirstFrame configures it if needed, onFrame
 * advances it and times the no-video notice, and sync then switches objects on or off to match its
 * state. CloseVideo and VideoTestMode change the provider and call sync themselves, so the panels
 * follow without waiting for a frame. Open leaves the provider alone and only sends messages to
 * other objects by name.
 */
#include "game/services/house_ads.h"

#include <algorithm>
#include <cmath>

#include "engine/ads/local_ad_provider.h"
#include "engine/core/engine.h"
#include "engine/platform/settings.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/core/authored_refs.h"

namespace game {

void HouseAds::describe(eng::TypeBuilder<HouseAds>& t) {
    t.field("Banners", &HouseAds::Banners);
    t.field("Boxes", &HouseAds::Boxes);
    t.field("VideoPanel", &HouseAds::VideoPanel);
    t.field("VideoPlaying", &HouseAds::VideoPlaying);
    t.field("VideoEarned", &HouseAds::VideoEarned);
    t.field("VideoCountdown", &HouseAds::VideoCountdown);
    t.field("VideoProgress", &HouseAds::VideoProgress);
    t.field("NoVideoNotice", &HouseAds::NoVideoNotice);
    t.field("NoVideoSeconds", &HouseAds::NoVideoSeconds);
    t.op("CloseVideo", &HouseAds::CloseVideo);
    t.op("VideoTestMode", &HouseAds::VideoTestMode);
    t.op("Open", &HouseAds::Open);
}
ROOFHOP_COMPONENT(HouseAds);

void HouseAds::applySettings(eng::LocalAdProvider& ads) {
    const eng::Settings& s = engine().settings();
    // The provider's own defaults serve as the fallback for each key that is not set.
    eng::LocalAdProvider::Config c;
    c.readyAtStart = s.flag("ads.video_ready", c.readyAtStart);
    c.loadFails = s.flag("ads.video_load_fails", c.loadFails);
    c.closesEarly = s.flag("ads.video_closes_early", c.closesEarly);
    // Lengths in milliseconds, kept within sensible bounds whatever the file says.
    auto seconds = [&](const char* key, float fallback) {
        const long long ms = s.integer(key, (long long)(fallback * 1000));
        // A setting of 50 gives 0.1 s and 500000 gives 120 s, so no length can be zero or
        // negative.
        return float(std::clamp(ms, 100LL, 120000LL)) / 1000.0f;
    };
    c.videoSeconds = seconds("ads.video_ms", c.videoSeconds);
    c.loadSeconds = seconds("ads.video_load_ms", c.loadSeconds);
    ads.configure(c);
}

eng::LocalAdProvider* HouseAds::provider() { return engine().ads().localProvider(); }

void HouseAds::onFirstFrame() {
    eng::LocalAdProvider* ads = provider();
    if (!ads) return;  // another service draws its own ads
    // A later scene load finds the provider configured and keeps its modes, including one set by
    // VideoTestMode.
    if (!ads->configured()) applySettings(*ads);
    seenUnfilled_ = ads->unfilledRequests();  // requests of an earlier scene load are old news
    sync();
}

void HouseAds::onFrame() {
    eng::LocalAdProvider* local = provider();
    if (!local) return;
    eng::LocalAdProvider& ads = *local;
    const float dt = engine().clock().unscaledDeltaTime();
    ads.update(engine(), dt);
    // A change in the count restarts the notice at its full time, so two requests in one frame
    // still give one notice.
    if (ads.unfilledRequests() != seenUnfilled_) {
        seenUnfilled_ = ads.unfilledRequests();
        noticeLeft_ = NoVideoSeconds;
    } else if (noticeLeft_ > 0) {
        noticeLeft_ = std::max(0.0f, noticeLeft_ - dt);
    }
    sync();
}

void HouseAds::sync() {
    const eng::LocalAdProvider* local = provider();
    if (!local) return;
    const eng::LocalAdProvider& ads = *local;
    // The index doubles as the BannerPos value, so the list's order matters and entries past the
    // last position are ignored.
    for (size_t i = 0; i < Banners.size() && i < size_t(eng::kBannerPositions); ++i)
        setActive(Banners[i], ads.bannerShown(eng::BannerPos(i)));
    for (size_t i = 0; i < Boxes.size(); ++i) setActive(Boxes[i], ads.boxBanner() == int(i));

    setActive(NoVideoNotice, noticeLeft_ > 0);

    using V = eng::LocalAdProvider::Video;
    const V v = ads.video();
    const bool up = v == V::Showing || v == V::Earned;
    setActive(VideoPanel, up);
    setActive(VideoPlaying, v == V::Showing);
    setActive(VideoEarned, v == V::Earned);
    if (v == V::Showing) {
        const float length = ads.config().videoSeconds;
        const float left = std::max(0.0f, ads.videoRemaining());
        // Rounded up: 4.2 s left reads 5, and 0 appears only when no time is left.
        if (VideoCountdown) VideoCountdown->setText(std::to_string(int(std::ceil(left))));
        // With 10 s of video and 4 s left the bar stands at 0.6; a zero length counts as full
        // instead of dividing by zero.
        if (VideoProgress) VideoProgress->setFillAmount(length > 0 ? 1 - left / length : 1);
    }
}

void HouseAds::CloseVideo() {
    if (eng::LocalAdProvider* ads = provider()) ads->closeVideo(engine());
    sync();
}

void HouseAds::Open(int what) {
    eng::Engine& e = engine();
    auto tell = [&e](const char* object, const char* message) {
        if (eng::SceneObject* o = e.findByName(object)) o->send(message);
    };
    // The ad may sit beside a side panel (the burger shop, the settings card): it goes first.
    tell("MenuManager", "CloseSidePanels");
    switch (what) {
        case 0:
            tell("MenuManager", "StoreEnter");
            break;
        case 1:
            tell("MenuManager", "StoreEnter");
            tell("StoreSystem", "ShowPowerups");
            break;
        case 2:
            tell("StoreSystem", "GiftShopEnter");
            break;
        case 3:
            tell("RunModeButtons", "Daily");
            break;
        // An unknown number opens nothing, though the side panels have already been told to close.
        default:
            break;
    }
}

void HouseAds::VideoTestMode(int mode) {
    eng::LocalAdProvider* local = provider();
    if (!local) return;
    eng::LocalAdProvider& ads = *local;
    // Starts from the current configuration so that the video and load lengths survive the switch.
    // Mode 1, like any unlisted number, leaves all three flags false.
    eng::LocalAdProvider::Config c = ads.config();
    c.readyAtStart = mode == 0 || mode == 3;
    c.loadFails = mode == 2;
    c.closesEarly = mode == 3;
    ads.configure(c);
    sync();
}

}  // namespace game
