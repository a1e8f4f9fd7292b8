#pragma once
// Base of everything attached to a scene object: renderers, colliders, bodies, animation
// players, sound sources, user-interface parts and behaviours.
#include <string>

namespace eng {

class SceneObject;
class Engine;
struct TypeInfo;
class Transform;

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
    bool enabled_ = true;
    bool live_ = false;
    bool created_ = false;
};

}  // namespace eng
