#pragma once
// Texture scrolling on the object's renderer: steady (UVScroller_xy) or a per-frame random
// jitter within a range that widens with the clock (UVScroller_Random).
#include "engine/core/behaviour.h"
#include "engine/core/type_registry.h"

namespace eng {
struct Material;
}

namespace game {

class UVScroller_xy : public eng::Behaviour {
public:
    static void describe(eng::TypeBuilder<UVScroller_xy>& t);
    eng::Vec2 scrollSpeed{};
    void onFrame() override;
};

class UVScroller_Random : public eng::Behaviour {
public:
    static void describe(eng::TypeBuilder<UVScroller_Random>& t);
    eng::Vec2 scrollSpeed{};
    void onFrame() override;
};

// The material whose texture offset a scroller on this object moves (null without one).
eng::Material* scrolledMaterial(eng::Behaviour& b);

}  // namespace game
