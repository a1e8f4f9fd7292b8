#pragma once
// A scene object: name, tag, physics layer, active flag, parent and children, a transform
// and a list of components.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/message.h"
#include "engine/core/transform.h"

namespace eng {

class Engine;

namespace found_detail {
// One address per component type: the key of a type's entry in an object's lookups.
template <class T>
inline constexpr char key = 0;
}  // namespace found_detail

class SceneObject {
public:
    SceneObject(Engine& engine, std::string name);
    ~SceneObject();
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;

    Engine& engine() const { return *engine_; }
    const std::string& name() const { return name_; }
    void setName(std::string n);
    const std::string& tag() const { return tag_; }
    void setTag(std::string t);
    int layer() const { return layer_; }
    void setLayer(int layer);
    unsigned id() const { return id_; }

    bool activeSelf() const { return active_; }
    bool activeInHierarchy() const;
    void setActive(bool on);

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    SceneObject* parent() const { return parent_; }
    const std::vector<SceneObject*>& children() const { return children_; }
    // Reparents keeping the world position (nullptr = scene root).
    void setParent(SceneObject* p, bool keepWorld = true);
    void detachChildren();
    SceneObject* child(std::string_view name) const;
    // Path of names from the scene root, for messages.
    std::string path() const;

    // The first component that is a T. Each type is looked up once and kept until the
    // object's components change, so asking every frame costs a short scan of pointers.
    template <class T>
    T* get() const {
        const void* key = &found_detail::key<T>;
        for (const Found& f : found_)
            if (f.key == key) return static_cast<T*>(f.component);
        T* t = nullptr;
        for (auto& c : components_)
            if ((t = dynamic_cast<T*>(c.get()))) break;
        found_.push_back(Found{key, const_cast<void*>(static_cast<const void*>(t))});
        return t;
    }
    template <class T>
    std::vector<T*> getAll() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    template <class T>
    T* getInChildren() const {  // self first, then depth-first
        if (auto* t = get<T>()) return t;
        for (auto* c : children_)
            if (auto* t = c->getInChildren<T>()) return t;
        return nullptr;
    }
    template <class T>
    T* add() {
        auto owned = std::make_unique<T>();
        T* raw = owned.get();
        attach(std::move(owned));
        return raw;
    }
    Component* attach(std::unique_ptr<Component> c);
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Named message: calls the operation of that name on every behaviour of this object
    // that has one; others ignore it.
    void send(std::string_view message, MsgArg arg = {});

    bool removed() const { return removePending_ || dead_; }
    bool built() const { return built_; }
    bool isDead() const { return dead_; }
    bool persistent() const { return persistent_; }
    // Lifetime token for weak references.
    const std::shared_ptr<bool>& aliveToken() const { return alive_; }

private:
    friend class Engine;
    friend class Content;
    friend class Component;
    void refreshLive();  // recompute activity and component liveness down the tree
    void refreshComponent(Component* c);

    // A type looked up by get<T>() and what it found (the T* as void*, or null).
    struct Found {
        const void* key;
        void* component;
    };

    Engine* engine_;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    unsigned id_ = 0;
    bool active_ = true;
    bool removePending_ = false;
    bool dead_ = false;
    bool persistent_ = false;
    bool built_ = false;         // the whole tree is made and its references resolved
    bool hierActive_ = true;     // cached: active here and in every ancestor
    size_t slot_ = 0;            // index in the engine's object list
    SceneObject* parent_ = nullptr;
    std::vector<SceneObject*> children_;
    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
    mutable std::vector<Found> found_;  // emptied whenever a component is attached
    bool indexed_ = false;              // in the engine's name and tag index
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// A weak reference to a scene object or one of its components: reads as null once the
// object has been removed.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(T* p) { reset(p); }  // NOLINT: implicit on purpose
    void reset(T* p) {
        ptr_ = p;
        alive_ = p ? token(p) : nullptr;
    }
    T* get() const { return (ptr_ && alive_ && *alive_) ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }

private:
    static std::shared_ptr<bool> token(SceneObject* o) { return o->aliveToken(); }
    static std::shared_ptr<bool> token(Component* c) { return c->object()->aliveToken(); }
    T* ptr_ = nullptr;
    std::shared_ptr<bool> alive_;
};

}  // namespace eng
