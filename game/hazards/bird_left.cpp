#include "game/hazards/bird_left.h"

#include "engine/core/engine.h"
#include "game/hazards/hazard_links.h"

namespace game {

void BirdLeft::describe(eng::TypeBuilder<BirdLeft>& t) {
    t.field("Speed", &BirdLeft::Speed);
    t.op("Check", &BirdLeft::Check);
}
ROOFHOP_COMPONENT(BirdLeft);

void BirdLeft::onFirstFrame() {
    invokeRepeating("Check", 2, 2);
    _Player.reset(engine().findByTag("Player"));
    FxManager_ = hazards::findFx(engine());
}

void BirdLeft::onFrame() {
    // Along the bird's own negative x axis, so a turned bird flies the other way.
    const eng::Vec3 back = hazards::ownAxisX(transform()) * -1.0f;
    transform().setPosition(transform().position() + back * (Speed * engine().deltaTime()));
}

// Removes the bird once it is more than 30 units ahead of the hero.
void BirdLeft::Check() {
    eng::SceneObject* hero = _Player.get();
    if (!hero) return;
    if (transform().position().x - hero->transform().position().x > kFarLimit)
        engine().destroy(object());
}

void BirdLeft::onTriggerEnter(const eng::Contact& c) {
    if (c.otherTag != "KillTrigger") return;
    hazards::switchOffCollider(object());
    if (FxManager_) FxManager_->BirdDieFx(transform().position());
    engine().destroy(object());
}

}  // namespace game
