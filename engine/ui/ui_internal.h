#pragma once
// Bookkeeping shared by the user-interface parts: the live canvases and buttons of an
// engine (kept with the engine, see engine_parts.h), and the walk over the trees in draw
// order.
#include <vector>

#include "engine/core/scene_object.h"
#include "engine/ui/ui_rect.h"

namespace eng {

class Button;
class Image;

namespace ui_detail {

struct Registry {
    std::vector<Canvas*> canvases;
    std::vector<Button*> buttons;
    long routedFrame = -1;
    // Keyboard focus (see focus.h).
    Ref<Button> focused;
    Ref<Button> held;
    bool ringShown = false;
};

Registry& registry(const Engine& e);

// Live canvases by sort order, then creation.
std::vector<Canvas*> orderedCanvases(const Engine& e);

// Children in draw order: those named "Shadow" first (they sit behind their parent's own
// graphics), the others after the parent, in child order. Inactive children are left out,
// and so are canvases inside a tree: each canvas is drawn in its own turn.
inline bool isShadow(const SceneObject& o) {
    return o.name() == "Shadow";
}
inline bool drawnHere(const SceneObject& c) {
    return c.activeSelf() && !c.removed() && !c.get<Canvas>();
}
template <class F>
void forEachShadowChild(const SceneObject& o, F&& f) {
    for (SceneObject* c : o.children())
        if (isShadow(*c) && drawnHere(*c)) f(*c);
}
template <class F>
void forEachOtherChild(const SceneObject& o, F&& f) {
    for (SceneObject* c : o.children())
        if (!isShadow(*c) && drawnHere(*c)) f(*c);
}

template <class T>
void eraseOne(std::vector<T*>& v, T* p) {
    for (size_t i = 0; i < v.size(); ++i)
        if (v[i] == p) {
            v.erase(v.begin() + long(i));
            return;
        }
}

}  // namespace ui_detail
}  // namespace eng
