#pragma once
// Input of one frame: the primary press (mouse button or touch; Space, Up or Enter on a
// desktop),
// Escape (the phone's back button), the arrows and the "Horizontal" axis, Enter, Tab and
// Shift for keyboard play of the menus, touches, and presses at canvas coordinates that the
// user interface routes to its buttons.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"

namespace eng {

// New keys go at the end: replays store a key by its number.
enum class Key { Escape, Left, Right, Space, F11, Enter, Tab, Up, Down, Shift, S, T };

// The keys that flap the hero as a tap does (the front ends add the tap of the flight).
inline bool flapsTheHero(Key k) {
    return k == Key::Space || k == Key::Up || k == Key::Enter;
}

struct Touch {
    enum class Phase { Began, Moved, Stationary, Ended };
    int id = 0;
    Phase phase = Phase::Began;
    Vec2 position{};       // canvas coordinates (1280 x 720, origin bottom left)
    Vec2 deltaPosition{};  // since the last frame
    float deltaTime = 0;   // since the last change (for a moved touch: between its last two)
    float idle = 0;        // time since the last change, kept between frames
};

// One event fed to the input, as the front end (or a script) gave it: what a recorder needs
// to feed the same events again.
struct InputEvent {
    enum class Kind { Down, Up, Move, KeyDown, KeyUp };
    Kind kind = Kind::Down;
    Vec2 pos{};
    bool throughUi = false;  // Down only
    Key key = Key::Space;    // KeyDown, KeyUp
};

class Input {
public:
    // A press (down or up) at canvas coordinates for the controls.
    struct UiPress {
        Vec2 pos;
        bool down;
    };

    // Told of every event fed from now on (pass nullptr to stop).
    void setObserver(std::function<void(const InputEvent&)> observer) {
        observer_ = std::move(observer);
    }

    // Called by the front end at the start of each frame, before it feeds the events.
    void beginFrame();

    // Events.
    // A primary press seen by the game (a tap of the play itself) at canvas coordinates; with
    // throughUi the same press also goes to the controls under it.
    void pressDown(Vec2 canvasPos, bool throughUi);
    void pressUp(Vec2 canvasPos);
    void pointerMove(Vec2 canvasPos);
    void keyDown(Key k);
    void keyUp(Key k);

    // Queries (this frame).
    bool primaryPressedThisFrame() const { return primaryDown_; }
    bool primaryHeld() const { return primaryHeld_; }
    bool keyPressedThisFrame(Key k) const { return (downMask_ >> int(k)) & 1u; }
    bool keyHeld(Key k) const { return (heldMask_ >> int(k)) & 1u; }
    bool keyReleasedThisFrame(Key k) const { return (upMask_ >> int(k)) & 1u; }
    // A primary press went down this frame through the controls (a click or a touch, not
    // Space's tap of the flight).
    bool uiPressedThisFrame() const {
        for (const UiPress& p : uiPresses_)
            if (p.down) return true;
        return false;
    }
    bool escapePressed() const { return keyPressedThisFrame(Key::Escape); }
    // -1, 0 or 1 from the arrows, like a digital axis named "Horizontal".
    float axis(std::string_view name) const;
    const std::vector<Touch>& touches() const { return touches_; }
    int touchCount() const { return int(touches_.size()); }
    Vec2 pointer() const { return pointer_; }

    // Presses (down and up) at canvas coordinates for the controls, this frame.
    const std::vector<UiPress>& uiPresses() const { return uiPresses_; }

    // Time since the last change of the current touch (for swipes); updated per frame.
    void advance(float dt);

private:
    bool primaryDown_ = false;
    bool primaryHeld_ = false;
    unsigned downMask_ = 0;
    unsigned heldMask_ = 0;
    unsigned upMask_ = 0;
    Vec2 pointer_{};
    std::vector<Touch> touches_;
    std::vector<UiPress> uiPresses_;
    std::function<void(const InputEvent&)> observer_;
    void tell(const InputEvent& e) {
        if (observer_) observer_(e);
    }
};

}  // namespace eng
