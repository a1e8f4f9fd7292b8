// The menus' part of the runner's report: what a player sees of the interface when the run
// ends, so end-to-end tests can check the words and buttons on screen.
//
//   ui {top:     path of the screen on top (the keyboard's screen list), "" for none,
//       texts:   {path: {text, x, y}} of every label drawn, with its centre on the canvas,
//       buttons: {path: interactable} of every button drawn}
//
// Drawn: live, not transparent (its own colour and every group alpha above it), with its
// centre on the 1280 x 720 canvas and inside every clipping element above it (the rows of a
// reel out of its window are not seen). Covered by a panel above still counts as drawn.
#include "engine/core/engine.h"
#include "engine/core/report.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_rect.h"
#include "game/menus/keyboard_menus.h"

namespace game {
namespace {

eng::Vec2 centreOf(const eng::UIRect& r) {
    const auto c = r.canvasCorners();
    return {(c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2};
}

// Whether an element is seen: no group alpha of 0 and no clipping element that leaves its
// centre out, up to the canvas.
bool seen(const eng::SceneObject& o) {
    const eng::UIRect* own = o.get<eng::UIRect>();
    const eng::Vec2 centre = own ? centreOf(*own) : eng::Vec2{};
    if (own && (centre.x < 0 || centre.x > 1280 || centre.y < 0 || centre.y > 720)) return false;
    for (const eng::SceneObject* up = &o; up; up = up->parent()) {
        const eng::UIRect* r = up->get<eng::UIRect>();
        if (!r) continue;
        if (r->alpha <= 0) return false;
        if (up != &o && r->clip && own && !r->contains(centre)) return false;
    }
    return true;
}

nlohmann::json uiSection(eng::Engine& engine) {
    nlohmann::json texts = nlohmann::json::object();
    nlohmann::json buttons = nlohmann::json::object();
    engine.forEachObject([&](const eng::SceneObject& o) {
        if (!o.activeInHierarchy()) return;
        const eng::Text* t = o.get<eng::Text>();
        const eng::Button* b = o.get<eng::Button>();
        const bool label = t && t->isLive() && !t->text().empty() && t->color().a > 0;
        const bool button = b && b->isLive();
        if ((!label && !button) || !seen(o)) return;
        if (label) {
            const eng::UIRect* r = o.get<eng::UIRect>();
            const eng::Vec2 c = r ? centreOf(*r) : eng::Vec2{};
            texts[o.path()] = {{"text", t->text()}, {"x", c.x}, {"y", c.y}};
        }
        if (button) buttons[o.path()] = b->interactable();
    });
    std::string top;
    if (eng::SceneObject* k = engine.findByName("KeyboardMenus"))
        if (const KeyboardMenus* menus = k->get<KeyboardMenus>()) {
            const int i = menus->topScreen();
            if (i >= 0 && menus->Screens[size_t(i)]) top = menus->Screens[size_t(i)]->path();
        }
    return {{"top", top}, {"texts", std::move(texts)}, {"buttons", std::move(buttons)}};
}

const bool registered = eng::ReportSections::add("ui", uiSection);

}  // namespace
}  // namespace game
