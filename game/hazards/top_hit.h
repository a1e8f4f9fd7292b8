#pragma once
// The landing test of boxes and concrete blocks: the first contact point lies strictly above
// the object's top, taking the object as one world unit tall at scale 1, centred on its
// position.
#include "engine/core/contact.h"
#include "engine/core/transform.h"

namespace game::hazards {

inline bool isTopHit(const eng::Contact& c, const eng::Transform& t) {
    if (c.points.empty()) return false;
    return c.points[0].y > t.position().y + t.lossyScale().y / 2;
}

}  // namespace game::hazards
