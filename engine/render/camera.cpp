/*
 * Keeps a list of cameras that each one joins on construction and leaves on destruction, from
 * which main() picks the one the renderer draws through and view() gives its world rectangle.
 */
#include "engine/render/camera.h"

#include <algorithm>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"

namespace eng {
namespace {

// Every camera in existence. Scenes hold one or two, so a scan is cheaper than a lookup.
std::vector<Camera*>& allCameras() {
    static std::vector<Camera*> cameras;
    return cameras;
}

}  // namespace

ROOFHOP_COMPONENT(Camera);

void Camera::describe(TypeBuilder<Camera>& b) {
    b.field("orthographicSize", &Camera::orthographicSize_);
    b.field("background", &Camera::background_);
}

Camera::Camera() {
    allCameras().push_back(this);
}

Camera::~Camera() {
    auto& all = allCameras();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

// Rotation, scale and z are ignored. With size 5 at (2, 1), the rectangle runs from about (-6.89,
// -4) to (10.89, 6).
Rect2 Camera::view() const {
    const Vec3 p = object() ? transform().position() : Vec3{};
    const float hw = viewWidth() / 2, hh = orthographicSize_;
    return {p.x - hw, p.y - hh, p.x + hw, p.y + hh};
}

Camera* Camera::main(Engine& engine) {
    Camera* best = nullptr;
    for (Camera* c : allCameras()) {
        // The list spans all engines, so cameras of others are skipped here.
        if (!c->object() || &c->object()->engine() != &engine || !c->isLive()) continue;
        if (!best || c->object()->id() < best->object()->id()) best = c;
    }
    return best;
}

}  // namespace eng
