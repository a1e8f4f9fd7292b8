// A scripted flight through the real game: a run started from the main menu, taps now and
// then, and the report's run state, hero and stored counters.
#include <gtest/gtest.h>

#include <sstream>

#include "tests/e2e/e2e_support.h"

namespace {

TEST(E2EFlight, TapsFlyTheHeroScoreAndAreCounted) {
    e2e::TempDir dir;
    std::ostringstream script;
    script << "2.3 send GameManager GameStart\n";
    int taps = 0;
    for (double t = 3.0; t < 9.0; t += 0.45, ++taps) script << t << " tap\n";
    const std::string scriptFile = dir.file("fly.txt");
    e2e::writeFile(scriptFile, script.str());
    const std::string report = dir.file("r.json");
    const auto r = e2e::runRoofhop(
        dir, {"--headless", "--seconds", "10", "--input", scriptFile, "--report", report});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto j = e2e::readReport(report);
    EXPECT_EQ(j["prefs"]["GamePlayed"], 1);
    EXPECT_TRUE(j["run"]["Enable"].get<bool>());
    ASSERT_FALSE(j["hero"]["isDead"].get<bool>()) << "the opening roofs should be safe";
    EXPECT_EQ(j["prefs"]["Tap"], taps);
    EXPECT_GT(j["run"]["Score"].get<int>(), 0);
    // The score is the distance flown from the start in threes.
    EXPECT_GE(j["hero"]["x"].get<double>() / 3, j["run"]["Score"].get<double>() - 1);
}

}  // namespace
