// What a replayed run starts from: only the stored values that steer play, as the game reads
// them, no clock time; refused when no game makes them; said in words.
#include "game/core/replay_start.h"

#include <gtest/gtest.h>

#include "engine/store/pref_store.h"

namespace {

namespace rs = game::replay_start;
using eng::platform::LocalTime;

constexpr LocalTime kNow{2026, 6, 1, 12, 0, 0};

std::unique_ptr<eng::PrefStore> store() { return eng::PrefStore::open(""); }

TEST(ReplayStart, ANewPlayersStoreStartsFromNothing) {
    auto prefs = store();
    rs::apply({}, *prefs, kNow);  // the first-run values
    EXPECT_TRUE(rs::capture(*prefs, kNow).empty());
    EXPECT_EQ(rs::describe({}), "a new player's values");
}

// Taken as the game reads them: a broken level is 0, a flag is set or not; what play never
// reads (the country, the sound, the leaderboard's times) and every clock time stay out.
TEST(ReplayStart, CapturesWhatSteersPlayAsTheGameReadsIt) {
    auto prefs = store();
    rs::apply({}, *prefs, kNow);
    prefs->setInt("PlayerSelect", 12);
    prefs->setInt("ch_zuv_12", 5);       // owned: any positive flag
    prefs->setInt("ch_zuv_3", -1);       // not owned
    prefs->setInt("TurboUpgrade", 9);    // no such level: reads as 0
    prefs->setInt("ShieldNumber", 3);
    prefs->setInt("RandomCharacter", 2); // the switch is on only at exactly 1
    prefs->setInt("CountryName", 7);
    prefs->setInt("MusicVolium", 0);
    prefs->setInt("RewardKey", 1);
    prefs->setString("social_best_time_1", "6/1/2026 11:00:00 AM");
    prefs->setString("LastTimePlayed", "6/1/2026 11:58:30 AM");
    const rs::Values got = rs::capture(*prefs, kNow);
    const rs::Values want = {{"PlayerSelect", 12}, {"ShieldNumber", 3},
                             {"SecondsSinceGift", 90}, {"ch_zuv_12", 1}};
    EXPECT_EQ(got, want);
    EXPECT_EQ(rs::check(got), "");
    EXPECT_EQ(rs::describe(got),
              "character 12, 3 shields, the last free gift 90 s before, 1 character bought or won");
}

TEST(ReplayStart, AppliedValuesReadBackAndTheLastGiftKeepsItsDistanceFromTheStart) {
    const rs::Values start = {{"currency_burgar", 250}, {"MagnetUpgrade", 4},
                              {"SecondsSinceGift", 300}, {"social_achievement_3", 1}};
    auto prefs = store();
    const LocalTime later{2030, 1, 1, 12, 0, 0};
    rs::apply(start, *prefs, later);
    EXPECT_EQ(prefs->getInt("currency_burgar"), 250);
    EXPECT_EQ(prefs->getInt("MagnetUpgrade"), 4);
    EXPECT_EQ(prefs->getString("LastTimePlayed"), "1/1/2030 11:55:00 AM");
    EXPECT_EQ(prefs->getInt("MusicVolium"), 1);
    EXPECT_EQ(rs::capture(*prefs, later), start);
}

TEST(ReplayStart, ValuesNoGameMakesAreRefusedByName) {
    struct Case {
        rs::Values start;
        const char* says;
    };
    const Case cases[] = {
        {{{"ShieldUpgrade", 5}}, "ShieldUpgrade 5 is not one the game makes"},
        {{{"PlayerSelect", 38}}, "PlayerSelect 38"},
        {{{"ch_zuv_5", 2}}, "ch_zuv_5 2"},
        {{{"MagnetNumber", -1}}, "MagnetNumber -1"},
        {{{"SecondsSinceGift", 400000000}}, "SecondsSinceGift"},
        {{{"CountryName", 3}}, "'CountryName' is not one a run starts from"},
        {{{"ch_zuv_38", 1}}, "'ch_zuv_38'"},
        {{{"LastTimePlayed", 1}}, "'LastTimePlayed'"},
    };
    for (const Case& c : cases) {
        const std::string why = rs::check(c.start);
        EXPECT_NE(why.find(c.says), std::string::npos) << c.says << ": " << why;
    }
    // A full store of what can be bought, won or played for is a store a game makes.
    rs::Values rich = {{"currency_burgar", INT32_MAX}, {"ShieldNumber", 20}, {"TurboNumber", 20},
                       {"ShieldUpgrade", 4}, {"TurboUpgrade", 4}, {"MagnetUpgrade", 4},
                       {"MagnetNumber", 1}};
    for (int n = 1; n < 38; ++n) rich.push_back({"ch_zuv_" + std::to_string(n), 1});
    EXPECT_EQ(rs::check(rich), "");
    EXPECT_EQ(rs::describe(rich),
              "2147483647 burgers, 20 shields, 20 turbos, the magnet, shield upgrade 4, turbo "
              "upgrade 4, magnet upgrade 4, 37 characters bought or won");
}

}  // namespace
