#include "app/replay_modes.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <utility>

#include "app/frame_pacer.h"
#include "app/run_clock.h"
#include "app/sdl_window.h"
#include "app/session.h"
#include "app/view.h"
#include "app/window_pass.h"
#include "engine/platform/platform.h"
#include "engine/platform/settings.h"
#include "game/core/game_manager.h"
#include "game/core/run_mode.h"

namespace app {

namespace {

// Reads a replay of this game version; nothing (after one line saying why) when it is refused.
std::optional<game::Replay> readReplay(const std::string& file) {
    try {
        return game::loadReplay(file, ROOFHOP_VERSION);
    } catch (const game::ReplayError& e) {
        printLine(e.what());
        return std::nullopt;
    }
}

}  // namespace

WatchHooks::WatchHooks(Session& session) {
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

WatchHooks::~WatchHooks() {
    game::RunMode::watchHandler() = nullptr;
    game::RunMode::bestAvailable() = nullptr;
}

std::optional<game::Replay> bestRunOf(Session& session) {
    session.endRun(/*beforeThisFrame=*/true);
    const std::string file =
        session.recorder() ? session.recorder()->bestFile(game::RunMode::daily) : "";
    if (file.empty()) return std::nullopt;
    return readReplay(file);
}

ModeKeeper::ModeKeeper()
    : watch_(std::exchange(game::RunMode::watchHandler(), nullptr)),
      available_(std::exchange(game::RunMode::bestAvailable(), nullptr)),
      daily_(game::RunMode::daily),
      seed_(game::RunMode::dailySeed),
      date_(game::RunMode::dailyDate) {}

ModeKeeper::~ModeKeeper() {
    game::RunMode::playback = false;
    game::RunMode::watchHandler() = std::move(watch_);
    game::RunMode::bestAvailable() = std::move(available_);
    game::RunMode::daily = daily_;
    game::RunMode::dailySeed = seed_;
    game::RunMode::dailyDate = date_;
}

ReplayOutcome simulateReplay(const RunnerOptions& options, const game::Replay& replay) {
    RunnerOptions o = options;
    o.headless = true;
    Session playback(o, replay);
    FrameClock clock(playback, replayStart(replay));
    while (!playback.over()) {
        playback.beginFrame();
        playback.runFrame(kFrameTime);
    }
    return {game::GameManager::Score, playback.ending()};
}

int verifyReplay(const RunnerOptions& options) {
    const std::optional<game::Replay> read = readReplay(options.verifyFile);
    if (!read) return 2;
    const game::Replay& replay = *read;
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
    FrameClock clock(playback, replayStart(replay));
    std::unique_ptr<View> view = View::window(playback.engine(), window);
    WindowPass pass(window, playback, view, [&view] { return pollWithoutInput(*view); });
    const PassInput result = runPaced(pass);
    ok = pass.ok() && ok;
    if (score) *score = game::GameManager::Score;
    return result;
}

int runReplay(const RunnerOptions& options) {
    const std::optional<game::Replay> read = readReplay(options.replayFile);
    if (!read) return 2;
    const game::Replay& replay = *read;
    ModeKeeper keep;
    int32_t score = 0;
    bool ok = true;
    if (options.headless) {
        score = simulateReplay(options, replay).score;
    } else {
        if (!startSdl(SDL_INIT_VIDEO | SDL_INIT_EVENTS)) return 1;
        SdlGuard sdl;
        WindowGuard window("Roofhop replay", SDL_WINDOW_RESIZABLE | SDL_WINDOW_SHOWN);
        if (!window.window) return 1;
        watchInWindow(window.window, options, replay, ok, &score);
    }
    std::printf("%s: score %d\n", options.replayFile.c_str(), int(score));
    return ok ? 0 : 1;
}

}  // namespace app
