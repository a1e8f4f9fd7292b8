#pragma once
// Small helpers the hazards share: finding the sound controller and the effect spawner by
// their tags, switching an object's collider off, the death of an animal the hero's kill zone
// touches, and the direction of an object's own x axis.
#include <cmath>

#include "engine/core/behaviour.h"
#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/physics/physics.h"
#include "game/audio/audio_manager.h"
#include "game/fx/fx_manager.h"

namespace game::hazards {

// The sound controller's behaviour on the object tagged "Audio", or null.
inline AudioManager* findAudio(eng::Engine& e) {
    eng::SceneObject* o = e.findByTag("Audio");
    return o ? o->get<AudioManager>() : nullptr;
}

// The effect spawner's behaviour on the object tagged "FxManager", or null.
inline FxManager* findFx(eng::Engine& e) {
    eng::SceneObject* o = e.findByTag("FxManager");
    return o ? o->get<FxManager>() : nullptr;
}

// Switches off the collider on the object itself (not those of its children).
inline void switchOffCollider(eng::SceneObject* o) {
    if (!o) return;
    if (auto* c = o->get<eng::Collider2D>()) c->setEnabled(false);
}

// A contact with one of the hero's kill zones kills an animal hazard: its collider goes off,
// the bird-death puff plays where it was and it is removed. False for any other contact.
inline bool killedByKillZone(eng::Behaviour& animal, const eng::Contact& c, FxManager* fx) {
    if (c.otherTag != "KillTrigger") return false;
    switchOffCollider(animal.object());
    if (fx) fx->BirdDieFx(animal.transform().position());
    animal.engine().destroy(animal.object());
    return true;
}

// The unit direction, in world space, of the object's own +x axis (rotation only, no scale).
inline eng::Vec3 ownAxisX(const eng::Transform& t) {
    eng::Vec3 d = t.worldMatrix().applyDir({1, 0, 0});
    const float len = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    if (len > 0) d = {d.x / len, d.y / len, d.z / len};
    return d;
}

}  // namespace game::hazards
