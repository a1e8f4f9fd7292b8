#include "game/world/cloud_move.h"

#include "engine/core/engine.h"

namespace game {

void CloudMove::describe(eng::TypeBuilder<CloudMove>& t) {
    t.field("Speed", &CloudMove::Speed);
    t.field("MinX", &CloudMove::MinX);
}
ROOFHOP_COMPONENT(CloudMove);

void CloudMove::onFrame() {
    // The object's own x axis in the world, as a unit direction: the drift distance is in
    // world units whatever the object's scale.
    eng::Vec3 dir = transform().worldMatrix().applyDir({1, 0, 0});
    const float len = dir.length();
    dir = len > 0 ? dir * (1 / len) : eng::Vec3{1, 0, 0};
    transform().setPosition(transform().position() + dir * (Speed * engine().deltaTime()));
    if (transform().position().x < MinX) engine().destroy(object());
}

}  // namespace game
