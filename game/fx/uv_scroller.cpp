#include "game/fx/uv_scroller.h"

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/render/assets.h"
#include "engine/render/sprite_renderer.h"
#include "game/fx/reduced_flashing.h"

namespace game {

void UVScroller_xy::describe(eng::TypeBuilder<UVScroller_xy>& t) {
    t.field("scrollSpeed", &UVScroller_xy::scrollSpeed);
}
ROOFHOP_COMPONENT(UVScroller_xy);

void UVScroller_Random::describe(eng::TypeBuilder<UVScroller_Random>& t) {
    t.field("scrollSpeed", &UVScroller_Random::scrollSpeed);
}
ROOFHOP_COMPONENT(UVScroller_Random);

// The engine's materials are shared by name; a scrolled surface names a material of its own
// in the content so that it scrolls independently of other objects.
eng::Material* scrolledMaterial(eng::Behaviour& b) {
    auto* r = b.object()->get<eng::SpriteRenderer>();
    return r ? r->material() : nullptr;
}

void UVScroller_xy::onFrame() {
    eng::Material* m = scrolledMaterial(*this);
    if (!m) return;
    const float t = float(engine().time());
    m->offset = {t * scrollSpeed.x * 0.5f, t * scrollSpeed.y};
}

void UVScroller_Random::onFrame() {
    eng::Material* m = scrolledMaterial(*this);
    if (!m) return;
    eng::Random& r = engine().random();
    const float rx = r.rangeFloat(-scrollSpeed.x, scrollSpeed.x);
    const float ry = r.rangeFloat(-scrollSpeed.y, scrollSpeed.y);
    // With reduced flashing the surface holds still: a full-screen layer jumping every
    // frame is a flicker. The draws are still taken so the world's random numbers, and so
    // the run, stay the same either way.
    if (ReducedFlashing::on()) return;
    const float t = float(engine().time());
    m->offset = {t * rx * 0.5f, t * ry};
}

}  // namespace game
