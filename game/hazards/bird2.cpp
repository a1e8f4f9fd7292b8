#include "game/hazards/bird2.h"

#include "engine/core/engine.h"
#include "game/hazards/hazard_links.h"

namespace game {

void Bird2::describe(eng::TypeBuilder<Bird2>& t) {
    t.field("Speed", &Bird2::Speed);
    t.op("Check", &Bird2::Check);
}
ROOFHOP_COMPONENT(Bird2);

void Bird2::onFirstFrame() {
    invokeRepeating("Check", 2, 2);
    _Player.reset(engine().findByTag("Player"));
    FxManager_ = hazards::findFx(engine());
}

void Bird2::onFrame() {
    // Along the bird's own negative x axis, so a turned bird flies the other way.
    const eng::Vec3 back = hazards::ownAxisX(transform()) * -1.0f;
    transform().setPosition(transform().position() + back * (Speed * engine().deltaTime()));
}

// Removes the bird once it is more than 30 units behind the hero.
void Bird2::Check() {
    eng::SceneObject* hero = _Player.get();
    if (!hero) return;
    if (hero->transform().position().x - transform().position().x > kFarLimit)
        engine().destroy(object());
}

void Bird2::onTriggerEnter(const eng::Contact& c) {
    if (c.otherTag != "KillTrigger") return;
    hazards::switchOffCollider(object());
    if (FxManager_) FxManager_->BirdDieFx(transform().position());
    engine().destroy(object());
}

}  // namespace game
