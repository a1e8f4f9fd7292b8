/*
 * The bird's idling is a chain of routines: StateManager draws one, that routine plays its
 * animation, waits, then calls StateManager again for the next. Setting Falling ends the chain at
 * its next link. A kill-zone contact removes the bird at once, whichever routine is waiting.
 */
#include "game/hazards/bird1.h"

#include "engine/anim/animator.h"
#include "engine/core/engine.h"
#include "game/hazards/hazard_links.h"

namespace game {

void Bird1::describe(eng::TypeBuilder<Bird1>& t) {
    t.op("StateManager", &Bird1::StateManager);
    t.op("Pelk", &Bird1::Pelk);
    t.op("Ghar", &Bird1::Ghar);
    t.op("Turn", &Bird1::Turn);
    t.op("Fall", &Bird1::Fall);
}
ROOFHOP_COMPONENT(Bird1);

void Bird1::play(const char* state) {
    if (animator) animator->play(state);
}

void Bird1::onFirstFrame() {
    FxManager_ = hazards::findFx(engine());
    AudioManager_ = hazards::findAudio(engine());
    animator = object()->get<eng::Animator>();
    StateManager();
}

void Bird1::StateManager() {
    if (Falling) return;
    // The upper bound is exclusive, so the draw is 0, 1 or 2 and the default case means 2.
    switch (engine().random().rangeInt(0, 3)) {
        case 0:
            startRoutine(Pelk());
            break;
        case 1:
            startRoutine(Ghar());
            break;
        default:
            startRoutine(Turn());
            break;
    }
}

eng::Routine Bird1::Pelk() {
    if (Falling) co_return;
    play("Pelk");
    co_await eng::Wait(1.5f);
    StateManager();
}

eng::Routine Bird1::Ghar() {
    if (Falling) co_return;
    play("Ghar");
    if (AudioManager_) AudioManager_->Bird(transform().position().x);
    co_await eng::Wait(2.5f);
    StateManager();
}

eng::Routine Bird1::Turn() {
    if (Falling) co_return;
    play("Turn");
    co_await eng::Wait(2.5f);
    StateManager();
}

eng::Routine Bird1::Fall() {
    // Set before the wait: an idle routine still pending then finds it in StateManager and starts
    // no new animation over the fall.
    Falling = true;
    play("Fall");
    co_await eng::Wait(1.0f);
    engine().destroy(object());
}

void Bird1::onTriggerEnter(const eng::Contact& c) {
    hazards::killedByKillZone(*this, c, FxManager_);
}

}  // namespace game
