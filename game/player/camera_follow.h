#pragma once
// The game camera: once a run has started it follows the hero along x almost rigidly, keeps
// one of two heights chosen by the hero's height, and eases its view size.
#include "engine/core/behaviour.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"

namespace eng {
class Camera;
}

namespace game {

class CameraFollow : public eng::Behaviour {
public:
    static void describe(eng::TypeBuilder<CameraFollow>& t);
    void onFirstFrame() override;  // the creation step
    void onPhysicsTick() override;

    eng::Ref<eng::SceneObject> target;
    float smoothDampTime = 0.2f;
    eng::Vec3 cameraOffset{};
    float smoothYTime = 3;

    float easedHeight() const { return YVelocity; }
    float targetHeight() const { return TargetY; }

private:
    float YVelocity = 0;
    eng::Vec3 _smoothDampVelocity{};
    float Zpos = 0;
    eng::Camera* Cam = nullptr;
    float TargetY = 0;
};

}  // namespace game
