#pragma once
// One run of the game, shared by the window, the headless runner and replay playback: the
// engine, the input script, the screenshots due, and what the report needs.
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/options.h"
#include "app/recorder.h"
#include "app/report.h"
#include "app/script.h"
#include "game/core/replay.h"

namespace eng {
class Engine;
class Settings;
}

namespace app {

class View;
class GhostRace;
class SharedRuns;

// Prints one of the runner's messages: a line on stderr.
void printLine(const std::string& text);

// From now on Ctrl-C or a termination request ends every session cleanly: the report is
// still written and the store closed.
void stopOnSignals();
// Ctrl-C or a termination request has come.
bool stopSignalled();

// The game settings with the run's --setting overrides, for the run's engine. With
// loopbackOnly (a headless run, a playback) nothing is sent off this machine: only loopback
// addresses (tests serve their documents there) can be fetched and each web request settles
// in the frame that makes it, unless the run's own --setting says otherwise.
std::shared_ptr<eng::Settings> loadSettings(const RunnerOptions& options, bool loopbackOnly);

// Writes each file from the view's last picture; false (after a line for each) if one
// could not be written.
bool saveScreenshots(View& view, const std::vector<std::string>& files);

// The preference store is held by another running game: this one does not start.
class StoreInUse : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The most objects a playback may keep at once (a real run keeps about 1,300): past it the
// playback stops, refused.
constexpr size_t kMaxPlaybackObjects = 20000;

class Session {
public:
    // Opens the store, writes the --pref values, loads scene 0. Throws ScriptError for a bad
    // input script (before anything runs), StoreInUse when another game holds the store.
    Session(const RunnerOptions& options, bool realAudio, std::string defaultPrefsPath);
    // Plays a replay back: an in-memory store holding the values the run started with, the
    // game scene loaded on the run's clock and seed, and the recorded events fed frame by
    // frame. Nothing of the player's own data is read or written. With realAudio the
    // playback is heard (a playback in the window).
    Session(const RunnerOptions& options, const game::Replay& playback, bool realAudio = false);
    ~Session();

    eng::Engine& engine() { return *engine_; }
    // Frames run so far.
    long frames() const { return frames_; }
    // The run is over: the frame limit is reached or the game asked to quit (a playback:
    // the replay's last frame has run).
    bool over() const;
    // Sends a named message from outside the game (a script, the autopilot) to the active
    // object of that name; false if there is none. A replay keeps only the few a player's
    // button stands for (play, restart) and a script's "Player Die"; any other message makes
    // the run one a replay cannot hold, and it is not kept.
    bool sendMessage(const std::string& object, const std::string& message,
                     std::optional<int> arg = std::nullopt);
    // The window lost (false) or got (true) the focus: losing it during a run pauses the
    // run, as the pause button would. Part of the run's input, so a replay pauses at the
    // same frame.
    void focusChanged(bool focused);
    // Ends the run being recorded now (kept as the last run, and the best if it is). With
    // beforeThisFrame the frame just run is left out (its input asked to end the run).
    void endRun(bool beforeThisFrame = false);
    RunRecorder* recorder() { return recorder_.get(); }
    // The ghosts flying beside the runs of a live session (null in a playback).
    GhostRace* ghosts() { return ghosts_.get(); }
    // Shared runs: SHARE, and a run opened from a link (null in a playback).
    SharedRuns* sharedRuns() { return shared_.get(); }
    // The state the run is in after the last frame run (and after the one before it).
    const game::Replay::End& ending() const { return ending_; }
    // Draw every second frame only (--battery-saver or the stored BatterySaver setting).
    bool batterySaver() const { return batterySaver_; }

    // Starts the next frame's input: input.beginFrame(), then the script's events.
    void beginFrame();
    // Runs the engine frame begun with beginFrame().
    void runFrame(float realDt);
    // Screenshots due at the frame just run (file names), in flag order.
    std::vector<std::string> screenshotsDue() const;
    // The renderer that drew the run, for the report (nothing when no frame was `drawn`
    // for the run's sake); in a window also why it was picked.
    void noteRenderer(const View* view, bool drawn, bool inWindow);

    RunRecord& record() { return record_; }
    // Milliseconds the autopilot spent planning since the last call (0 without --autoplay):
    // it stands in for the player, so the window's frame log gives it apart.
    double takePilotMs() {
        const double ms = pilotMs_;
        pilotMs_ = 0;
        return ms;
    }
    // Writes the report if one was asked for; false if it could not be written.
    bool finish();
    // A playback's account: frames of live play run so far, whether it stopped at one of a
    // replay's limits (and which), and how many of the ad service's answers did not match
    // the game's requests.
    long runFrames() const { return runFrames_; }
    const std::optional<std::string>& limitReached() const { return limitReached_; }
    int answerMismatches() const;
    int videosWatched() const;
    // --record was asked for and nothing was written (no run played, or it failed).
    bool recordMissing() const;

    // The first scene could not be loaded: the content error's message.
    const std::optional<std::string>& startError() const { return startError_; }
    // The run stopped on a content error: prints its message, writes the report as far as
    // the run went, and returns the exit code 1.
    int failed(const std::string& message);

private:
    void installRunStart();

    RunnerOptions options_;
    std::unique_ptr<eng::Engine> engine_;
    std::unique_ptr<ScriptPlayer> script_;
    RunRecord record_;
    long frames_ = 0;
    double pilotMs_ = 0;
    std::optional<std::string> startError_;
    std::unique_ptr<RunRecorder> recorder_;
    const game::Replay* playback_ = nullptr;
    size_t nextEvent_ = 0;
    game::Replay::End ending_{}, endingBefore_{};
    bool batterySaver_ = false;
    long runFrames_ = 0;
    std::optional<std::string> limitReached_;
    std::unique_ptr<eng::LocalAdProvider::Answers> answers_;  // on the engine's local provider
    std::unique_ptr<GhostRace> ghosts_;
    std::unique_ptr<SharedRuns> shared_;
};

}  // namespace app
