// The gift shop and its prize machine in the real game, driven by presses and keys through
// the headless runner: the reel stops on the prize it awards, the prize card waits for the
// player and offers a won character instead of putting it on, the back key does nothing
// during a spin, and the texts say what will happen (the wait of the next free spin, the
// countdown, the power-up prize's name, the game-over panel's gift button after a spin).
#include <cmath>

#include "tests/e2e/menus_e2e.h"
#include "tests/support/game_buttons.h"

namespace {

using menus_e2e::at;
using menus_e2e::press;
using menus_e2e::shown;
using menus_e2e::text;

using e2e::kPlay;
constexpr const char* kGiftButton = "Canvas/MainMenu/GiftButton";
constexpr const char* kSpinFree = "Canvas/GiftShopMenu/FreeGiftBTN";
constexpr const char* kUseNow = "Canvas/GiftShopMenu/CharacterRect/Card/PrizeChoice/UseNowButton";
constexpr const char* kLater = "Canvas/GiftShopMenu/CharacterRect/Card/PrizeChoice/LaterButton";
constexpr const char* kOk = "Canvas/GiftShopMenu/CharacterRect/Card/PrizeCollect/OkButton";
constexpr const char* kGameOverGift = "Canvas/GameOverMenu/FinalGroup/FreeGift/FreeGiftButton";

// The height of the middle of the reel's window, where the arrows point.
constexpr double kReelMiddle = 435;

const std::string kGift = "Canvas/GiftShopMenu/";
const std::string kCard = kGift + "CharacterRect/Card/";

class E2EGift : public menus_e2e::MenusTest {
protected:
    // The name on the reel's row under the arrows (the middle of the reel's window).
    static std::string rowUnderTheArrows(const nlohmann::json& report) {
        const std::string rows = kGift + "Machine/ReelWindow/GiftNames/";
        std::string best;
        double nearest = 1e9;
        for (const auto& [path, t] : report["ui"]["texts"].items()) {
            if (path.rfind(rows, 0) != 0) continue;
            const double d = std::fabs(t["y"].get<double>() - kReelMiddle);
            if (d < nearest) nearest = d, best = t["text"].get<std::string>();
        }
        return nearest < 10 ? best : std::string();
    }
    static std::vector<std::string> allOwnedBut(int prize) {
        std::vector<std::string> prefs;
        for (int n = 1; n <= 33; ++n)
            if (n != prize) prefs.push_back("ch_zuv_" + std::to_string(n) + "=1");
        return prefs;
    }
    static std::string upper(std::string s) {
        for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
        return s;
    }
};

const std::string kSpin = press(3.0, kGiftButton) + press(3.8, kSpinFree);

// Whatever the draw, the row under the arrows is the prize the card names and the store
// gives; with every character owned it is the power-ups, named for what they are.
TEST_F(E2EGift, TheReelStopsOnThePrizeItAwards) {
    for (int seed = 1; seed <= 6; ++seed) {
        SCOPED_TRACE(seed);
        const auto r = run("spin" + std::to_string(seed), kSpin, 11.0, {}, seed);
        ASSERT_FALSE(r.is_null());
        int won = 0;
        for (int n = 1; n <= 33; ++n)
            if (r["prefs"].contains("ch_zuv_" + std::to_string(n))) won = n;
        ASSERT_GT(won, 0);
        const std::string name = text(r, kCard + "CharacterNameText");
        EXPECT_FALSE(name.empty());
        EXPECT_EQ(rowUnderTheArrows(r), upper(name));
    }

    for (int seed = 1; seed <= 4; ++seed) {
        SCOPED_TRACE(seed);
        const auto r = run("power" + std::to_string(seed), kSpin, 11.0, allOwnedBut(0), seed);
        ASSERT_FALSE(r.is_null());
        EXPECT_EQ(rowUnderTheArrows(r), "POWER-UPS");
        const std::string name = text(r, kCard + "CharacterNameText");
        const bool shields = r["prefs"].value("ShieldNumber", 0) > 0;
        EXPECT_EQ(name, shields ? "SHIELDS" : "TURBOS");  // never a character's name
        EXPECT_EQ(text(r, kCard + "BurgarGiftText"),
                  std::to_string(r["prefs"].value(shields ? "ShieldNumber" : "TurboNumber", 0)));
    }
}

// A character won over the game-over screen is offered: the card stays until answered, the
// scene is not reloaded under it and the character in use is kept; USE NOW puts it on.
TEST_F(E2EGift, AWonCharacterIsOfferedAndTheCardWaitsForTheAnswer) {
    // One prize left (character 12), so the win is known; a run ends, the panel settles, the
    // free gift of the game-over panel is spun.
    const std::string gameOver = press(2.6, kPlay) + at(3.0, "tap") + at(3.4, "tap") +
                                 at(4.0, "send Player Die") + press(12.0, kGameOverGift) +
                                 press(12.8, kSpinFree);
    const auto waiting = run("waiting", gameOver, 40.0, allOwnedBut(12));
    ASSERT_FALSE(waiting.is_null());
    EXPECT_EQ(waiting["ui"]["top"], kCard + "PrizeChoice");
    EXPECT_EQ(text(waiting, kCard + "CharacterNameText"), "Builder");
    EXPECT_EQ(waiting["scene_loads"], 2);  // start-up and game: nothing reloaded unasked
    EXPECT_EQ(waiting["prefs"]["ch_zuv_12"], 1);
    EXPECT_FALSE(waiting["prefs"].contains("PlayerSelect") &&
                 waiting["prefs"]["PlayerSelect"] != 0);

    const auto later = run("later", gameOver + press(40.0, kLater), 44.0, allOwnedBut(12));
    ASSERT_FALSE(later.is_null());
    EXPECT_EQ(later["scene_loads"], 2);
    EXPECT_EQ(later["prefs"].value("PlayerSelect", 0), 0);
    EXPECT_EQ(later["prefs"]["ch_zuv_12"], 1);

    const auto used = run("used", gameOver + press(40.0, kUseNow), 44.0, allOwnedBut(12));
    ASSERT_FALSE(used.is_null());
    EXPECT_EQ(used["prefs"]["PlayerSelect"], 12);
    EXPECT_EQ(used["scene_loads"], 3);  // the chosen character's town is loaded
}

// The back key does nothing while the reel spins or the card waits (no exit prompt over the
// machine); Enter answers the card with its default, USE NOW, once the card has settled.
TEST_F(E2EGift, BackDoesNothingDuringASpinAndEnterTakesThePrize) {
    const std::string escapes = at(5.0, "key escape") + at(9.8, "key escape");
    const auto r = run("escape", kSpin + escapes, 10.5, allOwnedBut(12));
    ASSERT_FALSE(r.is_null());
    EXPECT_EQ(r["ui"]["top"], kCard + "PrizeChoice");
    EXPECT_EQ(text(r, "Canvas/SettingMenu/Card/ExitTab/Title"), "");

    const auto entered = run("enter", kSpin + escapes + at(11.0, "key enter"), 12.0,
                             allOwnedBut(12));
    ASSERT_FALSE(entered.is_null());
    EXPECT_EQ(entered["prefs"]["PlayerSelect"], 12);
    EXPECT_NE(entered["ui"]["top"], kCard + "PrizeChoice");
}

// After the first free spin the next one waits 2 minutes, and every text says so: the hint
// before the spin, the countdown after it (running while the panel stays open, then the free
// spin again), and the game-over panel's gift button.
TEST_F(E2EGift, TheGiftTextsSayWhatWillHappen) {
    const auto before = run("before", press(3.0, kGiftButton), 3.6);
    ASSERT_FALSE(before.is_null());
    EXPECT_EQ(text(before, kGift + "Hint"), "Spin free now, the next free spin 2 minutes later");

    // Spun (power-ups, so no character to answer for), taken, the shop opened again.
    const std::string again = kSpin + press(11.0, kOk) + press(12.0, kGiftButton);
    const auto waiting = run("wait", again, 13.0, allOwnedBut(0));
    ASSERT_FALSE(waiting.is_null());
    EXPECT_EQ(waiting["prefs"]["CharacterGift"], 1);
    EXPECT_EQ(text(waiting, kGift + "GiftShopText"), "GIFT AVAILABLE IN 00:02");
    EXPECT_EQ(text(waiting, kGift + "Hint"), "Spin for 100 burgers, or wait for the free spin");
    EXPECT_FALSE(shown(waiting, kGift + "FreeGiftBTN"));

    const auto due = run("due", again, 12.0 + 125.0, allOwnedBut(0));
    ASSERT_FALSE(due.is_null());
    EXPECT_EQ(text(due, kGift + "GiftShopText"), "FREE DAILY GIFT");
    EXPECT_TRUE(shown(due, kGift + "FreeGiftBTN"));

    // From the game-over panel: after the spin its gift button is the paid prize draw.
    const std::string fromGameOver = press(2.6, kPlay) + at(3.0, "tap") +
                                     at(4.0, "send Player Die") + press(12.0, kGameOverGift) +
                                     press(12.8, kSpinFree) + press(20.0, kOk);
    const auto over = run("over", fromGameOver, 21.0, allOwnedBut(0));
    ASSERT_FALSE(over.is_null());
    EXPECT_EQ(over["prefs"]["CharacterGift"], 1);
    EXPECT_TRUE(shown(over, "Canvas/GameOverMenu/FinalGroup/WinPrize/WinPrizeButton"));
    EXPECT_FALSE(shown(over, "Canvas/GameOverMenu/FinalGroup/FreeGift/FreeGiftButton"));
}

}  // namespace
