// Banner handlers ask for their banners 0.01 s of game time after their panel appears and
// hide them when it goes, walking the positions in one fixed order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ads/local_ad_provider.h"
#include "engine/core/engine.h"
#include "game/core/run_mode.h"
#include "game/services/banner_handler.h"

namespace {

using Calls = std::vector<std::string>;

// Members initialise in declaration order, so engine must stay first: ads and panel are both taken
// from it.
struct BannerRig {
    eng::Engine engine;
    eng::LocalAdProvider& ads = *engine.ads().localProvider();
    eng::SceneObject* panel = engine.create("Panel");
    game::BannerHandler* handler = nullptr;

    explicit BannerRig(void (*author)(game::BannerHandler&)) {
        // The panel is switched off before the handler is added, so the flags set by author are in
        // place when a test's setActive(true) starts the delay.
        panel->setActive(false);
        handler = panel->add<game::BannerHandler>();
        author(*handler);
    }
    void frames(int n) {
        // One frame is about 0.0167 s of game time at normal speed, already longer than the 0.01 s
        // delay.
        for (int i = 0; i < n; ++i) engine.frame(1.0f / 60);
    }
};

TEST(BannerHandler, BottomLeftThenTheBoxOnEnableAndTheSameOrderOnDisable) {
    BannerRig rig([](game::BannerHandler& h) {
        h.bannerBottomLeft = true;
        h.BannerBox = true;
        h.bannerBoxPos = eng::BannerBoxPos::Top;
    });
    rig.panel->setActive(true);
    EXPECT_TRUE(rig.ads.calls().empty());  // not before 0.01 s
    rig.frames(2);
    EXPECT_EQ(rig.ads.calls(), (Calls{"show BottomLeft", "box 5"}));
    EXPECT_TRUE(rig.ads.bannerShown(eng::BannerPos::BottomLeft));
    EXPECT_EQ(rig.ads.boxBanner(), 5);
    rig.panel->setActive(false);
    // calls() keeps the whole log since the start, so the two shows are listed again. No frame
    // runs after setActive(false), so the hides must happen within that call.
    EXPECT_EQ(rig.ads.calls(),
              (Calls{"show BottomLeft", "box 5", "hide BottomLeft", "hide box"}));
    EXPECT_FALSE(rig.ads.bannerShown(eng::BannerPos::BottomLeft));
    // -1 is what boxBanner() gives when no box is up.
    EXPECT_EQ(rig.ads.boxBanner(), -1);
}

TEST(BannerHandler, AllSixPositionsGoInTheirFixedOrder) {
    BannerRig rig([](game::BannerHandler& h) {
        h.bannerTopCentre = h.bannerBottomCentre = h.bannerTopRight = h.bannerTopLeft =
            h.bannerBottomRight = h.bannerBottomLeft = true;
    });
    rig.panel->setActive(true);
    rig.frames(2);
    // This order differs from the one the flags are assigned in above, so it has to come from the
    // handler.
    EXPECT_EQ(rig.ads.calls(), (Calls{"show BottomLeft", "show BottomRight", "show TopLeft",
                                      "show TopRight", "show BottomCentre", "show TopCentre"}));
}

TEST(BannerHandler, APanelClosedWithinTheDelayLeavesNoBannerBehind) {
    BannerRig rig([](game::BannerHandler& h) { h.bannerTopCentre = true; });
    rig.panel->setActive(true);
    rig.panel->setActive(false);
    rig.frames(5);
    EXPECT_FALSE(rig.ads.bannerShown(eng::BannerPos::TopCentre));
    // The hide goes out although nothing was shown, and five frames, about 0.083 s, bring no late
    // show.
    EXPECT_EQ(rig.ads.calls(), (Calls{"hide TopCentre"}));
}

TEST(BannerHandler, WhileTheGameIsPausedTheBannersWait) {
    BannerRig rig([](game::BannerHandler& h) { h.bannerBottomRight = true; });
    rig.engine.clock().setTimeScale(0);
    rig.panel->setActive(true);
    // Thirty frames at time scale 0 add no game time, so the delay never runs out.
    rig.frames(30);
    EXPECT_FALSE(rig.ads.bannerShown(eng::BannerPos::BottomRight));
    rig.engine.clock().setTimeScale(1);
    rig.frames(2);
    EXPECT_TRUE(rig.ads.bannerShown(eng::BannerPos::BottomRight));
}

TEST(BannerHandler, DeactivatingOnePanelRemovesABannerAnotherAlsoAskedFor) {
    BannerRig rig([](game::BannerHandler& h) { h.bannerTopLeft = true; });
    eng::SceneObject* other = rig.engine.create("Other");
    other->add<game::BannerHandler>()->bannerTopLeft = true;
    rig.panel->setActive(true);
    rig.frames(2);
    rig.panel->setActive(false);
    EXPECT_TRUE(other->activeSelf());
    // Banners are not counted per asker: one panel's hide clears the position while the other
    // panel is still active.
    EXPECT_FALSE(rig.ads.bannerShown(eng::BannerPos::TopLeft));
}

// A replay playing back never shows a banner over its caption; the panel's banners come as
// soon as the playback is over.
TEST(BannerHandler, NoBannerShowsOverAReplay) {
    BannerRig rig([](game::BannerHandler& h) { h.bannerBottomCentre = true; });
    // playback is static and outlives the rig, so the last line of this test resets it for the
    // tests that follow.
    game::RunMode::playback = true;
    rig.panel->setActive(true);
    rig.frames(10);
    EXPECT_FALSE(rig.ads.bannerShown(eng::BannerPos::BottomCentre));
    game::RunMode::playback = false;
    // The delay ran out during the ten frames of playback, so a single frame is enough here.
    rig.frames(1);
    EXPECT_TRUE(rig.ads.bannerShown(eng::BannerPos::BottomCentre));
    game::RunMode::playback = true;
    // A banner already up is taken down within one frame when playback starts, with the panel
    // still active.
    rig.frames(1);
    EXPECT_FALSE(rig.ads.bannerShown(eng::BannerPos::BottomCentre));
    game::RunMode::playback = false;
}

}  // namespace
