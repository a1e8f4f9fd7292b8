// The local advertising provider: the reward goes to the latest request, only for a video
// that ran to its end; each failure of a real service (nothing ready, loads failing, the
// viewer closing early) pays nothing; the game's time stands still while a video shows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ads/local_ad_provider.h"
#include "engine/core/engine.h"
#include "engine/core/type_registry.h"
#include "engine/store/pref_store.h"

namespace {

using eng::LocalAdProvider;
using Video = LocalAdProvider::Video;

// Stands in for the game manager: keeps the reward messages it receives.
class RewardProbe : public eng::Behaviour {
public:
    static void describe(eng::TypeBuilder<RewardProbe>& t) {
        t.op("VideoRevive", &RewardProbe::VideoRevive);
        t.op("VideoBurgar", &RewardProbe::VideoBurgar);
    }
    void VideoRevive() { got.push_back("VideoRevive"); }
    void VideoBurgar() { got.push_back("VideoBurgar"); }
    std::vector<std::string> got;
};
const eng::Registrar<RewardProbe> registerProbe("RewardProbe");

struct AdRig {
    eng::Engine engine;
    LocalAdProvider& ads = LocalAdProvider::local();
    RewardProbe* gm = engine.create("GameManager")->add<RewardProbe>();

    explicit AdRig(LocalAdProvider::Config c = {}) { ads.configure(c); }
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
    EXPECT_EQ(rig.gm->got, std::vector<std::string>{"VideoRevive"});
    EXPECT_EQ(rig.ads.rewardsPaid(), 1);
}

TEST(RewardedVideo, EachKindPaysItsOwnMessageAndOtherKeysNothing) {
    const struct {
        int key;
        std::vector<std::string> got;
    } cases[] = {{0, {"VideoRevive"}}, {1, {"VideoBurgar"}}, {2, {}}, {-1, {}}};
    for (const auto& c : cases) {
        SCOPED_TRACE("RewardKey " + std::to_string(c.key));
        LocalAdProvider::local().reset();
        AdRig rig;
        rig.ads.requestRewardedVideo(rig.engine, c.key);
        rig.watchToTheEnd();
        EXPECT_EQ(rig.gm->got, c.got);
    }
}

TEST(RewardedVideo, PaysOnlyAfterTheCountdownHasRunOut) {
    AdRig rig({.videoSeconds = 5, .earnedSeconds = 0.8f});
    rig.ads.requestRewardedVideo(rig.engine, 0);
    ASSERT_EQ(rig.ads.video(), Video::Showing);
    rig.seconds(4.9f);
    EXPECT_TRUE(rig.gm->got.empty());
    EXPECT_EQ(rig.ads.video(), Video::Showing);
    rig.seconds(0.2f);
    EXPECT_EQ(rig.ads.video(), Video::Earned);
    EXPECT_TRUE(rig.gm->got.empty());  // paid as the earned card closes
    rig.ads.closeVideo(rig.engine);    // the player closes it at once
    EXPECT_EQ(rig.gm->got, std::vector<std::string>{"VideoRevive"});
    EXPECT_EQ(rig.ads.video(), Video::Loading);  // the next one loads
}

TEST(RewardedVideo, ClosingEarlyPaysNothing) {
    AdRig rig;
    rig.ads.requestRewardedVideo(rig.engine, 0);
    rig.seconds(4.5f);
    rig.ads.closeVideo(rig.engine);
    rig.seconds(10);
    EXPECT_TRUE(rig.gm->got.empty());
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
    EXPECT_TRUE(rig.gm->got.empty());
}

TEST(RewardedVideo, WithNoVideoReadyTheRequestOnlyStartsALoad) {
    AdRig rig({.readyAtStart = false, .loadSeconds = 2});
    rig.ads.requestRewardedVideo(rig.engine, 0);
    EXPECT_EQ(rig.ads.video(), Video::Loading);
    EXPECT_EQ(rig.engine.clock().timeScale(), 1);  // nothing covers the game
    rig.seconds(10);
    EXPECT_TRUE(rig.gm->got.empty());
    // Loaded meanwhile: the player presses again and this time it plays.
    EXPECT_EQ(rig.ads.video(), Video::Ready);
    rig.ads.requestRewardedVideo(rig.engine, 1);
    rig.watchToTheEnd();
    EXPECT_EQ(rig.gm->got, std::vector<std::string>{"VideoBurgar"});
}

TEST(RewardedVideo, WhenEveryLoadFailsNothingIsEverShownOrPaid) {
    AdRig rig({.loadFails = true, .loadSeconds = 1});
    for (int i = 0; i < 3; ++i) {
        rig.ads.requestRewardedVideo(rig.engine, 0);
        EXPECT_NE(rig.ads.video(), Video::Showing);
        rig.seconds(2);
        EXPECT_EQ(rig.ads.video(), Video::None);  // the load ended without a video
    }
    EXPECT_TRUE(rig.gm->got.empty());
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
    EXPECT_EQ(rig.gm->got, std::vector<std::string>{"VideoBurgar"});
}

TEST(RewardedVideo, WithoutAGameManagerTheRewardGoesNowhereQuietly) {
    eng::Engine engine;
    LocalAdProvider& ads = LocalAdProvider::local();
    ads.requestRewardedVideo(engine, 0);
    for (int i = 0; i < 600; ++i) ads.update(engine, 1.0f / 60);
    EXPECT_EQ(ads.rewardsPaid(), 1);
    EXPECT_EQ(ads.video(), Video::Ready);  // and the next one has loaded
}

TEST(Banners, PositionsAreReplacedAndHiddenOneByOne) {
    LocalAdProvider& ads = LocalAdProvider::local();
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
