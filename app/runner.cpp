#include "app/runner.h"

#include "engine/platform/platform.h"

#include <SDL2/SDL.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <optional>
#include <set>
#include <sstream>
#include <utility>

#include "app/fullscreen.h"
#include "app/gl_probe.h"
#include "app/renderer_choice.h"
#include "app/view.h"
#include "engine/audio/audio.h"
#include "engine/core/content.h"
#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/input/input.h"
#include "engine/platform/heap.h"
#include "engine/platform/settings.h"
#include "engine/store/pref_store.h"
#include "game/core/game_manager.h"
#include "game/core/replay.h"
#include "game/core/run_mode.h"
#include "game/world/autopilot.h"
#include "game/world/content_validator.h"
#include "game/world/difficulty_table.h"

namespace fs = std::filesystem;

namespace app {

bool& runnerAutoplay() {
    static bool autoplay = false;
    return autoplay;
}

std::function<void(bool focused)>& runnerOnFocusChanged() {
    static std::function<void(bool)> hook;
    return hook;
}

namespace {

// Ctrl-C or a termination request ends the run cleanly: the report is still written and
// the store closed.
volatile std::sig_atomic_t stopRequested = 0;
extern "C" void onStopSignal(int) {
    stopRequested = 1;
}

void printLine(const std::string& text) {
    std::fprintf(stderr, "%s\n", text.c_str());
}

std::string seconds(double s) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", s);
    return buf;
}

bool saveScreenshot(View& view, const std::string& file) {
    if (view.screenshot(file)) return true;
    printLine("cannot write the screenshot " + file + ": " + SDL_GetError());
    return false;
}

double secondsSince(uint64_t start) {
    return double(SDL_GetPerformanceCounter() - start) / double(SDL_GetPerformanceFrequency());
}

// Loads the game settings with the run's --setting overrides. With loopbackOnly nothing is
// sent off this machine: only loopback addresses (tests serve their documents there) can be
// fetched, unless the run's own --setting says otherwise.
void applySettings(const RunnerOptions& options, bool loopbackOnly) {
    eng::Settings& settings = eng::Settings::instance();
    settings.load(options.contentDir);
    for (const auto& [key, value] : options.settings) settings.set(key, value);
    // A headless run (and a playback) sends nothing off this machine (only loopback
    // addresses, where tests serve their documents, can be fetched) and settles each web
    // request in the frame that makes it, so the same script gives the same run; its own
    // --setting can say otherwise.
    if (loopbackOnly) {
        for (const char* key : {"net.loopback_only", "net.settle"}) {
            bool given = false;
            for (const auto& entry : options.settings) given |= entry.first == key;
            if (!given) settings.set(key, true);
        }
    }
}

}  // namespace

// ---- Session ------------------------------------------------------------------------------

Session::Session(const RunnerOptions& options, bool realAudio, std::string defaultPrefsPath)
    : options_(options) {
    // A bad script stops the run before anything is opened or written.
    std::vector<ScriptEvent> events;
    if (!options_.inputFile.empty()) events = loadScript(options_.inputFile);

    // The settings first: the engine's services read them as they start.
    applySettings(options_, options_.headless);

    eng::EngineOptions eo;
    eo.contentDir = options_.contentDir;
    eo.seed = options_.seed;
    eo.prefsPath = options_.prefsFile ? *options_.prefsFile : std::move(defaultPrefsPath);
    eo.realAudio = realAudio;
    eo.compactContent = !options_.headless;  // a window keeps its memory small
    const std::string prefsPath = eo.prefsPath;
    engine_ = std::make_unique<eng::Engine>(std::move(eo));
    // Two games on one store would each save over the other's progress: the second one
    // does not start.
    if (engine_->prefs().inUseElsewhere())
        throw StoreInUse("the preference store " + prefsPath +
                         " is in use by another running Roofhop; close that one first");

    for (const auto& [key, value] : options_.prefs) {
        if (const auto* i = std::get_if<int32_t>(&value))
            engine_->prefs().setInt(key, *i);
        else
            engine_->prefs().setString(key, std::get<std::string>(value));
    }
    runnerAutoplay() = options_.autoplay;
    if (!events.empty()) script_ = std::make_unique<ScriptPlayer>(std::move(events), printLine);
    batterySaver_ = options_.batterySaver || engine_->prefs().getInt("BatterySaver") == 1;

    // Each game scene load starts a run of its own: its random draws come from a seed of
    // that run, and the recorder keeps what it needs to play the run again.
    game::RunMode::daily = false;
    game::RunMode::playback = false;
    if (options_.daily) game::RunMode::startDaily(int64_t(std::time(nullptr)));
    recorder_ = std::make_unique<RunRecorder>(replayDirFor(engine_->prefs().path()),
                                              options_.recordFile);
    engine_->input().setObserver([this](const eng::InputEvent& e) {
        recorder_->input(frames_ + 1, e);
    });
    installRunStart();
    // A broken first scene ends the run before its first frame, but like any later content
    // error it is reported by the runner, which still writes the report.
    try {
        engine_->loadSceneNow(0);
        // While the start-up scene waits, the game scene's file is parsed and the sound
        // clips are made on worker threads, so the game scene's load waits for neither
        // (a silent run plays no samples and makes none).
        engine_->content().prefetchScene(1);
        if (engine_->audio().playNeedsSamples()) engine_->audio().prepareClips();
    } catch (const std::exception& e) {
        startError_ = e.what();
    }
}

