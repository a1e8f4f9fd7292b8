// The house ads drawn for the local provider: the strips and the box shown where panels
// asked, the video panel with its countdown while a video plays, the earned card, and a
// short notice when a video was asked for and none could be shown.
#include <gtest/gtest.h>

#include <string>

#include "engine/ads/local_ad_provider.h"
#include "engine/core/engine.h"
#include "engine/platform/settings.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/services/house_ads.h"

namespace {

using eng::LocalAdProvider;

// One engine per test, with the house ads built by hand and driven through the engine's local
// provider. The engine is declared first because the provider reference is taken from it, and
// localProvider() must not be null since it is dereferenced at once. The raw pointers name the
// objects of the latest build() and are overwritten by the next one.
struct HouseAdsRig {
    eng::Engine engine;
    LocalAdProvider& ads = *engine.ads().localProvider();
    game::HouseAds* house = nullptr;
    eng::SceneObject *panel, *playing, *earned, *notice;
    eng::Text* countdown;
    eng::Image* progress;

    HouseAdsRig() { house = build(); }
    // The house ads as a scene load makes them (a restart makes them anew).
    game::HouseAds* build() {
        eng::SceneObject* root = engine.create("AdsCanvas");
        game::HouseAds* made = root->add<game::HouseAds>();
        // Strips and boxes are added in index order, so a position's enum value is its index in
        // the list; banner() and the box checks rely on that.
        for (int i = 0; i < eng::kBannerPositions; ++i)
            made->Banners.emplace_back(child(root, "Banner" + std::to_string(i)));
        for (int i = 0; i < eng::kBoxPositions; ++i)
            made->Boxes.emplace_back(child(root, "Box" + std::to_string(i)));
        panel = child(root, "VideoPanel");
        playing = child(panel, "VideoPlaying");
        earned = child(panel, "VideoEarned");
        notice = child(root, "NoVideoNotice");
        countdown = playing->add<eng::Text>();
        progress = child(playing, "Ring")->add<eng::Image>();
        made->VideoPanel.reset(panel);
        made->VideoPlaying.reset(playing);
        made->VideoEarned.reset(earned);
        made->NoVideoNotice.reset(notice);
        made->VideoCountdown.reset(countdown);
        made->VideoProgress.reset(progress);
        return made;
    }
    eng::SceneObject* child(eng::SceneObject* parent, const std::string& name) {
        eng::SceneObject* o = engine.create(name, parent);
        // Starts switched off, so a test that finds it active knows something turned it on after
        // the build.
        o->setActive(false);
        return o;
    }
    void seconds(float s) {
        // Rounded to whole frames of a 60th: 0.05 s gives 3 frames and 2.5 s gives 150. Without
        // the added half, a product just under a whole number would lose a frame.
        for (int i = 0; i < int(s * 60 + 0.5f); ++i) engine.frame(1.0f / 60);
    }
    bool banner(eng::BannerPos p) const { return house->Banners[int(p)]->activeSelf(); }
};

TEST(HouseAds, ShowsTheStripsAndTheBoxThePanelsAskedFor) {
    HouseAdsRig rig;
    rig.seconds(0.1f);
    rig.ads.requestBanner(eng::BannerPos::TopRight);
    rig.ads.showBoxBanner(eng::BannerBoxPos::CenterRight);
    rig.seconds(0.05f);
    for (int i = 0; i < eng::kBannerPositions; ++i)
        EXPECT_EQ(rig.banner(eng::BannerPos(i)), eng::BannerPos(i) == eng::BannerPos::TopRight);
    // Index 8 is the slot expected for CenterRight; the other boxes must stay off.
    for (int i = 0; i < eng::kBoxPositions; ++i)
        EXPECT_EQ(rig.house->Boxes[i]->activeSelf(), i == 8) << "box " << i;
    rig.ads.hideBanner(eng::BannerPos::TopRight);
    rig.ads.hideBoxBanner();
    rig.seconds(0.05f);
    EXPECT_FALSE(rig.banner(eng::BannerPos::TopRight));
    EXPECT_FALSE(rig.house->Boxes[8]->activeSelf());
}

TEST(HouseAds, TheVideoPanelCountsDownThenShowsTheEarnedCardAndCloses) {
    HouseAdsRig rig;
    rig.seconds(0.1f);
    rig.ads.requestRewardedVideo(rig.engine, 1);
    rig.seconds(0.05f);
    EXPECT_TRUE(rig.panel->activeSelf());
    EXPECT_TRUE(rig.playing->activeSelf());
    EXPECT_FALSE(rig.earned->activeSelf());
    // About 0.05 s of the 5 s has run, so 4.95 s are left and the countdown rounds up to 5.
    EXPECT_EQ(rig.countdown->text(), "5");
    rig.seconds(2.5f);  // the video plays on real time although the game's time is held
    // Now 2.55 s have run and 2.45 s are left, which again rounds up. The ring is near 0.51 or
    // 0.49 depending on its direction, and the tolerance admits both.
    EXPECT_EQ(rig.countdown->text(), "3");
    EXPECT_NEAR(rig.progress->fillAmount(), 0.5f, 0.02f);
    // Brings the total to 5.05 s, just past the end of the video.
    rig.seconds(2.5f);
    EXPECT_FALSE(rig.playing->activeSelf());
    EXPECT_TRUE(rig.earned->activeSelf());
    rig.seconds(1);
    EXPECT_FALSE(rig.panel->activeSelf());
    EXPECT_EQ(rig.ads.rewardsPaid(), 1);
}

TEST(HouseAds, TheCloseButtonEndsTheVideoWithoutAReward) {
    HouseAdsRig rig;
    rig.seconds(0.1f);
    rig.ads.requestRewardedVideo(rig.engine, 0);
    rig.seconds(1);
    rig.house->object()->send("CloseVideo");
    // Checked with no frame in between, so closing has to hide the panel within the call itself.
    EXPECT_FALSE(rig.panel->activeSelf());
    // Longer than the whole 5 s video, so one still counting down unseen would have paid by now.
    rig.seconds(6);
    EXPECT_EQ(rig.ads.rewardsPaid(), 0);
}

TEST(HouseAds, ARequestThatFindsNoVideoShowsTheNoticeForAMoment) {
    HouseAdsRig rig;
    rig.seconds(0.1f);
    rig.house->object()->send("VideoTestMode", 2);  // every load fails
    rig.ads.requestRewardedVideo(rig.engine, 0);
    rig.seconds(0.05f);
    EXPECT_TRUE(rig.notice->activeSelf());
    EXPECT_FALSE(rig.panel->activeSelf());
    // 1.85 s after the request the notice must still be up; the next wait reaches 2.15 s, when it
    // must be gone. That holds its length to about two seconds.
    rig.seconds(1.8f);
    EXPECT_TRUE(rig.notice->activeSelf());
    rig.seconds(0.3f);
    EXPECT_FALSE(rig.notice->activeSelf());
}

TEST(HouseAds, TestModesSetWhatTheNextRequestFinds) {
    const struct {
        int mode;
        bool shows;
        bool closesEarly;
    } cases[] = {{0, true, false}, {1, false, false}, {2, false, false}, {3, true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode));
        HouseAdsRig rig;
        // The provider's settings are taken up in the first frames, so the mode is set after them.
        rig.seconds(0.1f);
        rig.house->VideoTestMode(c.mode);
        rig.ads.requestRewardedVideo(rig.engine, 0);
        // No frame runs after the request, so the provider's state must already have changed when
        // the call returns.
        EXPECT_EQ(rig.ads.video() == LocalAdProvider::Video::Showing, c.shows);
        EXPECT_EQ(rig.ads.config().closesEarly, c.closesEarly);
    }
}

