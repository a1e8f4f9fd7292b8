#include "app/runner.h"

#include "engine/platform/platform.h"

#include <SDL2/SDL.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>
#include <set>
#include <sstream>

#include "app/fullscreen.h"
#include "app/view.h"
#include "engine/audio/audio.h"
#include "engine/core/content.h"
#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/input/input.h"
#include "engine/platform/settings.h"
#include "engine/store/pref_store.h"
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

}  // namespace

// ---- Session ------------------------------------------------------------------------------

Session::Session(const RunnerOptions& options, bool realAudio, std::string defaultPrefsPath)
    : options_(options) {
    // A bad script stops the run before anything is opened or written.
    std::vector<ScriptEvent> events;
    if (!options_.inputFile.empty()) events = loadScript(options_.inputFile);

    // The settings first: the engine's services read them as they start.
    eng::Settings& settings = eng::Settings::instance();
    settings.load(options_.contentDir);
    for (const auto& [key, value] : options_.settings) settings.set(key, value);
    // A headless run sends nothing off this machine (only loopback addresses, where tests
    // serve their documents, can be fetched) and settles each web request in the frame that
    // makes it, so the same script gives the same run; its own --setting can say otherwise.
    if (options_.headless) {
        for (const char* key : {"net.loopback_only", "net.settle"}) {
            bool given = false;
            for (const auto& entry : options_.settings) given |= entry.first == key;
            if (!given) settings.set(key, true);
        }
    }

    eng::EngineOptions eo;
    eo.contentDir = options_.contentDir;
    eo.seed = options_.seed;
    eo.prefsPath = options_.prefsFile ? *options_.prefsFile : std::move(defaultPrefsPath);
    eo.realAudio = realAudio;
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
    // A broken first scene ends the run before its first frame, but like any later content
    // error it is reported by the runner, which still writes the report.
    try {
        engine_->loadSceneNow(0);
    } catch (const std::exception& e) {
        startError_ = e.what();
    }
}

int Session::failed(const std::string& message) {
    printLine("roofhop: " + message);
    finish();
    return 1;
}

Session::~Session() = default;

bool Session::over() const {
    const long limit = options_.frameLimit();
    return (limit >= 0 && frames_ >= limit) || engine_->quitRequested() || stopRequested;
}

void Session::beginFrame() {
    eng::Input& input = engine_->input();
    input.beginFrame();
    if (script_) {
        eng::Engine& engine = *engine_;
        script_->apply(
            frames_ + 1, input,
            [&engine](const std::string& object, const std::string& message, eng::MsgArg arg) {
                eng::SceneObject* o = engine.findByName(object);
                if (!o) return false;
                o->send(message, arg);
                return true;
            });
    }
    // --autoplay: the game flies the hero by itself (and restarts after a death).
    if (options_.autoplay) game::autopilotFrame(*engine_);
}

void Session::runFrame(float realDt) {
    engine_->frame(realDt);
    ++frames_;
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

int runHeadless(const RunnerOptions& options) {
    Session session(options, /*realAudio=*/false, /*defaultPrefsPath=*/"");
    if (session.startError()) return session.failed(*session.startError());
    eng::Engine& engine = session.engine();
    // The local clock of a headless run starts at a fixed moment and advances with frame
    // time, so the same script gives the same run on any day.
    const eng::platform::LocalTime start{2026, 6, 1, 12, 0, 0};
    eng::platform::setNowSource([&session, start] {
        return eng::platform::addSeconds(start, session.frames() / 60);
    });
    struct ClockReset {
        ~ClockReset() { eng::platform::setNowSource(nullptr); }
    } clockReset;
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
    } else if (options.render) {
        view = View::offscreen(engine, 1280, 720);
    }
    bool ok = true;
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
            if (view && (everyFrame || !due.empty())) view->draw();
            if (everyFrame) session.record().frameTimes.add(secondsSince(start) * 1000.0);
            for (const auto& file : due) ok = saveScreenshot(*view, file) && ok;
            if (options.renderWindow && !due.empty()) view->present();
        }
    } catch (const std::exception& e) {
        if (everyFrame && view) session.record().rendererName = view->name();
        return session.failed(e.what());
    }
    if (everyFrame && view) session.record().rendererName = view->name();
    ok = session.finish() && ok;
    return ok ? 0 : 1;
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
        default:
            return std::nullopt;
    }
}