int Session::failed(const std::string& message) {
    printLine("roofhop: " + message);
    finish();
    return 1;
}

Session::Session(const RunnerOptions& options, const game::Replay& playback)
    : options_(options), playback_(&playback) {
    options_.autoplay = false;
    options_.inputFile.clear();
    options_.prefsFile.reset();
    options_.prefs.clear();
    options_.recordFile.clear();
    applySettings(options_, /*loopbackOnly=*/true);  // a playback fetches nothing from outside

    eng::EngineOptions eo;
    eo.contentDir = options_.contentDir;
    eo.seed = playback.seed;
    eo.realAudio = false;
    engine_ = std::make_unique<eng::Engine>(std::move(eo));
    for (const auto& [key, value] : playback.prefs) {
        if (const auto* i = std::get_if<int32_t>(&value))
            engine_->prefs().setInt(key, *i);
        else
            engine_->prefs().setString(key, std::get<std::string>(value));
    }
    runnerAutoplay() = false;
    batterySaver_ = options_.batterySaver;
    game::RunMode::daily = playback.daily;
    game::RunMode::dailySeed = playback.seed;
    game::RunMode::playback = true;
    // The start-up scene's lasting objects (the loading page) are there in every run; its
    // own routine never runs: the game scene loads at once on the run's clock.
    engine_->loadSceneNow(0);
    engine_->clock().restore(playback.clock);
    engine_->beforeSceneLoad = [this](int index) {
        if (index == 1) engine_->random().seed(playback_->seed);
    };
    engine_->loadSceneNow(1);
}

void Session::installRunStart() {
    engine_->beforeSceneLoad = [this](int index) {
        if (index != 1) return;
        eng::Engine& engine = *engine_;
        // The load is part of the frame being run; the run's frames count from it.
        const long loadFrame = frames_ + 1;
        recorder_->end(engine, loadFrame, game::GameManager::Score, ending_,
                       game::GameManager::InGameOver);
        const uint64_t seed = game::RunMode::daily ? game::RunMode::dailySeed
                                                   : game::runSeed(options_.seed,
                                                                   engine.sceneLoads());
        engine.random().seed(seed);
        recorder_->begin(engine, seed, game::RunMode::daily, loadFrame);
    };
}

void Session::endRun(bool beforeThisFrame) {
    if (recorder_)
        recorder_->end(*engine_, beforeThisFrame ? frames_ - 1 : frames_,
                       game::GameManager::Score, beforeThisFrame ? endingBefore_ : ending_,
                       game::GameManager::InGameOver);
}

bool Session::sendMessage(const std::string& object, const std::string& message,
                          std::optional<int> arg) {
    eng::SceneObject* o = engine_->findByName(object);
    if (!o) return false;
    if (recorder_) recorder_->send(frames_ + 1, object, message, arg);
    if (arg)
        o->send(message, eng::MsgArg(*arg));
    else
        o->send(message);
    return true;
}

Session::~Session() {
    if (engine_) {
        engine_->input().setObserver(nullptr);
        engine_->beforeSceneLoad = nullptr;
    }
}

bool Session::over() const {
    if (playback_) return frames_ >= playback_->end || stopRequested;
    const long limit = options_.frameLimit();
    return (limit >= 0 && frames_ >= limit) || engine_->quitRequested() || stopRequested;
}

void Session::beginFrame() {
    eng::Input& input = engine_->input();
    input.beginFrame();
    if (playback_) {
        const long frame = frames_ + 1;
        const auto& events = playback_->events;
        for (; nextEvent_ < events.size() && events[nextEvent_].frame <= frame; ++nextEvent_) {
            const game::ReplayEvent& e = events[nextEvent_];
            if (e.kind == game::ReplayEvent::Kind::Send) {
                sendMessage(e.object, e.message, e.arg);
                continue;
            }
            switch (e.input.kind) {
                case eng::InputEvent::Kind::Down: input.pressDown(e.input.pos, e.input.throughUi); break;
                case eng::InputEvent::Kind::Up: input.pressUp(e.input.pos); break;
                case eng::InputEvent::Kind::Move: input.pointerMove(e.input.pos); break;
                case eng::InputEvent::Kind::KeyDown: input.keyDown(e.input.key); break;
                case eng::InputEvent::Kind::KeyUp: input.keyUp(e.input.key); break;
            }
        }
        return;
    }
    if (script_) {
        script_->apply(frames_ + 1, input,
                       [this](const std::string& object, const std::string& message,
                              eng::MsgArg arg) {
                           std::optional<int> value;
                           if (arg.kind == eng::MsgArg::Kind::Int) value = arg.i;
                           return sendMessage(object, message, value);
                       });
    }
    // --autoplay: the game flies the hero by itself (and restarts after a death).
    if (options_.autoplay) {
        const uint64_t start = SDL_GetPerformanceCounter();
        game::autopilotFrame(*engine_, [this](const std::string& object,
                                              const std::string& message) {
            sendMessage(object, message);
        });
        pilotMs_ += double(SDL_GetPerformanceCounter() - start) * 1000.0 /
                    double(SDL_GetPerformanceFrequency());
    }
}

