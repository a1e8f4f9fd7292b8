#pragma once
// Shared runs in the player's session: SHARE (the run just played, as a link handed to the
// clipboard or the share sheet, with a short notice), and a run opened from a link (the
// command line's --open/--replay LINK, or the browser page's fragment): it is verified in a
// world of its own, a slice each frame, then its card says "<score> — VERIFIED" or why not,
// and offers to watch it or to beat it (BEAT IT: the runs fly its town, with the player's
// own characters and stock, and it flies beside them as a ghost).
#include <memory>
#include <optional>
#include <string>

#include "app/options.h"
#include "app/replay_modes.h"
#include "engine/core/math.h"
#include "game/core/replay.h"
#include "game/share/share_hooks.h"

namespace eng {
class Settings;
}

namespace app {

class PlaybackWorld;
class Session;

// The link of a replay, after the base address of the settings (and of the page).
std::string linkOf(const game::Replay& run, const eng::Settings& settings);
// Makes the link of a replay and hands it on; the notice to show ("LINK COPIED"), empty
// when the share sheet took it.
std::string shareReplay(const game::Replay& run, const eng::Settings& settings);
// A viewer's press at this canvas point over a playback: true when it was on the playback's
// SHARE button, which then shared the replay played back.
bool shareWatched(Session& playback, const game::Replay& replay, eng::Vec2 canvasPoint);

class SharedRuns {
public:
    SharedRuns(Session& live, const RunnerOptions& options);
    ~SharedRuns();
    SharedRuns(const SharedRuns&) = delete;
    SharedRuns& operator=(const SharedRuns&) = delete;

    // Opens a shared run from its link: its card shows on the game scene, its verification
    // begins.
    void open(const std::string& link);
    // After each frame of the game: the verification's next slice.
    void afterFrame();

    // WATCH was pressed: the front end plays the run back between frames (a window does;
    // headless, nothing is shown) and clears the request.
    bool watchRequested() const { return watchRequested_; }
    void clearWatchRequest() { watchRequested_ = false; }
    // The shared run on the card, verified or not (null: none).
    const game::Replay* replay() const { return replay_ ? &*replay_ : nullptr; }
    const game::SharedRunView* view() const { return card_ ? &*card_ : nullptr; }

    // Verification frames per frame of the game: a bound in milliseconds in a window (the
    // frame stays smooth), a fixed count headless (the same card at the same frame).
    static constexpr double kSliceMs = 6;
    static constexpr int kHeadlessSliceFrames = 240;

private:
    std::string shareRun();
    void refuse(const std::string& line);
    void finishVerification();
    void beat();

    Session& live_;
    RunnerOptions options_;
    std::optional<game::Replay> replay_;
    std::optional<game::SharedRunView> card_;
    std::unique_ptr<PlaybackWorld> verifying_;
    std::optional<Verdict> verdict_;
    bool watchRequested_ = false;
};

}  // namespace app
