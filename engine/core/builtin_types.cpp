// The engine's own component types register themselves from static initialisers in their
// source files. Taking the address of each type's describe() here makes the linker keep
// those files (and so their registrations) in every program that makes an Engine.
#include "engine/anim/animator.h"
#include "engine/audio/audio.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/ui_rect.h"

namespace eng {

void linkBuiltinTypes() {
    static volatile const void* keep[] = {
        reinterpret_cast<const void*>(&Animator::describe),
        reinterpret_cast<const void*>(&AudioSource::describe),
        reinterpret_cast<const void*>(&RigidBody2D::describe),
        reinterpret_cast<const void*>(&Collider2D::describe),
        reinterpret_cast<const void*>(&Camera::describe),
        reinterpret_cast<const void*>(&SpriteRenderer::describe),
        reinterpret_cast<const void*>(&Canvas::describe),
    };
    (void)keep;
}

}  // namespace eng