void Session::runFrame(float realDt) {
    const int loadsBefore = engine_->sceneLoads();
    engine_->frame(realDt);
    ++frames_;
    // Where the hero is after each frame: the end state a replay must reach exactly. A run
    // ends at a scene load with the state of the frame before, the last the run had.
    endingBefore_ = ending_;
    if (engine_->sceneLoads() == loadsBefore) {
        if (eng::SceneObject* hero = engine_->findByName("Player")) {
            const eng::Vec3 p = hero->transform().position();
            ending_.heroX = p.x;
            ending_.heroY = p.y;
        }
        ending_.burgers = game::GameManager::InPlayBurger;
    }
    if (frames_ % long(60 * kFrameRate) == 0)
        record_.objectsByMinute.push_back(engine_->objectCount());
}

std::vector<std::string> Session::screenshotsDue() const {
    std::vector<std::string> due;
    for (const Screenshot& s : options_.screenshots)
        if (frameAt(s.at) == frames_) due.push_back(s.file);
    return due;
}

bool Session::finish() {
    endRun();
    // A picture that was asked for and never taken is a failed run, not a silent one.
    bool ok = true;
    for (const Screenshot& s : options_.screenshots)
        if (frameAt(s.at) > frames_) {
            printLine("no screenshot " + s.file + ": the run ended before " + seconds(s.at) + " s");
            ok = false;
        }
    if (options_.reportFile.empty()) return ok;
    return writeReport(options_.reportFile, buildReport(*engine_, record_)) && ok;
}

// ---- headless -----------------------------------------------------------------------------

namespace {

// The local clock of a headless run starts at a fixed moment and advances with frame time,
// so the same script gives the same run on any day.
void useFrameClock(const Session& session, eng::platform::LocalTime start) {
    eng::platform::setNowSource(
        [&session, start] { return eng::platform::addSeconds(start, session.frames() / 60); });
}
constexpr eng::platform::LocalTime kHeadlessStart{2026, 6, 1, 12, 0, 0};

struct ClockReset {
    ~ClockReset() { eng::platform::setNowSource(nullptr); }
};

// The moment a replay's run began, for its local clock (a fixed moment if unreadable).
eng::platform::LocalTime replayStart(const game::Replay& r) {
    if (auto t = eng::platform::parseTime(r.now)) return *t;
    return kHeadlessStart;
}

// The front end's part in the watch button: a request to play the best run back, served
// between frames, and whether there is a best to play.
struct WatchHooks {
    bool requested = false;
    explicit WatchHooks(Session& session) {
        game::RunMode::watchHandler() = [this] { requested = true; };
        game::RunMode::bestAvailable() = [&session] {
            RunRecorder* rec = session.recorder();
            if (!rec) return false;
            const std::string best = rec->bestFile(game::RunMode::daily);
            if (best.empty()) return false;
            std::error_code ec;
            return std::filesystem::exists(best, ec) || rec->runPlayed(session.engine());
        };
    }
    ~WatchHooks() {
        game::RunMode::watchHandler() = nullptr;
        game::RunMode::bestAvailable() = nullptr;
    }
};

// Ends the run on screen and reads the best run of its kind; nothing (after one line) when
// there is none or the file is refused.
std::optional<game::Replay> bestRunOf(Session& session) {
    session.endRun(/*beforeThisFrame=*/true);
    const std::string file =
        session.recorder() ? session.recorder()->bestFile(game::RunMode::daily) : "";
    if (file.empty()) return std::nullopt;
    try {
        return game::loadReplay(file, ROOFHOP_VERSION);
    } catch (const game::ReplayError& e) {
        printLine(e.what());
        return std::nullopt;
    }
}

// After a playback the game scene starts again at the main menu, in the kind of run it had.
// A playback is watched, not played: its own watch button does nothing, and the kind of run
// of the game on screen is back when it ends.
struct ModeKeeper {
    std::function<void()> watch = std::exchange(game::RunMode::watchHandler(), nullptr);
    std::function<bool()> available = std::exchange(game::RunMode::bestAvailable(), nullptr);
    bool daily = game::RunMode::daily;
    uint64_t seed = game::RunMode::dailySeed;
    int32_t date = game::RunMode::dailyDate;
    ~ModeKeeper() {
        game::RunMode::playback = false;
        game::RunMode::watchHandler() = std::move(watch);
        game::RunMode::bestAvailable() = std::move(available);
        game::RunMode::daily = daily;
        game::RunMode::dailySeed = seed;
        game::RunMode::dailyDate = date;
    }
};

// The renderer that drew the run, for the report; in a window also why it was picked.
void noteRenderer(RunRecord& record, const View* view, bool drawn, bool inWindow) {
    if (!view || !drawn) return;
    record.rendererName = view->name();
    if (inWindow) record.rendererWhy = windowRendererChoice().reason;
}

}  // namespace

