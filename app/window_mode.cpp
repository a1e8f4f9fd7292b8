#include "app/window_mode.h"

#include <SDL2/SDL.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>

#include "app/frame_pacer.h"
#include "app/replay_modes.h"
#include "app/sdl_window.h"
#include "app/session.h"
#include "app/shared_runs.h"
#include "app/view.h"
#include "app/window_input.h"
#include "app/window_pass.h"
#include "app/window_size.h"
#include "engine/audio/audio.h"
#include "engine/core/engine.h"
#include "engine/platform/heap.h"
#include "engine/platform/platform.h"
#include "engine/platform/settings.h"
#include "engine/store/pref_store.h"

namespace app {

int runWindow(const RunnerOptions& options) {
    // Check the script before a window opens.
    if (!options.inputFile.empty()) (void)loadScript(options.inputFile);
    // Textures come and go in the window (budget, scene loads): keep them off the heap.
    eng::heap::tuneForPixels();

    if (!startSdl(SDL_INIT_VIDEO | SDL_INIT_AUDIO | SDL_INIT_EVENTS)) return 1;
    SdlGuard sdl;
    WindowGuard window("Roofhop", SDL_WINDOW_RESIZABLE | SDL_WINDOW_SHOWN);
    if (!window.window) return 1;
    // Declared after the window, so the view and then the session (engine, store, sound)
    // close before it.
    std::optional<Session> started;
    try {
        started.emplace(options, /*realAudio=*/true, eng::PrefStore::defaultPath());
    } catch (const StoreInUse& e) {
        // Said in the window too: a player who opened a second one sees why it closes.
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Roofhop", e.what(), window.window);
        throw;
    }
    Session& session = *started;
    if (session.startError()) return session.failed(*session.startError());
    capWindowSize(window.window);
    eng::Engine& engine = session.engine();
    // Only the windowed game hands links to the browser (links.open false: recorded only,
    // for scripted window runs).
    eng::platform::setLinkLaunching(engine.settings().flag("links.open", true));
    std::unique_ptr<View> view = View::window(engine, window.window);
    WindowInput input(window.window, session, *view);
    // Losing the focus during a run pauses it as the pause button would (the input silences
    // the sound itself); nothing resumes by itself. The message is part of the run's input,
    // so a replay pauses at the same frame.
    input.onFocusChanged = [&session](bool focused) { session.focusChanged(focused); };
    WatchHooks watch(session);

    bool ok = true;
    // ROOFHOP_FRAME_LOG=FILE writes the work of every pass (frame number, ms) for profiling;
    // a pass that loaded a scene ends its line with "load", one that waited for a new
    // scene's art (no game step, the last picture kept up) with "hold".
    std::FILE* frameLog = nullptr;
    if (const char* path = std::getenv("ROOFHOP_FRAME_LOG")) frameLog = std::fopen(path, "w");
    struct LogClose {
        std::FILE*& f;
        ~LogClose() {
            if (f) std::fclose(f);
        }
    } logClose{frameLog};
    SharedRuns* shared = session.sharedRuns();
    const auto sharedWatch = [shared] { return shared && shared->watchRequested(); };
    WindowPass pass(window.window, session, view, [&input] { return input.poll(); },
                    [&watch, &sharedWatch] { return watch.requested || sharedWatch(); },
                    frameLog);
    // As headless: a content error met while playing ends the run, the report is written.
    try {
        for (;;) {
            if (runPaced(pass) == PassInput::Closed) break;
            if (!watch.requested && !sharedWatch()) break;  // the run is over
            // The shared run of the card, or the best run of the game-over panel.
            std::optional<game::Replay> best;
            const bool sharedOne = sharedWatch();
            if (sharedOne) {
                shared->clearWatchRequest();
                if (shared->replay()) best = *shared->replay();
            } else {
                watch.requested = false;
                best = bestRunOf(session);
            }
            if (best) {
                game::RunModeKeeper keep;
                view.reset();
                int32_t score = 0;
                // The playback is heard instead of the game (which reloads after it).
                const bool wasMuted = engine.audio().muted();
                engine.audio().setMuted(true);
                const PassInput r = watchInWindow(window.window, options, *best, ok, &score,
                                                    &engine.prefs());
                engine.audio().setMuted(wasMuted);
                std::printf("watched the %s run: score %d\n", sharedOne ? "shared" : "best",
                            int(score));
                std::fflush(stdout);
                view = View::window(engine, window.window);
                input.setView(*view);
                if (r == PassInput::Closed) break;
            }
            engine.loadSceneNow(1);
            pass.holdForArt();
        }
    } catch (const std::exception& e) {
        session.noteRenderer(view.get(), true, true);
        return session.failed(e.what());
    }
    session.noteRenderer(view.get(), true, true);
    const bool finished = session.finish();
    ok = finished && pass.ok() && ok;
    return ok ? 0 : 1;
}

}  // namespace app
