/*
 * Answers the hero's landing with a BoxForce message to him, then decides whether the box breaks.
 * The message goes out before the draw, so a box that stays whole still throws him.
 */
#include "game/hazards/box.h"

#include "engine/core/engine.h"
#include "game/core/game_data_manager.h"
#include "game/core/stored_keys.h"
#include "game/hazards/top_hit.h"
#include "game/player/my_player.h"

namespace game {

void Box::describe(eng::TypeBuilder<Box>&) {}
ROOFHOP_COMPONENT(Box);

void Box::onCollisionEnter(const eng::Contact& c) {
    if (c.otherTag != "Player" || MyPlayer::Turbo) return;
    if (!hazards::isTopHit(c, transform())) return;
    if (c.otherObject) c.otherObject->send("BoxForce");
    const int draw = engine().random().rangeInt(0, 2);
    // The draw is 0 or 1. With 0, a box of scale 0.4 smashes, while one of exactly 0.5 stays.
    if (draw != 0 || transform().localScale().x >= kSmallScale) return;
    if (eng::SceneObject* fx = engine().findByTag("FxManager"))
        fx->send("Box", transform().position());
    // A smashed box uses the fence's sound.
    if (eng::SceneObject* audio = engine().findByName("AudioManager")) audio->send("Fance");
    addToStored(keys::kBoxBreak, 1);
    engine().destroy(object());
}

}  // namespace game
