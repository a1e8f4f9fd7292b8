/*
 * Works out where interface elements lie: place() turns anchors, pivot and size into a rectangle
 * inside the parent's, and childFrame() adds the transform to give a map from the element's own
 * frame to the canvas. frameOf() repeats that step from just below the canvas down to one object.
 * The UIRect queries go through this chain afresh on each call, so they follow changes at once but
 * cost more in deep trees. Canvases enter the engine's registry when they go live and leave it
 * through onUnlive().
 */
#include "engine/ui/ui_rect.h"

#include <algorithm>
#include <cmath>

#include "engine/core/det_math.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_internal.h"

namespace eng {

// ---- Affine2D ---------------------------------------------------------------------------

bool Affine2D::invert(Affine2D& out) const {
    const float det = determinant();
    // A collapsed element has no inverse, and the division below would blow up.
    if (std::fabs(det) < 1e-12f) {
        out = {};
        return false;
    }
    const float id = 1.0f / det;
    // out must not be this same map, because its fields are written while this one's are still
    // being read.
    out.a = d * id;
    out.b = -b * id;
    out.c = -c * id;
    out.d = a * id;
    // Uses the inverted matrix just computed, so it has to come after it: scale 2 with tx 10
    // inverts to scale 0.5 with tx -5.
    out.tx = -(out.a * tx + out.c * ty);
    out.ty = -(out.b * tx + out.d * ty);
    return true;
}

// Scales first, then rotates, then moves. With 90 degrees and scale (2, 1) the point (1, 0) lands
// at (0, 2) before the move.
Affine2D Affine2D::trs(Vec2 t, float degrees, Vec2 s) {
    // Presses are routed through these frames, so the rotation is the same in every build.
    float sn, cs;
    det::sincos(degrees * kDegToRad, sn, cs);
    return {cs * s.x, sn * s.x, -sn * s.y, cs * s.y, t.x, t.y};
}

// ---- registry ---------------------------------------------------------------------------

namespace ui_detail {

Registry& registry(const Engine& e) {
    return e.part<Registry>();
}

std::vector<Canvas*> orderedCanvases(const Engine& e) {
    // Sorts a copy, so the registry keeps its own order.
    std::vector<Canvas*> list = registry(e).canvases;
    std::stable_sort(list.begin(), list.end(), [](const Canvas* x, const Canvas* y) {
        if (x->sortOrder != y->sortOrder) return x->sortOrder < y->sortOrder;
        return x->object()->id() < y->object()->id();
    });
    return list;
}

}  // namespace ui_detail

// ---- Canvas -----------------------------------------------------------------------------

void Canvas::describe(TypeBuilder<Canvas>& b) {
    b.field("sortOrder", &Canvas::sortOrder);
}

void Canvas::onLive() {
    // Remembered so that onUnlive() takes the canvas out of the same registry it was put in.
    registeredIn_ = &engine();
    ui_detail::registry(*registeredIn_).canvases.push_back(this);
}

void Canvas::onUnlive() {
    // Makes repeated calls harmless: onRemoved() and the destructor come through here too, and
    // only the first call after onLive() erases anything.
    if (!registeredIn_) return;
    ui_detail::eraseOne(ui_detail::registry(*registeredIn_).canvases, this);
    registeredIn_ = nullptr;
}

void Canvas::onRemoved() {
    onUnlive();
}
// Without this the registry could keep a pointer to a destroyed canvas.
Canvas::~Canvas() {
    onUnlive();
}

// ---- layout -----------------------------------------------------------------------------

namespace {

struct Placement {
    Vec2 pivotPoint;  // in the parent's frame
    UiRectF local;
};

Placement place(const UiRectF& parent, const UIRect* r, Vec2 position) {
    // Without a UIRect these defaults fill the parent's rectangle.
    Vec2 aMin{0, 0}, aMax{1, 1}, pivot{0.5f, 0.5f}, delta{0, 0};
    if (r) {
        aMin = r->anchorMin;
        aMax = r->anchorMax;
        pivot = r->pivot;
        delta = r->size;
    }
    const Vec2 boxMin{parent.x + aMin.x * parent.w, parent.y + aMin.y * parent.h};
    const Vec2 boxMax{parent.x + aMax.x * parent.w, parent.y + aMax.y * parent.h};
    // The size is added to the anchor box. Anchors 0 to 1 with size -40 in a 1280 wide parent give
    // 1240; equal anchors give an empty box, so the size stands alone.
    const Vec2 size{boxMax.x - boxMin.x + delta.x, boxMax.y - boxMin.y + delta.y};
    // The reference point sits at the pivot's fraction of the anchor box, and the position is an
    // offset from it.
    const Vec2 ref{boxMin.x + (boxMax.x - boxMin.x) * pivot.x,
                   boxMin.y + (boxMax.y - boxMin.y) * pivot.y};
    Placement p;
    p.pivotPoint = ref + position;
    p.local = {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
    return p;
}

// The objects from just below the canvas (or the root, without a canvas) down to o.
std::vector<const SceneObject*> chainBelowCanvas(const SceneObject* o) {
    std::vector<const SceneObject*> chain;
    for (const SceneObject* p = o; p; p = p->parent()) {
        // Stops at the nearest canvas, whose own transform is therefore left out.
        if (p->get<Canvas>()) break;
        chain.push_back(p);
    }
    std::reverse(chain.begin(), chain.end());
    return chain;
}

}  // namespace

UiFrame canvasFrame() {
    return {Affine2D{}, UiRectF{0, 0, kCanvasWidth, kCanvasHeight}};
}

UiFrame childFrame(const UiFrame& parent, const SceneObject& child) {
    const Transform& t = child.transform();
    const Vec3 pos = t.localPosition();
    const Vec3 scale = t.localScale();
    const Placement p = place(parent.local, child.get<UIRect>(), pos.xy());
    UiFrame f;
    // The parent's map stands on the left, so a point goes through the child's map first. Only the
    // z rotation is used.
    f.toCanvas = parent.toCanvas * Affine2D::trs(p.pivotPoint, t.localEuler().z, scale.xy());
    f.local = p.local;
    return f;
}

Vec2 UIRect::anchoredPosition() const {
    return transform().localPosition().xy();
}

void UIRect::setAnchoredPosition(Vec2 p) {
    // Depth is kept, as only x and y belong to the layout.
    const Vec3 old = transform().localPosition();
    transform().setLocalPosition({p.x, p.y, old.z});
}

UiRectF UIRect::rect() const {
    UiRectF r{0, 0, kCanvasWidth, kCanvasHeight};
    for (const SceneObject* o : chainBelowCanvas(object())) {
        const Placement p = place(r, o->get<UIRect>(), o->transform().localPosition().xy());
        // Shifts the local rectangle by its pivot point, so the next object down is placed
        // directly in canvas coordinates.
        r = {p.pivotPoint.x + p.local.x, p.pivotPoint.y + p.local.y, p.local.w, p.local.h};
    }
    return r;
}

static UiFrame frameOf(const SceneObject* o) {
    UiFrame f = canvasFrame();
    for (const SceneObject* p : chainBelowCanvas(o)) f = childFrame(f, *p);
    return f;
}

UiRectF UIRect::localRect() const {
    return frameOf(object()).local;
}
Affine2D UIRect::canvasMatrix() const {
    return frameOf(object()).toCanvas;
}

std::array<Vec2, 4> UIRect::canvasCorners() const {
    const UiFrame f = frameOf(object());
    const UiRectF& l = f.local;
    return {f.toCanvas.apply({l.x, l.y}), f.toCanvas.apply({l.xMax(), l.y}),
            f.toCanvas.apply({l.xMax(), l.yMax()}), f.toCanvas.apply({l.x, l.yMax()})};
}

bool UIRect::contains(Vec2 canvasPoint) const {
    const UiFrame f = frameOf(object());
    Affine2D inv;
    // An element scaled to nothing contains no point. Otherwise the point is taken into the own
    // frame, where the rectangle is upright and a plain range test is enough.
    if (!f.toCanvas.invert(inv)) return false;
    return f.local.contains(inv.apply(canvasPoint));
}

Canvas* UIRect::canvas() const {
    // The search starts at the element's own object, so a canvas on it is found first.
    for (const SceneObject* p = object(); p; p = p->parent())
        if (auto* c = p->get<Canvas>()) return c;
    return nullptr;
}

void UIRect::describe(TypeBuilder<UIRect>& b) {
    b.field("anchorMin", &UIRect::anchorMin)
        .field("anchorMax", &UIRect::anchorMax)
        .field("pivot", &UIRect::pivot)
        .field("size", &UIRect::size)
        .field("alpha", &UIRect::alpha)
        .field("clip", &UIRect::clip);
}

// All interface types register here: every program that lays out or draws an interface
// links this file, so content can name them.
ROOFHOP_COMPONENT(Canvas);
ROOFHOP_COMPONENT(UIRect);
ROOFHOP_COMPONENT(Image);
ROOFHOP_COMPONENT(Text);
ROOFHOP_COMPONENT(Button);

}  // namespace eng
