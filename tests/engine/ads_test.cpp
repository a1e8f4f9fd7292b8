// The local advertising provider: the reward (handed to the handler the game installs) goes
// to the latest request, only for a video that ran to its end; each failure of a real service
// (nothing ready, loads failing, the viewer closing early) pays nothing; the game's time
// stands still while a video shows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ads/local_ad_provider.h"
#include "engine/core/engine.h"
#include "engine/store/pref_store.h"

namespace {

using eng::LocalAdProvider;
using Video = LocalAdProvider::Video;

struct AdRig {
    eng::Engine engine;
    LocalAdProvider& ads = *engine.ads().localProvider();
    std::vector<int> paid;  // the kinds the reward handler was given, in order

    explicit AdRig(LocalAdProvider::Config c = {}) {
        ads.configure(c);
        ads.setRewardHandler([this](eng::Engine& e, int kind) {
            EXPECT_EQ(&e, &engine);
            paid.push_back(kind);
        });
    }
    // Real time passing while the game's frames run.
    void seconds(float s) {
        for (int i = 0; i < int(s * 60 + 0.5f); ++i) {
            engine.frame(1.0f / 60);
            ads.update(engine, 1.0f / 60);
        }
    }
    // Shows a video and lets it run to its end (the earned card closes by itself).
    void watchToTheEnd() {
        seconds(ads.config().videoSeconds + ads.config().earnedSeconds + 0.1f);
    }
};

TEST(RewardedVideo, TheRewardGoesToTheLatestRequest) {
    AdRig rig;
    rig.ads.requestRewardedVideo(rig.engine, 1);  // shows the ready video
    rig.ads.requestRewardedVideo(rig.engine, 0);  // nothing more to show, but remembered
    EXPECT_EQ(rig.engine.prefs().getInt("RewardKey"), 0);
    rig.watchToTheEnd();
    EXPECT_EQ(rig.paid, std::vector<int>{0});
    EXPECT_EQ(rig.ads.rewardsPaid(), 1);
}

// The provider pays the kind that is stored, whatever it is: what a kind is worth is the
// game's to say.
TEST(RewardedVideo, TheHandlerIsGivenTheStoredKind) {
    for (int kind : {0, 1, 2, -1}) {
        SCOPED_TRACE("RewardKey " + std::to_string(kind));
        AdRig rig;
        rig.ads.requestRewardedVideo(rig.engine, kind);
        rig.watchToTheEnd();
        EXPECT_EQ(rig.paid, std::vector<int>{kind});
    }
    // A key changed behind the provider's back between the request and the reward is what
    // counts: the store is read when the reward comes.
    AdRig rig;
    rig.ads.requestRewardedVideo(rig.engine, 0);
    rig.engine.prefs().setInt("RewardKey", 1);
    rig.watchToTheEnd();
    EXPECT_EQ(rig.paid, std::vector<int>{1});
}

TEST(RewardedVideo, PaysOnlyAfterTheCountdownHasRunOut) {
    AdRig rig({.videoSeconds = 5, .earnedSeconds = 0.8f});
    rig.ads.requestRewardedVideo(rig.engine, 0);
    ASSERT_EQ(rig.ads.video(), Video::Showing);
    rig.seconds(4.9f);
    EXPECT_TRUE(rig.paid.empty());
    EXPECT_EQ(rig.ads.video(), Video::Showing);
    rig.seconds(0.2f);
    EXPECT_EQ(rig.ads.video(), Video::Earned);
    EXPECT_TRUE(rig.paid.empty());  // paid as the earned card closes
    rig.ads.closeVideo(rig.engine);    // the player closes it at once
    EXPECT_EQ(rig.paid, std::vector<int>{0});
    EXPECT_EQ(rig.ads.video(), Video::Loading);  // the next one loads
}

TEST(RewardedVideo, ClosingEarlyPaysNothing) {
    AdRig rig;
    rig.ads.requestRewardedVideo(rig.engine, 0);
    rig.seconds(4.5f);
    rig.ads.closeVideo(rig.engine);
    rig.seconds(10);
    EXPECT_TRUE(rig.paid.empty());
    EXPECT_EQ(rig.ads.rewardsPaid(), 0);
}

TEST(RewardedVideo, AViewerWhoClosesHalfwayNeverEarnsTheReward) {
    AdRig rig({.closesEarly = true, .videoSeconds = 4});
    rig.ads.requestRewardedVideo(rig.engine, 0);
    rig.seconds(1.9f);
    EXPECT_EQ(rig.ads.video(), Video::Showing);
    rig.seconds(0.2f);
    EXPECT_NE(rig.ads.video(), Video::Showing);
    rig.seconds(10);
    EXPECT_TRUE(rig.paid.empty());
}

TEST(RewardedVideo, WithNoVideoReadyTheRequestOnlyStartsALoad) {
    AdRig rig({.readyAtStart = false, .loadSeconds = 2});
    rig.ads.requestRewardedVideo(rig.engine, 0);
    EXPECT_EQ(rig.ads.video(), Video::Loading);
    EXPECT_EQ(rig.engine.clock().timeScale(), 1);  // nothing covers the game
    rig.seconds(10);
    EXPECT_TRUE(rig.paid.empty());
    // Loaded meanwhile: the player presses again and this time it plays.
    EXPECT_EQ(rig.ads.video(), Video::Ready);
    rig.ads.requestRewardedVideo(rig.engine, 1);
    rig.watchToTheEnd();
    EXPECT_EQ(rig.paid, std::vector<int>{1});
}

TEST(RewardedVideo, WhenEveryLoadFailsNothingIsEverShownOrPaid) {
    AdRig rig({.loadFails = true, .loadSeconds = 1});
    for (int i = 0; i < 3; ++i) {
        rig.ads.requestRewardedVideo(rig.engine, 0);
        EXPECT_NE(rig.ads.video(), Video::Showing);
        rig.seconds(2);
        EXPECT_EQ(rig.ads.video(), Video::None);  // the load ended without a video
    }
    EXPECT_TRUE(rig.paid.empty());
    EXPECT_EQ(rig.engine.prefs().getInt("RewardKey"), 0);  // the request still stored it
    EXPECT_EQ(rig.ads.videoRequests(), 3);
}

TEST(RewardedVideo, GameTimeStandsStillWhileAVideoShowsAndComesBackAfter) {
    AdRig rig;
    rig.engine.frame(1.0f / 60);
    const double before = rig.engine.time();
    rig.ads.requestRewardedVideo(rig.engine, 0);
    rig.seconds(2);
    EXPECT_DOUBLE_EQ(rig.engine.time(), before);
    rig.ads.closeVideo(rig.engine);  // early: no reward, but the game goes on
    EXPECT_EQ(rig.engine.clock().timeScale(), 1);
    rig.seconds(1);
    EXPECT_GT(rig.engine.time(), before + 0.9);
}

TEST(RewardedVideo, AVideoFromThePauseGivesThePauseBack) {
    AdRig rig;
    rig.engine.clock().setTimeScale(0);
    rig.ads.requestRewardedVideo(rig.engine, 1);
    rig.watchToTheEnd();
    EXPECT_EQ(rig.engine.clock().timeScale(), 0);
    EXPECT_EQ(rig.paid, std::vector<int>{1});
}

TEST(RewardedVideo, WithoutARewardHandlerTheRewardGoesNowhereQuietly) {
    eng::Engine engine;
    LocalAdProvider& ads = *engine.ads().localProvider();
    ads.requestRewardedVideo(engine, 0);
    for (int i = 0; i < 600; ++i) ads.update(engine, 1.0f / 60);
    EXPECT_EQ(ads.rewardsPaid(), 1);
    EXPECT_EQ(ads.video(), Video::Ready);  // and the next one has loaded
}

TEST(Banners, PositionsAreReplacedAndHiddenOneByOne) {
    LocalAdProvider ads;
    ads.requestBanner(eng::BannerPos::TopLeft);
    ads.requestBanner(eng::BannerPos::TopLeft);
    ads.requestBanner(eng::BannerPos::BottomCentre);
    ads.hideBanner(eng::BannerPos::TopLeft);
    EXPECT_FALSE(ads.bannerShown(eng::BannerPos::TopLeft));
    EXPECT_TRUE(ads.bannerShown(eng::BannerPos::BottomCentre));
    ads.showBoxBanner(eng::BannerBoxPos::Top);
    ads.showBoxBanner(eng::BannerBoxPos::CenterLeft);
    EXPECT_EQ(ads.boxBanner(), 7);
    ads.showBoxBanner(eng::BannerBoxPos(42));  // not a position: no box anywhere
    EXPECT_EQ(ads.boxBanner(), -1);
}

}  // namespace

