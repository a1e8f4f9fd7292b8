/*
 * Turns the events fed by the front end into the state that the game queries during a frame.
 * beginFrame() clears the one-frame marks and has to run before the frame's events, while held
 * keys and the held press last until their release. Each event is also passed to the observer.
 */
#include "engine/input/input.h"

namespace eng {

void Input::beginFrame() {
    primaryDown_ = false;
    downMask_ = 0;
    upMask_ = 0;
    uiPresses_.clear();
    // Touches that ended last frame are gone; the others stand still until moved.
    std::vector<Touch> kept;
    for (auto& t : touches_) {
        if (t.phase == Touch::Phase::Ended) continue;
        t.phase = Touch::Phase::Stationary;
        t.deltaPosition = {};
        kept.push_back(t);
    }
    touches_ = std::move(kept);
}

void Input::pressDown(Vec2 pos, bool throughUi) {
    // Key::Space merely fills the key slot, which a Down event does not use.
    tell({InputEvent::Kind::Down, pos, throughUi, Key::Space});
    primaryDown_ = true;
    primaryHeld_ = true;
    pointer_ = pos;
    touches_.clear();
    touches_.push_back(Touch{0, Touch::Phase::Began, pos, {}, 0});
    if (throughUi) uiPresses_.push_back({pos, true});
}

void Input::pressUp(Vec2 pos) {
    tell({InputEvent::Kind::Up, pos, false, Key::Space});
    primaryHeld_ = false;
    pointer_ = pos;
    for (auto& t : touches_) {
        t.deltaPosition = pos - t.position;
        t.position = pos;
        t.phase = Touch::Phase::Ended;
    }
    // Queued for every release, whereas a press is queued only with throughUi.
    uiPresses_.push_back({pos, false});
}

void Input::pointerMove(Vec2 pos) {
    tell({InputEvent::Kind::Move, pos, false, Key::Space});
    for (auto& t : touches_) {
        if (t.phase == Touch::Phase::Ended) continue;
        // Moves within one frame add up: 3 and then 4 units give a delta of 7.
        t.deltaPosition = t.deltaPosition + (pos - t.position);
        t.position = pos;
        // The first move of a frame ends the still time since the previous change; further
        // moves in the same frame belong to the same change.
        if (t.phase != Touch::Phase::Moved) {
            t.deltaTime = t.idle;
            t.idle = 0;
        }
        t.phase = Touch::Phase::Moved;
    }
    pointer_ = pos;
}

void Input::keyDown(Key k) {
    tell({InputEvent::Kind::KeyDown, {}, false, k});
    // A repeated down event for a held key does not count as a new press.
    if (!keyHeld(k)) downMask_ |= 1u << int(k);
    heldMask_ |= 1u << int(k);
}

void Input::keyUp(Key k) {
    // Tested before the held bit is cleared below; releasing a key that was not held leaves no
    // mark.
    if (keyHeld(k)) upMask_ |= 1u << int(k);
    tell({InputEvent::Kind::KeyUp, {}, false, k});
    heldMask_ &= ~(1u << int(k));
}

float Input::axis(std::string_view name) const {
    if (name != "Horizontal") return 0;
    float v = 0;
    if (keyHeld(Key::Left)) v -= 1;
    if (keyHeld(Key::Right)) v += 1;
    return v;
}

void Input::advance(float dt) {
    for (auto& t : touches_) {
        if (t.phase == Touch::Phase::Ended) continue;
        t.idle += dt;
        // A moved touch keeps the interval measured at its move.
        if (t.phase == Touch::Phase::Stationary) t.deltaTime = t.idle;
    }
}

}  // namespace eng
