#pragma once
// Keyboard focus over the buttons of the interface. Tab and the arrows move the focus among
// the buttons that would take a press now (live, interactable, on the canvas and not covered
// by a blocking panel); a ring is drawn around the focused button while the keyboard is in
// use, and a pointer press hides it again. A key held on a button shows its pressed look and
// the key's release clicks it, as a press and release of the pointer would.
#include <vector>

namespace eng {

class Button;
class Engine;

class Focus {
public:
    enum class Move { Next, Previous, Up, Down, Left, Right };

    // The buttons that can take the focus now, in reading order: rows from the top of the
    // canvas down, each row from left to right.
    static std::vector<Button*> candidates(Engine& e);

    // Whether a press at the button's centre would reach it now (live, interactable, on the
    // canvas, not covered).
    static bool canTake(Engine& e, Button* b);

    // The focused button, or null when there is none or it can no longer take a press.
    static Button* current(Engine& e);
    // Whether the ring is drawn (the keyboard moved the focus since the last pointer press).
    static bool ringShown(Engine& e);

    // Focuses b (which must be a candidate) and shows the ring.
    static void set(Engine& e, Button* b);
    static void hideRing(Engine& e);

    // Moves the focus and shows the ring. With no current focus, or while the ring is hidden,
    // the first move lands on `start` when it is a candidate (the screen's main button), else
    // on the first candidate. Next and Previous go round the reading order; the arrows go to
    // the nearest candidate that way (within a wide cone) and stay put when there is none.
    // Returns the focus.
    static Button* move(Engine& e, Move m, Button* start = nullptr);

    // A key went down on b: b shows its pressed look until release() or cancel().
    static void hold(Engine& e, Button* b);
    static Button* held(Engine& e);
    // The key came up: the held button clicks if it can still take a press. Returns whether
    // it clicked.
    static bool release(Engine& e);
    static void cancel(Engine& e);
};

}  // namespace eng
