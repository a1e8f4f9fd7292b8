/*
 * Turns SDL's event queue into game input, or drains it while the game must not see it.
 * WindowInput::poll() passes presses, moves and keys to the session's input, with positions
 * converted to canvas points by the current view. Between calls it remembers which finger is the
 * primary press and whether the window has the focus, so later events can be matched or dropped.
 * pollWithoutInput() keeps no state: it serves resizing and reports only whether to go on, stop or
 * close.
 */
#include "app/window_input.h"

#include "app/window_size.h"

#include "app/session.h"
#include "app/view.h"
#include "engine/audio/audio.h"
#include "engine/core/engine.h"

namespace app {

// Scancodes name a key's place on the keyboard, so the S and T keys stay put whatever the layout.
// F11 has no entry, since poll() takes it before asking here.
std::optional<eng::Key> keyOf(SDL_Scancode sc) {
    switch (sc) {
        case SDL_SCANCODE_ESCAPE:
        case SDL_SCANCODE_AC_BACK:  // the phone's back button
            return eng::Key::Escape;
        case SDL_SCANCODE_LEFT:
            return eng::Key::Left;
        case SDL_SCANCODE_RIGHT:
            return eng::Key::Right;
        case SDL_SCANCODE_SPACE:
            return eng::Key::Space;
        case SDL_SCANCODE_RETURN:
        case SDL_SCANCODE_KP_ENTER:
            return eng::Key::Enter;
        case SDL_SCANCODE_TAB:
            return eng::Key::Tab;
        case SDL_SCANCODE_UP:
            return eng::Key::Up;
        case SDL_SCANCODE_DOWN:
            return eng::Key::Down;
        case SDL_SCANCODE_LSHIFT:
        case SDL_SCANCODE_RSHIFT:
            return eng::Key::Shift;
        case SDL_SCANCODE_S:
            return eng::Key::S;
        case SDL_SCANCODE_T:
            return eng::Key::T;
        default:
            return std::nullopt;
    }
}

// Empties the whole queue even after a quit event, so the events behind it are still fed; the
// result is Go or Closed, never Stop.
PassInput WindowInput::poll() {
    eng::Input& input = session_.engine().input();
    SDL_Event ev;
    bool open = true;
    while (SDL_PollEvent(&ev)) {
        switch (ev.type) {
            case SDL_QUIT:
                open = false;
                break;
            case SDL_WINDOWEVENT:
                if (ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                    // Past the display's size it is shrunk back first (a new size event
                    // follows); no frame is drawn at a size no one can see.
                    if (!capWindowSize(window_)) view_->resizeToOutput();
                }
                else if (ev.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
                    focus(false);
                else if (ev.window.event == SDL_WINDOWEVENT_FOCUS_GAINED)
                    focus(true);
                break;
            case SDL_APP_DIDENTERBACKGROUND:
                // A phone may report both this and a lost focus; focus() ignores the second.
                focus(false);
                break;
            case SDL_APP_DIDENTERFOREGROUND:
                focus(true);
                break;
            case SDL_MOUSEBUTTONDOWN:
                // SDL also makes mouse events out of touches, marked SDL_TOUCH_MOUSEID. They are
                // skipped here and below, or one finger would press twice: once as a mouse, once
                // through the finger events.
                if (ev.button.which != SDL_TOUCH_MOUSEID && ev.button.button == SDL_BUTTON_LEFT)
                    input.pressDown(view_->toCanvas(float(ev.button.x), float(ev.button.y)), true);
                break;
            case SDL_MOUSEBUTTONUP:
                if (ev.button.which != SDL_TOUCH_MOUSEID && ev.button.button == SDL_BUTTON_LEFT)
                    input.pressUp(view_->toCanvas(float(ev.button.x), float(ev.button.y)));
                break;
            case SDL_MOUSEMOTION:
                if (ev.motion.which != SDL_TOUCH_MOUSEID)
                    input.pointerMove(view_->toCanvas(float(ev.motion.x), float(ev.motion.y)));
                break;
            case SDL_FINGERDOWN:
                // The first finger down is the primary press; others are ignored, or (on a
                // phone's page) each is a tap of its own: the finger held so far lets go
                // where it was and the new one is the primary press.
                if (!finger_) {
                    finger_ = ev.tfinger.fingerId;
                    input.pressDown(fingerPos(ev.tfinger), true);
                } else if (everyFingerTaps && *finger_ != ev.tfinger.fingerId) {
                    input.pressUp(input.pointer());
                    finger_ = ev.tfinger.fingerId;
                    input.pressDown(fingerPos(ev.tfinger), true);
                }
                break;
            case SDL_FINGERUP:
                // Only the finger that holds the press can end it. If finger 2 took over from
                // finger 1, the later lift of finger 1 no longer matches and is ignored.
                if (finger_ && *finger_ == ev.tfinger.fingerId) {
                    finger_.reset();
                    input.pressUp(fingerPos(ev.tfinger));
                }
                break;
            case SDL_FINGERMOTION:
                if (finger_ && *finger_ == ev.tfinger.fingerId)
                    input.pointerMove(fingerPos(ev.tfinger));
                break;
            case SDL_KEYDOWN:
                // A held key sends repeats; without this, holding Space would tap again and again.
                if (ev.key.repeat) break;
                if (ev.key.keysym.scancode == SDL_SCANCODE_F11) {
                    fullscreen_.toggle(window_);
                    view_->resizeToOutput();
                } else if (auto k = keyOf(ev.key.keysym.scancode)) {
                    input.keyDown(*k);
                    if (eng::flapsTheHero(*k)) {  // also a tap of the flight
                        // Press and release come together at the pointer's last position, so the
                        // tap is complete at once and the key's later release only has to send
                        // keyUp.
                        input.pressDown(input.pointer(), false);
                        input.pressUp(input.pointer());
                    }
                }
                break;
            case SDL_KEYUP:
                if (auto k = keyOf(ev.key.keysym.scancode)) input.keyUp(*k);
                break;
            default:
                break;
        }
    }
    return open ? PassInput::Go : PassInput::Closed;
}

// SDL gives finger positions as fractions of the window, while toCanvas() takes window pixels: x =
// 0.5 in a window 1280 wide becomes 640.
eng::Vec2 WindowInput::fingerPos(const SDL_TouchFingerEvent& f) const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return view_->toCanvas(f.x * float(w), f.y * float(h));
}

// Acts only on a change, so repeated events neither mute nor call back twice. `focused_` starts
// true, so a first focus gain does nothing.
void WindowInput::focus(bool focused) {
    if (focused == focused_) return;
    focused_ = focused;
    session_.engine().audio().setMuted(!focused);
    if (onFocusChanged) onFocusChanged(focused);
}

PassInput pollWithoutInput(View& view, std::optional<eng::Vec2>* press) {
    SDL_Event ev;
    PassInput result = PassInput::Go;
    while (SDL_PollEvent(&ev)) {
        // Closing wins over a Stop already noted, and returns at once with the rest of the queue
        // unread.
        if (ev.type == SDL_QUIT) return PassInput::Closed;
        if (ev.type == SDL_WINDOWEVENT && ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED &&
            !capWindowSize(SDL_GetWindowFromID(ev.window.windowID)))
            view.resizeToOutput();
        // Repeats do not count, so a key still held from before does not end a playback. The loop
        // goes on after a Stop, so the events behind it are dropped too.
        if ((ev.type == SDL_KEYDOWN && !ev.key.repeat) || ev.type == SDL_MOUSEBUTTONDOWN ||
            ev.type == SDL_FINGERDOWN)
            result = PassInput::Stop;
        // Mouse events SDL makes from touches are not filtered here, so a tap can fill `press` as
        // well. A right click gives Stop but leaves `press` as it was; of several left presses,
        // the last one stays.
        if (press && ev.type == SDL_MOUSEBUTTONDOWN && ev.button.button == SDL_BUTTON_LEFT)
            *press = view.toCanvas(float(ev.button.x), float(ev.button.y));
    }
    return result;
}

}  // namespace app
