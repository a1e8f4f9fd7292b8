#pragma once
// Command-line flags of the roofhop program.
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/store/pref_store.h"

namespace app {

struct Screenshot {
    std::string file;
    double at = 0;  // seconds of frame time
};

struct RunnerOptions {
    bool headless = false;
    std::optional<double> seconds;  // run seconds x 60 frames, then exit
    std::string inputFile;
    bool autoplay = false;
    bool humanPilot = false;  // --autoplay human: the human-like pilot flies
    // The launch's seed: --seed, else 1 headless and for the tools (the same answer every
    // time), else from the clock for a game in the window (each launch flies a town of its
    // own; its replays keep the seed).
    uint64_t seed = 1;
    std::optional<std::string> prefsFile;  // absent: window default store, headless in memory
    std::vector<std::pair<std::string, eng::PrefStore::Value>> prefs;  // in flag order
    std::vector<std::pair<std::string, nlohmann::json>> settings;      // --setting, in order
    std::string reportFile;
    std::vector<Screenshot> screenshots;
    bool render = false;
    bool renderWindow = false;  // headless frames drawn in a window by the window's renderer
    bool validateContent = false;
    std::string renderSoundsDir;
    bool difficulty = false;  // the human-like pilot's table of stage sets
    std::optional<int> flights;
    std::optional<float> reaction, jitter;
    std::string contentDir;  // empty: the built-in content directory
    std::string recordFile;  // --record: the replay of the launch's last run
    std::string replayFile;  // --replay: play a replay back
    std::string verifyFile;  // --verify: re-simulate a replay and check its score
    std::string ghostFile;   // --ghost: a replay (file or shared link) flying beside each run
    std::string openLink;    // --open: a shared run's link, verified on its card at start
    std::string linkFile;    // --link: print the shared link of a replay file
    bool daily = false;      // --daily: the daily run of today's UTC date
    bool batterySaver = false;  // --battery-saver: 30 drawn frames a second
    bool help = false;
    bool version = false;  // print "roofhop VERSION" and exit
    bool probeGl = false;  // print the OpenGL renderer's name a window would get, and exit

    // Frames the run lasts, or -1 for no limit.
    long frameLimit() const;
};

// A flag that cannot be used; the message is one line naming it.
class FlagError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Parses the arguments after the program name. Throws FlagError.
RunnerOptions parseFlags(const std::vector<std::string>& args);
// The value of --pref KEY=VALUE: a text in double quotes, otherwise an integer.
std::pair<std::string, eng::PrefStore::Value> parsePref(const std::string& keyValue);

std::string usageText();

}  // namespace app
