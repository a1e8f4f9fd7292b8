/*
 * Hides or shows a background house by changing its sprite's alpha, and leaves a house that is on
 * screen as it is.
 */
#include "game/world/back_home.h"

#include "engine/core/scene_object.h"
#include "game/core/game_manager.h"

namespace game {

void BackHome::describe(eng::TypeBuilder<BackHome>& t) {
    t.op("SetNight", &BackHome::SetNight);
    t.op("SetDay", &BackHome::SetDay);
}
ROOFHOP_COMPONENT(BackHome);

void BackHome::onFirstFrame() {
    S = object()->get<eng::SpriteRenderer>();
    // S must be set first: setAlpha does nothing while it is null.
    if (GameManager::Night) SetNight();
}

void BackHome::setAlpha(float a) {
    if (!S || S->isVisibleOnScreen()) return;  // never pop a house that is in view
    eng::Color c = S->color();
    c.a = a;
    S->setColor(c);
}

void BackHome::SetNight() {
    setAlpha(0);
}
void BackHome::SetDay() {
    setAlpha(0.9f);
}

}  // namespace game
