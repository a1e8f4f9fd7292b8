// The work of a frame in which the stage generator places a chunk: the Generate call (the
// chunk, its clouds and light built from their templates) and the engine frame that starts
// the new behaviours. Reports the mean and, as a counter, the worst such frame.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>

#include "app/script.h"
#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "game/core/game_manager.h"
#include "game/world/map_generator.h"

namespace {

void BM_ChunkFrame(benchmark::State& state) {
    eng::EngineOptions options;
    options.seed = 11;
    auto engine = std::make_unique<eng::Engine>(options);
    engine->loadSceneNow(0);
    for (long n = 0; n < app::frameAt(2.2); ++n) engine->frame(app::kFrameTime);
    eng::SceneObject* manager = engine->findByName("GameManager");
    eng::SceneObject* mapObject = engine->findByName("MapGenerator");
    auto* map = mapObject ? mapObject->get<game::MapGenerator>() : nullptr;
    if (!manager || !map) {
        state.SkipWithError("no game scene");
        return;
    }
    manager->send("GameStart");
    for (int i = 0; i < 30; ++i) engine->frame(app::kFrameTime);
    game::GameManager::Score = 120;  // ordinary chunks of stage 2
    double worst = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        map->Generate();
        engine->input().beginFrame();
        engine->frame(app::kFrameTime);
        const double us =
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0)
                .count();
        worst = std::max(worst, us);
    }
    state.counters["worst_frame_us"] = worst;
    state.counters["objects"] = double(engine->objectCount());
}
BENCHMARK(BM_ChunkFrame)->Iterations(200)->Unit(benchmark::kMicrosecond);

}  // namespace
BENCHMARK_MAIN();
