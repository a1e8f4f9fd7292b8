// The game-over panel: its sequence, the saved scores and the record, the revive offer with
// its prices and countdown ring, the gift buttons and their waiting rule, and the settings
// pop-up the prompts open.
#include <gtest/gtest.h>

#include <string>

#include "engine/platform/platform.h"
#include "support/menu_rig.h"

using game::GameManager;
using game::MenuManager;
using menu_rig::MenuRig;

namespace {

// Holds the local clock at a fixed moment for one test.
struct FixedClock {
    // Half past midnight on the first of a month, so a short step back crosses both the day and
    // the month: 31 minutes earlier is 23:59 on 28 February.
    static constexpr eng::platform::LocalTime kNow{2026, 3, 1, 0, 30, 0};
    FixedClock() {
        eng::platform::setNowSource([] { return kNow; });
    }
    // The time source outlives the object that sets it, so it is put back here; otherwise later
    // tests would go on reading the fixed moment.
    ~FixedClock() { eng::platform::setNowSource(nullptr); }
};

// The stored text of the moment `seconds` from the fixed now (negative: in the past).
std::string timeIn(int seconds) {
    // Works from the constant and not from the current clock, so a case table can be built before
    // a FixedClock exists.
    return eng::platform::formatTime(eng::platform::addSeconds(FixedClock::kNow, seconds));
}

TEST(GameOver, RunsItsStepsInOrder) {
    MenuRig rig;
    rig.store("ShieldNumber", 1);
    rig.frames(1);
    rig.menus->ShowPuwerUps();
    GameManager::Score = 31;
    GameManager::InPlayBurger = 6;
    rig.die();
    EXPECT_TRUE(GameManager::InGameOver);
    EXPECT_FALSE(rig.shield->enabled());
    EXPECT_TRUE(rig.gameOverMenu->activeSelf());
    EXPECT_EQ(rig.finalScore->text(), "31");
    EXPECT_EQ(rig.finalBurger->text(), "6");
    EXPECT_EQ(rig.menus->playMenuAnimator()->currentState(), "GoUp");
    EXPECT_EQ(rig.gameOverState(), "Hidden");
    // The waits add up from the death: 0.45, 0.55, 0.95, 1.05 and 1.6 s. Each pair of checks
    // brackets one step, which puts the panel's entry near 0.5 s and the sound near 1 s, with room
    // for the rounding of whole frames.
    rig.seconds(0.45f);
    EXPECT_EQ(rig.gameOverState(), "Hidden");
    rig.seconds(0.1f);
    EXPECT_EQ(rig.gameOverState(), "Come");
    rig.seconds(0.4f);  // 0.95 s
    EXPECT_EQ(rig.messages("AudioManager", "GameOver"), 0);
    rig.seconds(0.1f);
    EXPECT_EQ(rig.messages("AudioManager", "GameOver"), 1);
    // At 1.05 s the sound has played but nothing is saved yet; the score is written between here
    // and 1.6 s.
    EXPECT_EQ(rig.stored("LastScore"), 0);
    rig.seconds(0.55f);  // 1.6 s: saved, counting down
    EXPECT_EQ(rig.stored("LastScore"), 31);
    EXPECT_GT(rig.ring->fillAmount(), 0);
    EXPECT_LT(rig.ring->fillAmount(), 0.05f);
}

TEST(GameOver, SavesTheScoreAndShowsTheRecordOnlyWhenTheBestIsBeaten) {
    struct Case {
        int best, score;
        bool record;
    };
    // A tie is no record: 50 against 50 keeps the old best, and 51 is the first score to beat it.
    // A first run of 0 against 0 is no record either.
    const Case cases[] = {{50, 50, false}, {50, 51, true}, {50, 10, false}, {0, 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE("best " + std::to_string(c.best) + ", score " + std::to_string(c.score));
        MenuRig rig;
        rig.store("BestScore", c.best);
        // Seven is none of the scores in the table, so LastScore can match only if the game over
        // has written it.
        rig.store("LastScore", 7);
        rig.frames(1);
        GameManager::Score = c.score;
        rig.die();
        rig.seconds(1.7f);
        EXPECT_EQ(rig.stored("LastScore"), c.score);  // always written
        const int best = c.record ? c.score : c.best;
        EXPECT_EQ(rig.stored("BestScore"), best);
        // One post for each game over, record or not. It carries the best and not the score of the
        // run: 10 against a best of 50 posts 50.
        ASSERT_EQ(rig.social->posted.size(), 1u);
        EXPECT_EQ(rig.social->posted[0], best);

        rig.seconds(5);  // the ring is full: the final state
        EXPECT_EQ(rig.gameOverState(), "Come2");
        // The flag is down again in each row, also after a real record.
        EXPECT_FALSE(rig.menus->newRecordRegister());
        EXPECT_FLOAT_EQ(rig.newRecordText->color().a, c.record ? 1.0f : 0.0f);
        EXPECT_EQ(rig.newRecordFx->activeSelf(), c.record);
        EXPECT_FLOAT_EQ(rig.newRecord->transform().localScale().x, 1);
    }
}

TEST(GameOver, OffersTheBurgerReviveBelow2600Only) {
    struct Case {
        int price;
        const char* label;
        bool offered;
    };
    // The price starts at 20 and doubles, so it runs 20, 40, 80 and on to 2560 and 5120. 2560 is
    // the last one under the limit; above it the label is emptied and the button turned off.
    const Case cases[] = {{20, "20", true}, {2560, "2560", true}, {5120, "", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.price);
        MenuRig rig;
        rig.frames(1);
        // A leftover text shows that the empty label of the 5120 row is written by the game over
        // and was not empty from the start.
        rig.revivePrice->setText("old");
        GameManager::ReviveNumber = c.price;
        rig.die();
        EXPECT_EQ(rig.revivePrice->text(), c.label);
        EXPECT_EQ(rig.burgerRevive->interactable(), c.offered);
    }
}

TEST(GameOver, TurnsTheVideoReviveOffFromTheSeventhRequest) {
    // Both sides of the limit: six requests still leave the button on, seven turn it off, and it
    // stays off beyond that.
    const std::pair<int, bool> cases[] = {{0, true}, {6, true}, {7, false}, {8, false}};
    for (auto [videos, offered] : cases) {
        MenuRig rig;
        rig.frames(1);
        GameManager::ReviveVideo = videos;
        rig.die();
        EXPECT_EQ(rig.videoRevive->interactable(), offered) << videos << " videos";
    }
}

TEST(GameOver, PrizeCaptionCountsTheBurgersStillMissing) {
    struct Case {
        int burgers;
        const char* caption;
        bool enabled;
    };
    // The caption shows 100 minus the balance: 35 leaves 65, and -1 leaves 101. For INT32_MIN the
    // result is 100 + 2147483648 = 2147483748, which does not fit in 32 bits, so the subtraction
    // needs a wider type.
    const Case cases[] = {{99, "1 BURGER \nTO GO", false},
                          {100, "WIN A PRIZE", true},
                          {0, "100 BURGER \nTO GO", false},
                          {35, "65 BURGER \nTO GO", false},
                          {250, "WIN A PRIZE", true},
                          // A broken balance at the bottom of its range: the count stays
                          // exact rather than wrapping round.
                          {INT32_MIN, "2147483748 BURGER \nTO GO", false},
                          {-1, "101 BURGER \nTO GO", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.burgers);
        MenuRig rig;
        rig.store("currency_burgar", c.burgers);
        rig.frames(1);
        // The button starts in the opposite state, so the check below passes only if the game over
        // sets it in both directions.
        rig.winPrize->setInteractable(!c.enabled);
        rig.die();
        EXPECT_EQ(rig.prizeText->text(), c.caption);
        EXPECT_EQ(rig.winPrize->interactable(), c.enabled);
    }
}

// The revive at 0.2 s does not stop the running sequence: its sound and its save still come at
// their usual times, and only the countdown and the final state are dropped.
TEST(GameOver, AReviveBeforeTheCountdownStillSoundsAndSavesButNeverSettles) {
    MenuRig rig;
    rig.frames(1);
    GameManager::Score = 25;
    rig.die();
    rig.seconds(0.2f);
    rig.manager->VideoRevive();
    EXPECT_EQ(rig.messages("AudioManager", "Revive"), 1);
    EXPECT_FALSE(GameManager::InGameOver);
    EXPECT_EQ(rig.gameOverState(), "Out");
    // Eight seconds at 60 frames a second, well past the 6.3 s or so at which an undisturbed
    // countdown fills the ring. The state is checked on each frame, so even a brief visit to the
    // final state fails the test.
    for (int i = 0; i < 8 * 60; ++i) {
        rig.frames(1);
        ASSERT_NE(rig.gameOverState(), "Come2") << "frame " << i;
    }
    EXPECT_EQ(rig.messages("AudioManager", "GameOver"), 1);
    EXPECT_EQ(rig.stored("LastScore"), 25);
    EXPECT_EQ(rig.stored("BestScore"), 25);
    // The cancel flag must be down at the end, or it would still be there for the countdown of the
    // next death.
    EXPECT_FALSE(rig.menus->cancelRevive());
    EXPECT_FLOAT_EQ(rig.ring->fillAmount(), 0);
    EXPECT_FALSE(rig.gameOverMenu->activeSelf());
    // A score of 25 beats the stored best of 0, yet the record effect stays off because the final
    // state never comes.
    EXPECT_FALSE(rig.newRecordFx->activeSelf());
}

TEST(Revive, SendsThePanelAwayAndBringsThePlayMenuBackAfter0_7s) {
    MenuRig rig;
    rig.store("TurboNumber", 1);
    rig.frames(1);
    rig.die();
    rig.seconds(2.5f);
    EXPECT_GT(rig.ring->fillAmount(), 0.1f);
    rig.manager->VideoRevive();
    // The ring is emptied within the call itself, before another frame runs. The cancel flag is
    // still up at this point, since the countdown routine gets to look at it only on a later
    // frame.
    EXPECT_FLOAT_EQ(rig.ring->fillAmount(), 0);
    EXPECT_TRUE(rig.menus->cancelRevive());
    // 0.65 s and then 0.75 s after the revive bracket the 0.7 s hand-over, at which the panel goes
    // off and the play menu comes down together.
    rig.seconds(0.65f);
    EXPECT_TRUE(rig.gameOverMenu->activeSelf());
    EXPECT_EQ(rig.menus->playMenuAnimator()->currentState(), "GoUp");
    rig.seconds(0.1f);
    EXPECT_FALSE(rig.gameOverMenu->activeSelf());
    EXPECT_EQ(rig.menus->playMenuAnimator()->currentState(), "GoDown");
    EXPECT_TRUE(rig.turbo->enabled());
    EXPECT_EQ(rig.turboCount->text(), "1");
    EXPECT_FALSE(rig.menus->cancelRevive());  // the countdown saw it and cleared it
}

TEST(Revive, ASecondDeathStartsTheRingFromZeroWithTheDoubledPrice) {
    MenuRig rig;
    rig.store("currency_burgar", 100);
    rig.frames(1);
    rig.die();
    rig.seconds(3.5f);
    // The countdown starts about 1.5 s after the death and takes about 4.8 s to fill the ring, so
    // at 3.5 s it stands near 2 / 4.8 = 0.42.
    EXPECT_NEAR(rig.ring->fillAmount(), 0.42f, 0.03f);
    rig.manager->Revive();  // pays 20
    EXPECT_EQ(rig.stored("currency_burgar"), 80);
    EXPECT_FLOAT_EQ(rig.ring->fillAmount(), 0);
    // Longer than the 0.7 s hand-over, so the first panel has gone before the hero dies again.
    rig.seconds(1);

    rig.die();
    EXPECT_EQ(rig.revivePrice->text(), "40");
    EXPECT_EQ(rig.gameOverState(), "Hidden");
    rig.seconds(1.55f);
    EXPECT_LT(rig.ring->fillAmount(), 0.05f);
    // 1.55 + 4.5 = 6.05 s after the second death, so 4.55 of the 4.8 s are counted. Any progress
    // kept from the first ring would have filled it by now.
    rig.seconds(4.5f);  // about 0.95 of the ring
    EXPECT_LT(rig.ring->fillAmount(), 1);
    EXPECT_NE(rig.gameOverState(), "Come2");
    // At 6.55 s the countdown is over: a full ring and the final state belong together.
    rig.seconds(0.5f);
    EXPECT_FLOAT_EQ(rig.ring->fillAmount(), 1);
    EXPECT_EQ(rig.gameOverState(), "Come2");
}

// No countdown is running when this revive comes, so nothing is there to use up a cancel request.
// One left standing would end the next countdown as soon as it began.
TEST(Revive, OneArrivingAfterTheFinalStateDoesNotCutTheNextCountdownShort) {
    MenuRig rig;
    rig.frames(1);
    rig.die();
    rig.seconds(7);
    ASSERT_EQ(rig.gameOverState(), "Come2");
    rig.manager->VideoRevive();  // a late video reward
    rig.seconds(1);
    rig.die();
    rig.seconds(3);
    // Three seconds after the second death about 1.5 of the 4.8 s are counted, near 0.31; a
    // cancelled countdown would show an empty ring.
    EXPECT_GT(rig.ring->fillAmount(), 0.25f);
    EXPECT_TRUE(GameManager::InGameOver);
    rig.seconds(4);
    EXPECT_EQ(rig.gameOverState(), "Come2");
}

TEST(ShowNewRecord, FlipsInFromMirroredIn17StepsThenShowsTheEffect) {
    MenuRig rig;
    rig.frames(1);
    // A height other than 1 shows that the flip changes the width only.
    rig.newRecord->transform().setLocalScale({1, 0.8f, 1});
    rig.menus->startRoutine(rig.menus->ShowNewRecord());
    EXPECT_FLOAT_EQ(rig.newRecordText->color().a, 1);
    // The routine runs up to its first wait inside startRoutine, so step 1, -1.5 + 0.15 = -1.35,
    // is in place before any frame.
    EXPECT_NEAR(rig.newRecord->transform().localScale().x, -1.35f, 1e-5f);
    float last = -1.35f;
    // One step a frame: step 2 gives -1.2, step 10 passes through 0, and step 17 ends at 1.05,
    // slightly too wide. The frame after the loop sets exactly 1 and only then turns the effect
    // on.
    for (int step = 2; step <= 17; ++step) {
        rig.frames(1);
        const float x = rig.newRecord->transform().localScale().x;
        EXPECT_NEAR(x, -1.5f + 0.15f * step, 1e-4f) << "step " << step;
        EXPECT_GT(x, last);
        last = x;
        EXPECT_FALSE(rig.newRecordFx->activeSelf());
    }
    rig.frames(1);
    EXPECT_FLOAT_EQ(rig.newRecord->transform().localScale().x, 1);
    EXPECT_FLOAT_EQ(rig.newRecord->transform().localScale().y, 0.8f);  // y kept
    EXPECT_TRUE(rig.newRecordFx->activeSelf());
}

TEST(GiftTime, WaitGrowsWithTheTierAndComparesStrictly) {
    struct Case {
        int tier;
        double minutes;
        bool due;
    };
    // The waits are 2, 5, 15 and 360 minutes for tiers 1 to 4, and a wait exactly reached is not
    // yet due. Tier 0 is due at once, a tier above 4 waits like tier 4, and a negative one is
    // never due, however long the time.
    const Case cases[] = {{0, 0, true},     {1, 2.0, false},  {1, 2.01, true},   {2, 5.0, false},
                          {2, 5.5, true},   {3, 15.0, false}, {3, 15.1, true},   {4, 360.0, false},
                          {4, 361.0, true}, {9, 361.0, true}, {9, 100.0, false}, {-1, 1e7, false}};
    for (const Case& c : cases)
        EXPECT_EQ(MenuManager::giftDue(c.tier, c.minutes), c.due)
            << "tier " << c.tier << ", " << c.minutes << " min";
}

TEST(GiftTime, ReadsTheStoredTimeEitherWayRoundAndTreatsAnUnreadableOneAsLongPast) {
    struct Case {
        int tier;
        std::string last;
        bool due;
    };
    // The distance counts, not its sign: 121 s back is 2.02 minutes and 180 s ahead is 3, both
    // past the 2 of tier 1, while 60 s ahead is not. A change of date alone does not count either,
    // as the row 31 minutes back shows. An unreadable text makes a gift due, but cannot make tier
    // -1 due.
    const Case cases[] = {
        {1, timeIn(-121), true},
        {1, timeIn(-120), false},  // exactly 2 minutes is not yet enough
        {1, timeIn(180), true},    // a clock set back counts like one set forward
        {1, timeIn(60), false},
        {3, timeIn(-15 * 60), false},
        {3, timeIn(-15 * 60 - 1), true},
        {4, timeIn(-3600), false},
        {4, timeIn(-6 * 3600 - 1), true},
        {4, timeIn(-31 * 60), false},  // 23:59 the day before
        {4, "10/10/2010 12:10:10 AM", true},
        {2, "yesterday", true},
        {2, "", true},
        {2, "13/45/2026 99:00:00 XM", true},
        {0, timeIn(0), true},
        {-1, "10/10/2010 12:10:10 AM", false},
    };
    // Must be in place before CalculateGiftTime asks for the present time; the stored texts above
    // are measured from the same moment.
    FixedClock clock;
    for (const Case& c : cases) {
        MenuRig rig;
        rig.store("CharacterGift", c.tier);
        rig.storeText("LastTimePlayed", c.last);
        EXPECT_EQ(rig.menus->CalculateGiftTime(), c.due)
            << "tier " << c.tier << ", '" << c.last << "'";
    }
}

TEST(GiftButtons, ExactlyOneGroupShowsAndTheSlotMachineCanAskAgain) {
    MenuRig rig;
    rig.store("CharacterGift", 4);
    FixedClock clock;
    // Ten minutes ago, far short of the 360 that tier 4 waits, so the game over shows the prize
    // group.
    rig.storeText("LastTimePlayed", timeIn(-600));
    rig.frames(1);
    rig.die();
    EXPECT_TRUE(rig.winPrizeGroup->activeSelf());
    EXPECT_FALSE(rig.freeGiftGroup->activeSelf());

    rig.store("CharacterGift", 0);
    // Sent as a message by name, the way another object would ask. The call reads the stored tier
    // afresh, so the new tier 0 swaps the groups without another game over.
    rig.engine.findByName("MenuManager")->send("ResetGiftButtons");
    EXPECT_FALSE(rig.winPrizeGroup->activeSelf());
    EXPECT_TRUE(rig.freeGiftGroup->activeSelf());
}

TEST(SettingPopUp, OpensOnTheTabOfItsTypeAndIgnoresCallsUntilClosed) {
    const std::pair<int, const char*> cases[] = {{0, "SettingTab"},
                                                 {1, "RateUsTab"},
                                                 {2, "RateUsFirstTab"},
                                                 {3, "PopUpTab"},
                                                 {4, "ExitTab"}};
    for (auto [type, tab] : cases) {
        MenuRig rig;
        rig.frames(1);
        rig.menus->SettingEnter(type);
        // All six tabs are checked, the credits tab too: no type in the table opens it, so it must
        // stay off each time.
        for (eng::SceneObject* t : {rig.settingTab, rig.rateUsTab, rig.rateUsFirstTab, rig.popUpTab,
                                    rig.creditsTab, rig.exitTab})
            EXPECT_EQ(t->activeSelf(), t->name() == tab) << "type " << type << ": " << t->name();
    }

    MenuRig rig;
    rig.frames(1);
    rig.menus->SettingEnter(1);
    rig.menus->SettingEnter(4);  // open: ignored
    EXPECT_TRUE(rig.rateUsTab->activeSelf());
    // The ignored call makes no click; only the first one sounds.
    EXPECT_EQ(rig.messages("AudioManager", "ButtonClick"), 1);
    rig.menus->SettingExit();
    EXPECT_EQ(rig.menus->settingMenuAnimator()->currentState(), "Out");
    // 0.25 s after the exit the pop-up is still closing and refuses a new call; by 0.35 s it is
    // off and can be opened again.
    rig.seconds(0.25f);
    rig.menus->SettingEnter(4);  // still closing: ignored
    EXPECT_TRUE(rig.rateUsTab->activeSelf());
    rig.seconds(0.1f);
    EXPECT_FALSE(rig.settingMenu->activeSelf());
    rig.menus->SettingEnter(7);  // no tab of its own: the last one stays
    EXPECT_TRUE(rig.settingMenu->activeSelf());
    EXPECT_TRUE(rig.rateUsTab->activeSelf());
    EXPECT_FALSE(rig.exitTab->activeSelf());
}

}  // namespace
