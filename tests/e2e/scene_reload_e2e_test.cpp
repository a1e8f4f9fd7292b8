// The game scene reloaded at every restart, through the headless runner: the same seed and
// script give the same report through several reloads, and the run flown in a reloaded
// scene is the run a fresh launch flies from its replay.
#include <gtest/gtest.h>

#include "game/core/replay.h"
#include "tests/e2e/e2e_support.h"

namespace {

using e2e::readReport;
using e2e::runRoofhop;
using e2e::TempDir;

TEST(E2ESceneReload, RestartsReloadTheSceneAsAFreshLaunchLoadsIt) {
    TempDir dir;
    e2e::writeFile(dir.file("deaths.txt"), "5 send Player Die\n10 send Player Die\n");
    auto run = [&](const std::string& name) {
        const auto r = runRoofhop(dir, {"--headless", "--autoplay", "--seed", "4", "--seconds",
                                        "15", "--input", dir.file("deaths.txt"), "--prefs",
                                        dir.file(name + ".sqlite3"), "--record",
                                        dir.file(name + ".replay"), "--report",
                                        dir.file(name + ".json")});
        EXPECT_EQ(r.exitCode, 0) << r.err;
        return readReport(dir.file(name + ".json"));
    };
    auto a = run("a");
    auto b = run("b");
    ASSERT_TRUE(a.is_object());
    // The start-up scene, the game scene, and a reload after each of the two deaths.
    EXPECT_EQ(a["scene_loads"], 4);
    EXPECT_EQ(a["scene"], 1);
    // The same report, but for the one figure that is a time measured on the clock.
    for (auto* r : {&a, &b})
        if (r->contains("autoplay")) (*r)["autoplay"].erase("worst_plan_ms");
    EXPECT_EQ(a, b);
    // The last run was flown in a scene reloaded twice; a fresh launch replays it exactly.
    const auto v = runRoofhop(dir, {"--verify", dir.file("a.replay")});
    EXPECT_EQ(v.exitCode, 0) << v.out << v.err;
    const game::Replay rec = game::loadReplay(dir.file("a.replay"), ROOFHOP_VERSION);
    EXPECT_NE(v.out.find(": verified: score " + std::to_string(rec.score) + ","), std::string::npos)
        << v.out;
    EXPECT_EQ(rec.score, a["run"]["Score"].get<int>());
}

}  // namespace