int runHeadless(const RunnerOptions& options) {
    Session session(options, /*realAudio=*/false, /*defaultPrefsPath=*/"");
    if (session.startError()) return session.failed(*session.startError());
    eng::Engine& engine = session.engine();
    useFrameClock(session, kHeadlessStart);
    ClockReset clockReset;
    WatchHooks watch(session);
    // --render-window: the screenshots drawn in a window by the window's renderer.
    struct WindowClose {
        SDL_Window* window = nullptr;
        ~WindowClose() {
            if (!window) return;
            SDL_DestroyWindow(window);
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
        }
    } shown;
    std::unique_ptr<View> view;
    const bool everyFrame = options.render;
    if (options.renderWindow) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            printLine(std::string("cannot start SDL's video: ") + SDL_GetError());
            return 1;
        }
        shown.window = SDL_CreateWindow("Roofhop", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                        1280, 720, SDL_WINDOW_SHOWN);
        if (!shown.window) {
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
            printLine(std::string("cannot open a window: ") + SDL_GetError());
            return 1;
        }
        view = View::window(engine, shown.window);
        view->drawWholeFrames();  // each frame drawn is a screenshot
    } else if (options.render) {
        view = View::offscreen(engine, 1280, 720);
    }
    bool ok = true;
    // The battery saver draws every second frame; the game steps the same either way.
    const long cadence = session.batterySaver() ? 2 : 1;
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
            for (const auto& file : due) ok = saveScreenshot(*view, file) && ok;
            if (options.renderWindow && !due.empty()) view->present();
            if (watch.requested) {
                watch.requested = false;
                if (auto best = bestRunOf(session)) {
                    ModeKeeper keep;
                    const int32_t score = simulateReplay(options, *best).score;
                    std::printf("watched the best run: score %d\n", int(score));
                    std::fflush(stdout);
                }
                useFrameClock(session, kHeadlessStart);
                applySettings(options, true);
                engine.loadSceneNow(1);
            }
        }
    } catch (const std::exception& e) {
        noteRenderer(session.record(), view.get(), everyFrame || options.renderWindow,
                     options.renderWindow);
        return session.failed(e.what());
    }
    noteRenderer(session.record(), view.get(), everyFrame || options.renderWindow,
                 options.renderWindow);
    ok = session.finish() && ok;
    return ok ? 0 : 1;
}

ReplayOutcome simulateReplay(const RunnerOptions& options, const game::Replay& replay) {
    RunnerOptions o = options;
    o.headless = true;
    Session playback(o, replay);
    useFrameClock(playback, replayStart(replay));
    ClockReset clockReset;
    while (!playback.over()) {
        playback.beginFrame();
        playback.runFrame(kFrameTime);
    }
    return {game::GameManager::Score, playback.ending()};
}

int verifyReplay(const RunnerOptions& options) {
    game::Replay replay;
    try {
        replay = game::loadReplay(options.verifyFile, ROOFHOP_VERSION);
    } catch (const game::ReplayError& e) {
        printLine(e.what());
        return 2;
    }
    ModeKeeper keep;
    const ReplayOutcome got = simulateReplay(options, replay);
    if (got.score == replay.score && got.ending == replay.ending) {
        std::printf("%s: verified, score %d\n", options.verifyFile.c_str(), int(got.score));
        return 0;
    }
    if (got.score != replay.score)
        std::printf("%s: not verified: the run reaches score %d, the file claims %d\n",
                    options.verifyFile.c_str(), int(got.score), int(replay.score));
    else
        std::printf("%s: not verified: the run reaches score %d but ends elsewhere than the "
                    "file claims (it was changed)\n",
                    options.verifyFile.c_str(), int(got.score));
    return 1;
}

// ---- window -------------------------------------------------------------------------------

namespace {

std::optional<eng::Key> keyOf(SDL_Scancode sc) {
    switch (sc) {
        case SDL_SCANCODE_ESCAPE:
        case SDL_SCANCODE_AC_BACK:  // the phone's back button
            return eng::Key::Escape;
        case SDL_SCANCODE_LEFT:
            return eng::Key::Left;
        case SDL_SCANCODE_RIGHT:
            return eng::Key::Right;
        case SDL_SCANCODE_SPACE:
            return eng::Key::Space;
        case SDL_SCANCODE_RETURN:
        case SDL_SCANCODE_KP_ENTER:
            return eng::Key::Enter;
        case SDL_SCANCODE_TAB:
            return eng::Key::Tab;
        case SDL_SCANCODE_UP:
            return eng::Key::Up;
        case SDL_SCANCODE_DOWN:
            return eng::Key::Down;
        case SDL_SCANCODE_LSHIFT:
        case SDL_SCANCODE_RSHIFT:
            return eng::Key::Shift;
        default:
            return std::nullopt;
    }
}

class WindowFrontEnd {
public:
    WindowFrontEnd(SDL_Window* window, Session& session, View& view)
        : window_(window), session_(session), view_(&view) {}
    // The view was made anew (after a playback of the best run).
    void setView(View& view) { view_ = &view; }

