#include "engine/ui/button.h"

#include <algorithm>
#include <cstdint>
#include <vector>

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

// Where an object of the interface stands in draw order, and whether a press at a point
// reaches it. Drawing walks each live canvas (by sort order) depth first: an object, then
// its children named "Shadow", then the others, in child order; an inactive or removed
// object hides its subtree, and an object with a canvas of its own is drawn in that
// canvas's turn. So the place of an object is its canvas's rank and, level by level below
// the canvas, (shadow first, child index): later places are drawn later, on top.
struct Placed {
    int canvasRank = -1;  // -1: not drawn at all
    std::vector<uint32_t> steps;
    UiFrame frame;
    float alpha = 1;
    bool operator<(const Placed& o) const {
        if (canvasRank != o.canvasRank) return canvasRank < o.canvasRank;
        return std::lexicographical_compare(steps.begin(), steps.end(), o.steps.begin(),
                                            o.steps.end());
    }
};

bool place(const SceneObject& o, const std::vector<Canvas*>& canvases, Placed& out) {
    // The chain from the object up to (not including) the canvas root it is drawn under.
    std::vector<const SceneObject*> chain;
    const SceneObject* root = &o;
    for (; root && !root->get<Canvas>(); root = root->parent()) {
        if (!root->activeSelf() || root->removed()) return false;
        chain.push_back(root);
    }
    if (!root || chain.empty()) return false;  // no canvas, or the canvas root itself
    const Canvas* canvas = root->get<Canvas>();
    const auto rank = std::find(canvases.begin(), canvases.end(), canvas);
    if (rank == canvases.end()) return false;  // a canvas that is not drawn
    out.canvasRank = int(rank - canvases.begin());
    out.alpha = 1;
    if (auto* r = root->get<UIRect>()) out.alpha = r->alpha;
    out.frame = canvasFrame();
    out.steps.clear();
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        const SceneObject& c = **it;
        out.frame = childFrame(out.frame, c);
        if (auto* r = c.get<UIRect>()) out.alpha *= r->alpha;
        const auto& sib = c.parent()->children();
        const auto index = uint32_t(std::find(sib.begin(), sib.end(), &c) - sib.begin());
        out.steps.push_back((ui_detail::isShadow(c) ? 0u : 1u << 31) | index);
    }
    return true;
}

bool inside(const UiFrame& f, Vec2 p) {
    Affine2D inv;
    return f.toCanvas.invert(inv) && f.local.contains(inv.apply(p));
}

}  // namespace

// The last object under p in draw order that takes presses decides: its button if that is
// live and interactable, nothing if it is a blocking image that shows (modal panels and
// their dimmed backgrounds). Only the live buttons and the live blocking images are
// visited, not the trees they hang in.
Button* Button::at(Engine& e, Vec2 p) {
    const std::vector<Canvas*> canvases = ui_detail::orderedCanvases(e);
    Placed best, here;
    const SceneObject* winner = nullptr;
    Button* found = nullptr;
    auto consider = [&](const SceneObject& o) {
        if (&o == winner) return;
        // An object counts by its first button and its first image, as drawing sees them.
        Button* b = o.get<Button>();
        const bool pressable = b && b->isLive() && b->interactable();
        const Image* img = o.get<Image>();
        const bool blocks = img && img->blocksPresses() && img->isLive();
        if (!pressable && !blocks) return;
        if (!place(o, canvases, here) || !inside(here.frame, p)) return;
        if (!pressable && here.alpha <= 0) return;  // a blocker that does not show
        if (winner && !(best < here)) return;
        std::swap(best, here);
        winner = &o;
        found = pressable ? b : nullptr;
    };
    for (Button* b : ui_detail::registry(e).buttons) consider(*b->object());
    for (Image* img : Image::liveBlockers(e)) consider(*img->object());
    return found;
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
