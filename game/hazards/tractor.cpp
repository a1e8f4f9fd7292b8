/*
 * Runs a tractor in two routines. Start polls the hero's distance and, once he is near, starts
 * Move and ends at its next check. Move drives frame by frame to a fixed x, turning the wheels and
 * letting each exhaust puff on its own timer, then goes idle.
 */
#include "game/hazards/tractor.h"

#include "engine/anim/animator.h"
#include "engine/core/engine.h"
#include "game/hazards/hazard_links.h"

namespace game {

void Tractor::describe(eng::TypeBuilder<Tractor>& t) {
    t.field("Wheel1", &Tractor::Wheel1);
    t.field("Wheel2", &Tractor::Wheel2);
    t.field("Speed", &Tractor::Speed);
    t.field("WheelSpeed", &Tractor::WheelSpeed);
    t.field("Distance", &Tractor::Distance);
    t.field("Smoke1", &Tractor::Smoke1);
    t.field("Smoke2", &Tractor::Smoke2);
    t.field("SmokePoint1", &Tractor::SmokePoint1);
    t.field("SmokePoint2", &Tractor::SmokePoint2);
    t.field("SmokeTimeRange1", &Tractor::SmokeTimeRange1);
    t.field("SmokeTimeRange2", &Tractor::SmokeTimeRange2);
    t.op("Move", &Tractor::Move);
}
ROOFHOP_COMPONENT(Tractor);

void Tractor::onFirstFrame() {
    startRoutine(Start());
}

// Checks every 0.35 s (not every frame) whether the hero has come near.
eng::Routine Tractor::Start() {
    _Player.reset(engine().findByTag("Player"));
    animator = object()->get<eng::Animator>();
    SmokeTime1 = engine().time() + SmokeTimeRange1;
    SmokeTime2 = engine().time() + SmokeTimeRange2;
    for (;;) {
        if (FindPlayer) co_return;
        eng::SceneObject* hero = _Player.get();
        // The difference is signed: a tractor at x = 30 starts for a hero at 19 (11 < 12) and also
        // for one at 40 (-10).
        if (hero && transform().position().x - hero->transform().position().x < kStartDistance) {
            FindPlayer = true;
            startRoutine(Move());
        }
        co_await eng::Wait(kCheckPeriod);
    }
}

void Tractor::exhaust(double& nextTime, float range, eng::TemplateRef puff,
                      const eng::Ref<eng::SceneObject>& point) {
    // The timers are set in Start, so after a longer wait both exhausts puff on the first driving
    // frame.
    if (engine().time() <= nextTime) return;
    // With range 1.5 the next puff is due 1.5 to 2 s later. The timer moves on even if the
    // template or the point is missing.
    nextTime = engine().time() + range + engine().random().rangeFloat(0, 0.5f);
    if (puff && point) engine().instantiate(puff, point->transform().position());
}

eng::Routine Tractor::Move() {
    // The goal lies on world x while the steps follow the tractor's own x axis, so that axis must
    // point towards world +x for the drive to end.
    const float target = transform().position().x + float(Distance);
    if (animator) animator->play("Move");
    while (transform().position().x < target) {
        const float dt = engine().deltaTime();
        transform().setPosition(transform().position() +
                                hazards::ownAxisX(transform()) * (Speed * dt));
        if (Wheel1) {
            const eng::Vec3 e = Wheel1->transform().localEuler();
            Wheel1->transform().setLocalEuler({e.x, e.y, e.z + float(WheelSpeed) * dt});
        }
        if (Wheel2) {
            const eng::Vec3 e = Wheel2->transform().localEuler();
            // The second wheel turns one and a half times as fast as the first.
            Wheel2->transform().setLocalEuler({e.x, e.y, e.z + float(WheelSpeed) * 1.5f * dt});
        }
        exhaust(SmokeTime1, SmokeTimeRange1, Smoke1, SmokePoint1);
        exhaust(SmokeTime2, SmokeTimeRange2, Smoke2, SmokePoint2);
        co_await eng::NextFrame();
    }
    if (animator) animator->play("Idle");
}

}  // namespace game
