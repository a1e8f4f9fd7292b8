/*
 * Runs the dog as routines that start one another. Start finds the links, fixes the patrol ends
 * and, after a random delay, calls StateManager, which picks a bark or a patrol leg. A leg always
 * ends in a bark, and a bark always returns to StateManager, so a patrolling dog alternates the
 * two while a standing one repeats barks.
 */
#include "game/hazards/dog.h"

#include "engine/anim/animator.h"
#include "engine/core/engine.h"
#include "game/hazards/hazard_links.h"

namespace game {

void Dog::describe(eng::TypeBuilder<Dog>& t) {
    t.field("Run", &Dog::Run);
    t.field("ChangePos", &Dog::ChangePos);
    t.field("speed", &Dog::speed);
    t.field("BarkFx", &Dog::BarkFx);
    t.op("StateManager", &Dog::StateManager);
    t.op("Bark", &Dog::Bark);
    t.op("RunState", &Dog::RunState);
}
ROOFHOP_COMPONENT(Dog);

void Dog::play(const char* state) {
    if (animator) animator->play(state);
}

void Dog::bubble() {
    if (BarkFx) BarkFx->play("Bark");
}

void Dog::sound() {
    if (AudioManager_) AudioManager_->DogBark(transform().position().x);
}

void Dog::onFirstFrame() {
    startRoutine(Start());
}

eng::Routine Dog::Start() {
    AudioManager_ = hazards::findAudio(engine());
    FxManager_ = hazards::findFx(engine());
    animator = object()->get<eng::Animator>();
    play("Idle");
    eng::Vec3 p = transform().position();
    p.z = -0.05f;
    transform().setPosition(p);
    // The ends are measured from where the dog starts: at x = 10 with ChangePos 3 it patrols from
    // 7 to 13. With ChangePos 0 both ends coincide, so it only turns and barks.
    PosA = p.x - ChangePos;
    PosB = p.x + ChangePos;
    // Up to 1.5 s of delay keeps dogs that start on the same frame from barking in step.
    co_await eng::Wait(engine().random().rangeFloat(0, 1.5f));
    StateManager();
}

void Dog::StateManager() {
    if (Run)
        startRoutine(RunState());
    else
        startRoutine(Bark());
}

// Four bark variants; each ends 1.5 s after its last bark and hands back to StateManager.
eng::Routine Dog::Bark() {
    switch (engine().random().rangeInt(0, 4)) {
        case 0:
            play("Bark");
            bubble();
            sound();
            co_await eng::Wait(0.4f);
            bubble();
            sound();
            break;
        case 1:
            play("Bark2");
            bubble();
            sound();
            co_await eng::Wait(0.2f);
            sound();
            break;
        case 2:
            play("Bark3");
            bubble();
            sound();
            break;
        default:
            play("Bark4");
            sound();
            co_await eng::Wait(0.15f);
            bubble();
            break;
    }
    co_await eng::Wait(1.5f);
    StateManager();
}

// One leg of the patrol. The end test comes before each step, so the dog may stop up to one
// frame's step beyond the end of its stretch.
eng::Routine Dog::RunState() {
    play("Run");
    const eng::Vec3 e = transform().localEuler();
    // Direction starts at -1, so the first leg runs left to PosA, with the dog turned half round
    // about y.
    if (Direction == -1) {
        transform().setLocalEuler({e.x, 180, e.z});
        while (transform().position().x > PosA) {
            eng::Vec3 p = transform().position();
            p.x -= speed * engine().deltaTime();
            transform().setPosition(p);
            // Yields once per step; without it the whole leg would be run within a single frame.
            co_await eng::NextFrame();
        }
    } else if (Direction == 1) {
        transform().setLocalEuler({e.x, 0, e.z});
        while (transform().position().x < PosB) {
            eng::Vec3 p = transform().position();
            p.x += speed * engine().deltaTime();
            transform().setPosition(p);
            co_await eng::NextFrame();
        }
    }
    // Flipped before the bark starts, so the leg that StateManager launches afterwards heads for
    // the other end.
    Direction = Direction == -1 ? 1 : -1;
    play("Idle");
    startRoutine(Bark());
}

void Dog::onTriggerEnter(const eng::Contact& c) {
    hazards::killedByKillZone(*this, c, FxManager_);
}

}  // namespace game
