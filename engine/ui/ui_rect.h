#pragma once
// The user-interface layout: a canvas of 1280 x 720 reference units that is scaled to the
// letterboxed viewport, and rectangles anchored inside their parent's rectangle.
//
// Canvas coordinates have their origin at the bottom left of the canvas, y up. An element's
// own frame has its origin at its pivot; the anchored position is the object's local
// position (x, y), so animating the transform position moves a panel, animating the scale
// scales it about its pivot and rotation.z turns it.
#include <array>

#include "engine/core/animatable.h"
#include "engine/core/engine.h"
#include "engine/core/math.h"
#include "engine/core/type_registry.h"
#include "engine/render/renderer.h"  // kCanvasWidth, kCanvasHeight

namespace eng {

// An axis-aligned rectangle: x, y of its bottom-left corner, width and height.
struct UiRectF {
    float x = 0, y = 0, w = 0, h = 0;
    float xMax() const { return x + w; }
    float yMax() const { return y + h; }
    Vec2 center() const { return {x + w * 0.5f, y + h * 0.5f}; }
    bool contains(Vec2 p) const { return p.x >= x && p.x <= x + w && p.y >= y && p.y <= y + h; }
    bool operator==(const UiRectF&) const = default;
};

// A 2D affine map: p' = (a x + c y + tx, b x + d y + ty).
struct Affine2D {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    Vec2 apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    Affine2D operator*(const Affine2D& o) const {
        return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
                b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }
    float determinant() const { return a * d - b * c; }
    // Identity when the map is degenerate (a zero scale).
    bool invert(Affine2D& out) const;
    static Affine2D translate(float x, float y) { return {1, 0, 0, 1, x, y}; }
    static Affine2D trs(Vec2 t, float degrees, Vec2 s);
};

// The root of a user-interface tree. Every element is a descendant object of a canvas; the
// canvas object's own transform is not used.
class Canvas : public Component {
public:
    int sortOrder = 0;  // canvases with a higher order are drawn later (on top)

    static void describe(TypeBuilder<Canvas>& b);
    void onLive() override;
    void onUnlive() override;
    void onRemoved() override;
    ~Canvas() override;

private:
    Engine* registeredIn_ = nullptr;
};

class UIRect : public Component, public GroupAlphaTarget {
public:
    Vec2 anchorMin{0.5f, 0.5f};  // 0..1 of the parent rectangle
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};  // 0..1 of this rectangle
    Vec2 size{100, 100};     // added to the anchor box, canvas units
    float alpha = 1;         // multiplies the alpha of this element and its descendants
    bool clip = false;       // descendants show only inside this element's rectangle

    static void describe(TypeBuilder<UIRect>& b);

    Vec2 anchoredPosition() const;
    void setAnchoredPosition(Vec2 p);
    Vec2 sizeDelta() const { return size; }
    void setSizeDelta(Vec2 s) { size = s; }
    float groupAlpha() const override { return alpha; }
    void setGroupAlpha(float a) override { alpha = a; }

    // The element's rectangle in canvas coordinates as laid out, without the scale and
    // rotation of it and its ancestors.
    UiRectF rect() const;
    // The rectangle in the element's own frame (origin at the pivot).
    UiRectF localRect() const;
    // Own frame to canvas coordinates, with every scale and rotation up to the canvas.
    Affine2D canvasMatrix() const;
    // The four corners in canvas coordinates: bottom-left, bottom-right, top-right, top-left.
    std::array<Vec2, 4> canvasCorners() const;
    // Whether a canvas point lies on the element as drawn (scale and rotation honoured).
    bool contains(Vec2 canvasPoint) const;
    // The canvas this element belongs to, or null.
    Canvas* canvas() const;
};

// Layout of one object of a user-interface tree (used by drawing and press routing).
struct UiFrame {
    Affine2D toCanvas;  // own frame -> canvas coordinates
    UiRectF local;      // rectangle in the own frame
};
// The frame of a child object inside its parent's frame. Objects without a UIRect fill
// their parent's rectangle and are placed by their transform like any element.
UiFrame childFrame(const UiFrame& parent, const SceneObject& child);
// The frame of a canvas root: the full 1280 x 720 canvas.
UiFrame canvasFrame();

}  // namespace eng