    // Feeds this frame's window events to the input; false when the window was closed.
    bool pollEvents() {
        eng::Engine& engine = session_.engine();
        eng::Input& input = engine.input();
        SDL_Event ev;
        bool open = true;
        while (SDL_PollEvent(&ev)) {
            switch (ev.type) {
                case SDL_QUIT:
                    open = false;
                    break;
                case SDL_WINDOWEVENT:
                    if (ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
                        view_->resizeToOutput();
                    else if (ev.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
                        focus(false);
                    else if (ev.window.event == SDL_WINDOWEVENT_FOCUS_GAINED)
                        focus(true);
                    break;
                case SDL_APP_DIDENTERBACKGROUND:
                    focus(false);
                    break;
                case SDL_APP_DIDENTERFOREGROUND:
                    focus(true);
                    break;
                case SDL_MOUSEBUTTONDOWN:
                    if (ev.button.which != SDL_TOUCH_MOUSEID && ev.button.button == SDL_BUTTON_LEFT)
                        input.pressDown(view_->toCanvas(float(ev.button.x), float(ev.button.y)),
                                        true);
                    break;
                case SDL_MOUSEBUTTONUP:
                    if (ev.button.which != SDL_TOUCH_MOUSEID && ev.button.button == SDL_BUTTON_LEFT)
                        input.pressUp(view_->toCanvas(float(ev.button.x), float(ev.button.y)));
                    break;
                case SDL_MOUSEMOTION:
                    if (ev.motion.which != SDL_TOUCH_MOUSEID)
                        input.pointerMove(view_->toCanvas(float(ev.motion.x), float(ev.motion.y)));
                    break;
                case SDL_FINGERDOWN:
                    // The first finger down is the primary press; others are ignored.
                    if (!finger_) {
                        finger_ = ev.tfinger.fingerId;
                        input.pressDown(fingerPos(ev.tfinger), true);
                    }
                    break;
                case SDL_FINGERUP:
                    if (finger_ && *finger_ == ev.tfinger.fingerId) {
                        finger_.reset();
                        input.pressUp(fingerPos(ev.tfinger));
                    }
                    break;
                case SDL_FINGERMOTION:
                    if (finger_ && *finger_ == ev.tfinger.fingerId)
                        input.pointerMove(fingerPos(ev.tfinger));
                    break;
                case SDL_KEYDOWN:
                    if (ev.key.repeat) break;
                    if (ev.key.keysym.scancode == SDL_SCANCODE_F11) {
                        fullscreen_.toggle(window_);
                        view_->resizeToOutput();
                    } else if (auto k = keyOf(ev.key.keysym.scancode)) {
                        input.keyDown(*k);
                        if (*k == eng::Key::Space) {  // Space is also a tap of the flight
                            input.pressDown(input.pointer(), false);
                            input.pressUp(input.pointer());
                        }
                    }
                    break;
                case SDL_KEYUP:
                    if (auto k = keyOf(ev.key.keysym.scancode)) input.keyUp(*k);
                    break;
                default:
                    break;
            }
        }
        return open;
    }

private:
    eng::Vec2 fingerPos(const SDL_TouchFingerEvent& f) const {
        int w = 0, h = 0;
        SDL_GetWindowSize(window_, &w, &h);
        return view_->toCanvas(f.x * float(w), f.y * float(h));
    }

public:
    void focus(bool focused) {
        if (focused == focused_) return;
        focused_ = focused;
        session_.engine().audio().setMuted(!focused);
        if (auto& hook = runnerOnFocusChanged()) hook(focused);
    }

    SDL_Window* window_;
    Session& session_;
    View* view_;
    std::optional<SDL_FingerID> finger_;
    FullscreenToggle fullscreen_;
    bool focused_ = true;
};

// Sleeps until `seconds` have passed since `start`: SDL_Delay for the bulk, a short spin
// for the last millisecond so frames keep an even pace.
void sleepUntil(uint64_t start, double seconds) {
    // Sleeps, never spins: a frame may start up to a millisecond late (the next frame's
    // time step is measured), which costs nothing, where spinning costs a core.
    for (;;) {
        const double left = seconds - secondsSince(start);
        if (left <= 0.0002) return;
        SDL_Delay(std::max<Uint32>(1, Uint32(left * 1000.0)));
    }
}

}  // namespace

namespace {

// SDL and the window, closed in the right order however the run ends.
struct SdlGuard {
    ~SdlGuard() { SDL_Quit(); }
};
struct WindowGuard {
    SDL_Window* window;
    ~WindowGuard() {
        if (window) SDL_DestroyWindow(window);
    }
};

}  // namespace

namespace {

// Window passes: the game steps at exactly 1/60 s of game input each, paced to the real
// clock. A pass runs every step that is due (catching up after a slow pass, at most
// kMaxCatchUp; a longer stall is dropped rather than raced through) and draws once. With
// the battery saver a pass waits for two steps, so 30 pictures a second are drawn while the
// game still takes its 60 steps. Nothing is drawn while the window is hidden or minimised.
constexpr int kMaxCatchUp = 8;
// Passes a new scene may wait for its art (0.75 s).
constexpr int kMaxHoldPasses = 45;
// Steps after a scene load after which its new art is still waited for.
constexpr int kSettlingSteps = 30;

enum class PassInput { Go, Stop, Closed };

// The window events of a pass while a replay plays: only closing, resizing and a press or
// a key (which ends the playback) count; the replay feeds the game its own input.
PassInput pollWhileWatching(View& view) {
    SDL_Event ev;
    PassInput result = PassInput::Go;
    while (SDL_PollEvent(&ev)) {
        if (ev.type == SDL_QUIT) return PassInput::Closed;
        if (ev.type == SDL_WINDOWEVENT && ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
            view.resizeToOutput();
        if ((ev.type == SDL_KEYDOWN && !ev.key.repeat) || ev.type == SDL_MOUSEBUTTONDOWN ||
            ev.type == SDL_FINGERDOWN)
            result = PassInput::Stop;
    }
    return result;
}

struct WindowLoop {
    SDL_Window* window;
    Session& session;
    std::unique_ptr<View>* view;
    std::function<PassInput()> poll;  // feeds the pass's window events (after beginFrame)
    std::function<bool()> between;    // run after each step; true ends the loop
    std::FILE* frameLog = nullptr;
    // Passes still to wait for a new scene's art (see holdForArt).
    int hold = 0;
    // Steps after a scene load whose new art is still looked for (see afterLoadStep).
    int settling = 0;

    // After a scene load: the new scene's art is made on a worker while the last picture
    // (the loading page) stays up and the game waits (no step, no input taken), at most
    // kMaxHoldPasses passes, so the scene's first frames are not slowed by art.
    void holdForArt() {
        hold = (*view)->warmScene() > 0 ? kMaxHoldPasses : 0;
        settling = kSettlingSteps;
    }
    // The first steps of a new scene place more (the world's first chunks, the style of
    // the run): after each, art that is not made yet is made on the worker while the last
    // picture stays up, rather than on this thread when it is first drawn.
    bool afterLoadStep() {
        if (settling == 0) return false;
        --settling;
        if ((*view)->warmScene() == 0) return false;
        hold = kMaxHoldPasses;
        return true;
    }

    // Runs until the session is over; Closed when the window was closed, Stop when `poll`
    // asked to stop.
    PassInput run(bool& ok) {
        const double step = kFrameTime;
        if (session.frames() == 0) holdForArt();  // the first scene too
        uint64_t prev = SDL_GetPerformanceCounter();
        double acc = step;  // the first pass steps at once
        while (!session.over()) {
            const uint64_t now = SDL_GetPerformanceCounter();
            if (hold > 0) {
                // Only closing and resizing count meanwhile: a press or key is dropped, as
                // the game never sees it (nor does a recording).
                if (pollWhileWatching(**view) == PassInput::Closed) return PassInput::Closed;
                if ((*view)->pumpTextures() == 0 || --hold == 0) {
                    hold = 0;
                    // The scene's first picture, drawn once unseen behind the last one.
                    (*view)->drawUnshown();
                    // The last scene's objects and art are gone: give their pages back.
                    eng::heap::releaseFree();
                }
                if (frameLog)
                    std::fprintf(frameLog, "%ld %.3f hold\n", session.frames(),
                                 secondsSince(now) * 1000.0);
                sleepUntil(now, step);
                prev = SDL_GetPerformanceCounter();
                acc = step;
                continue;
            }
            acc += double(now - prev) / double(SDL_GetPerformanceFrequency());
            prev = now;
            if (acc > kMaxCatchUp * step) acc = kMaxCatchUp * step;
            const int cadence = session.batterySaver() ? 2 : 1;
            if (acc < cadence * step - 1e-9) {
                sleepUntil(now, cadence * step - acc);
                continue;
            }
            const uint64_t workStart = now;
            bool first = true, loaded = false;
            while (acc >= step - 1e-9 && !session.over()) {
                session.beginFrame();
                if (first) {
                    first = false;
                    const PassInput in = poll();
                    if (in != PassInput::Go) return in;
                }
                eng::Engine& engine = session.engine();
                const int loadsBefore = engine.sceneLoads();
                session.runFrame(kFrameTime);
                acc -= step;
                const auto due = session.screenshotsDue();
                if (!due.empty()) {
                    (*view)->draw();
                    for (const auto& file : due) ok = saveScreenshot(**view, file) && ok;
                }
                if (between && between()) return PassInput::Go;
                if (engine.sceneLoads() != loadsBefore) {
                    loaded = true;
                    if (due.empty()) holdForArt();
                    if (hold > 0) break;  // the rest of the pass waits for the art
                } else if (due.empty() && afterLoadStep()) {
                    break;
                }
            }
            const Uint32 flags = SDL_GetWindowFlags(window);
            if (hold == 0 && !(flags & (SDL_WINDOW_HIDDEN | SDL_WINDOW_MINIMIZED))) {
                (*view)->draw();
                (*view)->present();
                ++session.record().framesDrawn;
            }
            // The work of the pass, without the pacing sleep.
            const double workMs = secondsSince(workStart) * 1000.0;
            session.record().frameTimes.add(workMs);
            // The autopilot's planning is in the work; the log gives it apart too.
            const double pilotMs = session.takePilotMs();
            if (frameLog)
                std::fprintf(frameLog, "%ld %.3f%s pilot %.3f\n", session.frames(), workMs,
                             loaded ? " load" : "", pilotMs);
        }
        return PassInput::Go;
    }
};


// Plays a replay in the window until it ends, a press or key stops it, or the window
// closes (Closed). The caller's view must be gone: a window has one renderer.
PassInput watchInWindow(SDL_Window* window, const RunnerOptions& options,
                        const game::Replay& replay, bool& ok, int32_t* score) {
    // A replay only shows a run: whatever its events press, no link leaves the game.
    eng::platform::setLinkLaunching(false);
    struct LinksBack {
        ~LinksBack() {
            eng::platform::setLinkLaunching(eng::Settings::instance().flag("links.open", true));
        }
    } linksBack;
    Session playback(options, replay);
    useFrameClock(playback, replayStart(replay));
    ClockReset clockReset;
    std::unique_ptr<View> view = View::window(playback.engine(), window);
    WindowLoop loop{window, playback, &view, [&view] { return pollWhileWatching(*view); }, {}};
    const PassInput result = loop.run(ok);
    if (score) *score = game::GameManager::Score;
    return result;
}

}  // namespace

int runWindow(const RunnerOptions& options) {
    // Check the script before a window opens.
    if (!options.inputFile.empty()) (void)loadScript(options.inputFile);
    // Textures come and go in the window (budget, scene loads): keep them off the heap.
    eng::heap::tuneForPixels();

    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_AUDIO | SDL_INIT_EVENTS) != 0) {
        printLine(std::string("cannot start SDL: ") + SDL_GetError());
        return 1;
    }
    SdlGuard sdl;
    WindowGuard window{SDL_CreateWindow("Roofhop", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                        1280, 720, SDL_WINDOW_RESIZABLE | SDL_WINDOW_SHOWN)};
    if (!window.window) {
        printLine(std::string("cannot open a window: ") + SDL_GetError());
        return 1;
    }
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
    eng::Engine& engine = session.engine();
    // Only the windowed game hands links to the browser (links.open false: recorded only,
    // for scripted window runs).
    eng::platform::setLinkLaunching(eng::Settings::instance().flag("links.open", true));
    std::unique_ptr<View> view = View::window(engine, window.window);
    WindowFrontEnd frontEnd(window.window, session, *view);
    // Losing the focus during a run pauses it as the pause button would (the front end
    // silences the sound itself); nothing resumes by itself. The message is part of the run's
    // input, so a replay pauses at the same frame.
    runnerOnFocusChanged() = [&session](bool focused) {
        if (!focused) session.sendMessage("MenuManager", "FocusLost");
    };
    struct FocusHookReset {
        ~FocusHookReset() { runnerOnFocusChanged() = nullptr; }
    } focusHookReset;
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
    WindowLoop loop{window.window, session, &view,
                    [&frontEnd] { return frontEnd.pollEvents() ? PassInput::Go : PassInput::Closed; },
                    [&watch] { return watch.requested; }, frameLog};
    // As headless: a content error met while playing ends the run, the report is written.
    try {
        for (;;) {
            if (loop.run(ok) == PassInput::Closed) break;
            if (!watch.requested) break;  // the run is over
            watch.requested = false;
            if (auto best = bestRunOf(session)) {
                ModeKeeper keep;
                view.reset();
                int32_t score = 0;
                const PassInput r = watchInWindow(window.window, options, *best, ok, &score);
                std::printf("watched the best run: score %d\n", int(score));
                std::fflush(stdout);
                view = View::window(engine, window.window);
                frontEnd.setView(*view);
                applySettings(options, options.headless);
                if (r == PassInput::Closed) break;
            }
            engine.loadSceneNow(1);
            loop.holdForArt();
        }
    } catch (const std::exception& e) {
        noteRenderer(session.record(), view.get(), true, true);
        return session.failed(e.what());
    }
    noteRenderer(session.record(), view.get(), true, true);
    ok = session.finish() && ok;
    return ok ? 0 : 1;
}

int runReplay(const RunnerOptions& options) {
    game::Replay replay;
    try {
        replay = game::loadReplay(options.replayFile, ROOFHOP_VERSION);
    } catch (const game::ReplayError& e) {
        printLine(e.what());
        return 2;
    }
    ModeKeeper keep;
    int32_t score = 0;
    bool ok = true;
    if (options.headless) {
        score = simulateReplay(options, replay).score;
    } else {
        if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
            printLine(std::string("cannot start SDL: ") + SDL_GetError());
            return 1;
        }
        SdlGuard sdl;
        WindowGuard window{SDL_CreateWindow("Roofhop replay", SDL_WINDOWPOS_CENTERED,
                                            SDL_WINDOWPOS_CENTERED, 1280, 720,
                                            SDL_WINDOW_RESIZABLE | SDL_WINDOW_SHOWN)};
        if (!window.window) {
            printLine(std::string("cannot open a window: ") + SDL_GetError());
            return 1;
        }
        watchInWindow(window.window, options, replay, ok, &score);
    }
    std::printf("%s: score %d\n", options.replayFile.c_str(), int(score));
    return ok ? 0 : 1;
}

