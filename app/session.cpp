#include "app/session.h"

#include <SDL2/SDL.h>

#include <csignal>
#include <cstdio>
#include <ctime>
#include <utility>

#include "app/ghost_race.h"
#include "app/shared_runs.h"
#include "app/renderer_choice.h"
#include "app/run_clock.h"
#include "app/view.h"
#include "engine/anim/animator.h"
#include "engine/platform/platform.h"
#include "game/backup/backup_files.h"
#include "engine/audio/audio.h"
#include "engine/core/content.h"
#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/input/input.h"
#include "engine/platform/settings.h"
#include "engine/platform/share_sheet.h"
#include "engine/store/pref_store.h"
#include "engine/ui/button.h"
#include "engine/ui/ui_rect.h"
#include "game/core/replay_start.h"
#include "game/core/run_view.h"
#include "game/core/stored_keys.h"
#include "game/world/autopilot.h"

namespace app {

namespace {

volatile std::sig_atomic_t stopRequested = 0;
extern "C" void onStopSignal(int) {
    stopRequested = 1;
}

// What the engine's ad service answers goes through `answers` (nullptr: it decides alone).
void installAnswers(eng::Engine& engine, eng::LocalAdProvider::Answers* answers) {
    if (eng::LocalAdProvider* local = engine.ads().localProvider()) local->setAnswers(answers);
}

// The start-up scene's lasting objects (the loading page) lived through the launch's game
// time before the run's load: their animations are played on to that moment, a frame's time
// at a time as the launch played them. The loading page has faded after the launch's first
// load only, and the menu waits for it then: a run that began after a restart must not wait.
void playStartupAnimationsTo(eng::Engine& engine, double gameTime) {
    const float step = kFrameTime;
    engine.forEachObject([&](eng::SceneObject& o) {
        for (eng::Animator* a : o.getAll<eng::Animator>()) {
            if (a->unscaledTime()) continue;  // it moves with the frames the run itself plays
            double played = 0;
            while (played < gameTime && a->isPlaying()) {
                const eng::AnimState* state =
                    a->controller() ? a->controller()->find(a->currentState()) : nullptr;
                if (state && state->loop) {  // where a loop stands is all that lasts
                    a->tick(float(gameTime - played));
                    break;
                }
                a->tick(step);
                played += step;
            }
        }
    });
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

bool stopSignalled() { return stopRequested != 0; }

void stopOnSignals() {
    std::signal(SIGINT, onStopSignal);
    std::signal(SIGTERM, onStopSignal);
}

std::shared_ptr<eng::Settings> loadSettings(const RunnerOptions& options, bool loopbackOnly) {
    auto settings = std::make_shared<eng::Settings>();
    settings->load(options.contentDir);
    for (const auto& [key, value] : options.settings) settings->set(key, value);
    if (loopbackOnly) {
        for (const char* key : {"net.loopback_only", "net.settle"}) {
            bool given = false;
            for (const auto& entry : options.settings) given |= entry.first == key;
            if (!given) settings->set(key, true);
        }
    }
    return settings;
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

    eng::EngineOptions eo;
    eo.settings = loadSettings(options_, options_.headless);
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
    if (!events.empty()) {
        script_ = std::make_unique<ScriptPlayer>(std::move(events), printLine);
        // A press by path lands on the centre of that control as it is laid out now.
        script_->setLocator([this](const std::string& path) -> std::optional<eng::Vec2> {
            std::optional<eng::Vec2> at;
            engine_->forEachObject([&](eng::SceneObject& o) {
                if (at || !o.activeInHierarchy()) return;
                const auto* b = o.get<eng::Button>();
                if (!b || o.path() != path) return;
                const eng::UiFrame f = b->frame();
                at = f.toCanvas.apply(f.local.center());
            });
            return at;
        });
    }
    // The progress this launch starts from becomes the newest of the automatic backups
    // beside the store (a damaged store can be restored from them).
    if (const std::string problem = game::backup::rotateAutomatic(
            engine_->prefs(), eng::platform::formatTime(eng::platform::now()));
        !problem.empty())
        printLine(problem);
    batterySaver_ =
        options_.batterySaver || engine_->prefs().getInt(game::keys::kBatterySaver) == 1;

    // Each game scene load starts a run of its own: its random draws come from a seed of
    // that run, and the recorder keeps what it needs to play the run again.
    game::startLaunchRuns(options_.daily, int64_t(std::time(nullptr)));
    const game::Pilot pilot = options_.autoplay            ? game::Pilot::Autopilot
                              : !options_.inputFile.empty() ? game::Pilot::Script
                                                            : game::Pilot::Player;
    recorder_ = std::make_unique<RunRecorder>(replayDirFor(engine_->prefs().path()),
                                              options_.recordFile, pilot);
    engine_->input().setObserver([this](const eng::InputEvent& e) {
        recorder_->input(frames_ + 1, e);
    });
    // What the ad service answers is part of the run: the recorder notes it.
    answers_ = std::make_unique<RecordedAnswers>(*recorder_, frames_);
    installAnswers(*engine_, answers_.get());
    installRunStart();
    ghosts_ = std::make_unique<GhostRace>(*this, options_);
    shared_ = std::make_unique<SharedRuns>(*this, options_);
    // A shared run opened with the game (the command line's link, or the page's fragment).
    const std::string link =
        !options_.openLink.empty() ? options_.openLink : eng::platform::pageFragment();
    if (!link.empty()) shared_->open(link);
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

Session::Session(const RunnerOptions& options, const game::Replay& playback, bool realAudio)
    : options_(options), playback_(&playback) {
    options_.autoplay = false;
    options_.inputFile.clear();
    options_.prefsFile.reset();
    options_.prefs.clear();
    options_.recordFile.clear();
    eng::EngineOptions eo;
    eo.settings = loadSettings(options_, /*loopbackOnly=*/true);  // it fetches nothing from outside
    eo.contentDir = options_.contentDir;
    eo.seed = playback.seed;
    eo.realAudio = realAudio;
    engine_ = std::make_unique<eng::Engine>(std::move(eo));
    // A new player's store with the values the run began with written over it.
    game::replay_start::apply(playback.start, engine_->prefs(), replayStart(playback));
    batterySaver_ = options_.batterySaver;
    game::startPlayback(playback.daily, playback.seed, playback.date);
    // The ad service answers as it did in the run, whatever this launch's service would.
    answers_ = std::make_unique<ReplayedAnswers>(playback, frames_);
    installAnswers(*engine_, answers_.get());
    // The start-up scene's lasting objects (the loading page) are there in every run; its
    // own routine never runs: the game scene loads at once on the run's clock.
    engine_->loadSceneNow(0);
    engine_->clock().restore(playback.clock);
    playStartupAnimationsTo(*engine_, playback.clock.time);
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
        const game::RunView run = game::runView();
        recorder_->end(engine, loadFrame, run.score, ending_, run.gameOver);
        // A shared run being beaten flies its own town; a daily run the day's.
        const uint64_t seed = run.daily       ? run.dailySeed
                              : run.challenge ? run.challengeSeed
                                              : game::runSeed(options_.seed, engine.sceneLoads());
        engine.random().seed(seed);
        const int32_t date =
            run.daily ? run.dailyDate : game::utcDateOf(int64_t(std::time(nullptr)));
        recorder_->begin(engine, seed, run.daily, date, loadFrame);
    };
}

void Session::endRun(bool beforeThisFrame) {
    if (!recorder_) return;
    const game::RunView run = game::runView();
    recorder_->end(*engine_, beforeThisFrame ? frames_ - 1 : frames_, run.score,
                   beforeThisFrame ? endingBefore_ : ending_, run.gameOver);
}

namespace {

// The messages of a script or the autopilot that a replay keeps, as the actions they are.
std::optional<game::ReplayEvent::Action> actionOf(const std::string& object,
                                                   const std::string& message,
                                                   std::optional<int> arg) {
    using A = game::ReplayEvent::Action;
    if (arg) return std::nullopt;
    if (object == "GameManager" && message == "GameStart") return A::Play;
    if (object == "GameManager" && message == "Restart") return A::Restart;
    if (object == "Player" && message == "Die") return A::Die;
    return std::nullopt;
}

void send(eng::SceneObject& o, const std::string& message, std::optional<int> arg) {
    if (arg)
        o.send(message, eng::MsgArg(*arg));
    else
        o.send(message);
}

}  // namespace

bool Session::sendMessage(const std::string& object, const std::string& message,
                          std::optional<int> arg) {
    eng::SceneObject* o = engine_->findByName(object);
    if (!o) return false;
    if (recorder_) {
        if (const auto a = actionOf(object, message, arg))
            recorder_->action(frames_ + 1, *a);
        else
            recorder_->unkeepable(frames_ + 1, "it was sent '" + object + " " + message +
                                                   "', which no player can send");
    }
    send(*o, message, arg);
    return true;
}

void Session::focusChanged(bool focused) {
    if (recorder_ && !playback_) recorder_->focus(frames_ + 1, focused);
    if (focused) return;
    if (eng::SceneObject* menus = engine_->findByName("MenuManager")) menus->send("FocusLost");
}

int Session::answerMismatches() const {
    const auto* replayed = dynamic_cast<const ReplayedAnswers*>(answers_.get());
    return replayed ? replayed->mismatches() : 0;
}

int Session::videosWatched() const {
    const auto* replayed = dynamic_cast<const ReplayedAnswers*>(answers_.get());
    return replayed ? replayed->videosWatched() : 0;
}

bool Session::recordMissing() const {
    return !options_.recordFile.empty() && recorder_ && !recorder_->recordWritten();
}

Session::~Session() {
    shared_.reset();
    ghosts_.reset();
    if (engine_) {
        installAnswers(*engine_, nullptr);
        engine_->input().setObserver(nullptr);
        engine_->beforeSceneLoad = nullptr;
    }
}

bool Session::over() const {
    if (playback_) return frames_ >= playback_->end || stopRequested || limitReached_;
    const long limit = options_.frameLimit();
    return (limit >= 0 && frames_ >= limit) || engine_->quitRequested() || stopRequested;
}

void Session::beginFrame() {
    eng::Input& input = engine_->input();
    input.beginFrame();
    if (playback_) {
        const long frame = frames_ + 1;
        const auto& events = playback_->events;
        using K = game::ReplayEvent::Kind;
        using A = game::ReplayEvent::Action;
        for (; nextEvent_ < events.size() && events[nextEvent_].frame <= frame; ++nextEvent_) {
            const game::ReplayEvent& e = events[nextEvent_];
            if (e.kind == K::Video || e.kind == K::VideoEnd) continue;  // the ad service's
            if (e.kind == K::Focus) {
                focusChanged(e.value != 0);
                continue;
            }
            if (e.kind == K::Action) {
                const char* object = A(e.value) == A::Die ? "Player" : "GameManager";
                const char* message = A(e.value) == A::Play      ? "GameStart"
                                      : A(e.value) == A::Restart ? "Restart"
                                                                 : "Die";
                if (eng::SceneObject* o = engine_->findByName(object)) o->send(message);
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
        game::autopilotFrame(
            *engine_,
            [this](const std::string& object, const std::string& message) {
                sendMessage(object, message);
            },
            options_.humanPilot ? game::PilotStyle::Human : game::PilotStyle::Planner);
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
        ending_.burgers = game::runView().burgers;
    }
    if (frames_ % long(60 * kFrameRate) == 0)
        record_.objectsByMinute.push_back(engine_->objectCount());
    // Live play: the hero flying and the time running (menus, pauses and the game-over
    // panel are idle). A replay's limit counts these.
    if (const game::RunView run = game::runView();
        run.flying && !run.gameOver && engine_->clock().timeScale() > 0) {
        ++runFrames_;
        if (recorder_) recorder_->runFrame();
    }
    if (playback_ && !limitReached_) {
        if (runFrames_ > game::replay_limits::kMaxRunFrames)
            limitReached_ = "it plays longer than " +
                            std::to_string(game::replay_limits::kMaxRunFrames /
                                           game::replay_limits::kFramesPerHour) +
                            " hours";
        else if (engine_->objectCount() > kMaxPlaybackObjects)
            limitReached_ = "it makes more than " + std::to_string(kMaxPlaybackObjects) +
                            " objects at once";
    }
    // The ghost takes its step after the game's, in a world of its own.
    if (ghosts_) ghosts_->afterFrame();
    if (shared_) shared_->afterFrame();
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
    if (inWindow) record_.rendererWhy = windowRendererChoice(engine_->settings()).reason;
}

bool Session::finish() {
    endRun();
    // A picture that was asked for and never taken is a failed run, not a silent one; so is
    // a replay asked for and never written.
    bool ok = true;
    if (recordMissing()) {
        printLine("--record " + options_.recordFile + ": no replay written" +
                  (recorder_->lastRun() ? "" : ": no run was played (play was never pressed)"));
        ok = false;
    }
    for (const Screenshot& s : options_.screenshots)
        if (frameAt(s.at) > frames_) {
            printLine("no screenshot " + s.file + ": the run ended before " + seconds(s.at) + " s");
            ok = false;
        }
    if (options_.reportFile.empty()) return ok;
    return writeReport(options_.reportFile, buildReport(*engine_, record_)) && ok;
}

}  // namespace app
