#pragma once
// One pass of the window a frame: it takes the window's events, runs the fixed 1/60 s game
// steps that are due by the clock and draws once. The platform calls it: the desktop from
// its own paced loop (frame_pacer.h), a browser from its frame callback.
//
// A pass runs every step that is due (catching up after a slow pass, at most kMaxCatchUp; a
// longer stall is dropped rather than raced through). With the battery saver a pass waits
// for two steps, so 30 pictures a second are drawn while the game still takes its 60 steps.
// Nothing is drawn while the window is hidden or minimised. After a scene load the pass
// holds the game (no step, no input taken) while the new scene's art is made on a worker and
// the last picture stays up, so no frame of play waits on art.
#include <SDL2/SDL.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>

#include "app/window_input.h"

namespace app {

class Session;
class View;

class WindowPass {
public:
    // Steps caught up in one pass at most.
    static constexpr int kMaxCatchUp = 8;
    // Passes a new scene may wait for its art (0.75 s).
    static constexpr int kMaxHoldPasses = 45;
    // Steps after a scene load after which its new art is still waited for.
    static constexpr int kSettlingSteps = 30;

    // `view` is the session's view, owned by the caller (it may be made anew between
    // passes). `poll` feeds the pass's window events to the input (after the first step's
    // beginFrame); `between` runs after each step and true ends the passes (may be empty).
    // frameLog: the work of every pass, one line each (may be null).
    WindowPass(SDL_Window* window, Session& session, std::unique_ptr<View>& view,
               std::function<PassInput()> poll, std::function<bool()> between = {},
               std::FILE* frameLog = nullptr);

    // What one pass did.
    struct Result {
        // The passes end: the session is over, `between` said so, or `poll` did not say Go.
        bool done = false;
        // When done: Closed when the window was closed, Stop when `poll` asked to stop.
        PassInput input = PassInput::Go;
        // Seconds from the pass's start until the next pass is due (0: at once).
        double wait = 0;
    };
    // Starts (or resumes) the passes: the next pass steps at once, and a session that has
    // not run a frame yet holds for its first scene's art.
    void start(uint64_t now);
    // One pass; `now` is SDL's performance counter at its start.
    Result pass(uint64_t now);

    // After a scene load: the new scene's art is made on a worker while the last picture
    // (the loading page) stays up and the game waits, at most kMaxHoldPasses passes.
    void holdForArt();
    // No screenshot has failed so far.
    bool ok() const { return ok_; }

private:
    bool afterLoadStep();
    Result holdPass(uint64_t now);

    SDL_Window* window_;
    Session& session_;
    std::unique_ptr<View>& view_;
    std::function<PassInput()> poll_;
    std::function<bool()> between_;
    std::FILE* frameLog_;
    // Passes still to wait for a new scene's art (see holdForArt).
    int hold_ = 0;
    // Steps after a scene load whose new art is still looked for (see afterLoadStep).
    int settling_ = 0;
    // The time owed to the game (seconds), and the counter it was last brought up to.
    double acc_ = 0;
    uint64_t prev_ = 0;
    // The clock starts afresh at the next pass (after a hold).
    bool restartClock_ = false;
    bool ok_ = true;
};

}  // namespace app
