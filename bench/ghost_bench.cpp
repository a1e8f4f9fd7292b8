// What a ghost costs the game: BM_GhostStart, building a ghost's world for a run (its engine,
// its store, its game scene loaded on its replay's clock: done once, in the frame that loads
// the player's game scene, behind the loading page); BM_GhostFrame, one frame of a flying
// ghost's world (what each frame of the player's run pays beside its own frame).
//
// Set-up (not measured): a 40 s run flown headless by the autopilot, recorded as the replay
// the ghost flies.
#include <benchmark/benchmark.h>

#include <memory>
#include <optional>

#include "app/ghost_world.h"
#include "app/options.h"
#include "app/session.h"
#include "game/core/replay.h"

namespace {

const game::Replay& recordedRun() {
    static const std::optional<game::Replay> run = [] {
        app::RunnerOptions o;
        o.headless = true;
        o.autoplay = true;
        o.seed = 7;
        app::Session session(o, /*realAudio=*/false, "");
        for (long n = 0; n < app::frameAt(40); ++n) {
            session.beginFrame();
            session.runFrame(app::kFrameTime);
        }
        session.endRun();
        const app::RunRecorder* rec = session.recorder();
        return rec ? rec->lastRun() : std::nullopt;
    }();
    if (!run) std::abort();
    return *run;
}

void BM_GhostStart(benchmark::State& state) {
    const game::Replay& run = recordedRun();
    app::RunnerOptions o;
    for (auto _ : state) {
        app::GhostWorld ghost(o, run, "", 1);
        benchmark::DoNotOptimize(ghost.pose().phase);
    }
}
BENCHMARK(BM_GhostStart)->Unit(benchmark::kMillisecond);

void BM_GhostFrame(benchmark::State& state) {
    const game::Replay& run = recordedRun();
    app::RunnerOptions o;
    auto ghost = std::make_unique<app::GhostWorld>(o, run, "", 1);
    long frames = 0;
    for (auto _ : state) {
        ghost->follow(/*liveFlying=*/true, /*liveTimeRan=*/true);
        // A ghost whose run is over is flown again from its start (not measured).
        if (ghost->pose().phase == game::GhostPose::Phase::Ended) {
            state.PauseTiming();
            ghost = std::make_unique<app::GhostWorld>(o, run, "", 1);
            state.ResumeTiming();
        }
        ++frames;
    }
    state.counters["frames"] = double(frames);
}
BENCHMARK(BM_GhostFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
