// --autoplay human: the human-like pilot flies a live run (headless or in a window) the way
// a person would, not the planner's way; its runs are replays like any other.
#include <gtest/gtest.h>

#include "game/core/replay.h"
#include "tests/e2e/e2e_support.h"
#include "tests/e2e/scripted_game.h"

namespace {

using e2e::runRoofhop;

class E2EHumanPilot : public e2e::ScriptedGameTest {};

// The frames of a replay's presses.
std::vector<long> pressFrames(const game::Replay& r) {
    std::vector<long> frames;
    for (const game::ReplayEvent& e : r.events)
        if (e.kind == game::ReplayEvent::Kind::Input &&
            e.input.kind == eng::InputEvent::Kind::Down)
            frames.push_back(e.frame);
    return frames;
}

TEST_F(E2EHumanPilot, FliesALiveRunOfItsOwnThatVerifies) {
    const auto human = runRoofhop(dir, {"--headless", "--autoplay", "human", "--seed", "3",
                                        "--seconds", "40", "--record", file("human.replay"),
                                        "--report", file("human.json")});
    ASSERT_EQ(human.exitCode, 0) << human.err;
    const auto planner = runRoofhop(dir, {"--headless", "--autoplay", "--seed", "3",
                                          "--seconds", "40", "--record", file("planner.replay")});
    ASSERT_EQ(planner.exitCode, 0) << planner.err;
    const auto report = e2e::readReport(file("human.json"));
    ASSERT_TRUE(report["autoplay"].is_object()) << report.dump();
    EXPECT_GE(report["autoplay"]["runs"].get<int>(), 1);
    EXPECT_GT(report["autoplay"]["best_score"].get<int>(), 10);
    const game::Replay h = game::loadReplay(file("human.replay"), ROOFHOP_VERSION);
    const game::Replay p = game::loadReplay(file("planner.replay"), ROOFHOP_VERSION);
    EXPECT_EQ(h.pilot, game::Pilot::Autopilot);
    // Its own taps: not the planner's.
    EXPECT_GT(pressFrames(h).size(), 20u);
    EXPECT_NE(pressFrames(h), pressFrames(p));
    const auto v = runRoofhop(dir, {"--verify", file("human.replay")});
    EXPECT_EQ(v.exitCode, 0) << v.out << v.err;
    // "human" is the pilot's word only right after --autoplay.
    const auto wrong = runRoofhop(dir, {"--headless", "--seconds", "1", "human"});
    EXPECT_NE(wrong.exitCode, 0);
}

}  // namespace
