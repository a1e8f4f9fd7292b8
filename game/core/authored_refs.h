#pragma once
// Helpers for authored references, which a scene may leave empty (or whose object may be
// gone): the action is skipped then, never a crash.
#include "engine/core/scene_object.h"

namespace game {

// Shows or hides the referenced object, if there is one.
inline void setActive(const eng::Ref<eng::SceneObject>& o, bool on) {
    if (o) o->setActive(on);
}

}  // namespace game
