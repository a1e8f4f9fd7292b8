#pragma once
// The flying birds: each flies at Speed along its own negative x axis (a bird turned about y
// flies the other way), removes itself once it is more than kFarLimit units from the hero on
// the side it leaves him by, and dies when the hero's kill zone touches it.
//   Bird2     flies towards the hero and is left behind him
//   BirdLeft  the faster swallow, turned about y: it overtakes the hero and is gone ahead
#include "engine/core/behaviour.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"

namespace game {

class FxManager;

class FlyingBird : public eng::Behaviour {
public:
    // The side of the hero on which a far bird is removed.
    enum class Side { Behind, Ahead };

    // ---- authored ----
    float Speed;

    void onFirstFrame() override;
    void onFrame() override;
    virtual void Check();
    void onTriggerEnter(const eng::Contact& c) override;

    // How far from the hero the bird may get before Check removes it.
    static constexpr float kFarLimit = 30;

protected:
    FlyingBird(Side leaves, float speed) : Speed(speed), leaves_(leaves) {}
    template <class Bird>
    static void describeBird(eng::TypeBuilder<Bird>& t) {
        t.template field<float>("Speed", &Bird::Speed);
        t.op("Check", &Bird::Check);
    }

private:
    Side leaves_;
    eng::Ref<eng::SceneObject> _Player;
    FxManager* FxManager_ = nullptr;
};

class Bird2 : public FlyingBird {
public:
    Bird2() : FlyingBird(Side::Behind, 2) {}
    static void describe(eng::TypeBuilder<Bird2>& t) { describeBird(t); }
};

class BirdLeft : public FlyingBird {
public:
    BirdLeft() : FlyingBird(Side::Ahead, 5) {}
    static void describe(eng::TypeBuilder<BirdLeft>& t) { describeBird(t); }
};

}  // namespace game
