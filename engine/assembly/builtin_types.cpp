// The engine's own component types register themselves from static initialisers in their
// source files. Taking the address of each type's describe() here makes the linker keep
// those files (and so their registrations) in every program that makes an Engine: a new
// engine component type belongs on this list.
#include "engine/anim/animator.h"
#include "engine/audio/audio.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "engine/render/particles.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/ui_rect.h"

namespace eng {

// A table with external linkage: the compiler must keep it, and its relocations make the
// linker pull in every file it names.
extern const void* const kBuiltinTypes[];
const void* const kBuiltinTypes[] = {
    reinterpret_cast<const void*>(&Animator::describe),
    reinterpret_cast<const void*>(&AudioSource::describe),
    reinterpret_cast<const void*>(&RigidBody2D::describe),
    reinterpret_cast<const void*>(&Collider2D::describe),
    reinterpret_cast<const void*>(&Camera::describe),
    reinterpret_cast<const void*>(&ParticleEmitter::describe),
    reinterpret_cast<const void*>(&SpriteRenderer::describe),
    reinterpret_cast<const void*>(&Canvas::describe),
};

// The table itself, not one of its entries: an entry is a constant the compiler folds into
// this function, and a table nothing refers to is dropped by a linker that collects unused
// sections (the browser build's does), and the types with it.
const void* const* linkBuiltinTypes() { return kBuiltinTypes; }

}  // namespace eng
