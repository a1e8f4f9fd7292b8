// The special chunks in real runs (headless, the autopilot flying, two deaths and so two
// restarts): in every run none comes before its timer counted from that run's start, and
// each comes at the first gate after its deadline unless a chunk of higher rank took it.
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "tests/e2e/e2e_support.h"

namespace {

struct Timer {
    double first, period;
    int rank;  // lower places first when several are due
};

class E2ESpecialChunks : public ::testing::TestWithParam<int> {};

TEST_P(E2ESpecialChunks, ComeOnTimeInEveryRunAfterRestartsToo) {
    e2e::TempDir dir;
    const std::string report = dir.file("report.json"), input = dir.file("deaths.txt");
    // Two deaths, each once the tractor of that run has come; the autopilot restarts.
    e2e::writeFile(input, "135 send Player Die\n275 send Player Die\n");
    const auto r = e2e::runRoofhop(dir, {"--headless", "--autoplay", "--seed",
                                         std::to_string(GetParam()), "--seconds", "415",
                                         "--input", input, "--report", report});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto j = e2e::readReport(report);
    ASSERT_GE(j["autoplay"]["runs"].get<int>(), 3);

    // The tractor deadline is truncated to whole seconds of the clock: up to 1 s early.
    const std::map<std::string, Timer> timers = {{"stages/SkyChange", {90, 90, 0}},
                                                 {"stages/Tractor", {119, 100, 1}},
                                                 {"stages/PreTurbo", {65, 80, 2}}};
    const auto& specials = j["world"]["specials"];
    std::map<int, std::map<std::string, int>> seen;  // run -> chunk -> times placed
    std::map<int, std::vector<double>> placedAt;     // run -> times of special placements
    for (const auto& s : specials) placedAt[s["run"].get<int>()].push_back(s["t"]);
    for (const auto& s : specials) {
        const int run = s["run"];
        const std::string stage = s["stage"];
        const double t = s["t"], before = s["previous_gate"];
        SCOPED_TRACE(testing::Message() << "run " << run << ": " << stage << " at " << t);
        auto timer = timers.find(stage);
        if (timer == timers.end()) continue;  // a turbo chunk after a jet
        const double due = timer->second.first + timer->second.period * seen[run][stage]++;
        EXPECT_GT(t, due) << "before its time";
        // Placed at the first gate after the deadline, or the gate before it placed
        // another special chunk (which outranks it or was a turbo chunk after a jet).
        bool gateTaken = false;
        for (double other : placedAt[run]) gateTaken |= std::fabs(other - before) < 1e-6;
        EXPECT_TRUE(before <= due + 1 || gateTaken) << "the gate at " << before << " let it pass";
    }
    for (int run = 1; run <= 3; ++run) {
        SCOPED_TRACE(run);
        EXPECT_GE(seen[run]["stages/PreTurbo"], 1);
        EXPECT_EQ(seen[run]["stages/SkyChange"], 1);
        EXPECT_EQ(seen[run]["stages/Tractor"], 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, E2ESpecialChunks, ::testing::Values(3, 11));

}  // namespace
