/*
 * Moves the camera on the physics tick toward a goal built from the hero's x, an eased height and
 * the depth stored on the first frame. Until the run is enabled and a target is set, a tick
 * changes nothing.
 */
#include "game/player/camera_follow.h"

#include <algorithm>
#include <limits>

#include "engine/core/engine.h"
#include "engine/render/camera.h"
#include "game/core/game_manager.h"

namespace game {

void CameraFollow::describe(eng::TypeBuilder<CameraFollow>& t) {
    t.field("target", &CameraFollow::target);
    t.field("smoothDampTime", &CameraFollow::smoothDampTime);
    t.field("cameraOffset", &CameraFollow::cameraOffset);
    t.field("smoothYTime", &CameraFollow::smoothYTime);
}
ROOFHOP_COMPONENT(CameraFollow);

void CameraFollow::onFirstFrame() {
    Zpos = transform().position().z;
    Cam = object()->get<eng::Camera>();
}

void CameraFollow::onPhysicsTick() {
    if (!GameManager::Enable || !target) return;
    const float s = engine().clock().fixedDeltaTime();
    const eng::Vec3 tp = target->transform().position();
    // YVelocity holds a height, not a speed. A hero at y 1 still selects -0.8. Once he is above 1,
    // a 0.02 s tick with smoothYTime 3 closes 6% of the gap, from -0.8 to -0.752.
    TargetY = tp.y > 1 ? 0.0f : -0.8f;
    YVelocity = YVelocity + (TargetY - YVelocity) * std::min(1.0f, std::max(0.0f, s * smoothYTime));
    const eng::Vec3 goal{tp.x - cameraOffset.x, YVelocity - cameraOffset.y, Zpos - cameraOffset.z};
    const eng::Vec3 next =
        eng::dampedFollow(transform().position(), goal, _smoothDampVelocity, smoothDampTime * s,
                          std::numeric_limits<float>::infinity(), s);
    transform().setPosition(next);
    if (Cam) {
        const float size = Cam->orthographicSize();
        if (size != 4.8f) Cam->setOrthographicSize(size + (4.7f - size) * std::min(1.0f, 2 * s));
    }
}

}  // namespace game
