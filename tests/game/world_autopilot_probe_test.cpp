// A long autoplay run for measuring (not part of the normal suite: run it with
// --gtest_also_run_disabled_tests). Prints the autopilot's figures and object counts.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "app/runner.h"
#include "app/script.h"
#include "engine/core/engine.h"
#include "game/core/game_manager.h"
#include "game/world/flight_search.h"
#include "game/world/map_generator.h"

namespace {

// Checks nothing and only prints figures, so it can't fail on a slow machine; the DISABLED_ prefix
// makes the test runner skip it by default. Each frame goes through beginFrame, then the
// autopilot's decision, then the simulation, so the input is set before the frame that uses it.
TEST(AutopilotProbe, DISABLED_LongRun) {
    app::RunnerOptions o;
    o.headless = true;
    const char* env = std::getenv("PROBE_SECONDS");
    // The run lasts 120 s unless PROBE_SECONDS gives another length.
    o.seconds = env ? std::atof(env) : 120.0;
    o.autoplay = true;
    app::Session session(o, false, "");
    double worst = 0;
    long worstFrame = 0;
    while (!session.over()) {
        // The measured time is real time on a clock that can't jump back, and it includes the
        // autopilot's planning as well as the frame itself.
        const auto t0 = std::chrono::steady_clock::now();
        session.beginFrame();
        game::autopilotFrame(session.engine());
        session.runFrame(app::kFrameTime);
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0)
                .count();
        if (ms > worst) {
            worst = ms;
            worstFrame = session.frames();
        }
        // Any value of PROBE_TRACE turns this on. At 3600 frames to the minute, as below, a line
        // appears every 5 s of play.
        if (std::getenv("PROBE_TRACE") && session.frames() % 300 == 0) {
            eng::SceneObject* h = session.engine().findByName("Player");
            eng::SceneObject* g = session.engine().findByName("MapGenerator");
            // The hero or the generator may not be found, so each is tested first and its figures
            // are printed as 0.
            auto* m = g ? g->get<game::MapGenerator>() : nullptr;
            std::printf("t %.0f hero %.1f %.1f gen %d stages %zu stage %d\n",
                        session.engine().time(), h ? h->transform().position().x : 0,
                        h ? h->transform().position().y : 0, m ? m->generatePos() : 0,
                        m ? m->placedStages().size() : 0, game::GameManager::Stage);
        }
        if (session.frames() % 3600 == 0)
            std::printf("minute %ld: objects %zu score %d\n", session.frames() / 3600,
                        session.engine().objectCount(), game::GameManager::Score);
    }
    const game::AutopilotStats& s = game::autopilotStats();
    std::printf("runs %d deaths %d longest %.1f s best score %d plans %ld sim %ld worst plan %.1f ms"
                " worst frame %.1f ms at %ld\n",
                s.runs, s.deaths, s.longestRun, s.bestScore, s.plans, s.simulatedFrames,
                s.worstPlanMs, worst, worstFrame);
}

}  // namespace