// ---- tools --------------------------------------------------------------------------------

namespace {

// The message of a load error, with the file named if the message does not already.
std::string naming(const std::string& file, const std::string& message) {
    if (message.find(file) != std::string::npos) return message;
    return file + ": " + message;
}

}  // namespace

int validateContent(const std::string& contentDir, std::ostream& out, std::ostream& err) {
    auto options = [&] {
        eng::EngineOptions eo;
        eo.contentDir = contentDir;
        return eo;
    };
    int errors = 0;

    std::vector<std::string> sceneFiles;
    std::string dir;
    {
        eng::Engine scratch(options());
        dir = scratch.content().dir();
        try {
            sceneFiles = scratch.content().sceneFiles();
        } catch (const std::exception& e) {
            err << naming((fs::path(dir) / "scenes" / "index.json").string(), e.what()) << "\n";
            ++errors;
        }
    }
    // A scene file the index does not list can never be loaded: most likely a mistake.
    {
        std::set<fs::path> listed;
        for (const auto& f : sceneFiles)
            listed.insert((fs::path(dir) / "scenes" / f).lexically_normal());
        std::error_code ec;
        for (fs::recursive_directory_iterator it(fs::path(dir) / "scenes", ec), end;
             !ec && it != end; it.increment(ec)) {
            const fs::path p = it->path().lexically_normal();
            if (it->is_regular_file() && p.extension() == ".json" && p.filename() != "index.json" &&
                !listed.count(p))
                err << "warning: " << p.string() << " is not listed in scenes/index.json\n";
        }
    }
    // The settings (links, addresses) are content too.
    {
        const std::string settingsFile = (fs::path(dir) / "settings.json").string();
        std::error_code ec;
        if (fs::exists(settingsFile, ec)) {
            if (const std::string problem = eng::Settings::check(settingsFile); !problem.empty()) {
                err << problem << "\n";
                ++errors;
            }
        }
    }
    // The game's check loads every scene and template (naming each broken file), then checks
    // the lists the behaviours index and flies every stage chunk.
    if (errors) return 1;
    std::ostringstream world;
    if (game::validateContent(contentDir, world) != 0) {
        err << world.str();
        return 1;
    }
    out << world.str();  // its summary counts the scenes, templates and chunks
    return 0;
}

