#include "game/menus/keyboard_menus.h"

#include "engine/anim/animator.h"
#include "engine/core/engine.h"
#include "engine/ui/button.h"
#include "engine/ui/focus.h"
#include "game/core/game_manager.h"

namespace game {

void KeyboardMenus::describe(eng::TypeBuilder<KeyboardMenus>& t) {
    t.field("Screens", &KeyboardMenus::Screens)
        .field("MainButtons", &KeyboardMenus::MainButtons)
        .field("BackButtons", &KeyboardMenus::BackButtons)
        .field("GuardSeconds", &KeyboardMenus::GuardSeconds)
        .field("ArrowPage", &KeyboardMenus::ArrowPage)
        .field("ShieldButton", &KeyboardMenus::ShieldButton)
        .field("TurboButton", &KeyboardMenus::TurboButton);
}
ROOFHOP_COMPONENT(KeyboardMenus);

namespace {

template <class T>
T* at(const std::vector<eng::Ref<T>>& list, int i) {
    // An index of -1 from topScreen, a list that is too short and an empty entry all end as null.
    return i >= 0 && i < int(list.size()) ? list[size_t(i)].get() : nullptr;
}

}  // namespace

bool KeyboardMenus::flying() {
    return GameManager::Enable && !GameManager::InMenu && !GameManager::InGameOver;
}

bool KeyboardMenus::leaving(const eng::SceneObject* screen) const {
    for (const eng::SceneObject* o = screen; o; o = o->parent()) {
        const eng::Animator* a = o->get<eng::Animator>();
        if (!a) continue;
        const std::string& state = a->currentState();
        const bool out = state.size() >= 3 && state.compare(state.size() - 3, 3, "Out") == 0;
        if (out || state == "GoUp") return true;
    }
    return false;
}

int KeyboardMenus::topScreen() const {
    for (int i = 0; i < int(Screens.size()); ++i)
        if (const eng::SceneObject* s = Screens[size_t(i)].get();
            s && s->activeInHierarchy() && !leaving(s))
            return i;
    return -1;
}

bool KeyboardMenus::guarded() {
    const int top = topScreen();
    const double now = engine().clock().realTime();
    if (top != shownTop_) {
        shownTop_ = top;
        shownSince_ = now;
    }
    const float guard = top >= 0 && top < int(GuardSeconds.size()) ? GuardSeconds[size_t(top)] : 0;
    return now - shownSince_ < double(guard);
}

eng::Button* KeyboardMenus::mainButton() {
    eng::Button* b = at(MainButtons, topScreen());
    return eng::Focus::canTake(engine(), b) ? b : nullptr;
}

bool KeyboardMenus::takeBack(eng::Engine& e) {
    eng::SceneObject* o = e.findByName("KeyboardMenus");
    KeyboardMenus* k = o ? o->get<KeyboardMenus>() : nullptr;
    return k && k->isLive() && k->back();
}

bool KeyboardMenus::back() {
    eng::Engine& e = engine();
    if (!e.input().escapePressed()) return false;
    if (backFrame_ == e.frameCount()) return backTaken_;
    backFrame_ = e.frameCount();
    backTaken_ = false;
    if (flying()) return false;
    eng::Button* b = at(BackButtons, topScreen());
    // A back button that cannot be pressed now still keeps the key from the screens below.
    if (!eng::Focus::canTake(e, b)) {
        backTaken_ = b != nullptr;
        return backTaken_;
    }
    // Held like any key on a button: the release clicks it, as a pointer's would.
    backTaken_ = true;
    eng::Focus::hold(e, b);
    activator_ = eng::Key::Escape;
    return true;
}

void KeyboardMenus::onFrame() {
    eng::Engine& e = engine();
    const eng::Input& in = e.input();
    if (in.uiPressedThisFrame()) eng::Focus::hideRing(e);  // the pointer is in use again
    const bool keysWait = guarded();  // looked at every frame, so it sees each screen appear
    if (flying()) {
        eng::Focus::hideRing(e);
        eng::Focus::cancel(e);
        // The power-up keys press their buttons as a tap would (the buttons check the stock).
        for (auto [key, button] : {std::pair{eng::Key::S, ShieldButton.get()},
                                   std::pair{eng::Key::T, TurboButton.get()}})
            if (button && in.keyPressedThisFrame(key) && button->isLive() && button->interactable())
                button->click();
        return;
    }
    back();

    // A screen that came up by itself takes no key at first: the flap keys (Space, Up,
    // Enter) pressed for the run that just ended neither move the focus nor press a button.
    if (keysWait) {
        if (eng::Focus::held(e) && !in.keyHeld(activator_)) eng::Focus::release(e);
        return;
    }
    eng::Button* main = mainButton();
    using Move = eng::Focus::Move;
    const bool arrowsBrowse = ArrowPage && ArrowPage->activeInHierarchy();
    if (in.keyPressedThisFrame(eng::Key::Tab))
        eng::Focus::move(e, in.keyHeld(eng::Key::Shift) ? Move::Previous : Move::Next, main);
    if (in.keyPressedThisFrame(eng::Key::Up)) eng::Focus::move(e, Move::Up, main);
    if (in.keyPressedThisFrame(eng::Key::Down)) eng::Focus::move(e, Move::Down, main);
    if (!arrowsBrowse) {
        if (in.keyPressedThisFrame(eng::Key::Left)) eng::Focus::move(e, Move::Left, main);
        if (in.keyPressedThisFrame(eng::Key::Right)) eng::Focus::move(e, Move::Right, main);
    }

    for (eng::Key k : {eng::Key::Enter, eng::Key::Space}) {
        if (!in.keyPressedThisFrame(k) || eng::Focus::held(e)) continue;
        eng::Button* target = eng::Focus::ringShown(e) ? eng::Focus::current(e) : main;
        if (!target) continue;
        eng::Focus::hold(e, target);
        activator_ = k;
    }
    if (eng::Focus::held(e) && !in.keyHeld(activator_)) eng::Focus::release(e);
}

}  // namespace game
