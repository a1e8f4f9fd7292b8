#pragma once
// A tractor that waits until the hero comes near, then drives a fixed distance to the right
// with turning wheels, puffing smoke from two exhausts as it goes, and stands still for good.
#include <cstdint>

#include "engine/core/behaviour.h"
#include "engine/core/load_context.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"

namespace eng {
class Animator;
}

namespace game {

class Tractor : public eng::Behaviour {
public:
    static void describe(eng::TypeBuilder<Tractor>& t);

    // ---- authored ----
    eng::Ref<eng::SceneObject> Wheel1, Wheel2;
    float Speed = 2;
    int32_t WheelSpeed = 40;
    int32_t Distance = 10;
    eng::TemplateRef Smoke1 = nullptr, Smoke2 = nullptr;
    eng::Ref<eng::SceneObject> SmokePoint1, SmokePoint2;
    float SmokeTimeRange1 = 1.5f;
    float SmokeTimeRange2 = 1;

    void onFirstFrame() override;  // starts the start routine
    virtual eng::Routine Move();

    // The hero is nearer than this (or level with the tractor, or past it): drive.
    static constexpr float kStartDistance = 12;
    static constexpr float kCheckPeriod = 0.35f;

    // ---- read by tests ----
    bool findPlayer() const { return FindPlayer; }

private:
    eng::Routine Start();
    void exhaust(double& nextTime, float range, eng::TemplateRef puff,
                 const eng::Ref<eng::SceneObject>& point);

    eng::Ref<eng::SceneObject> _Player;
    bool FindPlayer = false;
    double SmokeTime1 = 0, SmokeTime2 = 0;
    eng::Animator* animator = nullptr;
};

}  // namespace game
