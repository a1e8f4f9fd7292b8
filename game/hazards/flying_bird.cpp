#include "game/hazards/flying_bird.h"

#include "engine/core/engine.h"
#include "game/hazards/hazard_links.h"

namespace game {

ROOFHOP_COMPONENT(Bird2);
ROOFHOP_COMPONENT(BirdLeft);

void FlyingBird::onFirstFrame() {
    invokeRepeating("Check", 2, 2);
    _Player.reset(engine().findByTag("Player"));
    FxManager_ = hazards::findFx(engine());
}

void FlyingBird::onFrame() {
    // Along the bird's own negative x axis, so a turned bird flies the other way.
    const eng::Vec3 back = hazards::ownAxisX(transform()) * -1.0f;
    transform().setPosition(transform().position() + back * (Speed * engine().deltaTime()));
}

// Removes the bird once it is more than kFarLimit units behind (or ahead of) the hero.
void FlyingBird::Check() {
    eng::SceneObject* hero = _Player.get();
    if (!hero) return;
    const float ahead = transform().position().x - hero->transform().position().x;
    if ((leaves_ == Side::Ahead ? ahead : -ahead) > kFarLimit) engine().destroy(object());
}

void FlyingBird::onTriggerEnter(const eng::Contact& c) {
    hazards::killedByKillZone(*this, c, FxManager_);
}

}  // namespace game
