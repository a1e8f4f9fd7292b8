#pragma once
// A button: a press that goes down on it and is released on it is a click, which sends the
// bound operation to the target object (authored in the scene) and calls onClick. Presses go
// to the topmost interactable live button under the point only: canvases by sort order,
// then later in draw order. A button that is not interactable is drawn dimmed and takes no
// press, so the press falls through to what lies below.
//
// While held, the button is drawn 4 canvas units lower and its child named "Shadow" keeps
// its bottom edge, so the chunky shadow looks shorter.
#include <functional>
#include <optional>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/type_registry.h"
#include "engine/ui/ui_rect.h"

namespace eng {

class UIRect;

class Button : public TickingComponent {
public:
    static constexpr float kPressDepth = 4;  // canvas units

    static void describe(TypeBuilder<Button>& b);

    bool interactable() const { return interactable_; }
    void setInteractable(bool on);
    // Held down by a press that started on it.
    bool pressed() const { return pressed_; }
    int clicks() const { return clicks_; }

    SceneObject* target() const { return target_.get(); }
    void setTarget(SceneObject* o) { target_.reset(o); }
    const std::string& operation() const { return operation_; }
    void setOperation(std::string op) { operation_ = std::move(op); }
    const std::optional<int>& argument() const { return argument_; }
    void setArgument(std::optional<int> a) { argument_ = a; }

    // Called on every click, after the bound operation.
    std::function<void()> onClick;

    // Clicks the button as a completed press would.
    void click();

    // Whether the canvas point lies on the button's rectangle (as drawn, without the press
    // offset).
    bool hit(Vec2 canvasPoint) const;
    // The button's layout frame (its own rectangle, or its parent's when it has none) in
    // canvas coordinates, as drawn without the press offset.
    UiFrame frame() const;

    // The button that would take a press at the canvas point now, or null.
    static Button* at(Engine& e, Vec2 canvasPoint);
    // Shows the held look without a pointer (a key held on the button); the key's release
    // clicks through click().
    void setHeld(bool held) { pressed_ = held && interactable_; }

    void tick(float dt) override;
    void onLive() override;
    void onUnlive() override;
    void onRemoved() override;
    ~Button() override;

    // Routes this frame's presses of the engine's input to its buttons; runs once a frame
    // (the first button tick of the frame does it).
    static void routePresses(Engine& e);

private:
    Ref<SceneObject> target_;
    std::string operation_;
    std::optional<int> argument_;
    bool interactable_ = true;
    bool pressed_ = false;
    int clicks_ = 0;
    Engine* registeredIn_ = nullptr;
};

}  // namespace eng
