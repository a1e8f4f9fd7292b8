#include "app/headless.h"

#include <SDL2/SDL.h>

#include <cstdio>
#include <memory>
#include <optional>

#include "app/frame_pacer.h"
#include "app/replay_modes.h"
#include "app/run_clock.h"
#include "app/sdl_window.h"
#include "app/session.h"
#include "app/view.h"
#include "engine/core/engine.h"

namespace app {

int runHeadless(const RunnerOptions& options) {
    Session session(options, /*realAudio=*/false, /*defaultPrefsPath=*/"");
    if (session.startError()) return session.failed(*session.startError());
    eng::Engine& engine = session.engine();
    FrameClock clock(session, kHeadlessStart);
    WatchHooks watch(session);
    // --render-window: the screenshots drawn in a window by the window's renderer.
    struct VideoGuard {
        bool on = false;
        ~VideoGuard() {
            if (on) SDL_QuitSubSystem(SDL_INIT_VIDEO);
        }
    } video;
    std::optional<WindowGuard> shown;
    std::unique_ptr<View> view;
    const bool everyFrame = options.render;
    if (options.renderWindow) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            printLine(std::string("cannot start SDL's video: ") + SDL_GetError());
            return 1;
        }
        video.on = true;
        shown.emplace("Roofhop", SDL_WINDOW_SHOWN);
        if (!shown->window) return 1;
        view = View::window(engine, shown->window);
        view->drawWholeFrames();  // each frame drawn is a screenshot
    } else if (options.render) {
        view = View::offscreen(engine, 1280, 720);
    }
    bool ok = true;
    // The battery saver draws every second frame; the game steps the same either way.
    const long cadence = session.batterySaver() ? 2 : 1;
    const bool drawn = everyFrame || options.renderWindow;
    // A content error met while playing (a template that cannot be placed, a sound that
    // cannot be made) ends the run with its message; the report is still written.
    try {
        while (!session.over()) {
            const uint64_t start = SDL_GetPerformanceCounter();
            session.beginFrame();
            session.runFrame(kFrameTime);
            const auto due = session.screenshotsDue();
            // Without --render only the frames that need a picture are drawn.
            if (!due.empty() && !view) view = View::offscreen(engine, 1280, 720);
            if (view && ((everyFrame && session.frames() % cadence == 0) || !due.empty())) {
                view->draw();
                ++session.record().framesDrawn;
                if (everyFrame) session.record().frameTimes.add(secondsSince(start) * 1000.0);
            }
            if (!due.empty()) ok = saveScreenshots(*view, due) && ok;
            if (options.renderWindow && !due.empty()) view->present();
            if (watch.requested) {
                watch.requested = false;
                if (auto best = bestRunOf(session)) {
                    game::RunModeKeeper keep;
                    const int32_t score = simulateReplay(options, *best).score;
                    std::printf("watched the best run: score %d\n", int(score));
                    std::fflush(stdout);
                }
                clock.use();
                engine.loadSceneNow(1);
            }
        }
    } catch (const std::exception& e) {
        session.noteRenderer(view.get(), drawn, options.renderWindow);
        return session.failed(e.what());
    }
    session.noteRenderer(view.get(), drawn, options.renderWindow);
    ok = session.finish() && ok;
    return ok ? 0 : 1;
}

}  // namespace app
