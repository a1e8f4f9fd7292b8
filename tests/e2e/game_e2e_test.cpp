// End-to-end runs of the real game content through the headless runner, using only what
// the report promises: frames, scene, scene_loads, prefs, messages.
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <set>

#include "tests/e2e/e2e_support.h"

namespace {

using e2e::readReport;
using e2e::runRoofhop;
using e2e::TempDir;

// Each test gets a fresh TempDir, and the runs within one test share it, so they need different
// names to keep their reports apart.
class E2EGame : public ::testing::Test {
protected:
    // Gives null JSON after a non-zero exit, with the failure already recorded; callers assert
    // is_object() before they index the result. EXPECT is used because ASSERT cannot return from a
    // function that has a value.
    nlohmann::json runGame(const std::string& name, std::vector<std::string> flags) {
        const std::string report = dir.file(name + ".json");
        std::vector<std::string> args{"--headless", "--report", report};
        args.insert(args.end(), flags.begin(), flags.end());
        const auto r = runRoofhop(dir, args);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        if (r.exitCode != 0) return {};
        return readReport(report);
    }
    TempDir dir;
};

TEST_F(E2EGame, StartUpWritesTheFirstRunDefaultsAndMovesOnAfterTwoSeconds) {
    // 1.9 s stops just short of the two-second move, so scene 0 is still the only one loaded.
    const auto before = runGame("before", {"--seconds", "1.9"});
    ASSERT_TRUE(before.is_object());
    EXPECT_EQ(before["scene"], 0);
    EXPECT_EQ(before["scene_loads"], 1);
    const auto prefs = before["prefs"];
    EXPECT_EQ(prefs["GameOpen"], 1);
    EXPECT_EQ(prefs["MusicVolium"], 1);
    EXPECT_EQ(prefs["VoiceVolium"], 1);
    EXPECT_TRUE(prefs["LastTimePlayed"].is_string());

    const auto after = runGame("after", {"--seconds", "2.3"});
    ASSERT_TRUE(after.is_object());
    // 60 frames a second: 2.3 * 60 = 138.
    EXPECT_EQ(after["frames"], 138);
    EXPECT_EQ(after["scene"], 1);
    EXPECT_EQ(after["scene_loads"], 2);
}

TEST_F(E2EGame, ScriptedMessagesReachTheGameAndTheSameSeedGivesTheSameRun) {
    const std::string script = dir.file("play.txt");
    // The first event waits until 2.3 s because scene 1 comes up only after two seconds.
    e2e::writeFile(script,
                   "2.3 send GameManager GameStart   # press play\n"
                   "3 tap\n3.4 tap\n3.8 tap\n4.2 key space\n4.6 tap\n");
    const std::vector<std::string> flags{"--seconds", "6", "--seed", "7", "--input", script};
    const auto a = runGame("a", flags);
    const auto b = runGame("b", flags);
    ASSERT_TRUE(a.is_object());
    EXPECT_EQ(a["messages"]["GameManager"]["GameStart"], 1);
    EXPECT_EQ(a["frames"], 360);
    // Compares whole reports, so a field that varies between identical runs, such as a wall-clock
    // time, would break this.
    EXPECT_EQ(a, b);
}

TEST_F(E2EGame, HeadlessScreenshotShowsTheGame) {
    const std::string shot = dir.file("game.png");
    ASSERT_TRUE(
        runGame("shot", {"--seconds", "2.5", "--screenshot", shot, "--at", "2.5"}).is_object());
    SDL_Surface* loaded = IMG_Load(shot.c_str());
    ASSERT_NE(loaded, nullptr) << IMG_GetError();
    // Four bytes a pixel whatever the PNG's own format, which the uint32_t reads below depend on.
    SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->w, 1280);
    EXPECT_EQ(s->h, 720);
    // Not one flat colour: the scene and its interface were drawn.
    const auto* px = static_cast<const uint32_t*>(s->pixels);
    std::set<uint32_t> colours;
    // Samples every 16th pixel both ways, 80 * 45 = 3600 in all; pitch is in bytes, hence the
    // division by 4.
    for (int y = 0; y < s->h; y += 16)
        for (int x = 0; x < s->w; x += 16) colours.insert(px[y * (s->pitch / 4) + x]);
    SDL_FreeSurface(s);
    EXPECT_GT(colours.size(), 4u);
}

}  // namespace
