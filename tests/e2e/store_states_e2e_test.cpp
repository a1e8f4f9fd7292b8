// What the store's pages say of their state in the real game, driven by presses and keys
// through the headless runner: an owned character shows OWNED or IN USE where a price would
// be, a full stock MAX instead of its price, quick arrow presses each browse a character.
#include "tests/e2e/menus_e2e.h"

namespace {

using menus_e2e::at;
using menus_e2e::press;
using menus_e2e::shown;
using menus_e2e::text;

constexpr const char* kStore = "Canvas/MainMenu/StoreButtonPulse/StoreButton";
constexpr const char* kPowerUpsTab = "Canvas/StoreMenu/Card/PowerupsTab";

const std::string kPage = "Canvas/StoreMenu/Card/PlayersPage/";
const std::string kPowerUps = "Canvas/StoreMenu/Card/PowerupsPage/";

class E2EStoreStates : public menus_e2e::MenusTest {};

TEST_F(E2EStoreStates, OwnedCharactersShowOwnedOrInUseInsteadOfAPrice) {
    struct Case {
        int rights;  // arrow presses from character 0
        const char* name;
        const char* owned;  // "" for a character not owned: its price shows
        bool buy, select;
    };
    const Case cases[] = {
        {0, "Sunny", "IN USE", false, false},  // the one in use
        {1, "Sparkle", "", true, false},       // not owned: price and BUY
        {2, "Frosty", "OWNED", false, true},   // owned, not in use: SELECT
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string script = press(3.0, kStore);
        for (int i = 0; i < c.rights; ++i) script += at(3.6 + 0.6 * i, "key right");
        const auto r = run(c.name, script, 5.5, {"ch_zuv_2=1"});
        ASSERT_FALSE(r.is_null());
        EXPECT_EQ(text(r, kPage + "PlayersNamesText"), c.name);
        EXPECT_EQ(text(r, kPage + "OwnedText"), c.owned);
        EXPECT_EQ(text(r, kPage + "PriceTag/PlayersPrice").empty(), *c.owned != 0);
        EXPECT_EQ(shown(r, kPage + "PlayersBuyBTN"), c.buy);
        EXPECT_EQ(shown(r, kPage + "PlayerSelected"), c.select);
    }
}

// Presses closer than 0.4 s each browse one character: three quick presses, three on.
TEST_F(E2EStoreStates, QuickArrowPressesAreNeverDropped) {
    const std::string script = press(3.0, kStore) + at(3.6, "key right") + at(3.75, "key right") +
                               at(3.9, "key right");
    const auto r = run("quick", script, 6.0);
    ASSERT_FALSE(r.is_null());
    EXPECT_EQ(text(r, kPage + "PlayersNamesText"), "Bass");  // character 3
    const auto back = run("back", script + at(6.0, "key left") + at(6.2, "key left"), 8.0);
    ASSERT_FALSE(back.is_null());
    EXPECT_EQ(text(back, kPage + "PlayersNamesText"), "Sparkle");  // character 1
}

TEST_F(E2EStoreStates, AFullStockShowsMaxInsteadOfItsPrice) {
    const std::string script = press(3.0, kStore) + press(3.8, kPowerUpsTab);
    const auto full = run("full", script, 4.5, {"MagnetNumber=1", "ShieldNumber=20"});
    ASSERT_FALSE(full.is_null());
    EXPECT_EQ(text(full, kPowerUps + "MagnetCard/MagnetBuy/Caption"), "MAX");
    EXPECT_EQ(text(full, kPowerUps + "ShieldCard/ShieldBuy/Caption"), "MAX");
    EXPECT_EQ(text(full, kPowerUps + "TurboCard/TurboBuy/Caption"), "75");
    const auto none = run("none", script, 4.5);
    ASSERT_FALSE(none.is_null());
    EXPECT_EQ(text(none, kPowerUps + "MagnetCard/MagnetBuy/Caption"), "500");
    EXPECT_EQ(text(none, kPowerUps + "ShieldCard/ShieldBuy/Caption"), "50");
}

}  // namespace
