#include "app/browser_mode.h"

#include <emscripten.h>
#include <sys/stat.h>

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <tuple>

#include "app/options.h"
#include "app/replay_modes.h"
#include "app/report.h"
#include "app/run_clock.h"
#include "app/sdl_window.h"
#include "app/session.h"
#include "app/shared_runs.h"
#include "app/view.h"
#include "app/window_input.h"
#include "app/window_pass.h"
#include "engine/audio/audio.h"
#include "engine/core/engine.h"
#include "engine/core/off_frame.h"
#include "engine/core/scene_object.h"
#include "engine/net/http.h"
#include "engine/platform/platform.h"
#include "engine/platform/settings.h"
#include "engine/store/pref_store.h"
#include "engine/ui/ui_rect.h"
#include "game/core/run_view.h"
#include "game/ghost/world_state.h"

extern "C" {
// web/roofhop_library.js
int roofhop_storage_persistent();
void roofhop_persist_store();
void roofhop_keep_awake(int on);
void roofhop_mark(const char* what);
void roofhop_closed(const char* why);
}

namespace app {

// The requests the tests started through roofhop_net_get, by number.
std::map<int, eng::net::Request>& testRequests();

namespace {

namespace fs = std::filesystem;

// The page made this folder from the browser's storage before main() (web/page.js).
constexpr const char* kStoreDir = "/store";
constexpr const char* kStoreFile = "/store/prefs.sqlite3";
// The browser build's own settings over content/settings.json (preloaded beside it).
constexpr const char* kWebSettings = "/web/settings.json";
// The work queued off the frame (art, sounds, parsing) gets what is left of a frame's
// 16.7 ms after the pass, and more while a new scene waits for its art behind the last
// picture (nothing moves on screen then).
constexpr double kFrameBudgetMs = 12.0;
constexpr double kHoldBudgetMs = 24.0;

// What the files of the store folder look like: a pass that changes any of them (a value
// committed, a replay written) has the folder copied to the browser's storage.
using StoreStamp = std::vector<std::tuple<std::string, long long, long long>>;
StoreStamp storeStamp() {
    StoreStamp stamp;
    std::error_code ec;
    for (fs::directory_iterator it(kStoreDir, ec), end; !ec && it != end; it.increment(ec)) {
        struct stat st {};
        if (::stat(it->path().c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        stamp.emplace_back(it->path().filename().string(), (long long)st.st_size,
                           (long long)st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec);
    }
    std::sort(stamp.begin(), stamp.end());
    return stamp;
}

// The browser build's settings file: one flat object of dotted keys, as content/settings.json.
void addWebSettings(RunnerOptions& options) {
    std::ifstream in(kWebSettings);
    if (!in) return;
    try {
        const nlohmann::json doc = nlohmann::json::parse(in);
        for (const auto& [key, value] : doc.items()) {
            if (value.is_boolean())
                options.settings.emplace_back(key, value.get<bool>());
            else if (value.is_number_integer())
                options.settings.emplace_back(key, value.get<long long>());
            else if (value.is_string())
                options.settings.emplace_back(key, value.get<std::string>());
        }
    } catch (const std::exception& e) {
        printLine(std::string(kWebSettings) + " is ignored: " + e.what());
    }
}

// A view of the page's canvas after the first one (a playback's, the game's again after it).
// Each view has a GL context of its own, and deleting a context removes every event handler
// on its canvas (emscripten's GL.deleteContext), SDL's touch, mouse and key handlers with
// them: without them the playback never sees the tap or key that should stop it, nor the
// game a tap after it. Asked for a context version below the renderer's, SDL builds the
// window anew for the renderer, as it does for the first view, and that registers them again.
std::unique_ptr<View> viewAfterAnother(eng::Engine& engine, SDL_Window* window) {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 1);
    return View::window(engine, window);
}

// A playback of the best run, shown in place of the game until it ends or a touch stops it.
struct Watching {
    // The playback's own world: nothing it does reaches the player's, and it sees nothing of
    // it (no ghost, no share hooks, its own kind of run).
    game::WorldState world;
    game::Replay replay;
    bool shared = false;  // the shared run of the card (else the best run)
    bool wasMuted = false;  // the game's sound, muted while the playback is heard
    std::unique_ptr<Session> session;
    std::unique_ptr<FrameClock> clock;
    std::unique_ptr<View> view;
    std::unique_ptr<WindowPass> pass;
};

class BrowserGame {
public:
    int start(const std::vector<std::string>& args);
    void frame();
    void shown(bool shown);
    void back();
    std::string report();
    // The work of each frame callback since the last call, in ms: {"frames", "all": {p50,
    // p95, p99, max} of the whole callback, "pass": the same of the pass alone (the game's
    // steps and its picture, without the work queued off the frame)}; counts afresh after.
    std::string takeFrameTimes();
    std::string rectOf(const std::string& name);
    bool send(const std::string& object, const std::string& message);

private:
    void makeInput();
    void betweenPasses(double workMs, bool holding);
    // WATCH of the shared run's card was pressed.
    bool sharedWatch() const;
    void startWatching();
    void stopWatching();
    void close(const std::string& why);

    RunnerOptions options_;
    std::unique_ptr<WindowGuard> window_;
    std::unique_ptr<Session> session_;
    std::unique_ptr<View> view_;
    std::unique_ptr<WindowInput> input_;
    std::unique_ptr<WindowPass> pass_;
    std::unique_ptr<WatchHooks> watch_;
    std::unique_ptr<Watching> watching_;
    FrameTimes callbackTimes_, passTimes_;
    StoreStamp stamp_;
    long storeWrites_ = 0;
    bool persistent_ = false;
    bool awake_ = false;
    bool markedFirst_ = false, markedGame_ = false;
    bool closed_ = false;
};

BrowserGame* game = nullptr;

int BrowserGame::start(const std::vector<std::string>& args) {
    try {
        options_ = parseFlags(args);
    } catch (const FlagError& e) {
        printLine(std::string("roofhop: ") + e.what());
        return 1;
    }
    addWebSettings(options_);
    // The page said whether the browser keeps data: if not, the store is in memory (the
    // page has told the player once).
    persistent_ = roofhop_storage_persistent() != 0;
    if (!persistent_) options_.prefsFile = std::string();
    else if (!options_.prefsFile) options_.prefsFile = kStoreFile;

    SDL_SetHint(SDL_HINT_EMSCRIPTEN_KEYBOARD_ELEMENT, "#canvas");
    if (!startSdl(SDL_INIT_VIDEO | SDL_INIT_AUDIO | SDL_INIT_EVENTS)) return 1;
    // The canvas fills the page's safe area (its size comes from the page's style) and is
    // drawn at the screen's pixel density; the game letterboxes its 16:9 picture inside.
    window_ = std::make_unique<WindowGuard>("Roofhop", SDL_WINDOW_RESIZABLE |
                                                           SDL_WINDOW_ALLOW_HIGHDPI |
                                                           SDL_WINDOW_SHOWN);
    if (!window_->window) return 1;
    try {
        session_ = std::make_unique<Session>(options_, /*realAudio=*/true, kStoreFile);
    } catch (const std::exception& e) {
        printLine(std::string("roofhop: ") + e.what());
        return 1;
    }
    if (session_->startError()) return session_->failed(*session_->startError());
    eng::platform::setLinkLaunching(session_->engine().settings().flag("links.open", true));
    view_ = View::window(session_->engine(), window_->window);
    // The report names the renderer and gives the frame work, as a window run's does.
    session_->noteRenderer(view_.get(), true, true);
    makeInput();
    Session& session = *session_;
    watch_ = std::make_unique<WatchHooks>(session);
    pass_ = std::make_unique<WindowPass>(window_->window, session, view_,
                                         [this] { return input_->poll(); },
                                         [this] { return watch_->requested || sharedWatch(); });
    pass_->start(SDL_GetPerformanceCounter());
    stamp_ = storeStamp();
    storeWrites_ = session_->engine().prefs().writes();
    return 0;
}

// The window's events as the game's input. Made anew after a playback: a finger that went
// down before it and up during it is not held any more.
void BrowserGame::makeInput() {
    input_ = std::make_unique<WindowInput>(window_->window, *session_, *view_);
    input_->everyFingerTaps = true;
    Session& session = *session_;
    // A hidden page, like a lost focus, pauses a run (and is part of its replay).
    input_->onFocusChanged = [&session](bool focused) { session.focusChanged(focused); };
}

void BrowserGame::frame() {
    if (closed_) return;
    const uint64_t now = SDL_GetPerformanceCounter();
    struct Timed {
        FrameTimes& times;
        uint64_t start;
        ~Timed() {
            times.add(double(SDL_GetPerformanceCounter() - start) * 1000.0 /
                      double(SDL_GetPerformanceFrequency()));
        }
    } timed{callbackTimes_, now};
    try {
        if (watching_) {
            WindowPass::Result r;
            {
                game::EnteredWorld in(watching_->world);
                r = watching_->pass->pass(now);
            }
            betweenPasses(double(SDL_GetPerformanceCounter() - now) * 1000.0 /
                              double(SDL_GetPerformanceFrequency()),
                          false);
            if (r.done) stopWatching();
            return;
        }
        const long drawnBefore = session_->record().framesDrawn;
        const WindowPass::Result r = pass_->pass(now);
        const double workMs = double(SDL_GetPerformanceCounter() - now) * 1000.0 /
                              double(SDL_GetPerformanceFrequency());
        passTimes_.add(workMs);
        const bool drew = session_->record().framesDrawn != drawnBefore;
        if (drew && !markedFirst_) {
            markedFirst_ = true;
            roofhop_mark("first-picture");
        }
        if (drew && !markedGame_ && session_->engine().sceneIndex() == 1) {
            markedGame_ = true;
            roofhop_mark("game-scene");
        }
        betweenPasses(workMs, !drew);
        if (r.done) {
            if (watch_->requested || sharedWatch()) {
                startWatching();
                return;
            }
            close(r.input == PassInput::Closed ? "closed" : "quit");
        }
    } catch (const std::exception& e) {
        close(std::string("content error: ") + e.what());
    }
}

void BrowserGame::betweenPasses(double workMs, bool holding) {
    // Work queued off the frame: what the frame leaves over, more behind a held picture.
    const double budget = holding ? kHoldBudgetMs : std::max(1.0, kFrameBudgetMs - workMs);
    eng::offframe::runQueued(budget / 1000.0);
    // Durable before the next frame's writes: a pass that changed the store folder has it
    // copied to the browser's storage now, in one transaction.
    if (persistent_) {
        // A value written, or any file of the folder changed (a replay kept, the log grown).
        const long writes = session_->engine().prefs().writes();
        StoreStamp now = storeStamp();
        if (now != stamp_ || writes != storeWrites_) {
            stamp_ = std::move(now);
            storeWrites_ = writes;
            roofhop_persist_store();
        }
    }
    // The screen stays awake while the hero flies (a run, paused or not, until game over).
    const bool awake =
        !watching_ && game::runView().flying && !game::runView().gameOver;
    if (awake != awake_) {
        awake_ = awake;
        roofhop_keep_awake(awake ? 1 : 0);
    }
}

bool BrowserGame::sharedWatch() const {
    const SharedRuns* shared = session_->sharedRuns();
    return shared && shared->watchRequested();
}

void BrowserGame::startWatching() {
    // The shared run of the card, or the best run of the game-over panel.
    std::optional<game::Replay> run;
    const bool shared = sharedWatch();
    if (shared) {
        session_->sharedRuns()->clearWatchRequest();
        if (session_->sharedRuns()->replay()) run = *session_->sharedRuns()->replay();
    } else {
        watch_->requested = false;
        run = bestRunOf(*session_);
    }
    if (!run) {
        session_->engine().loadSceneNow(1);
        pass_->holdForArt();
        return;
    }
    auto w = std::make_unique<Watching>();
    w->replay = std::move(*run);
    w->shared = shared;
    view_.reset();  // a window has one renderer
    // The playback is heard instead of the game (which reloads after it).
    w->wasMuted = session_->engine().audio().muted();
    session_->engine().audio().setMuted(true);
    Watching& watching = *w;
    game::EnteredWorld in(w->world);
    w->session = std::make_unique<Session>(options_, w->replay, /*realAudio=*/true);
    w->session->engine().audio().prepareClips();
    w->clock = std::make_unique<FrameClock>(*w->session, replayStart(w->replay));
    w->view = viewAfterAnother(w->session->engine(), window_->window);
    // A touch ends the playback, but one on its SHARE button shares it and it goes on.
    w->pass = std::make_unique<WindowPass>(window_->window, *w->session, w->view, [&watching] {
        std::optional<eng::Vec2> press;
        const PassInput in = pollWithoutInput(*watching.view, &press);
        if (in == PassInput::Stop && press &&
            shareWatched(*watching.session, watching.replay, *press))
            return PassInput::Go;
        return in;
    });
    w->pass->start(SDL_GetPerformanceCounter());
    watching_ = std::move(w);
}

void BrowserGame::stopWatching() {
    {
        Watching& w = *watching_;
        game::EnteredWorld in(w.world);
        std::printf("watched the %s run: score %d\n", w.shared ? "shared" : "best",
                    int(game::runView().score));
        w.pass.reset();
        w.view.reset();
        w.clock.reset();
        w.session.reset();
    }
    session_->engine().audio().setMuted(watching_->wasMuted);
    watching_.reset();
    view_ = viewAfterAnother(session_->engine(), window_->window);
    makeInput();
    session_->engine().loadSceneNow(1);
    pass_->holdForArt();
    pass_->start(SDL_GetPerformanceCounter());
}

void BrowserGame::close(const std::string& why) {
    closed_ = true;
    emscripten_cancel_main_loop();
    if (awake_) roofhop_keep_awake(0);
    session_->finish();
    if (persistent_) roofhop_persist_store();
    roofhop_closed(why.c_str());
}

void BrowserGame::shown(bool shown) {
    // As the desktop's focus: the pass takes it with the rest of the window's events.
    SDL_Event ev{};
    ev.type = SDL_WINDOWEVENT;
    ev.window.event = shown ? SDL_WINDOWEVENT_FOCUS_GAINED : SDL_WINDOWEVENT_FOCUS_LOST;
    ev.window.windowID = SDL_GetWindowID(window_->window);
    SDL_PushEvent(&ev);
}

void BrowserGame::back() {
    // The phone's back button, pressed and released.
    for (Uint32 type : {Uint32(SDL_KEYDOWN), Uint32(SDL_KEYUP)}) {
        SDL_Event ev{};
        ev.type = type;
        ev.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        ev.key.keysym.scancode = SDL_SCANCODE_AC_BACK;
        ev.key.keysym.sym = SDLK_AC_BACK;
        ev.key.windowID = SDL_GetWindowID(window_->window);
        SDL_PushEvent(&ev);
    }
}

std::string BrowserGame::report() {
    if (!session_) return "{}";
    nlohmann::json r = buildReport(session_->engine(), session_->record());
    r["storage"] = persistent_ ? "persistent" : "memory";
    r["watching"] = watching_ != nullptr;  // the best run is being played back
    return r.dump();
}

std::string BrowserGame::takeFrameTimes() {
    nlohmann::json j{{"frames", callbackTimes_.size()},
                     {"all", callbackTimes_.json()},
                     {"pass", passTimes_.json()}};
    callbackTimes_ = FrameTimes();
    passTimes_ = FrameTimes();
    return j.dump();
}

// The canvas rectangle of an object named by a path of names ("StoreMenu/Card/CloseButton":
// the first active object of the first name, then its children), and whether it is shown
// (active in the hierarchy): what a test taps through the real touch path. "null" when there
// is none.
std::string BrowserGame::rectOf(const std::string& path) {
    if (!session_) return "null";
    eng::SceneObject* o = nullptr;
    size_t at = 0;
    while (at <= path.size()) {
        const size_t slash = std::min(path.find('/', at), path.size());
        const std::string name = path.substr(at, slash - at);
        o = o ? o->child(name) : session_->engine().findByName(name);
        if (!o) return "null";
        at = slash + 1;
    }
    const eng::UIRect* rect = o ? o->get<eng::UIRect>() : nullptr;
    if (!rect) return "null";
    const auto corners = rect->canvasCorners();
    float x0 = corners[0].x, x1 = x0, y0 = corners[0].y, y1 = y0;
    for (const eng::Vec2& c : corners) {
        x0 = std::min(x0, c.x), x1 = std::max(x1, c.x);
        y0 = std::min(y0, c.y), y1 = std::max(y1, c.y);
    }
    return nlohmann::json{{"x", x0},
                          {"y", y0},
                          {"w", x1 - x0},
                          {"h", y1 - y0},
                          {"shown", o->activeInHierarchy()}}
        .dump();
}

bool BrowserGame::send(const std::string& object, const std::string& message) {
    return session_ && session_->sendMessage(object, message);
}

}  // namespace

std::map<int, eng::net::Request>& testRequests() {
    static std::map<int, eng::net::Request> requests;
    return requests;
}

namespace {

void frameCallback() {
    if (game) game->frame();
}

}  // namespace

int runBrowser(const std::vector<std::string>& args) {
    static BrowserGame browser;
    int code = 1;
    try {
        code = browser.start(args);
    } catch (const std::exception& e) {
        printLine(std::string("roofhop: ") + e.what());
    }
    if (code != 0) {
        roofhop_closed("the game could not start");
        return code;
    }
    game = &browser;
    // One pass per picture the display shows; main() returns and the page keeps the game.
    emscripten_set_main_loop(frameCallback, 0, 0);
    return 0;
}

}  // namespace app

// What the page calls (web/page.js, tests through window.roofhop).
extern "C" {

EMSCRIPTEN_KEEPALIVE void roofhop_page_shown(int shown) {
    if (app::game) app::game->shown(shown != 0);
}

EMSCRIPTEN_KEEPALIVE void roofhop_back() {
    if (app::game) app::game->back();
}

// The run's report as the desktop runner writes it (valid until the next call).
EMSCRIPTEN_KEEPALIVE const char* roofhop_report() {
    static std::string text;
    text = app::game ? app::game->report() : "{}";
    return text.c_str();
}

EMSCRIPTEN_KEEPALIVE const char* roofhop_frame_times() {
    static std::string text;
    text = app::game ? app::game->takeFrameTimes() : "{}";
    return text.c_str();
}

EMSCRIPTEN_KEEPALIVE const char* roofhop_rect(const char* name) {
    static std::string text;
    text = app::game && name ? app::game->rectOf(name) : "null";
    return text.c_str();
}

EMSCRIPTEN_KEEPALIVE int roofhop_send(const char* object, const char* message) {
    return app::game && object && message && app::game->send(object, message) ? 1 : 0;
}

// Web requests as the game makes them (engine/net), for the browser tests of the caps: a GET
// of URL with the given time-out, body cap and redirect cap; its result asked for by number.
EMSCRIPTEN_KEEPALIVE int roofhop_net_get(const char* url, int timeoutMs, int maxBodyBytes,
                                         int maxRedirects) {
    static int next = 0;
    eng::net::GetOptions o;
    o.timeoutMs = timeoutMs;
    o.connectTimeoutMs = timeoutMs;
    o.maxBodyBytes = size_t(std::max(0, maxBodyBytes));
    o.maxRedirects = maxRedirects;
    auto& requests = app::testRequests();
    requests[++next] = eng::net::Request::start(url ? url : "", o);
    return next;
}

// {"done": false} while it runs, then {"done", "outcome", "status", "body", "error"}.
EMSCRIPTEN_KEEPALIVE const char* roofhop_net_result(int id) {
    static std::string text;
    auto& requests = app::testRequests();
    const auto it = requests.find(id);
    if (it == requests.end() || !it->second.done()) {
        text = R"({"done": false})";
        return text.c_str();
    }
    const eng::net::Response r = it->second.take();
    requests.erase(it);
    text = nlohmann::json{{"done", true},
                          {"outcome", eng::net::outcomeName(r.outcome)},
                          {"status", r.status},
                          {"body", r.body},
                          {"error", r.error}}
               .dump();
    return text.c_str();
}

// Re-simulates the replay file at PATH (written into the page's file system by the caller)
// as `roofhop --verify PATH` does: {"code": 0|1|2, "score": N}.
EMSCRIPTEN_KEEPALIVE const char* roofhop_verify(const char* path) {
    static std::string text;
    app::RunnerOptions options;
    options.verifyFile = path ? path : "";
    options.headless = true;
    const int code = app::verifyReplay(options);
    text = nlohmann::json{{"code", code}, {"score", game::runView().score}}.dump();
    return text.c_str();
}

}  // extern "C"
