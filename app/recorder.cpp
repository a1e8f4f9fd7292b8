/*
 * Turns live play into replays and gives a replay's ad answers back to a playback. A run opens
 * with begin(), gathers events while active_ is set, and closes with end(), which saves it or
 * prints why it is not kept. RecordedAnswers stamps an ad answer with the frame after those
 * already run, and ReplayedAnswers expects the question on that same frame, so both sides have to
 * count frames alike.
 */
#include "app/recorder.h"

#include <cstdio>
#include <filesystem>

#include "engine/core/engine.h"
#include "engine/platform/platform.h"
#include "engine/platform/safe_file.h"
#include "engine/store/pref_store.h"
#include "game/core/replay_start.h"
#include "game/core/stored_keys.h"

namespace app {

namespace fs = std::filesystem;
using game::ReplayEvent;

namespace {

void say(const std::string& text) { std::fprintf(stderr, "%s\n", text.c_str()); }

}  // namespace

// A bare file name has no parent path, so "game.db" gives an empty string too, and RunRecorder
// then keeps no last or best replay.
std::string replayDirFor(const std::string& storePath) {
    if (storePath.empty()) return {};
    return fs::path(storePath).parent_path().string();
}

RunRecorder::RunRecorder(std::string dir, std::string recordFile, game::Pilot pilot)
    : dir_(std::move(dir)), recordFile_(std::move(recordFile)), pilot_(pilot) {}

std::string RunRecorder::bestFile(bool daily) const {
    if (dir_.empty()) return {};
    return (fs::path(dir_) / (daily ? "daily-best.replay" : "best.replay")).string();
}

std::string RunRecorder::lastFile() const {
    if (dir_.empty()) return {};
    return (fs::path(dir_) / "last.replay").string();
}

// Clears what the previous run gathered without saving it, so end() has to come first if that run
// is to be kept.
void RunRecorder::begin(eng::Engine& engine, uint64_t seed, bool daily, int32_t date,
                        long runStartFrame) {
    active_ = true;
    start_ = runStartFrame;
    runFrames_ = 0;
    inFrame_ = 0;
    unkeepable_.reset();
    current_ = game::Replay{};
    current_.version = ROOFHOP_VERSION;
    current_.daily = daily;
    current_.seed = seed;
    current_.date = date;
    current_.clock = engine.clock().state();
    current_.pilot = pilot_;
    current_.start = game::replay_start::capture(engine.prefs(), eng::platform::now());
    // Lets runPlayed() tell a started game from a scene that merely loaded: the run counts as
    // played once the stored number differs from this one.
    playedAtStart_ = engine.prefs().getInt(game::keys::kGamePlayed);
}

void RunRecorder::add(long launchFrame, ReplayEvent e) {
    if (!active_) return;
    e.frame = int32_t(launchFrame - start_);
    // Counts neighbours in the list that share a frame, which relies on events arriving in frame
    // order; the first event of a new frame starts again at 1.
    if (!current_.events.empty() && current_.events.back().frame == e.frame)
        ++inFrame_;
    else
        inFrame_ = 1;
    if (inFrame_ > game::replay_limits::kMaxEventsPerFrame ||
        current_.events.size() >= game::replay_limits::kMaxEvents) {
        unkeepable(launchFrame, "more happened than a replay holds");
        return;
    }
    current_.events.push_back(e);
}

void RunRecorder::input(long launchFrame, const eng::InputEvent& in) {
    ReplayEvent e;
    e.kind = ReplayEvent::Kind::Input;
    e.input = in;
    add(launchFrame, e);
}

void RunRecorder::focus(long launchFrame, bool focused) {
    ReplayEvent e;
    e.kind = ReplayEvent::Kind::Focus;
    e.value = focused;
    add(launchFrame, e);
}

void RunRecorder::action(long launchFrame, ReplayEvent::Action a) {
    // No button of a player's makes an action: a run of the player's that has one (a page's
    // test hook sent it) is a script's, and says so; its replay stays one the game can read.
    if (active_ && current_.pilot == game::Pilot::Player) current_.pilot = game::Pilot::Script;
    ReplayEvent e;
    e.kind = ReplayEvent::Kind::Action;
    e.value = uint8_t(a);
    add(launchFrame, e);
}

void RunRecorder::video(long launchFrame, int kind, bool shown) {
    // The kind is stored in eight bits: unchecked, a kind of 256 would be written as 0 and pass
    // for a real one.
    if (kind != 0 && kind != 1) {
        unkeepable(launchFrame, "a video of a kind no button asks for");
        return;
    }
    ReplayEvent e;
    e.kind = ReplayEvent::Kind::Video;
    e.value = uint8_t(kind);
    e.flag = shown;
    add(launchFrame, e);
}

void RunRecorder::videoEnd(long launchFrame, bool earned, bool byButton) {
    ReplayEvent e;
    e.kind = ReplayEvent::Kind::VideoEnd;
    e.flag = earned;
    e.value = byButton;
    add(launchFrame, e);
}

void RunRecorder::unkeepable(long launchFrame, const std::string& why) {
    if (!active_ || unkeepable_) return;
    unkeepable_ = why + " (frame " + std::to_string(launchFrame - start_) + " of the run)";
}

bool RunRecorder::runPlayed(eng::Engine& engine) const {
    return active_ && engine.prefs().getInt(game::keys::kGamePlayed) != playedAtStart_;
}

void RunRecorder::end(eng::Engine& engine, long launchFrame, int32_t score,
                      const game::Replay::End& ending, bool atGameOver) {
    if (!active_) return;
    // Has to be asked before active_ is cleared, since runPlayed() says no for a run that is not
    // active.
    const bool played = runPlayed(engine);
    active_ = false;
    if (!played) return;
    current_.end = launchFrame - start_;
    // Events fed after the end (the press that ended the run early) are not part of it.
    std::erase_if(current_.events,
                  [end = current_.end](const ReplayEvent& e) { return e.frame > end; });
    current_.score = score;
    current_.ending = ending;
    if (!unkeepable_ && (current_.end > game::replay_limits::kMaxFrames ||
                         runFrames_ > game::replay_limits::kMaxRunFrames))
        unkeepable_ = "it lasted longer than a replay holds";
    if (unkeepable_) {
        say("the run that scored " + std::to_string(score) + " is not kept as a replay: " +
            *unkeepable_);
        return;
    }
    last_ = current_;

    std::string error;
    if (!recordFile_.empty()) {
        if (game::saveReplay(current_, recordFile_, &error))
            recordWritten_ = true;
        else
            say(error);
    }
    if (dir_.empty()) return;
    std::error_code ec;
    fs::create_directories(dir_, ec);
    if (!game::saveReplay(current_, lastFile(), &error)) say(error);
    if (!atGameOver) return;
    // The best so far, by the score it claims (a best of an older game or replay format
    // still counts by its score); only a damaged file or one that is not a replay at all is
    // replaced by any run.
    const std::string best = bestFile(current_.daily);
    bool better = true;
    if (fs::symlink_status(best, ec).type() == fs::file_type::regular) {
        if (auto text = eng::platform::readRegularFile(best, game::replay_limits::kMaxBytes)) {
            if (const auto old = game::claimOf(*text)) {
                // A daily best of another day does not hold today.
                const bool sameTown = !current_.daily || old->seed == current_.seed;
                // A tie keeps the older run: with 500 on file a new 500 does not replace it but
                // 501 does, while a daily best of another seed gives way to any score.
                better = !sameTown || old->score < current_.score;
            }
        }
    }
    if (better && !game::saveReplay(current_, best, &error)) say(error);
}

// ---- the ad service's answers --------------------------------------------------------------

bool RecordedAnswers::request(int kind, bool wouldShow) {
    rec_.video(frames_ + 1, kind, wouldShow);
    return wouldShow;
}

std::optional<bool> RecordedAnswers::end(bool byButton, std::optional<bool> wouldEnd) {
    if (wouldEnd) rec_.videoEnd(frames_ + 1, *wouldEnd, byButton);
    return wouldEnd;
}

// Keeps references to the replay's events and to the frame counter, so both have to outlive this
// object.
ReplayedAnswers::ReplayedAnswers(const game::Replay& replay, const long& frames)
    : events_(replay.events), frames_(frames) {}

const ReplayEvent* ReplayedAnswers::next(ReplayEvent::Kind kind) {
    // Each kind has its own cursor, so an unused end does not hold up the next request. The event
    // found is not used up here: the caller steps past it once it matches.
    size_t& i = kind == ReplayEvent::Kind::Video ? nextRequest_ : nextEnd_;
    while (i < events_.size() && events_[i].kind != kind) ++i;
    return i < events_.size() ? &events_[i] : nullptr;
}

bool ReplayedAnswers::request(int kind, bool) {
    const ReplayEvent* e = next(ReplayEvent::Kind::Video);
    // A mismatch leaves the event in place: an answer recorded for frame 40 still serves at 40
    // after a stray request at 30, but if 40 passes unasked it stays in front and later requests
    // fail against it.
    if (!e || e->frame != frames_ + 1 || e->value != kind) {
        ++missing_;  // the game asked where the run did not: no video
        return false;
    }
    ++nextRequest_;
    return e->flag;
}

std::optional<bool> ReplayedAnswers::end(bool byButton, std::optional<bool>) {
    const ReplayEvent* e = next(ReplayEvent::Kind::VideoEnd);
    // Without a match no end is given and nothing is counted here; a recorded end that stays
    // unused shows up in mismatches().
    if (!e || e->frame != frames_ + 1 || bool(e->value) != byButton) return std::nullopt;
    ++nextEnd_;
    if (e->flag) ++watched_;
    return e->flag;
}

// One slip can count twice: an answer recorded for frame 40 but asked for at 41 adds one to
// missing_ and is also left over, giving 2. Answers still ahead count as well, so read this after
// the playback is over.
int ReplayedAnswers::mismatches() const {
    int left = 0;
    for (size_t i = nextRequest_; i < events_.size(); ++i)
        left += events_[i].kind == ReplayEvent::Kind::Video;
    for (size_t i = nextEnd_; i < events_.size(); ++i)
        left += events_[i].kind == ReplayEvent::Kind::VideoEnd;
    return missing_ + left;
}

}  // namespace app