int renderSounds(const std::string& contentDir, const std::string& dir) {
    eng::EngineOptions eo;
    eo.contentDir = contentDir;
    eng::Engine engine(std::move(eo));
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) {
        printLine("cannot create " + dir + ": " + ec.message());
        return 1;
    }
    int failures = 0, written = 0;
    for (const std::string& name : eng::listClips(engine.content().dir())) {
        const eng::AudioClip* clip = engine.audio().clip(name);
        const std::string path = (fs::path(dir) / (name + ".wav")).string();
        if (!clip) {
            printLine("the sound " + name + " could not be made");
            ++failures;
        } else if (!eng::writeWav(*clip, path)) {
            printLine("cannot write " + path);
            ++failures;
        } else {
            ++written;
        }
    }
    std::printf("wrote %d sounds to %s\n", written, dir.c_str());
    return failures ? 1 : 0;
}

int difficulty(const RunnerOptions& options) {
    game::DifficultyOptions d;
    if (options.flights) d.flights = *options.flights;
    if (options.reaction) d.pilot.reaction = *options.reaction;
    if (options.jitter) d.pilot.jitter = *options.jitter;
    d.seed = options.seed;
    std::string dir = options.contentDir;
    if (dir.empty()) {
        eng::EngineOptions eo;
        dir = eng::Engine(std::move(eo)).content().dir();
    }
    std::printf("human-like pilot: reaction %.3f s, jitter %.3f s, %d flights per chunk\n",
                d.pilot.reaction, d.pilot.jitter, d.flights);
    const auto table = game::difficultyTable(dir, d, &std::cerr);
    game::printDifficultyTable(table, std::cout);
    return 0;
}

