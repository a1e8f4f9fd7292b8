#pragma once
// The orthographic camera: it looks down -z at the x/y plane from its object's position and
// sees a landscape 16:9 rectangle whose half-height is orthographicSize.
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/type_registry.h"

namespace eng {

// A world-space rectangle (x to the right, y up).
struct Rect2 {
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
    float width() const { return maxX - minX; }
    float height() const { return maxY - minY; }
    // True when the two share an area; touching edges do not count.
    bool overlaps(const Rect2& o) const {
        return minX < o.maxX && o.minX < maxX && minY < o.maxY && o.minY < maxY;
    }
    bool contains(const Rect2& o) const {
        return minX <= o.minX && minY <= o.minY && maxX >= o.maxX && maxY >= o.maxY;
    }
};

class Camera : public Component {
public:
    static constexpr float kAspect = 16.0f / 9.0f;

    Camera();
    ~Camera() override;

    float orthographicSize() const { return orthographicSize_; }
    void setOrthographicSize(float s) { orthographicSize_ = s; }
    Color background() const { return background_; }
    void setBackground(Color c) { background_ = c; }

    float viewHeight() const { return 2 * orthographicSize_; }
    float viewWidth() const { return viewHeight() * kAspect; }
    // What this camera sees, in world units.
    Rect2 view() const;

    // The first live camera (lowest object id) of that engine, or null.
    static Camera* main(Engine& engine);

    static void describe(TypeBuilder<Camera>& b);

    // Listed with the engine's live cameras while live.
    void onLive() override;
    void onUnlive() override;

private:
    const Engine* listedIn_ = nullptr;
    float orthographicSize_ = 5;
    Color background_{0, 0, 0, 1};
};

}  // namespace eng
