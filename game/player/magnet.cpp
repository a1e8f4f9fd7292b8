#include "game/player/magnet.h"

#include "engine/core/math.h"

namespace game {

void Magnet::describe(eng::TypeBuilder<Magnet>& t) {
    t.field("_Player", &Magnet::_Player);
    t.field("smoothTime", &Magnet::smoothTime);
}
ROOFHOP_COMPONENT(Magnet);

void Magnet::onTriggerEnter(const eng::Contact& c) {
    // Big burgers stay where they hang: only the small ones are pulled.
    if (c.otherTag == "Burgar" && c.otherObject) startRoutine(GoBurgar(c.otherObject));
}

eng::Routine Magnet::GoBurgar(eng::SceneObject* burger) {
    eng::Ref<eng::SceneObject> b(burger);
    while (b) {
        // Per frame, not scaled by time: with a smoothTime of 1 the burger lands at once.
        const float t = eng::clamp01(smoothTime);
        if (_Player) {
            const eng::Vec3 hero = _Player->transform().position();
            const eng::Vec3 p = b->transform().position();
            b->transform().setPosition(
                {p.x + (hero.x - p.x) * t, p.y + (hero.y - p.y) * t, hero.z});
        }
        co_await eng::NextFrame();
    }
}

}  // namespace game
