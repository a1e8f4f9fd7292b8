#pragma once
// Where the elements of a real game scene are drawn on the 1280 x 720 canvas, for layout
// tests: objects by path of names, their drawn boxes (rotation and scale included), the box
// of a button with its chunky shadow, and overlaps.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>

#include "engine/core/engine.h"
#include "engine/ui/ui_rect.h"

namespace scene_layout {

using eng::UiRectF;

inline eng::SceneObject* child(eng::SceneObject* o, const std::string& name) {
    for (eng::SceneObject* c : o->children())
        if (c->name() == name) return c;
    return nullptr;
}

// The object at a path of names from a root ("Canvas/PauseMenu/Card"), shown or not.
inline eng::SceneObject* at(eng::Engine& e, const std::string& path) {
    std::stringstream ss(path);
    std::string part;
    std::getline(ss, part, '/');
    eng::SceneObject* o = nullptr;
    for (eng::SceneObject* r : e.roots())
        if (r->name() == part) o = r;
    while (o && std::getline(ss, part, '/')) o = child(o, part);
    return o;
}

// Where an element is drawn: the bounding box of its corners.
inline UiRectF box(const eng::SceneObject* o) {
    const eng::UIRect* r = o ? o->get<eng::UIRect>() : nullptr;
    if (!r) return {};
    const auto c = r->canvasCorners();
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (const eng::Vec2& p : c) {
        x0 = std::min(x0, p.x), y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

inline UiRectF box(eng::Engine& e, const std::string& path) {
    eng::SceneObject* o = at(e, path);
    EXPECT_NE(o, nullptr) << path;
    EXPECT_TRUE(o && o->get<eng::UIRect>()) << path;
    return box(o);
}

inline UiRectF unite(const UiRectF& a, const UiRectF& b) {
    const float x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    return {x0, y0, std::max(a.xMax(), b.xMax()) - x0, std::max(a.yMax(), b.yMax()) - y0};
}

// A button as drawn: its face and its "Shadow" child below it.
inline UiRectF withShadow(const eng::SceneObject* button) {
    UiRectF r = box(button);
    for (const eng::SceneObject* c : button->children())
        if (c->name() == "Shadow") r = unite(r, box(c));
    return r;
}

inline bool overlap(const UiRectF& a, const UiRectF& b) {
    return a.x < b.xMax() && b.x < a.xMax() && a.y < b.yMax() && b.y < a.yMax();
}

inline bool inside(const UiRectF& inner, const UiRectF& outer) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.xMax() <= outer.xMax() &&
           inner.yMax() <= outer.yMax();
}

inline std::string show(const UiRectF& r) {
    return "[" + std::to_string(int(r.x)) + ".." + std::to_string(int(r.xMax())) + " x " +
           std::to_string(int(r.y)) + ".." + std::to_string(int(r.yMax())) + "]";
}

}  // namespace scene_layout
