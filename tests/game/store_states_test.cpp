// The store of the real game scene marks what the player has: the open page's tab, and a
// lock on every character not owned (white ones too, whose gray look alone reads as owned).
#include <gtest/gtest.h>

#include <string>

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/store/pref_store.h"
#include "game/world/flight_search.h"
#include "tests/game/scene_layout.h"

namespace {

using scene_layout::at;

class StoreStates : public ::testing::Test {
protected:
    StoreStates() : game(options()) {}
    static eng::EngineOptions options() {
        eng::EngineOptions o;
        o.contentDir = ROOFHOP_CONTENT_DIR;
        return o;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            game.input().beginFrame();
            game.frame(1.0f / 60);
        }
    }
    void press(eng::Vec2 p) {
        game.input().beginFrame();
        game.input().pressDown(p, true);
        game.frame(1.0f / 60);
        game.input().beginFrame();
        game.input().pressUp(p);
        game.frame(1.0f / 60);
    }
    bool on(const std::string& path) {
        eng::SceneObject* o = at(game, path);
        EXPECT_NE(o, nullptr) << path;
        return o && o->activeInHierarchy();
    }
    game::flight::StaticsGuard guard;
    eng::Engine game;
};

TEST_F(StoreStates, TheOpenPagesTabIsMarkedAndCharactersNotOwnedCarryALock) {
    game.prefs().setInt("ch_zuv_5", 1);   // a white character, owned
    game.prefs().setInt("ch_zuv_36", 1);  // one of the silhouettes, owned
    game.loadSceneNow(1);
    frames(2);
    game.findByName("MenuManager")->send("StoreEnter");
    frames(30);
    const std::string card = "Canvas/StoreMenu/Card/";
    EXPECT_TRUE(on(card + "PlayersTab/Mark"));
    EXPECT_FALSE(on(card + "PowerupsTab/Mark"));
    EXPECT_FALSE(on(card + "BurgersTab/Mark"));

    const std::string strip = card + "PlayersPage/StripWindow/PlayersMenuRect/Player";
    for (int n : {5, 36}) EXPECT_FALSE(on(strip + (n < 10 ? "0" : "") + std::to_string(n) + "/Lock"));
    for (int n : {1, 11, 24, 35, 37})  // 11 and 24 are white characters
        EXPECT_TRUE(on(strip + std::to_string(n + 100).substr(1) + "/Lock")) << n;

    press({300, 542});  // the power-ups tab
    frames(2);
    EXPECT_TRUE(on(card + "PowerupsTab/Mark"));
    EXPECT_FALSE(on(card + "PlayersTab/Mark"));
}

}  // namespace

namespace {

// An achievement unlocked while the store is open waits: its banner would cover the store's
// tabs. It shows once the store has closed, and the store opening sends it away.
TEST_F(StoreStates, TheAchievementBannerWaitsWhileTheStoreIsOpen) {
    game.loadSceneNow(1);
    frames(2);
    eng::SceneObject* menus = game.findByName("MenuManager");
    eng::SceneObject* boards = game.findByName("SocialBoards");
    ASSERT_TRUE(menus && boards);
    const std::string toast = "SocialCanvas/AchievementToast";
    menus->send("StoreEnter");
    frames(30);
    boards->send("AchievementUnlocked", 4);
    frames(120);
    EXPECT_FALSE(on(toast));
    menus->send("StoreExit");
    frames(60);
    EXPECT_TRUE(on(toast));
    menus->send("StoreEnter");
    frames(2);
    EXPECT_FALSE(on(toast));
}

}  // namespace
