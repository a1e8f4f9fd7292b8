// Characters in the store: the buy and select buttons, the icon looks by ownership, buying
// with the exact price or too little, selecting (its sounds, the game-over restart) and
// random mode with its wait, its draw and its skip after a gift.
#include <gtest/gtest.h>

#include "support/store_rig.h"

using game::GameManager;
using store_rig::StoreRig;

namespace {

// Each test fills a StoreRig's stored values first, runs a frame so the store reads them, and then
// acts through the store's own methods. Results are read from three places: the stored keys, the
// buttons and icons, and the counts of messages sent to other objects. The browsed character and
// the selected one are separate values, and most cases turn on whether they are equal. Delayed
// effects are tested by checking just before and just after they are due.
TEST(StoreCharacters, OffersBuyingForUnownedAndSelectingForOwnedCharactersNotInUse) {
    struct Case {
        int browsed, selected;
        bool owned, buy, select;
    };
    const Case cases[] = {
        {0, 0, true, false, false}, {0, 3, true, false, true},  {3, 0, false, true, false},
        {3, 0, true, false, true},  {3, 3, true, false, false}, {37, 0, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("browsed " + std::to_string(c.browsed) + ", selected " +
                     std::to_string(c.selected));
        StoreRig rig;
        rig.set("PlayerSelect", c.selected);
        // Character 0 counts as owned without a key, so nothing is stored for it.
        if (c.owned && c.browsed > 0) rig.own(c.browsed);
        rig.frames(1);
        // Sets the browsed number without moving the strip, so RefreshPlayer has to be called to
        // bring the buttons and texts into line.
        rig.store->setPlayerSelectNumber(c.browsed);
        rig.store->RefreshPlayer();
        EXPECT_EQ(rig.buyButton->activeSelf(), c.buy);
        EXPECT_EQ(rig.selectButton->activeSelf(), c.select);
        EXPECT_EQ(rig.nameText->text(), "C" + std::to_string(c.browsed));
        EXPECT_EQ(rig.priceText->text(), std::to_string(store_rig::price(c.browsed)));
    }
}

TEST(StoreCharacters, IconsAreGrayOrBlackUntilOwnedAndCharacterZeroIsNeverTouched) {
    StoreRig rig;
    rig.own(7);
    rig.own(36);
    rig.frames(1);
    auto image = [&](int n) { return rig.icons[n]->object()->get<eng::Image>(); };
    EXPECT_EQ(image(0)->material(), "");
    EXPECT_EQ(image(1)->material(), "gray");
    // 34 and 35 sit on either side of the change of look: 34 is grayed by its material, while 35
    // has no material and is coloured black.
    EXPECT_EQ(image(34)->material(), "gray");
    EXPECT_EQ(image(7)->material(), "normal");
    EXPECT_EQ(image(35)->color(), (eng::Color{0, 0, 0, 1}));  // a silhouette
    EXPECT_EQ(image(35)->material(), "");
    EXPECT_EQ(image(36)->color(), (eng::Color{1, 1, 1, 1}));
    // Owning a silhouetted character has to undo both parts of its look, the colour and the
    // material.
    EXPECT_EQ(image(36)->material(), "normal");
}

TEST(StoreCharacters, TheExactPriceBuysAndSelectsThenTheIconTurnsNormal) {
    StoreRig rig;
    // Exactly the price is the boundary case: it must be enough, and it must leave 0.
    rig.set("currency_burgar", store_rig::price(35));
    rig.frames(1);
    rig.openCharacters();
    rig.store->setPlayerSelectNumber(35);
    rig.store->BuyPlayer();
    EXPECT_EQ(rig.stored("ch_zuv_35"), 1);
    EXPECT_EQ(rig.burgers(), 0);
    EXPECT_EQ(rig.stored("PlayerSelect"), 35);
    // Buying selects as well, so the messages of a selection follow without a separate
    // SelectPlayer call.
    EXPECT_EQ(rig.messages("Player", "CharacterSelect"), 1);
    EXPECT_EQ(rig.messages("ModeManager", "SetMode"), 1);
    EXPECT_EQ(rig.messages("MenuManager", "RestartMainMenuAnimate"), 1);
    EXPECT_FALSE(rig.buyButton->activeSelf());
    auto* img = rig.icons[35]->object()->get<eng::Image>();
    EXPECT_EQ(img->color(), (eng::Color{0, 0, 0, 1}));  // still the old look
    // The buy button goes at once but the icon changes later, so the old look is checked before
    // this wait and the new one after it.
    rig.seconds(0.32f);
    EXPECT_EQ(img->color(), (eng::Color{1, 1, 1, 1}));
    EXPECT_EQ(img->material(), "normal");
}

TEST(StoreCharacters, TooFewBurgersRefuseWithASoundAndOpenTheBurgerShop) {
    StoreRig rig;
    // One burger short, the nearest amount that must be refused. Neither the balance nor the
    // ownership key may change.
    rig.set("currency_burgar", store_rig::price(12) - 1);
    rig.frames(1);
    rig.store->setPlayerSelectNumber(12);
    rig.store->BuyPlayer();
    EXPECT_EQ(rig.stored("ch_zuv_12"), 0);
    EXPECT_EQ(rig.burgers(), store_rig::price(12) - 1);
    EXPECT_EQ(rig.messages("AudioManager", "AddPowerup"), 1);
    EXPECT_EQ(rig.messages("AudioManager", "NoMoney"), 1);
    EXPECT_EQ(rig.messages("MenuManager", "BurgerShopEnter"), 1);
    EXPECT_EQ(rig.stored("PlayerSelect"), 0);
}

TEST(StoreCharacters, SelectingPlaysItsSoundAndDuringGameOverRestartsInstead) {
    // 5 stands for the ordinary characters, while 22 and 30 have a sound of their own that
    // replaces the usual one.
    for (int n : {5, 22, 30}) {
        StoreRig rig;
        rig.frames(1);
        rig.store->setPlayerSelectNumber(n);
        rig.store->SelectPlayer();
        const bool special = n == 22 || n == 30;
        EXPECT_EQ(rig.messages("AudioManager", "Brontaz"), special ? 1 : 0);
        EXPECT_EQ(rig.messages("AudioManager", "AddPowerup"), special ? 0 : 1);
    }
    StoreRig rig;
    rig.frames(1);
    GameManager::InGameOver = true;
    rig.store->setPlayerSelectNumber(4);
    rig.store->SelectPlayer();
    EXPECT_EQ(rig.stored("PlayerSelect"), 4);
    // During game over the choice is only stored. The player object is not told, and the restart
    // follows instead.
    EXPECT_EQ(rig.messages("Player", "CharacterSelect"), 0);
    // The restart falls between 2.25 and 2.35 s after selecting.
    rig.seconds(2.25f);
    EXPECT_EQ(rig.messages("GameManager", "Restart"), 0);
    rig.seconds(0.1f);
    EXPECT_EQ(rig.messages("GameManager", "Restart"), 1);
}

TEST(StoreCharacters, TheRandomButtonTogglesTheStoredModeAndItsLook) {
    StoreRig rig;
    rig.frames(1);
    EXPECT_EQ(rig.randomText->text(), "OFF");
    EXPECT_EQ(rig.randomButton->sprite(), "random_off");
    rig.store->RandomCharacter();
    EXPECT_EQ(rig.stored("RandomCharacter"), 1);
    EXPECT_EQ(rig.randomText->text(), "ON");
    EXPECT_EQ(rig.randomButton->sprite(), "random_on");
    rig.store->RandomCharacter();
    EXPECT_EQ(rig.stored("RandomCharacter"), 0);
    EXPECT_EQ(rig.randomText->text(), "OFF");
    // The toggle makes no button click, unlike opening the store or changing its page.
    EXPECT_EQ(rig.messages("AudioManager", "ButtonClick"), 0);
}

// On the runs with the earn-burger pulse the pick still comes at the load, not after the
// pulse's 10 s (by then a run may be under way), and the pick happens once.
TEST(StoreCharacters, RandomModePicksAtTheLoadAlsoWhileTheEarnBurgerPulseRuns) {
    for (int played : {4, 13, 41}) {
        SCOPED_TRACE(played);
        StoreRig rig;
        rig.set("GamePlayed", played);
        rig.set("RandomCharacter", 1);
        rig.own(9);
        rig.frames(1);
        EXPECT_EQ(rig.randomText->text(), "ON");
        rig.seconds(0.1f);
        EXPECT_EQ(rig.stored("PlayerSelect"), 9);
        EXPECT_TRUE(rig.store->earnBurgerButtonAlarm());
        rig.seconds(10.5f);
        EXPECT_FALSE(rig.store->earnBurgerButtonAlarm());
        EXPECT_EQ(rig.messages("AudioManager", "AddPowerup"), 1);
    }
}

TEST(StoreCharacters, RandomModePicksOnlyOwnedCharactersAndZeroOnlyWhenNoneIs) {
    // A single draw could land on an owned character by luck, so twelve seeds are tried, each with
    // a fresh rig.
    for (uint64_t seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE(seed);
        eng::EngineOptions o;
        o.seed = seed;
        StoreRig rig(o);
        rig.set("RandomCharacter", 1);
        rig.set("PlayerSelect", 3);
        rig.own(3);
        rig.own(20);
        // The last character, so the draw is also tried with an owned character at the very end of
        // the range.
        rig.own(37);
        rig.frames(1);
        rig.seconds(0.1f);
        const int picked = rig.stored("PlayerSelect");
        EXPECT_TRUE(picked == 3 || picked == 20 || picked == 37) << picked;
        // One sound means one selection: the draw happens once, not on every frame.
        EXPECT_EQ(rig.messages("AudioManager", "AddPowerup"), 1);
    }
    StoreRig none;
    none.set("RandomCharacter", 1);
    none.set("PlayerSelect", 5);  // selected but not owned (a broken store): back to 0
    none.frames(1);
    none.seconds(0.1f);
    // With no owned character to draw from, the result is 0, which needs no key.
    EXPECT_EQ(none.stored("PlayerSelect"), 0);
}

TEST(StoreCharacters, RandomModeKeepsTheCharacterOnceAfterAGift) {
    StoreRig rig;
    rig.set("RandomCharacter", 1);
    rig.set("GetGift", 1);
    rig.set("PlayerSelect", 8);
    rig.own(8);
    // A second owned character gives the draw something else to pick, so staying on 8 means more.
    rig.own(2);
    rig.frames(1);
    rig.seconds(0.5f);
    EXPECT_EQ(rig.stored("PlayerSelect"), 8);
    // The flag is used up by the skip, so it holds the character for one time only.
    EXPECT_EQ(rig.stored("GetGift"), 0);
    // No selection sound, so the draw was skipped rather than happening to land on 8 again.
    EXPECT_EQ(rig.messages("AudioManager", "AddPowerup"), 0);
}

// "Owned" is read one way everywhere: a positive flag. A flag of 0 or below (a hand-edited or
// broken store) is not owned for the store's views, the random pick and the slot machine
// alike; 2 is owned for all of them.
TEST(StoreCharacters, OwnedMeansAPositiveFlagForTheViewsTheRandomPickAndTheSlotMachine) {
    struct Case {
        int32_t flag;
        bool owned;
    };
    for (const Case c : {Case{-1, false}, Case{0, false}, Case{1, true}, Case{2, true},
                         Case{INT32_MIN, false}}) {
        SCOPED_TRACE(c.flag);
        {
            // The store's own view.
            StoreRig rig;
            rig.set("ch_zuv_6", c.flag);
            rig.frames(1);
            rig.store->setPlayerSelectNumber(6);
            rig.store->RefreshPlayer();
            EXPECT_EQ(rig.buyButton->activeSelf(), !c.owned);
        }
        {
            // The random pick: 6 is the only candidate besides nothing.
            StoreRig rig;
            rig.set("RandomCharacter", 1);
            rig.set("ch_zuv_6", c.flag);
            rig.frames(1);
            rig.seconds(0.1f);
            EXPECT_EQ(rig.stored("PlayerSelect"), c.owned ? 6 : 0);
        }
        {
            // The slot machine: every prize character owned but 6, whose flag is the case's.
            StoreRig rig;
            for (int n = 1; n <= 33; ++n) rig.own(n);
            rig.set("ch_zuv_6", c.flag);
            rig.frames(1);
            rig.store->GiftShopEnter();
            rig.store->GetGift(1);
            // The prize card of this rig has no answer buttons: a won character is put on
            // once the card has shown a while.
            rig.seconds(9.0f);
            EXPECT_EQ(rig.stored("ch_zuv_6"), c.owned ? c.flag : 1);
            EXPECT_EQ(rig.stored("PlayerSelect"), c.owned ? 0 : 6);
        }
    }
}

}  // namespace
