// The gift shop: the waits between free gifts by tier, the countdown text, free and paid
// spins, the reel's stop row for each prize, character and power-up prizes, and the end of a
// spin.
#include <gtest/gtest.h>

#include <cmath>

#include "game/store/gift_reel.h"
#include "support/store_rig.h"

using game::GameManager;
using store_rig::FixedClock;
using store_rig::StoreRig;

namespace {

// CalculateGiftTime takes the tier from CharacterGift and compares the distance between now and
// LastTimePlayed with that tier's wait: 120 s at tier 1, 300 s at tier 2, 900 s at tier 3 and
// 21600 s from tier 4 up.
TEST(StoreGift, AFreeGiftIsDueByTierAfterStrictlyLongerWaitsEitherWayInTime) {
    FixedClock clock;
    struct Case {
        int tier;
        long ago;  // seconds since the last free gift; negative: the clock was set back
        bool due;
    };
    // Each wait is tested at its edge: at tier 1, 120 s is still too early and 121 s is due, in
    // both directions. Tier 0 has no wait at all, tier 9 shares the wait of tier 4, and a negative
    // tier stays not due even after 99999999 s.
    const Case cases[] = {
        {0, 0, true},          {0, -999999, true},    {1, 120, false},     {1, 121, true},
        {1, -120, false},      {1, -121, true},       {2, 300, false},     {2, 301, true},
        {3, 900, false},       {3, 901, true},        {4, 21600, false},   {4, 21601, true},
        {9, 21600, false},     {9, -21601, true},     {-1, 99999999, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("tier " + std::to_string(c.tier) + ", " + std::to_string(c.ago) + " s");
        StoreRig rig;
        rig.set("CharacterGift", c.tier);
        // The sign flips because FixedClock::in counts forward from the fixed now: 120 s ago is
        // written as in(-120), and a negative ago becomes a time in the future.
        rig.setText("LastTimePlayed", FixedClock::in(-c.ago));
        EXPECT_EQ(rig.store->CalculateGiftTime(), c.due);
    }
}

TEST(StoreGift, EnteringShowsTheFreeSpinOrTheCountdown) {
    FixedClock clock;
    struct Case {
        int tier;
        long ago;
        const char* text;
    };
    // The countdown is the tier's wait minus the whole minutes passed, as hours and minutes. At
    // tier 4, 4320 s are 72 minutes, and 360 - 72 = 288 minutes gives 04:48; 4330 s are still 72
    // whole minutes and give the same text.
    const Case cases[] = {
        {0, 0, "FREE DAILY GIFT"},
        {5, 3600, "GIFT AVAILABLE IN 05:00"},
        {4, 4320, "GIFT AVAILABLE IN 04:48"},
        {4, -4330, "GIFT AVAILABLE IN 04:48"},  // a clock set back counts the same
        {1, 60, "GIFT AVAILABLE IN 00:01"},     // counted down from the tier's own wait
        {2, 0, "GIFT AVAILABLE IN 00:05"},
        {3, 150, "GIFT AVAILABLE IN 00:13"},
        {4, 21600, "GIFT AVAILABLE IN 00:00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        StoreRig rig;
        rig.set("CharacterGift", c.tier);
        rig.setText("LastTimePlayed", FixedClock::in(-c.ago));
        rig.frames(1);
        rig.store->GiftShopEnter();
        // Only the tier 0 row is due. The last row sits exactly on its 21600 s wait, so it shows
        // 00:00 and still offers the paid button, because the wait must be exceeded.
        const bool free = c.tier == 0;
        EXPECT_TRUE(rig.giftShop->activeSelf());
        EXPECT_EQ(rig.freeGiftButton->activeSelf(), free);
        EXPECT_EQ(rig.giftButton->activeSelf(), !free);
        EXPECT_TRUE(rig.backButton->activeSelf());
        EXPECT_EQ(rig.giftText->text(), c.text);
        EXPECT_EQ(rig.giftState(), "GiftCome");
    }
}

TEST(StoreGift, AnUnreadableLastGiftTimeOffersTheGift) {
    FixedClock clock;
    StoreRig rig;
    rig.set("CharacterGift", 3);
    // No order of the fields makes this a date, so parsing must fail. Tier 3 would otherwise have
    // to wait 900 s, which shows that the result comes from the failed parse and not from the
    // tier.
    rig.setText("LastTimePlayed", "13/45/2026 99:00:00 XM");
    EXPECT_TRUE(rig.store->CalculateGiftTime());
}

TEST(StoreGift, LeavingPlaysItsAnimationAndHidesThePanel) {
    StoreRig rig;
    rig.frames(1);
    rig.store->GiftShopEnter();
    rig.store->GiftShopExit();
    EXPECT_EQ(rig.giftState(), "GiftOut");
    // The animator is back in Idle by 0.32 s while the panel is still active; the panel is hidden
    // by 0.42 s. Hiding it earlier would cut the animation off.
    rig.seconds(0.32f);
    EXPECT_EQ(rig.giftState(), "Idle");
    EXPECT_TRUE(rig.giftShop->activeSelf());
    rig.seconds(0.1f);
    EXPECT_FALSE(rig.giftShop->activeSelf());
}

// Owns every character of 1..33 except `prize` (0: owns them all).
void ownAllBut(StoreRig& rig, int prize) {
    // Leaving a single character unowned fixes the draw to that character, so the tests need no
    // particular seed. With prize 0 no n is skipped, and a power-up is the only prize left.
    for (int n = 1; n <= 33; ++n)
        if (n != prize) rig.own(n);
}

TEST(StoreGift, TheReelStopsOnTheRowOfEachPrize) {
    struct Case {
        int prize, rows;
    };
    // Two characters stand for each row, and prize 0 is the power-up row, the furthest at 29. The
    // stop is 42.67 units per row, so character 4 on row 21 stops at y = -896.07.
    const Case cases[] = {{4, 21}, {33, 21}, {13, 22}, {26, 22}, {5, 23}, {30, 23}, {1, 24},
                          {15, 24}, {3, 25},  {27, 25}, {16, 26}, {18, 26}, {21, 27}, {23, 27},
                          {6, 28},  {32, 28}, {0, 29}};
    for (const Case& c : cases) {
        SCOPED_TRACE("prize " + std::to_string(c.prize));
        StoreRig rig;
        ownAllBut(rig, c.prize);
        rig.frames(1);
        rig.store->GiftShopEnter();
        rig.store->GetGift(1);
        EXPECT_TRUE(rig.store->slotMachinOn());
        float last = 0;
        int frames = 0;
        // The reel moves towards negative y, so the loop runs until the stop is reached. The limit
        // of 600 frames, ten seconds at 60 a second, ends the loop if the reel never gets there,
        // and the check after it then fails.
        while (rig.reel->anchoredPosition().y > -42.67f * float(c.rows) && frames < 600) {
            ASSERT_LE(rig.reel->anchoredPosition().y, last);  // only ever down
            last = rig.reel->anchoredPosition().y;
            rig.frames(1);
            ++frames;
        }
        EXPECT_FLOAT_EQ(rig.reel->anchoredPosition().y, -42.67f * float(c.rows));
        // About five seconds from the start to the stop.
        EXPECT_GT(frames, 4.7 * 60);
        // At 60 frames a second the stop must fall between 282 and 342 frames, whichever row the
        // prize is on.
        EXPECT_LT(frames, 5.7 * 60);
        // A tick for every row crossed and one at the stop.
        EXPECT_GE(rig.messages("AudioManager", "SlotMachinMove"), c.rows);
        // One tick more than the number of rows is allowed: a stop on row 21 passes with 21 or 22
        // ticks.
        EXPECT_LE(rig.messages("AudioManager", "SlotMachinMove"), c.rows + 1);
    }
}

// A character prize is the player's (owned, the spin counted) as soon as it is revealed; the
// card stays until answered, and only USE NOW puts the character on.
TEST(StoreGift, ACharacterPrizeIsOwnedAndOfferedUntilTheCardIsAnswered) {
    for (int useNow : {1, 0}) {
        SCOPED_TRACE(useNow ? "USE NOW" : "LATER");
        StoreRig rig;
        ownAllBut(rig, 17);
        // Exactly the price of one paid spin, so the balance must be 0 straight after the press,
        // before the reel has moved.
        rig.set("currency_burgar", 100);
        rig.set("PlayerSelect", 3);
        rig.own(3);
        eng::SceneObject* choice = rig.engine.create("PrizeChoice");
        choice->setActive(false);
        // With this object hooked up, the spin stays open until PrizeChosen is called. It starts
        // inactive so that the later check proves the reveal switched it on.
        rig.store->PrizeChoice.reset(choice);
        rig.frames(1);
        rig.store->GiftShopEnter();
        rig.store->GetGift(0);
        EXPECT_EQ(rig.burgers(), 0);
        EXPECT_FALSE(rig.backButton->activeSelf());
        EXPECT_FALSE(rig.giftButton->activeSelf());
        rig.seconds(6.2f);  // stopped and the half second after
        EXPECT_EQ(rig.stored("ch_zuv_17"), 1);
        EXPECT_EQ(rig.stored("CharacterGift"), 1);
        EXPECT_EQ(rig.stored("GetGift"), 1);
        // The sprite number is one below the character's number: character 17 shows prize16.
        EXPECT_EQ(rig.prizeIcon->sprite(), "prize16");
        EXPECT_EQ(rig.characterNameText->text(), "C17");
        EXPECT_EQ(rig.messages("AudioManager", "WinCharacter"), 1);
        // Win leads on to WinGlow, so either state may be current at this moment.
        EXPECT_TRUE(rig.giftState() == "Win" || rig.giftState() == "WinGlow") << rig.giftState();
        EXPECT_TRUE(choice->activeSelf());

        rig.seconds(30);  // the card waits for its answer, the character in use stays
        EXPECT_TRUE(rig.store->slotMachinOn());
        EXPECT_EQ(rig.stored("PlayerSelect"), 3);
        EXPECT_EQ(rig.messages("Player", "CharacterSelect"), 0);
        EXPECT_EQ(rig.messages("MenuManager", "ResetGiftButtons"), 0);

        // 1 puts character 17 on and tells the Player once; 0 keeps character 3 and sends nothing.
        // Both answers end the spin in the same way.
        rig.store->PrizeChosen(useNow);
        rig.frames(2);
        EXPECT_FALSE(choice->activeSelf());
        EXPECT_EQ(rig.stored("PlayerSelect"), useNow ? 17 : 3);
        EXPECT_EQ(rig.messages("Player", "CharacterSelect"), useNow);
        EXPECT_FALSE(rig.store->slotMachinOn());
        EXPECT_EQ(rig.characterNameText->text(), "");
        EXPECT_EQ(rig.prizeRect->sizeDelta(), (eng::Vec2{0, 0}));
        // The reel returns to the top, where the next spin's downward run has to start.
        EXPECT_EQ(rig.reel->anchoredPosition().y, 0);
        EXPECT_EQ(rig.stored("CharacterGift"), 1);
        EXPECT_EQ(rig.messages("MenuManager", "ResetGiftButtons"), 1);
        rig.seconds(0.5f);
        EXPECT_FALSE(rig.giftShop->activeSelf());
    }
}

TEST(StoreGift, PowerUpPrizesPayTwoToFiveChargesPastTheStoreLimit) {
    int shields = 0, turbos = 0;
    for (uint64_t seed = 1; seed <= 10; ++seed) {
        SCOPED_TRACE(seed);
        eng::EngineOptions o;
        o.seed = seed;
        StoreRig rig(o);
        ownAllBut(rig, 0);
        // One below the store's limit of 20, so even the smallest prize of 2 charges has to pass
        // it: 19 + 2 = 21.
        rig.set("ShieldNumber", 19);
        rig.set("TurboNumber", 19);
        rig.frames(1);
        rig.store->GiftShopEnter();
        rig.store->GetGift(1);
        rig.seconds(6.9f);
        const int s = rig.stored("ShieldNumber"), t = rig.stored("TurboNumber");
        EXPECT_TRUE((s == 19) != (t == 19)) << s << " " << t;  // exactly one stock grew
        // 38 is the two starting stocks together. With 23 shields and 19 turbos, won is 42 - 38 =
        // 4.
        const int won = s + t - 38;
        EXPECT_GE(won, 2);
        EXPECT_LE(won, 5);
        EXPECT_EQ(rig.burgarGiftText->text(), std::to_string(won));
        EXPECT_EQ(rig.prizeIcon->sprite(), s > 19 ? "prize39" : "prize38");
        // Named after what was won, not after character 0.
        EXPECT_EQ(rig.characterNameText->text(), s > 19 ? "SHIELDS" : "TURBOS");
        EXPECT_EQ(rig.stored("PlayerSelect"), 0);
        (s > 19 ? shields : turbos)++;
    }
    // Both kinds must turn up among the ten seeds, otherwise the checks for one of them would
    // never have run.
    EXPECT_GT(shields, 0);
    EXPECT_GT(turbos, 0);
}

TEST(StoreGift, APaidSpinNeedsAHundredBurgersAndASpinCannotBeDoubled) {
    StoreRig rig;
    rig.set("currency_burgar", 99);
    rig.frames(1);
    rig.store->GiftShopEnter();
    rig.store->GetGift(0);
    EXPECT_FALSE(rig.store->slotMachinOn());
    EXPECT_EQ(rig.burgers(), 99);
    EXPECT_EQ(rig.messages("MenuManager", "BurgerShopEnter"), 1);
    // A refused spin opens the burger shop without the NoMoney sound, unlike a refused purchase of
    // shields, turbos, the magnet or upgrades.
    EXPECT_EQ(rig.messages("AudioManager", "NoMoney"), 0);
    EXPECT_EQ(rig.messages("AudioManager", "GiftBTN"), 1);

    rig.set("currency_burgar", 250);
    rig.store->GetGift(0);
    EXPECT_TRUE(rig.store->slotMachinOn());
    EXPECT_EQ(rig.burgers(), 150);
    rig.frames(10);
    // While the reel turns, a paid, a free and an unknown request are all dropped: the balance
    // stays at 150.
    rig.store->GetGift(0);
    rig.store->GetGift(1);
    rig.store->GetGift(7);
    EXPECT_EQ(rig.burgers(), 150);
    EXPECT_EQ(rig.stored("LastTimePlayed"), 0);
    // The button sounds on every press, even one that has no effect: one refused, one that started
    // the spin and three during it make 5.
    EXPECT_EQ(rig.messages("AudioManager", "GiftBTN"), 5);
}

TEST(StoreGift, AFreeSpinRestartsTheGiftClock) {
    FixedClock clock;
    StoreRig rig;
    rig.frames(1);
    rig.store->GetGift(1);
    // The time is stored during the press itself, as no frame runs between the call and the check.
    // The fixed clock makes an exact comparison possible.
    EXPECT_EQ(rig.engine.prefs().getString("LastTimePlayed"), FixedClock::in(0));
}

// Over the game-over screen the won character is offered like anywhere else: the scene is
// reloaded (to put it on) only when the player takes it, and the spin is counted before.
TEST(StoreGift, ACharacterWonOverTheGameOverScreenRestartsOnlyWhenTakenAndCountsOnce) {
    StoreRig rig;
    ownAllBut(rig, 9);
    eng::SceneObject* choice = rig.engine.create("PrizeChoice");
    rig.store->PrizeChoice.reset(choice);
    rig.frames(1);
    // The flag is set after the store's first frame and before the spin, so the whole spin runs in
    // the game-over state.
    GameManager::InGameOver = true;
    rig.store->GetGift(1);
    rig.seconds(6.0f);
    EXPECT_EQ(rig.stored("ch_zuv_9"), 1);
    EXPECT_EQ(rig.stored("CharacterGift"), 1);
    EXPECT_EQ(rig.stored("GetGift"), 1);
    rig.seconds(10);
    EXPECT_EQ(rig.messages("GameManager", "Restart"), 0);  // nothing reloads unasked
    rig.store->PrizeChosen(1);
    // The restart comes some time after the answer, so the test lets 2.5 s pass and then expects
    // exactly one.
    rig.seconds(2.5f);
    EXPECT_EQ(rig.messages("GameManager", "Restart"), 1);
    EXPECT_EQ(rig.stored("PlayerSelect"), 9);
    EXPECT_EQ(rig.stored("CharacterGift"), 1);  // counted once
}

// The line under the reel says what a spin costs now and how long the next free one waits.
TEST(GiftReel, TheHintNamesTheNextWait) {
    struct Case {
        bool free;
        int tier;
        const char* text;
    };
    // The tier is the one before the spin, and the text names the wait of the tier after it: a
    // free spin at tier 0 leads to tier 1 and its 2 minutes. Tiers 3 and 9 both lead to 6 hours.
    // The paid text names no wait.
    const Case cases[] = {
        {true, 0, "Spin free now, the next free spin 2 minutes later"},
        {true, 1, "Spin free now, the next free spin 5 minutes later"},
        {true, 2, "Spin free now, the next free spin 15 minutes later"},
        {true, 3, "Spin free now, the next free spin 6 hours later"},
        {true, 9, "Spin free now, the next free spin 6 hours later"},
        {false, 2, "Spin for 100 burgers, or wait for the free spin"},
    };
    for (const Case& c : cases) EXPECT_EQ(game::gift::hintText(c.free, c.tier), c.text);
}

TEST(GiftReel, TheCountdownDropsTheFractionOfAMinute) {
    // The second argument is minutes passed, cut to whole minutes before the subtraction: 72.9
    // counts as 72 and leaves 288, which is 04:48. Subtracting first and then cutting would give
    // 04:47.
    EXPECT_EQ(game::gift::timeRemainText(4, 72.9), "04:48");
    EXPECT_EQ(game::gift::timeRemainText(4, 0), "06:00");
    EXPECT_EQ(game::gift::timeRemainText(7, 359.99), "00:01");
    // Far more time than the wait has passed, and the text stops at 00:00 instead of going
    // negative.
    EXPECT_EQ(game::gift::timeRemainText(4, 5000), "00:00");
    EXPECT_EQ(game::gift::timeRemainText(1, 0.5), "00:02");
    EXPECT_EQ(game::gift::timeRemainText(1, 1.99), "00:01");
    EXPECT_EQ(game::gift::timeRemainText(3, 14), "00:01");
    // The reel knows the prizes 0 to 33; a number past them gives -1 rather than a row.
    EXPECT_EQ(game::gift::reelRows(34), -1);
    EXPECT_FLOAT_EQ(game::gift::reelStopY(0), -42.67f * 29);
}

}  // namespace