class WindowFrontEnd {
public:
    WindowFrontEnd(SDL_Window* window, Session& session, View& view)
        : window_(window), session_(session), view_(view) {}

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
                        view_.resizeToOutput();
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
                        input.pressDown(view_.toCanvas(float(ev.button.x), float(ev.button.y)),
                                        true);
                    break;
                case SDL_MOUSEBUTTONUP:
                    if (ev.button.which != SDL_TOUCH_MOUSEID && ev.button.button == SDL_BUTTON_LEFT)
                        input.pressUp(view_.toCanvas(float(ev.button.x), float(ev.button.y)));
                    break;
                case SDL_MOUSEMOTION:
                    if (ev.motion.which != SDL_TOUCH_MOUSEID)
                        input.pointerMove(view_.toCanvas(float(ev.motion.x), float(ev.motion.y)));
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
                        view_.resizeToOutput();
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
        return view_.toCanvas(f.x * float(w), f.y * float(h));
    }

    void focus(bool focused) {
        if (focused == focused_) return;
        focused_ = focused;
        session_.engine().audio().setMuted(!focused);
        if (auto& hook = runnerOnFocusChanged()) hook(focused);
    }

    SDL_Window* window_;
    Session& session_;
    View& view_;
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

int runWindow(const RunnerOptions& options) {

    // Check the script before a window opens.
    if (!options.inputFile.empty()) (void)loadScript(options.inputFile);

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
    // silences the sound itself); nothing resumes by itself.
    runnerOnFocusChanged() = [&engine](bool focused) {
        if (focused) return;
        if (eng::SceneObject* menus = engine.findByName("MenuManager")) menus->send("FocusLost");
    };
    struct FocusHookReset {
        ~FocusHookReset() { runnerOnFocusChanged() = nullptr; }
    } focusHookReset;

    bool ok = true;
    uint64_t last = SDL_GetPerformanceCounter();
    bool first = true;
    // ROOFHOP_FRAME_LOG=FILE writes the work of every frame (frame number, ms) for profiling;
    // a frame that loaded a scene ends its line with "load".
    std::FILE* frameLog = nullptr;
    if (const char* path = std::getenv("ROOFHOP_FRAME_LOG")) frameLog = std::fopen(path, "w");
    struct LogClose {
        std::FILE*& f;
        ~LogClose() {
            if (f) std::fclose(f);
        }
    } logClose{frameLog};
    // Frames the loop may wait after a scene load for the new scene's art (at most 0.75 s).
    constexpr int kMaxHoldFrames = 45;
    int holdFrames = view->warmScene() > 0 ? kMaxHoldFrames : 0;  // the first scene too
    // As headless: a content error met while playing ends the run, the report is written.
    try {
        while (!session.over()) {
            const uint64_t start = SDL_GetPerformanceCounter();
            const float realDt =
                first ? kFrameTime
                      : float(double(start - last) / double(SDL_GetPerformanceFrequency()));
            first = false;
            last = start;

            if (holdFrames > 0) {
                // A new scene's art is still being made: the last picture (the loading page)
                // stays up and the game waits (no frame, no script step), so its first frames
                // are not slowed by art. Clicks meanwhile are dropped.
                if (!frontEnd.pollEvents()) break;
                if (view->pumpTextures() == 0 || --holdFrames == 0) holdFrames = 0;
                sleepUntil(start, 1.0 / 60);
                continue;
            }
            session.beginFrame();
            if (!frontEnd.pollEvents()) break;
            const int loadsBefore = engine.sceneLoads();
            session.runFrame(realDt);
            const bool loaded = engine.sceneLoads() != loadsBefore;
            const auto shots = session.screenshotsDue();
            if (loaded && shots.empty() && view->warmScene() > 0) {
                holdFrames = kMaxHoldFrames;
            } else {
                view->draw();
                for (const auto& file : shots) ok = saveScreenshot(*view, file) && ok;
                view->present();
            }
            // The work of the frame, without the pacing sleep.
            const double workMs = secondsSince(start) * 1000.0;
            session.record().frameTimes.add(workMs);
            if (frameLog)
                std::fprintf(frameLog, "%ld %.3f%s\n", session.frames(), workMs,
                             loaded ? " load" : "");

            const int fps = engine.clock().targetFrameRate();
            sleepUntil(start, 1.0 / (fps > 0 ? fps : 60));
        }
    } catch (const std::exception& e) {
        session.record().rendererName = view->name();
        return session.failed(e.what());
    }
    session.record().rendererName = view->name();
    ok = session.finish() && ok;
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
    try {
        if (options.validateContent)
            return validateContent(options.contentDir, std::cout, std::cerr);
        if (!options.renderSoundsDir.empty())
            return renderSounds(options.contentDir, options.renderSoundsDir);
        if (options.difficulty) return difficulty(options);
        std::signal(SIGINT, onStopSignal);
        std::signal(SIGTERM, onStopSignal);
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