namespace {

// A service other than the local provider, as a phone build would hand in.
class OtherService : public eng::AdService {
public:
    void requestBanner(eng::BannerPos) override { ++calls; }
    void hideBanner(eng::BannerPos) override { ++calls; }
    void showBoxBanner(eng::BannerBoxPos) override { ++calls; }
    void hideBoxBanner() override { ++calls; }
    void requestRewardedVideo(eng::Engine&, int) override { ++calls; }
    int calls = 0;
};

// Each engine has a service of its own (the local provider) unless its maker hands one in:
// what one engine's game asks for shows in no other.
TEST(AdServiceOwner, EachEngineHasItsOwnUnlessOneIsHandedIn) {
    eng::Engine a, b;
    ASSERT_NE(a.ads().localProvider(), nullptr);
    a.ads().requestBanner(eng::BannerPos::TopLeft);
    a.ads().requestRewardedVideo(a, 0);
    EXPECT_TRUE(a.ads().localProvider()->bannerShown(eng::BannerPos::TopLeft));
    EXPECT_FALSE(b.ads().localProvider()->bannerShown(eng::BannerPos::TopLeft));
    EXPECT_EQ(b.ads().localProvider()->video(), Video::Ready);
    EXPECT_EQ(b.clock().timeScale(), 1);  // a's video holds a's time only
    EXPECT_EQ(a.clock().timeScale(), 0);

    auto other = std::make_shared<OtherService>();
    eng::Engine c(eng::EngineOptions{.ads = other});
    EXPECT_EQ(&c.ads(), other.get());
    EXPECT_EQ(c.ads().localProvider(), nullptr);
    c.ads().requestBanner(eng::BannerPos::BottomLeft);
    EXPECT_EQ(other->calls, 1);
}

}  // namespace
