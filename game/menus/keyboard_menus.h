#pragma once
// Keyboard play of the menus. The game scene lists its screens, topmost first, each with
// its main button (what Space or Enter presses) and its back button (what Escape presses).
// The first listed screen that is shown is the one on top. Tab, Shift+Tab and the arrows
// move a visible focus among the buttons that can be pressed; while the focus ring shows,
// Space and Enter press the focused button instead of the main one. A held key shows the
// button's pressed look and the release clicks it, as the pointer would. During a run none
// of this applies: Space, Up and Enter flap the hero, Escape pauses (the store's back key),
// S and T press the run's shield and turbo buttons.
//
// A screen whose panel is on its way out (its animator, or one above it, plays a state whose
// name ends in "Out", or "GoUp") is no longer on top: keys never press a leaving panel. A
// screen that comes up by itself (a prompt, a prize card, the game over) can ignore the keys
// for a moment after it appears, so a key pressed for something else (a flap of the run that
// just ended) neither answers it nor moves its focus. A screen
// whose back button is listed but cannot be pressed now (hidden during a spin, say) keeps
// the back key to itself: it does nothing then.
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"
#include "engine/input/input.h"

namespace eng {
class Button;
class Engine;
}  // namespace eng

namespace game {

class KeyboardMenus : public eng::Behaviour {
public:
    static void describe(eng::TypeBuilder<KeyboardMenus>& t);

    // ---- authored (three lists of the same length; a button may be missing) ----
    std::vector<eng::Ref<eng::SceneObject>> Screens;
    std::vector<eng::Ref<eng::Button>> MainButtons;
    std::vector<eng::Ref<eng::Button>> BackButtons;
    // Seconds after each screen comes on top during which no key acts on it (missing
    // entries: none).
    std::vector<float> GuardSeconds;
    // While this page shows, Left and Right browse it (the store's character strip) and do
    // not move the focus.
    eng::Ref<eng::SceneObject> ArrowPage;
    // The run's power-up buttons, pressed by S and T while a run is flown.
    eng::Ref<eng::Button> ShieldButton;
    eng::Ref<eng::Button> TurboButton;

    void onFrame() override;

    // The back key of this frame, handled once: holds the back button of the screen on top
    // down when it has one that can be pressed (the key's release clicks it). Returns whether a back button took the key; the
    // store's own back key (pause a run, the exit prompt) applies only when none did.
    static bool takeBack(eng::Engine& e);

    // The index of the screen on top, or -1.
    int topScreen() const;
    // The main button of the screen on top when it can be pressed now, else null.
    eng::Button* mainButton();
    // A run is being flown (not paused, not over): the keys belong to the hero.
    static bool flying();

private:
    bool back();
    bool leaving(const eng::SceneObject* screen) const;
    // Space and Enter do nothing on the screen on top yet.
    bool guarded();

    long backFrame_ = -1;
    bool backTaken_ = false;
    eng::Key activator_ = eng::Key::Enter;  // the key holding a button down
    int shownTop_ = -1;                     // the screen on top when last looked at
    double shownSince_ = 0;                 // since when (real seconds)
};

}  // namespace game
