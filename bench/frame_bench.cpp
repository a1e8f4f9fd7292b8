// Frames per CPU-second of the game scene in a headless run while the hero flies with a
// tap every half second: the engine frame alone, and with our rasteriser drawing.
// BM_SceneReload: one reload of the game scene (what a restart does), the old scene's
// removal included. BM_GameDrawListOnly: the frame's draw list made for a backend that
// draws nothing, as for the accelerated renderer: what the drawing costs the CPU before
// the GPU (or WebGL) takes it. BM_MenuFrame/N: a frame of the main menu standing (the keyboard focus,
// the press finder and the menus' own behaviours run each frame; every other panel is
// loaded and hidden), with N more copies of the whole game scene loaded and hidden beside
// it: what hidden objects cost per frame is the difference to N = 0.
//
// Set-up (not measured): load the start-up scene, run 2.2 s so it moves on to the game
// scene, then (but for the menu frame) press play by sending "GameStart" to the object
// "GameManager".
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

#include "app/script.h"
#include "app/view.h"
#include "engine/core/content.h"
#include "engine/core/engine.h"
#include "engine/core/report.h"
#include "engine/core/scene_object.h"
#include "engine/input/input.h"
#include "engine/render/draw_backend.h"
#include "engine/render/renderer.h"
#include "engine/ui/ui_draw.h"

