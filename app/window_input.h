#pragma once
// The window's events as the game's input: mouse, the first finger, keys (Space is also a
// tap of the flight), F11, resizing, and the window's focus (which mutes the sound).
#include <SDL2/SDL.h>

#include <functional>
#include <optional>

#include "app/fullscreen.h"
#include "engine/core/math.h"
#include "engine/input/input.h"

namespace app {

class Session;
class View;

// What a pass's window events ask for: go on, stop what is shown (a playback), or end
// because the window was closed.
enum class PassInput { Go, Stop, Closed };

// The game's key for a scancode, if it has one (Escape and the phone's back button are both
// the back key).
std::optional<eng::Key> keyOf(SDL_Scancode scancode);

class WindowInput {
public:
    WindowInput(SDL_Window* window, Session& session, View& view)
        : window_(window), session_(session), view_(&view) {}
    // The view was made anew (after a playback of the best run).
    void setView(View& view) { view_ = &view; }
    // Called when the window loses (false) or regains (true) the focus, after the sound has
    // been muted or unmuted.
    std::function<void(bool focused)> onFocusChanged;
    // A second finger down while the first is held is a tap too (a phone's page); off, only
    // the first finger counts (the desktop).
    bool everyFingerTaps = false;

    // Feeds the window events waiting now to the session's input; Closed when the window
    // was closed.
    PassInput poll();

private:
    void focus(bool focused);
    eng::Vec2 fingerPos(const SDL_TouchFingerEvent& f) const;

    SDL_Window* window_;
    Session& session_;
    View* view_;
    std::optional<SDL_FingerID> finger_;
    FullscreenToggle fullscreen_;
    bool focused_ = true;
};

// The window events of a pass while the game does not take them (a replay plays, or a new
// scene waits for its art): only closing and resizing are served, and Stop says a press or a
// key came (which ends a playback; otherwise it is dropped, and the game never sees it).
// With `press`, the canvas point of a press that said Stop goes there.
PassInput pollWithoutInput(View& view, std::optional<eng::Vec2>* press = nullptr);

}  // namespace app
