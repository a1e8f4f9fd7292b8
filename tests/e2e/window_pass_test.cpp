// One window pass a frame, driven by a clock the test sets: the pass runs the 1/60 s steps
// that are due, no more than its catch-up allows, waits out a part-step, keeps the battery
// saver's two-step cadence, draws once (never while the window is hidden), and ends at once
// when the window is closed or its caller asks.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cmath>
#include <cstdlib>
#include <memory>

#include "app/script.h"
#include "app/session.h"
#include "app/view.h"
#include "app/window_pass.h"
#include "engine/core/engine.h"

namespace {

using app::PassInput;

struct Case {
    const char* name;
    double after;  // steps of clock time from the first pass to the one looked at
    long frames;   // steps that pass runs
    long drawn;    // pictures it draws
    double wait;   // steps until the next pass is due
    bool batterySaver = false;
    bool hiddenWindow = false;
    PassInput poll = PassInput::Go;
    bool endAfterFirstStep = false;
    bool done = false;
    PassInput input = PassInput::Go;
};

TEST(WindowPass, RunsTheStepsTheClockHasMadeDueAndDrawsOnce) {
    ::setenv("SDL_VIDEODRIVER", "dummy", 1);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    // The first pass after start() takes the one step start() owes the game (the battery
    // saver waits for a second one); the table is about the pass after it.
    const Case cases[] = {
        {"a step later", 1, 1, 1, 0},
        {"three steps later", 3, 3, 1, 0},
        {"half a step later", 0.5, 0, 0, 0.5},
        {"a stall is not raced through", 50, app::WindowPass::kMaxCatchUp, 1, 0},
        {"battery saver waits for a second step", 0.5, 0, 0, 0.5, true},
        {"battery saver takes two steps a picture", 1, 2, 1, 0, true},
        {"a hidden window steps without drawing", 3, 3, 0, 0, false, true},
        {"the window is closed", 3, 0, 0, 0, false, false, PassInput::Closed, false, true,
         PassInput::Closed},
        {"a playback is stopped", 3, 0, 0, 0, false, false, PassInput::Stop, false, true,
         PassInput::Stop},
        {"the caller ends the passes", 3, 1, 0, 0, false, false, PassInput::Go, true, true,
         PassInput::Go},
    };
    const double freq = double(SDL_GetPerformanceFrequency());
    const auto ticks = [&](double steps) {
        return uint64_t(std::llround(steps * double(app::kFrameTime) * freq));
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        app::RunnerOptions o;
        o.headless = true;
        o.batterySaver = c.batterySaver;
        app::Session session(o, false, "");
        ASSERT_FALSE(session.startError()) << *session.startError();
        // Into the start-up scene's wait, so that no scene load holds the pass for its art.
        for (int i = 0; i < 30; ++i) {
            session.beginFrame();
            session.runFrame(app::kFrameTime);
        }
        SDL_Window* window = nullptr;
        if (c.hiddenWindow) {
            window = SDL_CreateWindow("pass", 0, 0, 320, 180, SDL_WINDOW_HIDDEN);
            ASSERT_NE(window, nullptr) << SDL_GetError();
        }
        std::unique_ptr<app::View> view = app::View::offscreen(session.engine(), 320, 180);
        bool firstDone = false;
        app::WindowPass pass(
            window, session, view, [&] { return firstDone ? c.poll : PassInput::Go; },
            [&] { return firstDone && c.endAfterFirstStep; });
        // A clock in the past of SDL's own, so the work the pass measures is never negative.
        const uint64_t t0 = SDL_GetPerformanceCounter() - ticks(600);
        pass.start(t0);
        const app::WindowPass::Result first = pass.pass(t0);
        EXPECT_FALSE(first.done);
        EXPECT_EQ(session.frames(), c.batterySaver ? 30 : 31);
        firstDone = true;
        const long framesBefore = session.frames();
        const long drawnBefore = session.record().framesDrawn;
        const app::WindowPass::Result r = pass.pass(t0 + ticks(c.after));
        EXPECT_EQ(session.frames() - framesBefore, c.frames);
        EXPECT_EQ(session.record().framesDrawn - drawnBefore, c.drawn);
        EXPECT_EQ(r.done, c.done);
        EXPECT_EQ(r.input, c.input);
        EXPECT_NEAR(r.wait, c.wait * app::kFrameTime, 1e-6);
        view.reset();
        if (window) SDL_DestroyWindow(window);
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace
