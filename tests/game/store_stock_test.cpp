// Power-up stock and upgrades: prices, the stock limit, the single magnet, the level bars and
// buttons, and which refusals open the burger shop.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "engine/store/pref_store.h"
#include "support/store_rig.h"

using store_rig::StoreRig;

namespace {

// The item of a case selects the stock key, the price, the counter label and the store call, so
// one loop can check all three purchases.
enum class Item { Shield, Turbo, Magnet };

TEST(StoreStock, BuysChargesAndTheMagnetWithinPriceAndLimit) {
    struct Case {
        const char* what;
        Item item;
        int balance, stock;
        // sold means the stock grew and the price was paid. shop means the refusal opened the
        // burger shop, which happens when the balance is below the price.
        bool sold, shop;
        const char* shown;
    };
    // The price is checked before the stock: a second magnet with 100 burgers opens the burger
    // shop, while one with 5000 is refused without it. A stock that gifts raised above the limit,
    // such as 23 turbos, is kept and shown as 23/20, but nothing more is sold.
    const Case cases[] = {
        {"49 burgers, a shield", Item::Shield, 49, 0, false, true, "0/20"},
        {"exactly 50, a shield", Item::Shield, 50, 0, true, false, "1/20"},
        {"20 shields in stock", Item::Shield, 1000, 20, false, false, "20/20"},
        {"19 shields in stock", Item::Shield, 1000, 19, true, false, "20/20"},
        {"74 burgers, a turbo", Item::Turbo, 74, 3, false, true, "3/20"},
        {"exactly 75, a turbo", Item::Turbo, 75, 3, true, false, "4/20"},
        {"23 turbos after a gift", Item::Turbo, 1000, 23, false, false, "23/20"},
        {"exactly 500, the magnet", Item::Magnet, 500, 0, true, false, "1/1"},
        {"a second magnet, rich", Item::Magnet, 5000, 1, false, false, "1/1"},
        {"a second magnet, poor", Item::Magnet, 100, 1, false, true, "1/1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StoreRig rig;
        const char* key = c.item == Item::Shield  ? "ShieldNumber"
                          : c.item == Item::Turbo ? "TurboNumber"
                                                  : "MagnetNumber";
        const int price = c.item == Item::Shield ? 50 : c.item == Item::Turbo ? 75 : 500;
        rig.set("currency_burgar", c.balance);
        rig.set(key, c.stock);
        rig.frames(1);
        eng::Text* label = c.item == Item::Shield  ? rig.shieldText
                           : c.item == Item::Turbo ? rig.turboText
                                                   : rig.magnetText;
        // The first frame has already filled the label. Clearing it proves that the call writes it
        // again, even when the purchase is refused.
        label->setText("");
        if (c.item == Item::Shield) rig.store->AddShield();
        if (c.item == Item::Turbo) rig.store->AddTurbo();
        if (c.item == Item::Magnet) rig.store->AddMagnet();
        EXPECT_EQ(rig.stored(key), c.stock + (c.sold ? 1 : 0));
        EXPECT_EQ(rig.burgers(), c.balance - (c.sold ? price : 0));
        EXPECT_EQ(rig.messages("AudioManager", "AddPowerup"), c.sold ? 1 : 0);
        // Any refusal plays this sound, also a full stock with enough burgers; only the burger
        // shop tells the two reasons apart.
        EXPECT_EQ(rig.messages("AudioManager", "NoMoney"), c.sold ? 0 : 1);
        EXPECT_EQ(rig.messages("MenuManager", "BurgerShopEnter"), c.shop ? 1 : 0);
        EXPECT_EQ(rig.messages("Player", "SetMagnet"), c.item == Item::Magnet && c.sold ? 1 : 0);
        EXPECT_EQ(label->text(), c.shown);
    }
}

TEST(StoreStock, TheCreationFillsTheCountersOnce) {
    StoreRig rig;
    rig.set("ShieldNumber", 3);
    rig.set("TurboNumber", 23);
    rig.set("MagnetNumber", 1);
    // The counters are filled in the first frame, so the stored values have to be set before it.
    rig.frames(1);
    EXPECT_EQ(rig.shieldText->text(), "3/20");
    EXPECT_EQ(rig.turboText->text(), "23/20");
    EXPECT_EQ(rig.magnetText->text(), "1/1");
}

TEST(StoreStock, UpgradesCostByLevelAndStopAtFour) {
    struct Case {
        int type, level, balance;
        bool sold, shop;
    };
    // Level 1 sells at 20 burgers and not at 19. At level 4 nothing is sold, yet the balance is
    // still compared with a price: 1000 burgers give a plain refusal, 49 open the burger shop.
    const Case cases[] = {
        {0, 0, 10, true, false},  {1, 1, 20, true, false}, {1, 1, 19, false, true},
        {2, 3, 40, true, false},  {0, 4, 1000, false, false}, {2, 4, 49, false, true},
    };
    // The upgrade type is the index here and in the arrays of buttons, price labels and bars: 0
    // shield, 1 turbo, 2 magnet. The orders have to match.
    const char* keys[3] = {"ShieldUpgrade", "TurboUpgrade", "MagnetUpgrade"};
    for (const Case& c : cases) {
        SCOPED_TRACE("type " + std::to_string(c.type) + " level " + std::to_string(c.level) +
                     " balance " + std::to_string(c.balance));
        StoreRig rig;
        rig.set("currency_burgar", c.balance);
        rig.set(keys[c.type], c.level);
        rig.frames(1);
        eng::SceneObject* ups[3] = {rig.shieldUp, rig.turboUp, rig.magnetUp};
        EXPECT_EQ(ups[c.type]->activeSelf(), c.level < 4);
        // The label shows the price of the next step. It is filled at level 4 too, where the
        // button is hidden, so the price list needs an entry for index 4.
        EXPECT_EQ(rig.upgradePrices[c.type]->text(),
                  std::to_string(store_rig::kUpgradePrices[c.level]));
        rig.store->Upgrade(c.type);
        const int level = c.level + (c.sold ? 1 : 0);
        EXPECT_EQ(rig.stored(keys[c.type]), level);
        EXPECT_EQ(rig.burgers(), c.balance - (c.sold ? store_rig::kUpgradePrices[c.level] : 0));
        EXPECT_EQ(rig.messages("AudioManager", "NoMoney"), c.sold ? 0 : 1);
        EXPECT_EQ(rig.messages("MenuManager", "BurgerShopEnter"), c.shop ? 1 : 0);
        // A sold magnet upgrade is passed on to the Player in the same way as buying the magnet;
        // the other two types send nothing.
        EXPECT_EQ(rig.messages("Player", "SetMagnet"), c.type == 2 && c.sold ? 1 : 0);
        EXPECT_EQ(ups[c.type]->activeSelf(), level < 4);
        // As many segments as the level are orange, counted from the first: at level 2, segments 0
        // and 1 are orange and 2 and 3 stay white.
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(rig.lines[c.type][i]->color(),
                      i < level ? (eng::Color{1, 0.39f, 0, 1}) : (eng::Color{1, 1, 1, 1}))
                << "segment " << i;
        EXPECT_EQ(rig.upgradePrices[c.type]->text(),
                  std::to_string(store_rig::kUpgradePrices[level]));
    }
}

TEST(StoreStock, UnknownUpgradeTypesDoNothing) {
    StoreRig rig;
    rig.set("currency_burgar", 1000);
    rig.frames(1);
    // 3 is the first number past the known types and -1 lies just below them. Both return without
    // a charge and without the refusal sound.
    rig.store->Upgrade(3);
    rig.store->Upgrade(-1);
    EXPECT_EQ(rig.burgers(), 1000);
    EXPECT_EQ(rig.messages("AudioManager", "NoMoney"), 0);
}

// A stored level outside 0 to 4 reads as level 0 (never as an index past the price list):
// the upgrade sells level 1 at the level-0 price, as on a fresh store.
TEST(StoreStock, ABrokenStoredLevelReadsAsLevelZero) {
    // Returns the level and the balance after one turbo upgrade, so both can be compared with a
    // fresh store in one step.
    auto buyFrom = [](int stored) {
        StoreRig rig;
        rig.set("currency_burgar", 1000);
        rig.set("TurboUpgrade", stored);
        rig.frames(1);
        rig.store->Upgrade(1);
        return std::make_pair(rig.stored("TurboUpgrade"), rig.burgers());
    };
    const auto fresh = buyFrom(0);
    // The fresh purchase must really have sold something; otherwise two refusals would compare
    // equal and the loop would prove nothing.
    ASSERT_EQ(fresh.first, 1);
    ASSERT_LT(fresh.second, 1000);
    // 5 is the first level past the top, and the two extremes would show a level used in
    // arithmetic or as an index before it is checked.
    for (int broken : {9, 5, -1, INT32_MAX, INT32_MIN}) {
        SCOPED_TRACE(broken);
        EXPECT_EQ(buyFrom(broken), fresh);
    }
}

// Each purchase reaches the store file as one transaction: the thing bought and its price
// together, so a kill can never keep one without the other.
TEST(StoreStock, EachPurchaseIsOneCommitOfTheItemAndItsPrice) {
    namespace fs = std::filesystem;
    std::string tmpl = (fs::temp_directory_path() / "roofhop-purchase-XXXXXX").string();
    // mkdtemp needs the six X at the end and writes the real name over them, so tmpl must be a
    // modifiable string and holds the directory's name from here on.
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    // Declared before the rigs, so it is destroyed after them and the directory goes once they are
    // gone, also when an ASSERT leaves the test early. The error_code overload keeps a failed
    // removal from throwing in the destructor.
    struct Cleanup {
        std::string dir;
        ~Cleanup() {
            std::error_code ec;
            fs::remove_all(dir, ec);
        }
    } cleanup{tmpl};
    struct Case {
        const char* what;
        std::function<void(StoreRig&)> buy;
        const char* key;
        int32_t value, price;
    };
    const Case cases[] = {
        {"a character", [](StoreRig& r) { r.store->BuyCharacter(4); }, "ch_zuv_4", 1,
         store_rig::price(4)},
        {"a shield", [](StoreRig& r) { r.store->AddShield(); }, "ShieldNumber", 1, 50},
        {"a turbo", [](StoreRig& r) { r.store->AddTurbo(); }, "TurboNumber", 1, 75},
        {"the magnet", [](StoreRig& r) { r.store->AddMagnet(); }, "MagnetNumber", 1, 500},
        {"an upgrade", [](StoreRig& r) { r.store->Upgrade(1); }, "TurboUpgrade", 1,
         store_rig::kUpgradePrices[0]},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        eng::EngineOptions o;
        // A file of its own for each case, prefs1 to prefs5, so no purchase finds the stock or
        // balance of the one before.
        o.prefsPath = tmpl + "/prefs" + std::to_string(++n) + ".sqlite3";
        StoreRig rig(o);
        ASSERT_EQ(rig.engine.prefs().path(), o.prefsPath);
        rig.set("currency_burgar", 1000);
        rig.frames(1);
        // Read after the setup and the first frame, so that only commits made by the purchase are
        // counted.
        const long before = rig.engine.prefs().commits();
        c.buy(rig);
        EXPECT_EQ(rig.engine.prefs().commits() - before, 1);
        EXPECT_EQ(rig.stored(c.key), c.value);
        EXPECT_EQ(rig.burgers(), 1000 - c.price);
    }
    // A gift: the free spin's time at the press, then the prize and the count of gifts
    // together.
    eng::EngineOptions o;
    o.prefsPath = tmpl + "/gift.sqlite3";
    StoreRig rig(o);
    // Character 17 is the only one left to win, which makes this a character prize.
    for (int n = 1; n <= 33; ++n)
        if (n != 17) rig.own(n);
    rig.frames(1);
    const long before = rig.engine.prefs().commits();
    rig.store->GiftShopEnter();
    rig.store->GetGift(1);
    EXPECT_EQ(rig.engine.prefs().commits() - before, 1);
    rig.seconds(6.5f);  // the reel has stopped and the prize is given
    // The second commit holds the character, CharacterGift and GetGift together. Splitting them
    // would let a kill leave a prize that was never counted.
    EXPECT_EQ(rig.engine.prefs().commits() - before, 2);
    EXPECT_EQ(rig.stored("ch_zuv_17"), 1);
    EXPECT_EQ(rig.stored("CharacterGift"), 1);
    EXPECT_EQ(rig.stored("GetGift"), 1);
    EXPECT_EQ(rig.stored("PlayerSelect"), 0);  // offered, not put on
    // Putting the character on (here once the card without answer buttons has shown a
    // while) is a choice of its own, stored on its own.
    rig.seconds(4);
    // No PrizeChoice object is hooked up here, so the card cannot be answered. By 10.5 s after the
    // press the spin has ended by itself and put character 17 on, which is the third commit.
    EXPECT_FALSE(rig.store->slotMachinOn());
    EXPECT_EQ(rig.engine.prefs().commits() - before, 3);
    EXPECT_EQ(rig.stored("PlayerSelect"), 17);
}

}  // namespace
