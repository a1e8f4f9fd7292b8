// The run state and the commands of the game manager.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/platform/platform.h"
#include "support/game_rig.h"

using namespace testing_rig;
using game::GameManager;

namespace {

// Each test builds a new GameRig, calls the manager directly or by message, and reads the outcome
// from the stored numbers and the static run state. The static fields outlive a rig, and creating
// the next one is what resets them, so values set before that are wiped. Balances and counters
// live in the prefs instead. Commands with a delay, such as the play lock and the revive, show
// their end only after enough frames have run.
TEST(RunState, CreationResetsEveryField) {
    GameManager::Score = 77;
    GameManager::Enable = true;
    GameManager::ReviveNumber = 640;
    GameManager::InPlayBurger = 9;
    GameManager::InGameOver = true;
    GameRig rig;
    EXPECT_EQ(GameManager::Score, 0);
    EXPECT_FALSE(GameManager::Enable);
    EXPECT_EQ(GameManager::ReviveNumber, 20);
    EXPECT_EQ(GameManager::InPlayBurger, 0);
    EXPECT_FALSE(GameManager::InGameOver);
}

TEST(RunState, StageFollowsTheScoreEveryFrame) {
    GameRig rig;
    // There is one stage for every 50 points, up to 6: 299 / 50 gives 5, 300 / 50 gives 6, and 350
    // would give 7 but is held at 6.
    const std::pair<int, int> cases[] = {{0, 0},   {49, 0},  {50, 1},  {99, 1},   {250, 5},
                                         {299, 5}, {300, 6}, {349, 6}, {350, 6}, {5000, 6}};
    for (auto [score, stage] : cases) {
        GameManager::Score = score;
        // The stage is worked out during a frame, so a new score has no effect on it until one has
        // run.
        rig.frames(1);
        EXPECT_EQ(GameManager::Stage, stage) << "score " << score;
    }
}

TEST(GameStart, CountsTheRunAndLocksThePlayButtonFor1_6s) {
    GameRig rig;
    rig.manager->GameStart();
    EXPECT_EQ(rig.stored("GamePlayed"), 1);
    EXPECT_TRUE(rig.manager->playButtonLocked());
    // At 1.5 s the lock still holds and the second start is not counted. Another 0.15 s makes 1.65
    // s, just past the 1.6 s.
    rig.seconds(1.5f);
    rig.manager->GameStart();
    EXPECT_EQ(rig.stored("GamePlayed"), 1);
    rig.seconds(0.15f);
    EXPECT_FALSE(rig.manager->playButtonLocked());
    rig.manager->GameStart();
    EXPECT_EQ(rig.stored("GamePlayed"), 2);
}

TEST(Revive, PaysTheDoublingPriceOrDoesNothing) {
    struct Case {
        int balance;
        bool revives;
        int balanceAfter, priceAfter;
    };
    // The first price is 20: a balance of exactly 20 is enough, and 19 changes neither balance nor
    // price. A balance of 100 keeps 80, and the next price is 40.
    const Case cases[] = {{20, true, 0, 40}, {19, false, 19, 20}, {100, true, 80, 40}};
    for (const Case& c : cases) {
        GameRig rig;
        rig.engine.prefs().setInt("currency_burgar", c.balance);
        rig.startRun();
        rig.player->startRoutine(rig.player->Die());
        rig.manager->Revive();
        // The hero needs 0.4 s to live again, so half a second is enough to see whether it did.
        rig.seconds(0.5f);
        SCOPED_TRACE(c.balance);
        EXPECT_EQ(rig.stored("currency_burgar"), c.balanceAfter);
        EXPECT_EQ(GameManager::ReviveNumber, c.priceAfter);
        EXPECT_EQ(game::MyPlayer::isDead, !c.revives);
        // The flag is static and stays set after the refused revive, so it is cleared before the
        // next case.
        game::MyPlayer::isDead = false;
    }
}

TEST(Revive, PriceRunsUpAcrossRevivesOfOneRun) {
    GameRig rig;
    // The balance covers exactly three revives, 140 in all, so it must end at 0 with the next
    // price at 160.
    rig.engine.prefs().setInt("currency_burgar", 20 + 40 + 80);
    rig.startRun();
    for (int price : {20, 40, 80}) {
        EXPECT_EQ(GameManager::ReviveNumber, price);
        rig.player->startRoutine(rig.player->Die());
        rig.manager->Revive();
        rig.seconds(0.5f);
    }
    EXPECT_EQ(GameManager::ReviveNumber, 160);
    EXPECT_EQ(rig.stored("currency_burgar"), 0);
}

TEST(Rewards, VideoReviveIsFreeAndVideoBurgarPays50) {
    GameRig rig;
    rig.engine.prefs().setInt("currency_burgar", 5);
    rig.startRun();
    rig.player->startRoutine(rig.player->Die());
    rig.managerObject->send("VideoRevive");
    rig.seconds(0.5f);
    EXPECT_FALSE(game::MyPlayer::isDead);
    // The video revive leaves the price as well as the balance alone, so a paid revive after it
    // still costs 20.
    EXPECT_EQ(GameManager::ReviveNumber, 20);
    EXPECT_EQ(rig.stored("currency_burgar"), 5);
    rig.managerObject->send("VideoBurgar");
    rig.managerObject->send("VideoBurgar");
    EXPECT_EQ(rig.stored("currency_burgar"), 105);
}

TEST(Rewards, RequestsCountAndRememberTheirKind) {
    GameRig rig;
    rig.manager->WatchVideoBurgar();
    // RewardKey holds the kind of the latest request, 1 for burgers and 0 for a revive.
    // ReviveVideo counts only the revive requests.
    EXPECT_EQ(rig.stored("RewardKey"), 1);
    EXPECT_EQ(GameManager::ReviveVideo, 0);
    rig.manager->WatchVideo();
    rig.manager->WatchVideo();
    EXPECT_EQ(GameManager::ReviveVideo, 2);  // counted even though no video was shown
    EXPECT_EQ(rig.stored("RewardKey"), 0);
}

// The recorder is a plain function with no state of its own, so the links it sees are gathered in
// this global, which the test empties before use.
std::vector<std::string> gOpened;
void recordLink(const std::string& url) { gOpened.push_back(url); }

TEST(Links, RateOpensThisPlatformsPageAndOtherTypesNothing) {
    GameRig rig;
    rig.manager->AndroidRateURL = "https://android.example/rate";
    rig.manager->iOSRateURL = "https://phone.example/rate";
    gOpened.clear();
    eng::platform::setLinkRecorder(&recordLink);
    rig.managerObject->send("OpenURL");  // the rate button sends no argument: type 0
    rig.manager->OpenURL(1);
    rig.manager->OpenURL(-3);
    // The recorder is taken out before the checks, because a failed ASSERT leaves the test at once
    // and would keep it installed for later tests.
    eng::platform::setLinkRecorder(nullptr);
    ASSERT_EQ(gOpened.size(), 1u);
    EXPECT_EQ(gOpened[0], "https://phone.example/rate");  // a desktop build is not Android
}

TEST(Social, LeaderboardAndAchievementsGoToTheReceiver) {
    GameRig rig;
    // A bare object is enough here: the engine counts the messages sent to this name, whether or
    // not a behaviour answers them.
    rig.engine.create("CBSocial");
    rig.manager->ShowLeaderboard();
    rig.manager->ShowAchivment();
    rig.manager->ShowAchivment();
    const auto& counts = rig.engine.messageCounts().at("CBSocial");
    EXPECT_EQ(counts.at("ShowLeaderboard"), 1);
    EXPECT_EQ(counts.at("ShowAchievement"), 2);
}

TEST(PowerButtons, AnEmptyStockNeverReachesTheHero) {
    GameRig rig;
    rig.startRun();
    rig.manager->SetShield();
    rig.manager->SetTurbo();
    EXPECT_FALSE(rig.player->shieldOn());
    EXPECT_FALSE(game::MyPlayer::Turbo);
    // A refused press must leave no trace, so the use counter stays at 0 as well.
    EXPECT_EQ(rig.stored("UseShield"), 0);
    // With 3 in stock, one press puts the shield on, leaves 2 and counts one use.
    rig.engine.prefs().setInt("ShieldNumber", 3);
    rig.manager->SetShield();
    EXPECT_TRUE(rig.player->shieldOn());
    EXPECT_EQ(rig.stored("ShieldNumber"), 2);
    EXPECT_EQ(rig.stored("UseShield"), 1);
}

}  // namespace
