#include "game/backup/menu_moments.h"

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "game/menus/keyboard_menus.h"

namespace game::backup {

namespace {

// The name of the screen on top by the keyboard's list of screens (topmost first).
const std::string* topScreen(eng::Engine& engine) {
    eng::SceneObject* o = engine.findByName("KeyboardMenus");
    const KeyboardMenus* keys = o ? o->get<KeyboardMenus>() : nullptr;
    const int top = keys ? keys->topScreen() : -1;
    if (top < 0 || !keys->Screens[size_t(top)]) return nullptr;
    return &keys->Screens[size_t(top)]->name();
}

}  // namespace

bool mainMenuAlone(eng::Engine& engine) {
    const std::string* top = topScreen(engine);
    return top && *top == "MainMenu" && !KeyboardMenus::flying();
}

bool runJustEnded(eng::Engine& engine) {
    const std::string* top = topScreen(engine);
    return top && *top == "FinalGroup";
}

}  // namespace game::backup
