// The store in the real game, driven only by presses and keys: open the store, browse to a
// character with the arrow keys, buy it, select another and back, buy a shield charge and a
// turbo upgrade, spin the free gift, then play a run in the bought character's look.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "support/game_buttons.h"
#include "tests/e2e/e2e_support.h"

namespace {

using e2e::readReport;
using e2e::runRoofhop;
using e2e::TempDir;
namespace fs = std::filesystem;

using e2e::kPlay;
using e2e::press;

// The controls the scripts press, by their place in the game scene.
constexpr const char* kStoreButton = "Canvas/MainMenu/StoreButtonPulse/StoreButton";
constexpr const char* kGiftButton = "Canvas/MainMenu/GiftButton";
// Buy, and select once owned (the select button lies under it).
constexpr const char* kBuyOrSelect = "Canvas/StoreMenu/Card/PlayersPage/PlayersBuyBTN";
constexpr const char* kPowerupsTab = "Canvas/StoreMenu/Card/PowerupsTab";
constexpr const char* kShieldBuy = "Canvas/StoreMenu/Card/PowerupsPage/ShieldCard/ShieldBuy";
constexpr const char* kTurboUpgrade = "Canvas/StoreMenu/Card/PowerupsPage/TurboCard/TurboUpBTN";
constexpr const char* kStoreClose = "Canvas/StoreMenu/Card/CloseButton";
constexpr const char* kSpinFree = "Canvas/GiftShopMenu/FreeGiftBTN";
constexpr const char* kGameOverGift = "Canvas/GameOverMenu/FinalGroup/FreeGift/FreeGiftButton";
// The prize card's answers: its rest place is where it shows once won, not a place the card
// lies at while hidden, so these are canvas points.
constexpr const char* kPrizeOk = "press 640 212";      // OK (power-ups)
constexpr const char* kPrizeUseNow = "press 550 212";  // USE NOW (a character)

// Prices in the content: character 12, one shield charge, the first turbo level.
constexpr int kCharacter12 = 500, kShield = 50, kTurboLevel1 = 300;

std::string at(double t, const std::string& what) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f ", t);
    return buf + what + "\n";
}

class E2EStore : public ::testing::Test {
protected:
    TempDir dir;
};

TEST_F(E2EStore, BuySelectStockUpgradeSpinAndFlyInTheNewLook) {
    std::string script = at(3.0, press(kStoreButton));
    // Each tap of an arrow browses one character on: the strip coasts and snaps.
    for (int k = 0; k < 12; ++k) script += at(3.6 + 0.9 * k, "key right");
    script += at(14.4, press(kBuyOrSelect));                   // buys 12, which selects it
    script += at(15.2, "key left");                            // 11, owned
    script += at(16.2, press(kBuyOrSelect));                   // selects 11
    script += at(16.8, "key right");
    script += at(17.8, press(kBuyOrSelect));  // selects 12 again
    script += at(18.4, press(kPowerupsTab));
    script += at(19.0, press(kShieldBuy));
    script += at(19.6, press(kTurboUpgrade));
    script += at(20.2, press(kStoreClose));
    script += at(21.0, press(kGiftButton));
    script += at(21.8, press(kSpinFree));
    script += at(29.0, kPrizeOk);  // the prize card waits for it
    script += at(32.0, press(kPlay));
    for (double t = 32.6; t < 40; t += 0.35) script += at(t, "tap");
    const std::string input = dir.file("store.txt"), report = dir.file("store.json");
    const std::string shot = dir.file("flight.png");
    e2e::writeFile(input, script);

    // Every prize character but 12 is owned already, so the free spin pays power-ups and
    // the selection stays the player's own.
    std::vector<std::string> args = {"--headless", "--seconds", "44", "--seed", "3",
                                     "--pref", "currency_burgar=5000", "--input", input,
                                     "--report", report, "--screenshot", shot, "--at", "36"};
    for (int n = 1; n <= 33; ++n)
        if (n != 12) {
            args.push_back("--pref");
            args.push_back("ch_zuv_" + std::to_string(n) + "=1");
        }
    const auto r = runRoofhop(dir, args);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const nlohmann::json rep = readReport(report);
    const auto& prefs = rep["prefs"];
    auto num = [&](const char* key) {
        return prefs.contains(key) && prefs[key].is_number() ? prefs[key].get<int>() : 0;
    };
    EXPECT_EQ(num("ch_zuv_12"), 1);
    EXPECT_EQ(num("PlayerSelect"), 12);
    EXPECT_EQ(num("ShieldUpgrade"), 0);
    EXPECT_EQ(num("TurboUpgrade"), 1);
    EXPECT_EQ(num("StoreOpen"), 1);
    EXPECT_EQ(num("GetGift"), 1);
    EXPECT_EQ(num("CharacterGift"), 1);
    ASSERT_TRUE(prefs.contains("LastTimePlayed"));
    EXPECT_TRUE(prefs["LastTimePlayed"].is_string());
    // One shield bought; the gift paid 2 to 5 charges of one kind (none are used in the run).
    const int shields = num("ShieldNumber"), turbos = num("TurboNumber");
    const int prize = shields - 1 + turbos;
    EXPECT_GE(prize, 2);
    EXPECT_LE(prize, 5);
    EXPECT_TRUE(shields == 1 || turbos == 0) << shields << " " << turbos;
    // The balance is the start less exactly what was paid, plus what the run picked up.
    const int picked = rep["run"]["InPlayBurger"].get<int>();
    EXPECT_EQ(num("currency_burgar"),
              5000 - kCharacter12 - kShield - kTurboLevel1 + picked);
    EXPECT_GT(rep["run"]["Score"].get<int>(), 0);  // the run was flown
    EXPECT_GT(fs::file_size(shot), 10000u);
}

}  // namespace

