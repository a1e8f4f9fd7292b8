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
    ~Session();

    eng::Engine& engine() { return *engine_; }
    // Frames run so far.
    long frames() const { return frames_; }
    // The run is over: the frame limit is reached or the game asked to quit.
    bool over() const;

    // Starts the next frame's input: input.beginFrame(), then the script's events.
    void beginFrame();
    // Runs the engine frame begun with beginFrame().
    void runFrame(float realDt);
    // Screenshots due at the frame just run (file names), in flag order.
    std::vector<std::string> screenshotsDue() const;

    RunRecord& record() { return record_; }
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
    std::optional<std::string> startError_;
};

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
