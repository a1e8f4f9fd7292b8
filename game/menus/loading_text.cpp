/*
 * Cycles a label through five texts with zero to four dots, starting one second after the first
 * frame; the index wraps from 4 back to 0.
 */
#include "game/menus/loading_text.h"

#include "engine/core/scene_object.h"
#include "engine/ui/text.h"

namespace game {

void LoadingText::describe(eng::TypeBuilder<LoadingText>& t) {
    t.op("ShowText", &LoadingText::ShowText);
}
ROOFHOP_COMPONENT(LoadingText);

void LoadingText::onFirstFrame() {
    invokeRepeating("ShowText", 1.0f, 0.1f);
    texts = {"LOADING", "LOADING.", "LOADING..", "LOADING...", "LOADING...."};
    T = object()->get<eng::Text>();
}

void LoadingText::ShowText() {
    if (T) T->setText(texts[TNumber]);
    TNumber = TNumber + 1 == 5 ? 0 : TNumber + 1;
}

}  // namespace game
