/*
 * Answers a component's questions through its owning object, which must be attached before
 * engine() or transform() is used.
 */
#include "engine/core/component.h"

#include "engine/core/scene_object.h"

namespace eng {

Engine& Component::engine() const { return object_->engine(); }
Transform& Component::transform() const { return object_->transform(); }

void Component::setEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    // Before the object is built, only the flag changes.
    if (object_ && object_->built()) object_->refreshComponent(this);
}

bool Component::isLive() const {
    return enabled_ && object_ && object_->built() && !object_->isDead() &&
           object_->activeInHierarchy();
}

}  // namespace eng