namespace {

constexpr long kTapEvery = 30;  // frames

std::unique_ptr<eng::Engine> startGame(benchmark::State& state, bool play = true) {
    eng::EngineOptions options;
    options.seed = 7;
    auto engine = std::make_unique<eng::Engine>(options);
    engine->loadSceneNow(0);
    for (long n = 0; n < app::frameAt(2.2); ++n) {
        engine->input().beginFrame();
        engine->frame(app::kFrameTime);
    }
    eng::SceneObject* manager = engine->findByName("GameManager");
    if (engine->sceneIndex() != 1 || !manager) {
        state.SkipWithError("the game scene did not come up (no GameManager after 2.2 s)");
        return nullptr;
    }
    if (play) manager->send("GameStart");
    return engine;
}

void flyOneFrame(eng::Engine& engine, long n) {
    eng::Input& input = engine.input();
    input.beginFrame();
    if (n % kTapEvery == 0) {
        input.pressDown(app::kTapPosition, false);
        input.pressUp(app::kTapPosition);
    }
    engine.frame(app::kFrameTime);
}

// The hero has crashed (the "hero" section of the runner's report says so): the rest of
// the run would measure the game-over screen, not flight.
bool heroDown(eng::Engine& engine) {
    auto& sections = eng::ReportSections::all();
    auto it = sections.find("hero");
    if (it == sections.end()) return false;
    const auto hero = it->second(engine);
    return hero.is_object() && hero.value("isDead", false);
}

// Every second of play, a hero that is down is replaced by a fresh game (not measured).
void restartIfDown(benchmark::State& state, std::unique_ptr<eng::Engine>& engine, long n,
                   long& restarts) {
    if (n % 60 != 0 || !heroDown(*engine)) return;
    state.PauseTiming();
    engine.reset();
    engine = startGame(state);
    ++restarts;
    state.ResumeTiming();
}

void report(benchmark::State& state, eng::Engine& engine, long frames, long restarts) {
    state.SetItemsProcessed(frames);  // items_per_second: frames per CPU-second
    state.counters["frames_per_cpu_s"] =
        benchmark::Counter(double(frames), benchmark::Counter::kIsRate);
    state.counters["objects_peak"] = double(engine.peakObjectCount());
    state.counters["game_time_s"] = engine.time();
    state.counters["restarts"] = double(restarts);
}

void BM_GameFrame(benchmark::State& state) {
    auto engine = startGame(state);
    if (!engine) return;
    long n = 0, restarts = 0;
    for (auto _ : state) {
        flyOneFrame(*engine, n++);
        restartIfDown(state, engine, n, restarts);
        if (!engine) break;
    }
    if (engine) report(state, *engine, n, restarts);
}
BENCHMARK(BM_GameFrame)->Unit(benchmark::kMicrosecond);

void BM_GameFrameDrawn(benchmark::State& state) {
    auto engine = startGame(state);
    if (!engine) return;
    auto view = app::View::offscreen(*engine, 1280, 720);
    long n = 0;
    for (auto _ : state) {
        flyOneFrame(*engine, n++);
        view->draw();
    }
    report(state, *engine, n, 0);
}
BENCHMARK(BM_GameFrameDrawn)->Unit(benchmark::kMillisecond);

void BM_SceneReload(benchmark::State& state) {
    auto engine = startGame(state);
    if (!engine) return;
    for (auto _ : state) {
        engine->loadSceneNow(1);
        // One frame, so the new scene's first-frame steps run as after a real restart.
        engine->input().beginFrame();
        engine->frame(app::kFrameTime);
    }
    state.counters["objects"] = double(engine->objectCount());
}
BENCHMARK(BM_SceneReload)->Unit(benchmark::kMillisecond);

void BM_MenuFrame(benchmark::State& state) {
    auto engine = startGame(state, /*play=*/false);
    if (!engine) return;
    // The copies are made and switched off before a frame runs, so none of their behaviours
    // ever starts; the scene's own objects come first in every lookup.
    for (long copy = 0; copy < state.range(0); ++copy)
        for (eng::SceneObject* root : engine->content().loadScene(1)) root->setActive(false);
    for (auto _ : state) {
        engine->input().beginFrame();
        engine->frame(app::kFrameTime);
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["objects"] = double(engine->objectCount());
}
BENCHMARK(BM_MenuFrame)->Arg(0)->Arg(2)->Unit(benchmark::kMicrosecond);

// Drawing alone: the software renderer drawing the frame of 4 s into the flight (sky,
// far houses, roofs, burgers, hero and the interface) again and again, every texture
// already made: the cost of the pixels of one game frame.
void BM_GameDrawOnly(benchmark::State& state) {
    auto engine = startGame(state);
    if (!engine) return;
    auto view = app::View::offscreen(*engine, 1280, 720);
    for (long n = 0; n < app::frameAt(4.0); ++n) flyOneFrame(*engine, n);
    view->draw();  // makes the textures
    for (auto _ : state) view->draw();
}
BENCHMARK(BM_GameDrawOnly)->Unit(benchmark::kMillisecond);

// Takes the lists and textures and draws nothing; says it samples linearly unless told, as
// SDL's accelerated renderers do.
class NullBackend final : public eng::DrawBackend {
public:
    class Pixels final : public eng::Texture {
    public:
        Pixels(DrawBackend& b, int w, int h) : Texture(b, w, h) {}

    private:
        void dropPixels() override {}
    };
    ~NullBackend() override { orphanTextures(); }
    std::string name() const override { return "none"; }
    Traits traits() const override { return {false, true}; }
    bool outputSize(int& w, int& h) override {
        w = 1280;
        h = 720;
        return true;
    }
    Uint32 textureFormat() const override { return SDL_PIXELFORMAT_ABGR8888; }
    std::unique_ptr<eng::Texture> makeTexture(SDL_Surface* s) override {
        return s ? std::make_unique<Pixels>(*this, s->w, s->h) : nullptr;
    }
    void draw(const eng::DrawList& list) override { benchmark::DoNotOptimize(list.batches()); }
    void finish() override {}
    void present() override {}
    bool readPixels(SDL_Surface*) override { return false; }
};

void BM_GameDrawListOnly(benchmark::State& state) {
    auto engine = startGame(state);
    if (!engine) return;
    eng::Renderer renderer(*engine, std::make_unique<NullBackend>());
    eng::Engine& e = *engine;
    renderer.overlay = [&e](eng::DrawList& list, eng::TextureCache& tc, const eng::Viewport& vp) {
        eng::drawUi(e, list, tc, vp);
    };
    for (long n = 0; n < app::frameAt(4.0); ++n) flyOneFrame(*engine, n);
    renderer.draw();  // makes the textures
    for (auto _ : state) renderer.draw();
    state.counters["batches"] = double(renderer.stats().batches);
    state.counters["sprites"] = double(renderer.stats().drawn);
}
BENCHMARK(BM_GameDrawListOnly)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
