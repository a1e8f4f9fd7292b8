/*
 * Keeps a scene object's tree links, its cached activity and the liveness of its components in
 * step. A change of active flag or parent ends in refreshLive, which recomputes the cached flag
 * from the parent's, refreshes the components and then descends to the children. Until built_ is
 * set, activity is cached but no onCreated, onLive or onUnlive runs from here.
 */
#include "engine/core/scene_object.h"

#include <algorithm>
#include <utility>

#include "engine/core/engine.h"
#include "engine/core/type_registry.h"

namespace eng {

SceneObject::SceneObject(Engine& engine, std::string name)
    : engine_(&engine), name_(std::move(name)), id_(engine.nextObjectId()), transform_(this) {}

// Refs and a send in progress share this flag, so they can still read it when the object itself is
// gone.
SceneObject::~SceneObject() { *alive_ = false; }

void SceneObject::setName(std::string n) {
    if (n == name_) return;
    std::string old = std::exchange(name_, std::move(n));
    if (indexed_) engine_->objectRenamed(this, old);
}

void SceneObject::setTag(std::string t) {
    if (t == tag_) return;
    std::string old = std::exchange(tag_, std::move(t));
    if (indexed_) engine_->objectRetagged(this, old);
}

void SceneObject::setLayer(int layer) {
    if (layer == layer_) return;
    layer_ = layer;
    if (built_) engine_->objectLayerChanged(this);
}

bool SceneObject::activeInHierarchy() const { return hierActive_ && !dead_; }

void SceneObject::setActive(bool on) {
    if (active_ == on) return;
    active_ = on;
    refreshLive();
}

void SceneObject::setParent(SceneObject* p, bool keepWorld) {
    if (p == parent_ || p == this) return;
    // Read before the links change, because position() goes through the parent. A child at local x
    // 2 under an unscaled, unrotated parent at 10 is at 12, and gets local 12 when moved to the
    // root. Rotation and scale keep their local values.
    const Vec3 world = transform_.position();
    if (parent_) {
        auto& sib = parent_->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    }
    parent_ = p;
    if (p) p->children_.push_back(this);
    if (keepWorld) transform_.setPosition(world);
    refreshLive();
}

void SceneObject::detachChildren() {
    // A copy, since each setParent erases the child from children_.
    auto kids = children_;
    for (auto* c : kids) c->setParent(nullptr, true);
}

SceneObject* SceneObject::child(std::string_view n) const {
    for (auto* c : children_)
        if (c->name_ == n) return c;
    return nullptr;
}

std::string SceneObject::path() const {
    std::string p = name_;
    for (const SceneObject* o = parent_; o; o = o->parent_) p = o->name_ + "/" + p;
    return p;
}

Component* SceneObject::attach(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    raw->object_ = this;
    if (!raw->type_) raw->type_ = TypeRegistry::instance().find(std::type_index(typeid(*raw)));
    raw->asBehaviour_ = dynamic_cast<Behaviour*>(raw);
    raw->asTicking_ = dynamic_cast<TickingComponent*>(raw);
    components_.push_back(std::move(c));
    // A remembered null may no longer hold now that the list has grown.
    found_.clear();
    if (built_) {
        raw->created_ = true;
        raw->onCreated();
        refreshComponent(raw);
    }
    return raw;
}

void SceneObject::send(std::string_view message, MsgArg arg) {
    engine_->countMessage(name_, message);
    // Copy the list: an operation may add components.
    std::vector<Component*> list;
    list.reserve(components_.size());
    for (auto& c : components_) list.push_back(c.get());
    // Keeps the flag readable if an operation destroys this object, after which the pointers in
    // the list dangle.
    auto token = alive_;
    for (Component* c : list) {
        if (!*token) return;
        if (!c->type_) continue;
        if (const OpInfo* op = c->type_->findOp(message)) op->call(*c, arg);
    }
}

void SceneObject::refreshComponent(Component* c) {
    const bool should = c->isLive();
    if (should == c->live_) return;
    // Set before the callbacks, so a nested refresh sees the new state and returns. The engine
    // hears of a component before its onLive and after its onUnlive.
    c->live_ = should;
    if (should) {
        engine_->componentBecameLive(c);
        c->onLive();
    } else {
        c->onUnlive();
        engine_->componentBecameUnlive(c);
    }
}

void SceneObject::refreshLive() {
    // Reads only the parent's cached flag, so a parent must be refreshed before its children.
    hierActive_ = active_ && (!parent_ || parent_->hierActive_);
    if (built_ && !dead_) {
        // Goes by index and rereads the size, as a callback may attach a component and move the
        // vector's storage.
        for (size_t i = 0; i < components_.size(); ++i) refreshComponent(components_[i].get());
    }
    auto kids = children_;
    for (auto* k : kids) k->refreshLive();
}

}  // namespace eng
