#include "engine/ui/button.h"

#include "engine/input/input.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_internal.h"
#include "engine/ui/ui_rect.h"

namespace eng {

void Button::describe(TypeBuilder<Button>& b) {
    b.field("target", &Button::target_)
        .field("operation", &Button::operation_)
        .field("argument",
               [](Button& self, const Json& j, LoadContext& ctx) {
                   if (j.is_null()) {
                       self.argument_.reset();
                       return;
                   }
                   int v = 0;
                   FieldCodec<int>::read(v, j, ctx);
                   self.argument_ = v;
               })
        .field("interactable", &Button::interactable_);
}

void Button::setInteractable(bool on) {
    interactable_ = on;
    if (!on) pressed_ = false;
}

void Button::click() {
    ++clicks_;
    if (SceneObject* t = target_.get(); t && !operation_.empty())
        t->send(operation_, argument_ ? MsgArg(*argument_) : MsgArg{});
    if (onClick) {
        auto fn = onClick;  // the handler may replace itself
        fn();
    }
}

bool Button::hit(Vec2 p) const {
    if (auto* r = object()->get<UIRect>()) return r->contains(p);
    // Without a rectangle of its own the button covers its parent's rectangle.
    const UiFrame f = frame();
    Affine2D inv;
    return f.toCanvas.invert(inv) && f.local.contains(inv.apply(p));
}

UiFrame Button::frame() const {
    UiFrame f = canvasFrame();
    std::vector<const SceneObject*> chain;
    for (const SceneObject* o = object(); o && !o->get<Canvas>(); o = o->parent())
        chain.insert(chain.begin(), o);
    for (const SceneObject* o : chain) f = childFrame(f, *o);
    return f;
}

void Button::tick(float) {
    routePresses(engine());
}

void Button::onLive() {
    if (registeredIn_) return;
    registeredIn_ = &engine();
    ui_detail::registry(*registeredIn_).buttons.push_back(this);
}

void Button::onUnlive() {
    pressed_ = false;
    if (!registeredIn_) return;
    ui_detail::eraseOne(ui_detail::registry(*registeredIn_).buttons, this);
    registeredIn_ = nullptr;
}

void Button::onRemoved() {
    onUnlive();
}
Button::~Button() {
    onUnlive();
}

namespace {

// The button that takes a press at p, or null: the last interactable live button under p in
// draw order, unless a pressing-blocking image is drawn above it.
struct PressFinder {
    Vec2 p;
    Button* found = nullptr;

    void visit(SceneObject& o, const UiFrame& parent, float alpha) {
        if (!o.activeSelf() || o.removed()) return;
        const UiFrame f = childFrame(parent, o);
        if (auto* r = o.get<UIRect>()) alpha *= r->alpha;
        bool inside = false;
        bool insideKnown = false;
        auto isInside = [&] {
            if (!insideKnown) {
                Affine2D inv;
                inside = f.toCanvas.invert(inv) && f.local.contains(inv.apply(p));
                insideKnown = true;
            }
            return inside;
        };
        Button* b = o.get<Button>();
        if (b && b->isLive() && b->interactable() && isInside()) {
            found = b;
        } else if (auto* img = o.get<Image>();
                   img && img->blocksPresses() && img->isLive() && alpha > 0 && isInside()) {
            found = nullptr;
        }
        ui_detail::forEachShadowChild(o, [&](SceneObject& c) { visit(c, f, alpha); });
        ui_detail::forEachOtherChild(o, [&](SceneObject& c) { visit(c, f, alpha); });
    }
};

}  // namespace

Button* Button::at(Engine& e, Vec2 p) {
    PressFinder finder{p};
    for (Canvas* c : ui_detail::orderedCanvases(e)) {
        float alpha = 1;
        if (auto* r = c->object()->get<UIRect>()) alpha = r->alpha;
        const UiFrame root = canvasFrame();
        auto visit = [&](SceneObject& k) { finder.visit(k, root, alpha); };
        ui_detail::forEachShadowChild(*c->object(), visit);
        ui_detail::forEachOtherChild(*c->object(), visit);
    }
    return finder.found;
}

void Button::routePresses(Engine& e) {
    auto& reg = ui_detail::registry(e);
    if (reg.routedFrame == e.frameCount()) return;
    reg.routedFrame = e.frameCount();
    for (const Input::UiPress& press : e.input().uiPresses()) {
        if (press.down) {
            // A pointer press takes over from a key holding a button down.
            reg.held.reset(nullptr);
            for (Button* b : reg.buttons) b->pressed_ = false;
            if (Button* b = at(e, press.pos)) b->pressed_ = true;
            continue;
        }
        // Release: the held button clicks when the press ends on it.
        std::vector<Ref<Button>> released;
        // A button held by a key is released by that key, not by this release (Space's tap
        // of the flight comes with a release of its own).
        for (Button* b : reg.buttons)
            if (b->pressed_ && b != reg.held.get()) {
                b->pressed_ = false;
                released.emplace_back(b);
            }
        for (auto& ref : released) {
            Button* b = ref.get();
            if (b && b->isLive() && b->interactable() && b->hit(press.pos)) b->click();
        }
    }
}

}  // namespace eng