TEST(HouseAds, TheSettingsConfigureTheProviderOnceWithSaneLengths) {
    // Each row sets one key and leaves the rest at their defaults, 5 s of video and 2 s of
    // loading. Settings are in milliseconds and the provider's lengths in seconds: 8000 becomes 8,
    // while 99999999 would be nearly 100000 s and is held to 120.
    const struct {
        const char* key;
        nlohmann::json value;
        bool ready, fails, early;
        float video, load;
    } cases[] = {
        {"ads.video_ready", false, false, false, false, 5, 2},
        {"ads.video_load_fails", true, true, true, false, 5, 2},  // nothing ready either
        {"ads.video_closes_early", true, true, false, true, 5, 2},
        {"ads.video_ms", 8000, true, false, false, 8, 2},
        {"ads.video_ms", -5, true, false, false, 0.1f, 2},            // kept above zero
        {"ads.video_load_ms", 99999999, true, false, false, 5, 120},  // and bounded
        {"ads.video_ready", "no", true, false, false, 5, 2},           // wrong type: default
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " = " + c.value.dump());
        HouseAdsRig rig;
        // Set before the first frame, since the rig's constructor builds the house ads without
        // running any.
        rig.engine.settings().set(c.key, c.value);
        rig.seconds(0.05f);
        const LocalAdProvider::Config& got = rig.ads.config();
        EXPECT_EQ(got.loadFails, c.fails);
        EXPECT_EQ(got.closesEarly, c.early);
        EXPECT_FLOAT_EQ(got.videoSeconds, c.video);
        EXPECT_FLOAT_EQ(got.loadSeconds, c.load);
        // A failing load overrides readiness: the second row has ready true, yet no video may be
        // ready.
        EXPECT_EQ(rig.ads.video() == LocalAdProvider::Video::Ready, c.ready && !c.fails);
        // A second scene load keeps what a script may have set meanwhile.
        rig.house->VideoTestMode(3);
        // The old canvas goes first, then build() makes a new one on the same engine and provider,
        // as a restart would. Mode 3 turned closesEarly on, so applying the settings again would
        // turn it off in the rows that don't set that key.
        rig.engine.destroy(rig.house->object());
        rig.house = rig.build();
        rig.seconds(0.05f);
        EXPECT_TRUE(rig.ads.config().closesEarly);
        // Proves the new house ads really ran; otherwise the check above could pass just because
        // nothing had touched the configuration yet.
        EXPECT_TRUE(rig.house->started());
    }
}

}  // namespace
