#pragma once
// The program: the window front end, the headless runner, and the tool modes
// (--validate-content, --render-sounds). main() only calls runMain().
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/options.h"
#include "app/recorder.h"
#include "app/report.h"
#include "app/script.h"

namespace eng {
class Engine;
}

namespace app {

// --autoplay: the game may fly the hero by itself. Read through this accessor (one flag for
// the whole program, defined in runner.cpp).
bool& runnerAutoplay();
// Called by the window front end when the window loses (false) or regains (true) focus,
// after the sound has been muted or unmuted. The game may set it.
std::function<void(bool focused)>& runnerOnFocusChanged();

// Parses the flags and runs the chosen mode; returns the exit code (0 fine, 1 a failure
// while running, 2 bad flags or a bad input script).
int runMain(int argc, char** argv);
int runMain(const std::vector<std::string>& args);

// The preference store is held by another running game: this one does not start.
class StoreInUse : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One run of the game, shared by the window and the headless runner: the engine, the
// input script, the screenshots due, and what the report needs.
class Session {
public:
    // Opens the store, writes the --pref values, loads scene 0. Throws ScriptError for a bad
    // input script (before anything runs), StoreInUse when another game holds the store.
    Session(const RunnerOptions& options, bool realAudio, std::string defaultPrefsPath);
    // Plays a replay back: an in-memory store holding the values the run started with, the
    // game scene loaded on the run's clock and seed, and the recorded events fed frame by
    // frame. Nothing of the player's own data is read or written.
    Session(const RunnerOptions& options, const game::Replay& playback);
    ~Session();

    eng::Engine& engine() { return *engine_; }
    // Frames run so far.
    long frames() const { return frames_; }
    // The run is over: the frame limit is reached or the game asked to quit (a playback:
    // the replay's last frame has run).
    bool over() const;
    // Sends a named message from outside the game (a script, the window's focus, the
    // autopilot) to the active object of that name, and records it; false if there is none.
    bool sendMessage(const std::string& object, const std::string& message,
                     std::optional<int> arg = std::nullopt);
    // Ends the run being recorded now (kept as the last run, and the best if it is). With
    // beforeThisFrame the frame just run is left out (its input asked to end the run).
    void endRun(bool beforeThisFrame = false);
    RunRecorder* recorder() { return recorder_.get(); }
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
    // The first scene could not be loaded: the content error's message.
    const std::optional<std::string>& startError() const { return startError_; }
    // The run stopped on a content error: prints its message, writes the report as far as
    // the run went, and returns the exit code 1.
    int failed(const std::string& message);

private:
    RunnerOptions options_;
    std::unique_ptr<eng::Engine> engine_;
    std::unique_ptr<ScriptPlayer> script_;
    RunRecord record_;
    long frames_ = 0;
    double pilotMs_ = 0;
    std::optional<std::string> startError_;
    void installRunStart();
    std::unique_ptr<RunRecorder> recorder_;
    const game::Replay* playback_ = nullptr;
    size_t nextEvent_ = 0;
    game::Replay::End ending_{}, endingBefore_{};
    bool batterySaver_ = false;
};

// Plays a replay back in the window or headless (options.headless) and prints the score it
// reaches. Returns 0, or 2 when the file is refused.
int runReplay(const RunnerOptions& options);
// Re-simulates a replay headless; 0 when it reaches the score it claims, 1 when not, 2 when
// the file is refused.
int verifyReplay(const RunnerOptions& options);
// Simulates a replay headless to its end and returns the score and state reached.
struct ReplayOutcome {
    int32_t score = 0;
    game::Replay::End ending{};
};
ReplayOutcome simulateReplay(const RunnerOptions& options, const game::Replay& replay);

int runHeadless(const RunnerOptions& options);
int runWindow(const RunnerOptions& options);
// Loads every scene and template of the content directory into scratch engines and prints
// each error, naming its file, to `err`. Returns 0 when everything loads, else 1.
int validateContent(const std::string& contentDir, std::ostream& out, std::ostream& err);
// Writes every sound clip to DIR/NAME.wav. Returns 0 on success, else 1.
int renderSounds(const std::string& contentDir, const std::string& dir);
// --difficulty: the human-like pilot's survival share per stage set, printed as a table.
int difficulty(const RunnerOptions& options);

}  // namespace app
