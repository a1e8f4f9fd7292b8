#include "app/recorder.h"

#include <cstdio>
#include <filesystem>

#include "engine/core/engine.h"
#include "engine/platform/platform.h"
#include "engine/store/pref_store.h"
#include "game/core/stored_keys.h"

namespace app {

namespace fs = std::filesystem;

namespace {

void say(const std::string& text) { std::fprintf(stderr, "%s\n", text.c_str()); }

}  // namespace

std::string replayDirFor(const std::string& storePath) {
    if (storePath.empty()) return {};
    return fs::path(storePath).parent_path().string();
}

RunRecorder::RunRecorder(std::string dir, std::string recordFile)
    : dir_(std::move(dir)), recordFile_(std::move(recordFile)) {}

std::string RunRecorder::bestFile(bool daily) const {
    if (dir_.empty()) return {};
    return (fs::path(dir_) / (daily ? "daily-best.replay" : "best.replay")).string();
}

std::string RunRecorder::lastFile() const {
    if (dir_.empty()) return {};
    return (fs::path(dir_) / "last.replay").string();
}

void RunRecorder::begin(eng::Engine& engine, uint64_t seed, bool daily, long runStartFrame) {
    active_ = true;
    start_ = runStartFrame;
    current_ = game::Replay{};
    current_.version = ROOFHOP_VERSION;
    current_.daily = daily;
    current_.seed = seed;
    current_.clock = engine.clock().state();
    current_.now = eng::platform::formatTime(eng::platform::now());
    for (auto& [key, value] : engine.prefs().all()) current_.prefs.emplace_back(key, value);
    playedAtStart_ = engine.prefs().getInt(game::keys::kGamePlayed);
}

void RunRecorder::input(long launchFrame, const eng::InputEvent& e) {
    if (!active_) return;
    game::ReplayEvent r;
    r.frame = launchFrame - start_;
    r.kind = game::ReplayEvent::Kind::Input;
    r.input = e;
    current_.events.push_back(r);
}

void RunRecorder::send(long launchFrame, const std::string& object, const std::string& message,
                       std::optional<int> arg) {
    if (!active_) return;
    game::ReplayEvent r;
    r.frame = launchFrame - start_;
    r.kind = game::ReplayEvent::Kind::Send;
    r.object = object;
    r.message = message;
    r.arg = arg;
    current_.events.push_back(std::move(r));
}

bool RunRecorder::runPlayed(eng::Engine& engine) const {
    return active_ && engine.prefs().getInt(game::keys::kGamePlayed) != playedAtStart_;
}

void RunRecorder::end(eng::Engine& engine, long launchFrame, int32_t score,
                      const game::Replay::End& ending, bool atGameOver) {
    if (!active_) return;
    const bool played = runPlayed(engine);
    active_ = false;
    if (!played) return;
    current_.end = launchFrame - start_;
    // Events fed after the end (the press that ended the run early) are not part of it.
    std::erase_if(current_.events,
                  [end = current_.end](const game::ReplayEvent& e) { return e.frame > end; });
    current_.score = score;
    current_.ending = ending;
    last_ = current_;

    std::string error;
    if (!recordFile_.empty() && !game::saveReplay(current_, recordFile_, &error)) say(error);
    if (dir_.empty()) return;
    std::error_code ec;
    fs::create_directories(dir_, ec);
    if (!game::saveReplay(current_, lastFile(), &error)) say(error);
    if (!atGameOver) return;
    // The best so far: a damaged or missing best is replaced; an old version's best still
    // counts by the score it claims.
    const std::string best = bestFile(current_.daily);
    bool better = true;
    if (fs::exists(best, ec)) {
        try {
            const game::Replay old = game::loadReplay(best, ROOFHOP_VERSION, true);
            // A daily best of another day does not hold today.
            const bool sameTown = !current_.daily || old.seed == current_.seed;
            better = !sameTown || old.score < current_.score;
        } catch (const game::ReplayError&) {
            better = true;
        }
    }
    if (better && !game::saveReplay(current_, best, &error)) say(error);
}

}  // namespace app
