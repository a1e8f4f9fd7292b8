#pragma once
// Replays as modes of the program: --replay (watch one, in the window or headless), --verify
// (re-simulate one and check the score it claims), and the watch button of the game-over
// panel (the best run played back between frames of a live session).
#include <SDL2/SDL.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/options.h"
#include "app/window_input.h"
#include "game/core/replay.h"
#include "game/core/run_view.h"

namespace eng {
class PrefStore;
}

namespace app {

class Session;

// Plays a replay back in the window or headless (options.headless) and prints the score it
// reaches. Returns 0, or 2 when the file is refused.
int runReplay(const RunnerOptions& options);
// Re-simulates a replay headless; 0 when it reaches the score it claims, 1 when not, 2 when
// the file is refused.
int verifyReplay(const RunnerOptions& options);
// Prints the shared link of a replay file (options.linkFile); 2 when the file is refused.
int printLink(const RunnerOptions& options);

// Simulates a replay headless to its end and returns the score and state reached.
struct ReplayOutcome {
    int32_t score = 0;
    game::Replay::End ending{};
    long frames = 0;     // frames simulated
    long runFrames = 0;  // of them, frames of live play
    int videosWatched = 0;
    int answerMismatches = 0;  // ad-service answers the game's requests did not meet
    std::optional<std::string> limitReached;  // it stopped at one of a replay's limits
    bool stopped = false;  // a signal stopped it
};
ReplayOutcome simulateReplay(const RunnerOptions& options, const game::Replay& replay);
// The outcome of a playback session as far as it has run (its world's state in place).
ReplayOutcome outcomeOf(Session& playback);

// What a verification says: 0 verified, 1 not verified, 2 not a usable replay; and the
// lines that say it (without the file's name).
struct Verdict {
    int code = 0;
    std::vector<std::string> lines;
};
// What is refused or not verified before any simulation (start values the game never
// makes, a daily run on another day's seed); nothing when it is to be simulated.
std::optional<Verdict> judgeBeforeSimulating(const game::Replay& replay);
// The verdict on a replay from the outcome of its simulation; `what` names what made the
// claims ("file", "link").
Verdict judge(const game::Replay& replay, const ReplayOutcome& outcome,
              const std::string& what = "file");

// Reads a replay file, or the replay of a shared run's link, of this game version; nothing
// (after one line saying why) when it is refused.
std::optional<game::Replay> readReplay(const std::string& fileOrLink);
// A YYYYMMDD date as the messages write it: 2026-06-01.
std::string dateText(int32_t yyyymmdd);
// How the messages name a file or a link ("shared link" for a link, whose text is long).
std::string shownName(const std::string& fileOrLink);

// Plays a replay in the window until it ends, a press or key stops it, or the window closes
// (Closed). The caller's view must be gone: a window has one renderer. A screenshot that
// cannot be written sets `ok` false; the score reached goes to `score` (if given). With a
// `viewer` store the playback keeps the viewer's own sound and flashing switches (a replay
// carries none: they do not change play).
PassInput watchInWindow(SDL_Window* window, const RunnerOptions& options,
                        const game::Replay& replay, bool& ok, int32_t* score,
                        const eng::PrefStore* viewer = nullptr);

// The front end's part in the watch button while it lives: a request to play the best run
// back, served between frames, and whether there is a best to play.
struct WatchHooks {
    explicit WatchHooks(Session& session);
    bool requested = false;

private:
    game::WatchButtonHooks hooks_;
};

// Ends the run on screen and reads the best run of its kind; nothing (after one line) when
// there is none or the file is refused.
std::optional<game::Replay> bestRunOf(Session& session);

}  // namespace app
