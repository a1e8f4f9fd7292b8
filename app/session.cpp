#include "app/session.h"

#include <SDL2/SDL.h>

#include <csignal>
#include <cstdio>
#include <ctime>
#include <utility>

#include "app/renderer_choice.h"
#include "app/view.h"
#include "engine/audio/audio.h"
#include "engine/core/content.h"
#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/input/input.h"
#include "engine/platform/settings.h"
#include "engine/store/pref_store.h"
#include "game/core/game_manager.h"
#include "game/core/run_mode.h"
#include "game/world/autopilot.h"

namespace app {

namespace {

volatile std::sig_atomic_t stopRequested = 0;
extern "C" void onStopSignal(int) {
    stopRequested = 1;
}

std::string seconds(double s) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", s);
    return buf;
}

}  // namespace

void printLine(const std::string& text) {
    std::fprintf(stderr, "%s\n", text.c_str());
}

void stopOnSignals() {
    std::signal(SIGINT, onStopSignal);
    std::signal(SIGTERM, onStopSignal);
}

void applySettings(const RunnerOptions& options, bool loopbackOnly) {
    eng::Settings& settings = eng::Settings::instance();
    settings.load(options.contentDir);
    for (const auto& [key, value] : options.settings) settings.set(key, value);
    if (loopbackOnly) {
        for (const char* key : {"net.loopback_only", "net.settle"}) {
            bool given = false;
            for (const auto& entry : options.settings) given |= entry.first == key;
            if (!given) settings.set(key, true);
        }
    }
}

bool saveScreenshots(View& view, const std::vector<std::string>& files) {
    bool ok = true;
    for (const std::string& file : files) {
        if (view.screenshot(file)) continue;
        printLine("cannot write the screenshot " + file + ": " + SDL_GetError());
        ok = false;
    }
    return ok;
}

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
        // clips are made on worker threads, so the game scene's load waits for neither.
        engine_->content().prefetchScene(1);
        engine_->audio().prepareClips();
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

void Session::noteRenderer(const View* view, bool drawn, bool inWindow) {
    if (!view || !drawn) return;
    record_.rendererName = view->name();
    if (inWindow) record_.rendererWhy = windowRendererChoice().reason;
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

}  // namespace app
