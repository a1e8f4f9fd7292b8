#pragma once
// Base of everything attached to a scene object: renderers, colliders, bodies, animation
// players, sound sources, user-interface parts and behaviours.
#include <cstddef>
#include <string>

namespace eng {

class SceneObject;
class Engine;
struct TypeInfo;
class Transform;
class Behaviour;
class TickingComponent;

class Component {
public:
    virtual ~Component() = default;
    SceneObject* object() const { return object_; }
    Engine& engine() const;
    Transform& transform() const;
    const TypeInfo* type() const { return type_; }

    bool enabled() const { return enabled_; }
    void setEnabled(bool on);
    // Enabled and on an object that is active in its hierarchy.
    bool isLive() const;

    // Called once after the object and its whole tree are built and references resolved.
    virtual void onCreated() {}
    // Called when the component becomes live (enabled on an active object) or stops being.
    virtual void onLive() {}
    virtual void onUnlive() {}
    // Called just before the component's object is removed.
    virtual void onRemoved() {}

private:
    friend class SceneObject;
    friend class Engine;
    friend class Content;
    friend struct TypeInfo;
    SceneObject* object_ = nullptr;
    const TypeInfo* type_ = nullptr;
    // What the engine schedules this as, found once when it is attached.
    Behaviour* asBehaviour_ = nullptr;
    TickingComponent* asTicking_ = nullptr;
    size_t liveSlot_ = 0;  // its place in the engine's list of live behaviours or tickers
    bool enabled_ = true;
    bool live_ = false;
    bool created_ = false;
};

}  // namespace eng
