// What a watched rewarded video pays: kind 0 a revive, kind 1 burgers, both as messages to the
// game manager by name; any other kind, or no game manager, nothing. The game manager makes
// its engine's advertising service pay so as it starts.
#include "game/services/video_rewards.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ads/local_ad_provider.h"
#include "engine/core/engine.h"
#include "engine/core/type_registry.h"
#include "game/core/game_manager.h"
#include "game/player/my_player.h"
#include "support/game_rig.h"

namespace {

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

TEST(VideoRewards, EachKindPaysItsOwnMessageAndOtherKindsNothing) {
    const struct {
        int kind;
        std::vector<std::string> got;
    } cases[] = {{0, {"VideoRevive"}}, {1, {"VideoBurgar"}}, {2, {}}, {-1, {}}};
    for (const auto& c : cases) {
        SCOPED_TRACE("kind " + std::to_string(c.kind));
        eng::Engine engine;
        auto* gm = engine.create("GameManager")->add<RewardProbe>();
        auto* other = engine.create("Elsewhere")->add<RewardProbe>();
        game::payVideoReward(engine, c.kind);
        EXPECT_EQ(gm->got, c.got);
        EXPECT_TRUE(other->got.empty());
    }
}

TEST(VideoRewards, WithoutAnActiveGameManagerTheRewardGoesNowhereQuietly) {
    eng::Engine engine;
    game::payVideoReward(engine, 0);  // no object of that name at all
    eng::SceneObject* gm = engine.create("GameManager");
    auto* probe = gm->add<RewardProbe>();
    gm->setActive(false);
    game::payVideoReward(engine, 1);
    EXPECT_TRUE(probe->got.empty());
}

// The whole way: the game manager's first frame installs the payment, a video of kind 1
// watched to its end pays 50 burgers, one of kind 0 revives the dead hero for free.
TEST(VideoRewards, TheGameManagerHasItsServicePayIt) {
    testing_rig::GameRig rig;  // its first frame has run
    eng::LocalAdProvider& ads = *rig.engine.ads().localProvider();
    const auto watch = [&] {
        for (int i = 0; i < 60 * 7; ++i) {
            ads.update(rig.engine, testing_rig::kFrame);
            rig.frames(1);
        }
    };
    rig.engine.prefs().setInt("currency_burgar", 5);
    rig.manager->WatchVideoBurgar();
    ASSERT_EQ(ads.video(), eng::LocalAdProvider::Video::Showing);
    watch();
    EXPECT_EQ(ads.rewardsPaid(), 1);
    EXPECT_EQ(rig.stored("currency_burgar"), 55);

    rig.startRun();
    rig.player->startRoutine(rig.player->Die());
    rig.seconds(0.5f);
    ASSERT_TRUE(game::MyPlayer::isDead);
    ads.configure({});  // a video ready again at once
    rig.manager->WatchVideo();
    watch();
    EXPECT_EQ(ads.rewardsPaid(), 2);
    EXPECT_FALSE(game::MyPlayer::isDead);
    EXPECT_EQ(rig.stored("currency_burgar"), 55);
}

}  // namespace
