/*
 * Keeps a list of live cameras per engine and picks the one to draw with. Cameras enter the list
 * in onLive() and leave it in onUnlive(), and main() scans it for the lowest object id, so the
 * order of joining does not matter.
 */
#include "engine/render/camera.h"

#include <algorithm>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"

namespace eng {
namespace {

// The live cameras of one engine. Scenes hold one or two, so a scan is cheaper than a lookup.
struct LiveCameras {
    std::vector<Camera*> list;
};

}  // namespace

ROOFHOP_COMPONENT(Camera);

void Camera::describe(TypeBuilder<Camera>& b) {
    b.field("orthographicSize", &Camera::orthographicSize_);
    b.field("background", &Camera::background_);
}

Camera::Camera() = default;

Camera::~Camera() {
    onUnlive();
}

void Camera::onLive() {
    listedIn_ = &engine();
    listedIn_->part<LiveCameras>().list.push_back(this);
}

void Camera::onUnlive() {
    // The destructor calls this again after an ordinary unlive; the null makes that second call do
    // nothing.
    if (!listedIn_) return;
    auto& list = listedIn_->part<LiveCameras>().list;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    listedIn_ = nullptr;
}

Rect2 Camera::view() const {
    const Vec3 p = object() ? transform().position() : Vec3{};
    // With the default half-height 5, hw is 10 * 16/9 / 2, about 8.89.
    const float hw = viewWidth() / 2, hh = orthographicSize_;
    return {p.x - hw, p.y - hh, p.x + hw, p.y + hh};
}

Camera* Camera::main(Engine& engine) {
    Camera* best = nullptr;
    for (Camera* c : engine.part<LiveCameras>().list)
        if (!best || c->object()->id() < best->object()->id()) best = c;
    return best;
}

}  // namespace eng
