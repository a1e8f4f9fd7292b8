/*
 * Sets the colours of the button's face, caption and icon and toggles its mark, skipping whichever
 * is absent. Both states are written in full, so repeated calls in either order are fine.
 */
#include "game/menus/chosen_look.h"

#include "engine/core/scene_object.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace game {

void showChosen(eng::SceneObject* button, bool chosen) {
    if (!button) return;
    // White replaces the current colour, so a part tinted otherwise loses that tint when chosen.
    constexpr eng::Color kAsAuthored{1, 1, 1, 1};
    if (eng::Image* face = button->get<eng::Image>())
        face->setColor(chosen ? kAsAuthored : eng::Color{0.5f, 0.47f, 0.56f, 1});
    if (eng::SceneObject* c = button->child("Caption"))
        if (eng::Text* t = c->get<eng::Text>())
            t->setColor(chosen ? kAsAuthored : eng::Color{0.78f, 0.75f, 0.84f, 1});
    if (eng::SceneObject* i = button->child("Icon"))
        if (eng::Image* icon = i->get<eng::Image>())
            icon->setColor(chosen ? kAsAuthored : eng::Color{1, 1, 1, 0.4f});
    if (eng::SceneObject* mark = button->child("Mark")) mark->setActive(chosen);
}

}  // namespace game
