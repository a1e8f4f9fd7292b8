/*
 * Runs replays outside normal play: it reads them from a file or link, simulates them without a
 * window, judges the result, or shows them in one. Verification goes from readReplay() through the
 * cheap checks of judgeBeforeSimulating() to simulateReplay() and judge(), whose Verdict carries
 * both the lines to print and the exit code: 0 verified, 1 not verified, 2 unusable. The score
 * comes from the game's class-level run state, so it has to be read while the playback's state is
 * still in place.
 */
#include "app/replay_modes.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <utility>

#include "app/frame_pacer.h"
#include "app/run_clock.h"
#include "app/sdl_window.h"
#include "app/session.h"
#include "app/shared_runs.h"
#include "app/view.h"
#include "app/window_mode.h"
#include "app/window_pass.h"
#include "engine/platform/platform.h"
#include "engine/platform/settings.h"
#include "engine/audio/audio.h"
#include "engine/core/engine.h"
#include "engine/store/pref_store.h"
#include "game/core/replay_start.h"
#include "game/core/stored_keys.h"
#include "game/ghost/world_state.h"
#include "game/share/share_link.h"

namespace app {

// Keeps the long text of a link out of the messages.
std::string shownName(const std::string& fileOrLink) {
    return game::share::looksLikeLink(fileOrLink) ? "shared link" : fileOrLink;
}

// A failure is already printed when this returns nullopt, so callers need only pick their exit
// code or carry on without a replay.
std::optional<game::Replay> readReplay(const std::string& fileOrLink) {
    try {
        if (game::share::looksLikeLink(fileOrLink))
            return game::parseReplay(game::share::replayTextOf(fileOrLink),
                                     shownName(fileOrLink), ROOFHOP_VERSION);
        return game::loadReplay(fileOrLink, ROOFHOP_VERSION);
    } catch (const std::runtime_error& e) {  // a ReplayError or a LinkError
        printLine(e.what());
        return std::nullopt;
    }
}

// The second hook answers whether there is a run to watch. A run already played counts even with
// no best file yet, because bestRunOf() ends it before looking for the file. The session is
// captured by reference and has to outlive the hooks.
WatchHooks::WatchHooks(Session& session)
    : hooks_([this] { requested = true; },
             [&session] {
                 RunRecorder* rec = session.recorder();
                 if (!rec) return false;
                 const std::string best = rec->bestFile(game::runView().daily);
                 if (best.empty()) return false;
                 std::error_code ec;
                 return std::filesystem::exists(best, ec) || rec->runPlayed(session.engine());
             }) {}

std::optional<game::Replay> bestRunOf(Session& session) {
    // Comes before the file is read, so that a best run written as the current run ends is the one
    // found.
    session.endRun(/*beforeThisFrame=*/true);
    const std::string file =
        session.recorder() ? session.recorder()->bestFile(game::runView().daily) : "";
    if (file.empty()) return std::nullopt;
    return readReplay(file);
}

ReplayOutcome simulateReplay(const RunnerOptions& options, const game::Replay& replay) {
    RunnerOptions o = options;
    o.headless = true;
    Session playback(o, replay);
    FrameClock clock(playback, replayStart(replay));
    // Frames follow each other without pacing, each given the same fixed time step, so the speed
    // of the machine does not enter into the time the game is handed.
    while (!playback.over()) {
        playback.beginFrame();
        playback.runFrame(kFrameTime);
    }
    return outcomeOf(playback);
}

// Call it before the playback's world is left or another run changes runView(): the score is read
// from there, not from the session passed in.
ReplayOutcome outcomeOf(Session& playback) {
    ReplayOutcome out;
    out.score = game::runView().score;
    out.ending = playback.ending();
    out.frames = playback.frames();
    out.runFrames = playback.runFrames();
    out.videosWatched = playback.videosWatched();
    out.answerMismatches = playback.answerMismatches();
    out.limitReached = playback.limitReached();
    out.stopped = stopSignalled();
    return out;
}

namespace {

std::string withCommas(long n) {
    std::string digits = std::to_string(n < 0 ? -n : n), out;
    for (size_t i = 0; i < digits.size(); ++i) {
        // A comma goes in wherever a multiple of three digits remains: 1234567 gets one before the
        // 2 (six left) and one before the 5 (three left). Testing i keeps 123 from becoming
        // ",123".
        if (i && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return (n < 0 ? "-" : "") + out;
}

}  // namespace

std::string dateText(int32_t d) {
    char buf[16];
    // The date is one decimal number: its last two digits are the day, the two before them the
    // month, and the rest the year.
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", int(d / 10000), int(d / 100 % 100),
                  int(d % 100));
    return buf;
}

// Catches what can be told from the replay alone, sparing a full simulation; nullopt means nothing
// was found against it and the run still has to be simulated.
std::optional<Verdict> judgeBeforeSimulating(const game::Replay& replay) {
    if (const std::string why = game::replay_start::check(replay.start); !why.empty())
        return Verdict{2, {"not a usable replay: " + why}};
    // A daily run is the town of its day: the same for everyone, or it is no day's run.
    if (replay.daily && replay.seed != game::dailySeedOfDate(replay.date))
        return Verdict{1, {"not verified: it claims the daily run of " + dateText(replay.date) +
                           ", whose seed is " + std::to_string(game::dailySeedOfDate(replay.date)) +
                           ", but flies seed " + std::to_string(replay.seed)}};
    return std::nullopt;
}

Verdict judge(const game::Replay& replay, const ReplayOutcome& got, const std::string& what) {
    const std::string after = " after " + withCommas(got.frames) + " frames";
    // Playbacks cut short come first: their score is only that of the part played, and comparing
    // it would blame the replay for a mismatch.
    if (got.stopped) return {1, {"not verified: stopped by a signal" + after}};
    if (got.limitReached) return {1, {"not verified: stopped" + after + ": " + *got.limitReached}};
    if (got.answerMismatches)
        return {1, {"not verified: its rewarded-video answers do not match where the game "
                    "asked for a video (" + std::to_string(got.answerMismatches) + " apart)"}};
    if (got.score != replay.score)
        return {1, {"not verified: the run reaches score " + std::to_string(got.score) +
                    ", the " + what + " claims " + std::to_string(replay.score)}};
    // Equal scores are not enough: a replay whose claimed ending differs from the one reached is
    // refused as well.
    if (!(got.ending == replay.ending))
        return {1, {"not verified: the run reaches score " + std::to_string(got.score) +
                    " but ends elsewhere than the " + what + " claims (it was changed)"}};
    std::string line = "verified: score " + std::to_string(got.score) + ", " +
                       (replay.daily ? "daily run of " + dateText(replay.date) : "endless") +
                       ", seed " + std::to_string(replay.seed) + ", " + withCommas(got.frames) +
                       " frames (" + withCommas(got.runFrames) + " of play)";
    if (got.videosWatched)
        line += ", " + std::to_string(got.videosWatched) + " rewarded video" +
                (got.videosWatched == 1 ? "" : "s") + " watched";
    line += ", started with: " + game::replay_start::describe(replay.start);
    Verdict v{0, {line}};
    // The lines from here on only inform; the verdict keeps code 0.
    if (!replay.start.empty())
        v.lines.push_back(
            "not from a fresh start: it began with stored values a new player does not have");
    if (replay.pilot == game::Pilot::Autopilot) v.lines.push_back("flown by the autopilot");
    if (replay.pilot == game::Pilot::Script) v.lines.push_back("driven by an input script");
    return v;
}

int printLink(const RunnerOptions& options) {
    const std::optional<game::Replay> read = readReplay(options.linkFile);
    if (!read) return 2;
    // The temporary string lives until printf returns, so its c_str() stays valid for the call.
    std::printf("%s\n", linkOf(*read, *loadSettings(options, /*loopbackOnly=*/true)).c_str());
    return 0;
}

int verifyReplay(const RunnerOptions& options) {
    const std::string file = shownName(options.verifyFile);
    const std::optional<game::Replay> read = readReplay(options.verifyFile);
    if (!read) return 2;
    const game::Replay& replay = *read;
    auto say = [&file](const Verdict& v) {
        for (const std::string& line : v.lines) {
            if (v.code == 2)
                printLine(file + ": " + line);
            else
                std::printf("%s: %s\n", file.c_str(), line.c_str());
        }
        return v.code;
    };
    if (const auto early = judgeBeforeSimulating(replay)) return say(*early);
    game::RunModeKeeper keep;
    return say(judge(replay, simulateReplay(options, replay),
                     game::share::looksLikeLink(options.verifyFile) ? "link" : "file"));
}

PassInput watchInWindow(SDL_Window* window, const RunnerOptions& options,
                        const game::Replay& replay, bool& ok, int32_t* score,
                        const eng::PrefStore* viewer) {
    // The playback has a world of its own: nothing it does or shows reaches the player's
    // (its presses open no link, it sees no ghost and shares nothing of the player's).
    game::WorldState world;
    // Declared before the playback, its clock and view, and so destroyed after them: they are both
    // built and torn down with this world in place.
    game::EnteredWorld in(world);
    // It plays its sound: its own, through the device the game shares with it (the game's
    // own sound is muted meanwhile by the caller).
    Session playback(options, replay, /*realAudio=*/true);
    playback.engine().audio().prepareClips();
    // The playback has its own store, so the viewer's sound and flashing settings are copied in
    // before the first frame; with no viewer it keeps its own values.
    if (viewer)
        for (std::string_view key :
             {game::keys::kMusicVolium, game::keys::kVoiceVolium, game::keys::kReducedFlashing})
            playback.engine().prefs().setInt(key, viewer->getInt(key));
    FrameClock clock(playback, replayStart(replay));
    std::unique_ptr<View> view = View::window(playback.engine(), window);
    // A press ends the playback, but one on its SHARE button shares it and the playback goes on.
    const auto poll = [&view, &playback, &replay] {
        std::optional<eng::Vec2> press;
        const PassInput in = pollWithoutInput(*view, &press);
        // Only a stop that came with a press position can be a share; any other result, or a press
        // that shareWatched() does not take, goes through unchanged.
        if (in == PassInput::Stop && press && shareWatched(playback, replay, *press))
            return PassInput::Go;
        return in;
    };
    WindowPass pass(window, playback, view, poll);
    const PassInput result = runPaced(pass);
    // A false passed in by the caller stays false, whatever this pass reports.
    ok = pass.ok() && ok;
    // Has to be read before returning, because the playback's world is left when the function
    // ends.
    if (score) *score = game::runView().score;
    return result;
}

int runReplay(const RunnerOptions& options) {
    if (game::share::looksLikeLink(options.replayFile) && !options.headless) {
        // A shared run opens in the game: its card verifies it and offers to beat it.
        RunnerOptions o = options;
        o.openLink = o.replayFile;
        o.replayFile.clear();
        return runWindow(o);
    }
    const std::optional<game::Replay> read = readReplay(options.replayFile);
    if (!read) return 2;
    const game::Replay& replay = *read;
    game::RunModeKeeper keep;
    if (game::share::looksLikeLink(options.replayFile)) {
        // Headless, a shared run is verified first: what it shows is what it proves.
        const std::string name = shownName(options.replayFile);
        Verdict v;
        int32_t score = 0;
        if (auto early = judgeBeforeSimulating(replay)) {
            v = std::move(*early);
        } else {
            const ReplayOutcome got = simulateReplay(options, replay);
            v = judge(replay, got, "link");
            score = got.score;
        }
        for (const std::string& line : v.lines) std::printf("%s: %s\n", name.c_str(), line.c_str());
        // The score is printed only for a verified run; an early refusal leaves it at 0, but its
        // code is 1 or 2, so that 0 is not shown.
        if (v.code == 0) std::printf("%s: score %d\n", name.c_str(), int(score));
        return v.code;
    }
    int32_t score = 0;
    bool ok = true;
    if (options.headless) {
        // A plain file is simulated and its reached score printed without comparing it to the
        // claimed one; that comparison is verifyReplay()'s work.
        score = simulateReplay(options, replay).score;
    } else {
        if (!startSdl(SDL_INIT_VIDEO | SDL_INIT_EVENTS)) return 1;
        // Declared before the window guard, so it is destroyed after it.
        SdlGuard sdl;
        WindowGuard window("Roofhop replay", SDL_WINDOW_RESIZABLE | SDL_WINDOW_SHOWN);
        if (!window.window) return 1;
        watchInWindow(window.window, options, replay, ok, &score);
    }
    std::printf("%s: score %d\n", shownName(options.replayFile).c_str(), int(score));
    return ok ? 0 : 1;
}

}  // namespace app
