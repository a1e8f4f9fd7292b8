// The start-up scene: first-run defaults, the hand-over to the game scene, and the store
// accessor.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/engine.h"
#include "engine/store/pref_store.h"
#include "game/core/game_data_manager.h"
#include "game/core/startup.h"

namespace fs = std::filesystem;

namespace {

// The start-up tests write a small content tree to the temp folder, run an engine on it and then
// read its prefs, clock and scene index. The tree is declared before the engine in each test, so
// it is destroyed after it and the files outlast their user. Waits are counted in frames of 1/60
// s. The balance test needs no content and just uses an engine's prefs.
constexpr float kFrame = 1.0f / 60.0f;

// A content tree with a start-up scene (Startup and a surviving canvas) and an empty game
// scene.
struct TinyContent {
    fs::path dir;
    TinyContent() {
        // The process id and the test name keep test processes that run side by side from sharing,
        // and deleting, one folder.
        dir = fs::temp_directory_path() /
              ("roofhop-startup-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Must come before the writes: an ofstream does not create missing folders, and write()
        // does not report a failed open.
        fs::create_directories(dir / "scenes");
        // The order in this list gives the scene numbers used below: s0.json is scene 0 and
        // s1.json is scene 1.
        write("scenes/index.json", R"({"scenes": ["s0.json", "s1.json"]})");
        write("scenes/s0.json", R"({"objects": [
            {"name": "Startup", "components": [{"type": "Startup"}]},
            {"name": "Canvas", "components": [{"type": "StartupCanvas"}]}]})");
        write("scenes/s1.json", R"({"objects": [{"name": "Game"}]})");
    }
    ~TinyContent() { fs::remove_all(dir); }
    void write(const std::string& rel, const std::string& text) {
        std::ofstream(dir / rel) << text;
    }
};

TEST(Startup, FirstLaunchWritesExactlyTheFourDefaults) {
    TinyContent content;
    eng::Engine engine({content.dir.string()});
    engine.loadSceneNow(0);
    engine.frame(kFrame);
    const auto all = engine.prefs().all();
    // The size check is what makes it exactly four: a fifth key would pass all the value checks
    // below.
    ASSERT_EQ(all.size(), 4u);
    EXPECT_EQ(engine.prefs().getInt("GameOpen"), 1);
    EXPECT_EQ(engine.prefs().getString("LastTimePlayed"), "10/10/2010 12:10:10 AM");
    EXPECT_EQ(engine.prefs().getInt("MusicVolium"), 1);
    EXPECT_EQ(engine.prefs().getInt("VoiceVolium"), 1);
    EXPECT_EQ(engine.clock().targetFrameRate(), 60);
    EXPECT_EQ(engine.clock().vSyncCount(), 0);
}

TEST(Startup, LaterLaunchesWriteNothing) {
    TinyContent content;
    eng::Engine engine({content.dir.string()});
    engine.prefs().setInt("GameOpen", 1);
    engine.prefs().setInt("MusicVolium", 0);  // switched off meanwhile
    // Taken after the test's own two writes, so that only writes by the start-up scene can change
    // it.
    const long writes = engine.prefs().writes();
    engine.loadSceneNow(0);
    // 150 frames are 2.5 s, so the hand-over to the game scene at 2 s is covered too.
    for (int i = 0; i < 150; ++i) engine.frame(kFrame);
    EXPECT_EQ(engine.prefs().writes(), writes);
    EXPECT_EQ(engine.prefs().getInt("MusicVolium"), 0);
}

TEST(Startup, HandsOverAfterTwoSecondsAndTheCanvasSurvives) {
    TinyContent content;
    eng::Engine engine({content.dir.string()});
    engine.loadSceneNow(0);
    // 119 frames are just under 2 s, so the scene must not have changed yet; the single frame
    // after them completes the 120.
    for (int i = 0; i < 119; ++i) engine.frame(kFrame);
    EXPECT_EQ(engine.sceneIndex(), 0);
    engine.frame(kFrame);
    EXPECT_EQ(engine.sceneIndex(), 1);
    EXPECT_NE(engine.findByName("Game"), nullptr);
    EXPECT_NE(engine.findByName("Canvas"), nullptr);
    EXPECT_EQ(engine.findByName("Startup"), nullptr);
    // And across a reload of the game scene.
    engine.loadSceneNow(1);
    EXPECT_NE(engine.findByName("Canvas"), nullptr);
}

TEST(GameData, BalanceAndValues) {
    // Never passed to data, yet it has to exist first: the accessor keeps its values in this
    // engine's prefs, as the read of currency_burgar below shows.
    eng::Engine engine;
    game::GameDataManager data;
    EXPECT_EQ(game::GameDataManager::GetData("NeverWritten"), 0);
    EXPECT_EQ(data.GetBurgar(), 0);
    data.GiveBurgar(10);
    data.GiveBurgar(5);
    EXPECT_EQ(data.GetBurgar(), 15);
    data.TakeBurgar(20);  // callers check first; the accessor does not
    EXPECT_EQ(data.GetBurgar(), -5);
    data.SetData("ShieldNumber", 3);
    EXPECT_EQ(game::GameDataManager::GetData("ShieldNumber"), 3);
    EXPECT_EQ(engine.prefs().getInt("currency_burgar"), -5);
    // The starting character has no key.
    EXPECT_FALSE(engine.prefs().has("ch_zuv_0"));
}

}  // namespace