// ---- main ---------------------------------------------------------------------------------

int runMain(int argc, char** argv) {
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    return runMain(args);
}

int runMain(const std::vector<std::string>& args) {
    RunnerOptions options;
    try {
        options = parseFlags(args);
    } catch (const FlagError& e) {
        std::fprintf(stderr, "roofhop: %s\n%s", e.what(), usageText().c_str());
        return 2;
    }
    if (options.help) {
        std::fputs(usageText().c_str(), stdout);
        return 0;
    }
    if (options.version) {
        std::printf("roofhop %s\n", ROOFHOP_VERSION);
        return 0;
    }
    if (options.probeGl) return printGlRenderer();
    try {
        if (options.validateContent)
            return validateContent(options.contentDir, std::cout, std::cerr);
        if (!options.renderSoundsDir.empty())
            return renderSounds(options.contentDir, options.renderSoundsDir);
        if (options.difficulty) return difficulty(options);
        std::signal(SIGINT, onStopSignal);
        std::signal(SIGTERM, onStopSignal);
        if (!options.verifyFile.empty()) return verifyReplay(options);
        if (!options.replayFile.empty()) return runReplay(options);
        return options.headless ? runHeadless(options) : runWindow(options);
    } catch (const ScriptError& e) {
        std::fprintf(stderr, "roofhop: input script %s\n", e.what());
        return 2;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "roofhop: %s\n", e.what());
        return 1;
    }
}

}  // namespace app
