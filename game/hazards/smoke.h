#pragma once
// One puff of smoke from a chimney or a tractor exhaust: rises, drifts, grows, loses its
// collider above y = 4.8 and is removed above y = 8. The hero's kill zone removes it.
//
// The two rate names are crossed: HorizontalSpeed drives the movement along world y and
// VerticalSpeed the movement along world x.
#include "engine/core/behaviour.h"
#include "engine/core/type_registry.h"

namespace game {

class Smoke : public eng::Behaviour {
public:
    static void describe(eng::TypeBuilder<Smoke>& t);

    // ---- authored ----
    float SmokeFinalSize = 1;
    float AddSize = 0.02f;
    float Speed = 2;
    float HorizontalSpeed = 1;  // rate along world y (upwards when positive)
    float VerticalSpeed = 0;    // rate along world x
    float VerticalSmooth = 0;
    float HRandom = 0;
    float VRandom = 0;
    bool Tractor = false;
    bool FixVertical = false;

    void onFirstFrame() override;
    void onFrame() override;
    void onTriggerEnter(const eng::Contact& c) override;

    static constexpr float kColliderOffHeight = 4.8f;
    static constexpr float kRemoveHeight = 8;

    bool collid() const { return Collid; }

private:
    bool Collid = false;
};

}  // namespace game