namespace {

TEST_F(E2EStore, TheGameOversFreeGiftOpensTheGiftShopAndAWonCharacterRestartsInItsLook) {
    // Fly, die, wait for the final buttons, open the free gift from the game-over screen and
    // spin: the won character is taken (USE NOW), which restarts the game.
    const std::string script = at(2.6, press(kPlay)) + at(3.0, "tap") + at(4.0, "send Player Die") +
                               at(12.0, press(kGameOverGift)) + at(13.0, press(kSpinFree)) +
                               at(20.5, kPrizeUseNow);
    const std::string input = dir.file("gift.txt"), report = dir.file("gift.json");
    e2e::writeFile(input, script);
    const auto r = runRoofhop(dir, {"--headless", "--seconds", "26", "--seed", "3", "--input",
                                    input, "--report", report});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const nlohmann::json rep = readReport(report);
    const auto& prefs = rep["prefs"];
    ASSERT_TRUE(prefs.contains("PlayerSelect"));
    const int won = prefs["PlayerSelect"].get<int>();
    EXPECT_GE(won, 1);
    EXPECT_LE(won, 33);
    EXPECT_EQ(prefs["ch_zuv_" + std::to_string(won)], 1);
    // The spin counted, once, before the restart.
    EXPECT_EQ(prefs["CharacterGift"], 1);
    EXPECT_EQ(prefs["GetGift"], 1);
    EXPECT_EQ(rep["scene_loads"].get<int>(), 3);  // start-up, game, the restart
    EXPECT_FALSE(rep["run"]["InGameOver"].get<bool>());
}

}  // namespace

namespace {

TEST_F(E2EStore, EscapePausesARunButNotTheGameOverScreen) {
    struct Case {
        std::string script;
        bool inMenu, inGameOver;
    };
    const std::string play = "2.6 " + press(kPlay) + "\n3.2 tap\n";
    const Case cases[] = {
        {play + "3.6 key escape\n", true, false},
        {play + "3.6 send Player Die\n5.0 key escape\n", false, true},
    };
    int i = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        const std::string input = dir.file("esc" + std::to_string(i) + ".txt");
        const std::string report = dir.file("esc" + std::to_string(i++) + ".json");
        e2e::writeFile(input, c.script);
        const auto r = runRoofhop(dir, {"--headless", "--seconds", "6", "--input", input,
                                        "--report", report});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        const nlohmann::json rep = readReport(report);
        EXPECT_EQ(rep["run"]["InMenu"].get<bool>(), c.inMenu);
        EXPECT_EQ(rep["run"]["InGameOver"].get<bool>(), c.inGameOver);
        EXPECT_EQ(rep["game_time"].get<double>() < 5.0, c.inMenu);  // a pause holds the time
    }
}

}  // namespace
