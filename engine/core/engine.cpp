#include "engine/core/engine.h"

#include <algorithm>
#include <utility>

#include "engine/core/content.h"
#include "engine/core/type_registry.h"

namespace eng {

namespace {
// Slack for comparing due times, so that rounding in summed frame times does not push a wait or a
// delayed call into the next frame.
constexpr double kTimeEpsilon = 1e-5;
// Null while no engine exists. Each engine remembers the one it replaced in previous_, and its
// destructor puts that one back.
Engine* gCurrent = nullptr;
}  // namespace

Engine* Engine::current() { return gCurrent; }
Engine* Engine::makeCurrent(Engine* engine) { return std::exchange(gCurrent, engine); }

void Engine::becomeCurrent() {
    previous_ = gCurrent;
    gCurrent = this;
}

void Engine::removeEverything() {
    if (gCurrent == this) gCurrent = previous_;
    // Remove everything in an orderly way so components can release engine resources.
    for (auto& o : objects_)
        if (o && !o->parent() && !o->dead_) removeNow(o.get());
    routines_.clear();
    invokes_.clear();
    for (auto& o : objects_) o->indexed_ = false;
    objects_.clear();
    byName_.clear();
    byTag_.clear();
}

// ---- objects ------------------------------------------------------------------------------

void Engine::indexAdd(Index& index, const std::string& key, SceneObject* o) {
    std::vector<SceneObject*>& list = index[key];
    // Creation order: a new object goes last; a renamed one goes where its slot says.
    auto at = std::upper_bound(list.begin(), list.end(), o,
                               [](const SceneObject* a, const SceneObject* b) {
                                   return a->slot_ < b->slot_;
                               });
    list.insert(at, o);
}

void Engine::indexDropDead(Index& index, const std::vector<SceneObject*>& dead,
                           std::string SceneObject::*key) {
    auto isDead = [](const SceneObject* o) { return o->dead_; };
    for (SceneObject* o : dead) o->indexed_ = false;
    if (dead.size() * 8 > index.size()) {
        // Many gone at once (a scene unloads): one pass over every list.
        for (auto it = index.begin(); it != index.end();) {
            std::erase_if(it->second, isDead);
            it = it->second.empty() ? index.erase(it) : std::next(it);
        }
        return;
    }
    for (SceneObject* o : dead) {
        auto it = index.find(o->*key);
        if (it == index.end()) continue;
        std::erase_if(it->second, isDead);
        if (it->second.empty()) index.erase(it);
    }
}

void Engine::indexRemove(Index& index, const std::string& key, SceneObject* o) {
    auto it = index.find(key);
    if (it == index.end()) return;
    std::erase(it->second, o);
    if (it->second.empty()) index.erase(it);
}

SceneObject* Engine::indexFirst(const Index& index, std::string_view key) {
    auto it = index.find(key);
    if (it == index.end()) return nullptr;
    for (SceneObject* o : it->second)
        if (!o->dead_ && o->hierActive_ && o->built_) return o;
    return nullptr;
}

void Engine::objectRenamed(SceneObject* o, const std::string& oldName) {
    indexRemove(byName_, oldName, o);
    indexAdd(byName_, o->name_, o);
}

void Engine::objectRetagged(SceneObject* o, const std::string& oldTag) {
    indexRemove(byTag_, oldTag, o);
    indexAdd(byTag_, o->tag_, o);
}

void Engine::registerObject(std::unique_ptr<SceneObject> o) {
    o->slot_ = objects_.size();
    indexAdd(byName_, o->name_, o.get());
    indexAdd(byTag_, o->tag_, o.get());
    o->indexed_ = true;
    objects_.push_back(std::move(o));
    ++liveObjects_;
    peakObjects_ = std::max(peakObjects_, liveObjects_);
}

// Completes a tree whose parent links are already in place: marks it built, works out activity,
// runs onCreated() throughout, and only then lets the root refresh liveness.
void Engine::finishCreation(SceneObject* root) {
    std::vector<SceneObject*> tree;
    std::vector<SceneObject*> stack{root};
    while (!stack.empty()) {
        SceneObject* o = stack.back();
        stack.pop_back();
        tree.push_back(o);
        // Children are pushed in reverse so they pop in their own order: for children A and B, B
        // is pushed first and A is visited first, with its whole subtree, before B.
        for (auto it = o->children_.rbegin(); it != o->children_.rend(); ++it) stack.push_back(*it);
    }
    for (SceneObject* o : tree) {
        o->built_ = true;
        // Reads the parent's result, so parents must come before children in the list, which the
        // walk above guarantees.
        o->hierActive_ = o->active_ && (!o->parent_ || o->parent_->hierActive_);
    }
    for (SceneObject* o : tree)
        for (size_t i = 0; i < o->components_.size(); ++i) {
            // Indexed, with the size read again each time, because onCreated() may add components.
            // The created_ flag keeps any component from being notified twice.
            Component* c = o->components_[i].get();
            if (c->created_) continue;
            c->created_ = true;
            c->onCreated();
        }
    root->refreshLive();
}

SceneObject* Engine::create(std::string name, SceneObject* parent) {
    auto owned = std::make_unique<SceneObject>(*this, std::move(name));
    SceneObject* o = owned.get();
    registerObject(std::move(owned));
    // The parent is linked before finishCreation(), which needs it to work out whether the new
    // object is active in the hierarchy.
    if (parent) {
        o->parent_ = parent;
        parent->children_.push_back(o);
    }
    finishCreation(o);
    return o;
}

SceneObject* Engine::instantiate(TemplateRef t, Vec3 position, SceneObject* parent) {
    if (!t) return nullptr;
    return content_->instantiate(*t, position, parent);
}

SceneObject* Engine::instantiate(std::string_view name, Vec3 position, SceneObject* parent) {
    // An unknown name gives a null template, and so a null result instead of an error.
    return instantiate(content_->findTemplate(name), position, parent);
}

void Engine::destroy(SceneObject* o) {
    if (!o || o->removePending_ || o->dead_) return;
    std::vector<SceneObject*> stack{o};
    while (!stack.empty()) {
        SceneObject* c = stack.back();
        stack.pop_back();
        // The whole subtree is marked but only its top is queued, since removeNow() descends by
        // itself. A later destroy() on a marked child returns early.
        c->removePending_ = true;
        for (auto* k : c->children_) stack.push_back(k);
    }
    removeQueue_.push_back(o);
}

void Engine::keepAcrossLoads(SceneObject* o) {
    if (!o) return;
    // unloadScene() checks persistent_ on roots only, so a kept object must be detached or it
    // would be removed together with its parent.
    if (o->parent()) o->setParent(nullptr, true);
    o->persistent_ = true;
}

SceneObject* Engine::findByName(std::string_view name) const {
    return indexFirst(byName_, name);
}

SceneObject* Engine::findByTag(std::string_view tag) const { return indexFirst(byTag_, tag); }

std::vector<SceneObject*> Engine::findAllByTag(std::string_view tag) const {
    std::vector<SceneObject*> out;
    auto it = byTag_.find(tag);
    if (it == byTag_.end()) return out;
    for (SceneObject* o : it->second)
        if (!o->dead_ && o->hierActive_ && o->built_) out.push_back(o);
    return out;
}

SceneObject* Engine::newestRootNamed(std::string_view name) const {
    auto it = byName_.find(name);
    if (it == byName_.end()) return nullptr;
    for (auto o = it->second.rbegin(); o != it->second.rend(); ++o)
        if (!(*o)->parent_ && !(*o)->dead_ && !(*o)->removePending_) return *o;
    return nullptr;
}

// Unlike the finders above, this also returns inactive roots and ones not yet built.
std::vector<SceneObject*> Engine::roots() const {
    std::vector<SceneObject*> out;
    for (auto& o : objects_)
        if (o && !o->dead_ && !o->parent_) out.push_back(o.get());
    return out;
}

// ---- liveness -----------------------------------------------------------------------------

void Engine::componentBecameLive(Component* c) {
    if (Behaviour* b = c->asBehaviour_) {
        c->liveSlot_ = behaviours_.size();
        behaviours_.push_back(b);
        if (!b->started_) pendingStart_.push_back(b);
    }
    if (TickingComponent* t = c->asTicking_) {
        c->liveSlot_ = ticking_.size();
        ticking_.push_back(t);
    }
}

void Engine::objectLayerChanged(SceneObject* o) {
    if (hooks_.layerChanged) hooks_.layerChanged(o);
}

void Engine::componentBecameUnlive(Component* c) {
    // The slot says where it is; the hole is closed at the end of the frame.
    if (Behaviour* b = c->asBehaviour_) {
        if (c->liveSlot_ < behaviours_.size() && behaviours_[c->liveSlot_] == b)
            behaviours_[c->liveSlot_] = nullptr;
        std::replace(pendingStart_.begin(), pendingStart_.end(), b,
                     static_cast<Behaviour*>(nullptr));
    }
    if (TickingComponent* t = c->asTicking_)
        if (c->liveSlot_ < ticking_.size() && ticking_[c->liveSlot_] == t)
            ticking_[c->liveSlot_] = nullptr;
}

void Engine::closeLiveHoles() {
    std::erase(behaviours_, nullptr);
    std::erase(ticking_, nullptr);
    for (size_t i = 0; i < behaviours_.size(); ++i) behaviours_[i]->liveSlot_ = i;
    for (size_t i = 0; i < ticking_.size(); ++i) ticking_[i]->liveSlot_ = i;
}

// ---- routines and delayed calls -----------------------------------------------------------

void Engine::prepareResume(RoutineEntry& e) {
    auto& p = e.routine.handle().promise();
    p.suspendFrame = clock_.frame();
    // The deadline is fixed once per wait; a repeated call must not push it back.
    if (p.kind == WaitKind::Seconds && !p.resumeAtSet) {
        p.resumeAt = clock_.time() + p.seconds;
        p.resumeAtSet = true;
    }
}

bool Engine::routineReady(const RoutineEntry& e) const {
    const auto& p = e.routine.handle().promise();
    // A routine never resumes in the frame it was suspended in. One started in frame 10 can run
    // again in frame 11 at the earliest, even if its wait is zero seconds.
    if (clock_.frame() <= p.suspendFrame) return false;
    switch (p.kind) {
        case WaitKind::Frame:
            return true;
        case WaitKind::Seconds:
            return clock_.time() >= p.resumeAt - kTimeEpsilon;
        case WaitKind::Until:
            return !p.until || p.until();
        case WaitKind::None:
            return true;
    }
    return true;
}

void Engine::startRoutine(Behaviour* host, Routine r) {
    r.rethrowIfFailed();  // it threw before its first wait: the starter sees the exception
    if (!r.valid() || r.done()) return;
    if (!host || !host->isLive()) return;  // an inactive host cannot run routines
    routines_.push_back(RoutineEntry{host, std::move(r), ++routineSeq_});
    // Done after the push because the routine has already run to its first wait, and that wait is
    // timed from now.
    prepareResume(routines_.back());
}

void Engine::stopRoutines(Behaviour* host) {
    // Marked now, destroyed at a safe point: the routine may be the one running.
    for (auto& e : routines_)
        if (e.host == host) e.cancelled = true;
}

void Engine::runRoutines() {
    inRoutines_ = true;
    std::exception_ptr failure;  // the first routine that threw stops this step
    for (size_t i = 0; i < routines_.size() && !failure; ++i) {
        if (routines_[i].cancelled || routines_[i].routine.done()) continue;
        if (!routineReady(routines_[i])) continue;
        Routine::Handle h = routines_[i].routine.handle();
        h.resume();
        // The resumed routine may start others, and the push can reallocate the vector, so the
        // reference is taken only after resume().
        RoutineEntry& e = routines_[i];  // the list may have grown meanwhile
        if (h.promise().error) failure = std::exchange(h.promise().error, nullptr);
        // A routine may have been stopped while it ran; it then stays cancelled and is not
        // prepared for another wait.
        if (h.done())
            e.cancelled = true;
        else if (!e.cancelled)
            prepareResume(e);
    }
    inRoutines_ = false;
    std::erase_if(routines_, [](const RoutineEntry& e) { return e.cancelled || e.routine.done(); });
    // Rethrown only after the finished entries are erased, so the list is consistent when the
    // caller sees the exception. Routines after the failed one wait for the next frame.
    if (failure) std::rethrow_exception(failure);
}

void Engine::addInvoke(Behaviour* host, std::string_view op, float delay, float period,
                       bool repeat) {
    invokes_.push_back(InvokeEntry{host, std::string(op), clock_.time() + delay, period, repeat,
                                   clock_.frame()});
}

void Engine::cancelInvoke(Behaviour* host, std::string_view op, bool all) {
    for (auto& e : invokes_)
        if (e.host == host && (all || e.op == op)) e.cancelled = true;
}

bool Engine::isInvoking(const Behaviour* host, std::string_view op) const {
    // A one-shot call is flagged cancelled before it runs, so it no longer counts from inside its
    // own callback. An empty op matches any call of the host.
    for (auto& e : invokes_)
        if (!e.cancelled && e.host == host && (op.empty() || e.op == op)) return true;
    return false;
}

void Engine::runInvokes() {
    for (size_t i = 0; i < invokes_.size(); ++i) {
        if (invokes_[i].cancelled) continue;
        if (clock_.frame() <= invokes_[i].frameSet) continue;
        if (clock_.time() < invokes_[i].at - kTimeEpsilon) continue;
        Behaviour* host = invokes_[i].host;
        // Host and op are copied out because the call below may add invokes and reallocate the
        // list.
        const std::string op = invokes_[i].op;
        if (invokes_[i].repeat) {
            const float period = invokes_[i].period;
            // Advances from the due time, not from now, so lateness does not build up: a call due
            // at 2.0 with period 0.5 that runs at 2.01 is next due at 2.5. A period of zero or
            // less leaves the due time alone and fires once a frame.
            invokes_[i].at += period > 0 ? period : 0;
            if (period <= 0) invokes_[i].frameSet = clock_.frame();
        } else {
            invokes_[i].cancelled = true;
        }
        if (host->object() && !host->object()->dead_) host->call(op);
    }
    std::erase_if(invokes_, [](const InvokeEntry& e) { return e.cancelled; });
}

// ---- the frame ----------------------------------------------------------------------------

void Engine::runPendingStarts() {
    // Each round takes the current list, and behaviours made by onFirstFrame() land in a fresh one
    // for the next round. The limit of 64 stops endless chains; what remains waits for the next
    // call.
    for (int guard = 0; guard < 64 && !pendingStart_.empty(); ++guard) {
        auto list = std::move(pendingStart_);
        pendingStart_.clear();
        for (Behaviour* b : list) {
            // A behaviour that is not live is dropped here and queued again by
            // componentBecameLive().
            if (!b || b->started_ || !b->isLive()) continue;
            b->started_ = true;
            b->onFirstFrame();
        }
    }
}

void Engine::frame(float realDt) {
    clock_.nextFrame();
    runPendingStarts();
    const int steps = clock_.advance(realDt);
    clockTime_ = clock_.time();
    for (int s = 0; s < steps; ++s) {
        runPendingStarts();
        for (size_t i = 0; i < behaviours_.size(); ++i) {
            Behaviour* b = behaviours_[i];
            if (b && b->started_) b->onPhysicsTick();
        }
        if (hooks_.fixedStep) hooks_.fixedStep(clock_.fixedDeltaTime());
    }
    runPendingStarts();
    for (size_t i = 0; i < behaviours_.size(); ++i) {
        Behaviour* b = behaviours_[i];
        if (b && b->started_) b->onFrame();
    }
    const float dt = clock_.deltaTime();
    for (size_t i = 0; i < ticking_.size(); ++i)
        if (TickingComponent* t = ticking_[i]) t->tick(dt);
    if (hooks_.afterTicks) hooks_.afterTicks(clock_.unscaledDeltaTime());
    runRoutines();
    runInvokes();
    processRemovals();
    if (requestedScene_ >= 0) {
        const int idx = requestedScene_;
        requestedScene_ = -1;
        loadSceneNow(idx);
    }
    // Drop the holes left by objects and behaviours that went away.
    closeLiveHoles();
    if (hooks_.frameDone) hooks_.frameDone();
}

void Engine::removeNow(SceneObject* o) {
    if (o->dead_) return;
    // Children first, so a parent outlives what hangs on it.
    auto kids = o->children_;
    for (auto* k : kids) removeNow(k);
    o->removePending_ = true;
    for (auto& c : o->components_) {
        if (c->live_) {
            c->live_ = false;
            c->onUnlive();
            componentBecameUnlive(c.get());
        }
    }
    for (auto& c : o->components_) {
        c->onRemoved();
        if (Behaviour* b = c->asBehaviour_) {
            stopRoutines(b);
            cancelInvoke(b, {}, true);
        }
    }
    if (o->parent_) {
        auto& sib = o->parent_->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), o), sib.end());
        o->parent_ = nullptr;
    }
    o->dead_ = true;
    *o->alive_ = false;
    --liveObjects_;
}

void Engine::processRemovals() {
    if (removeQueue_.empty()) return;
    // onRemoved() may destroy further objects, which form the next round, up to 16. Memory is
    // freed only after the rounds, so queued pointers stay valid between them.
    for (int guard = 0; guard < 16 && !removeQueue_.empty(); ++guard) {
        auto queue = std::move(removeQueue_);
        removeQueue_.clear();
        for (SceneObject* o : queue) removeNow(o);
    }
    sweepDead();
}

void Engine::sweepDead() {
    // Routine frames may refer to their hosts: destroy them before the objects.
    std::erase_if(routines_, [](const RoutineEntry& e) { return e.cancelled; });
    std::erase_if(invokes_, [](const InvokeEntry& e) { return e.cancelled; });
    std::vector<SceneObject*> dead;
    for (auto& o : objects_)
        if (o && o->dead_) dead.push_back(o.get());
    if (dead.empty()) return;
    indexDropDead(byName_, dead, &SceneObject::name_);
    indexDropDead(byTag_, dead, &SceneObject::tag_);
    for (auto& o : objects_)
        if (o && o->dead_) o.reset();
    std::erase(objects_, nullptr);
    for (size_t i = 0; i < objects_.size(); ++i) objects_[i]->slot_ = i;
}

// Only records the request: the last one in a frame wins, and a negative index means none.
void Engine::loadScene(int index) { requestedScene_ = index; }

void Engine::unloadScene() {
    for (auto& o : objects_) {
        if (!o || o->dead_ || o->parent_ || o->persistent_) continue;
        removeNow(o.get());
    }
    removeQueue_.clear();
    sweepDead();
    closeLiveHoles();
    std::erase(pendingStart_, nullptr);
}

void Engine::loadSceneNow(int index) {
    unloadScene();
    // Index and load count are updated before the hooks, so both hooks and the loading content see
    // the new scene's values.
    sceneIndex_ = index;
    ++sceneLoads_;
    if (beforeSceneLoad) beforeSceneLoad(index);
    content_->loadScene(index);
    if (onSceneLoaded) onSceneLoaded();
}

void Engine::countMessage(const std::string& receiver, std::string_view message) {
    ++messageCounts_[receiver][std::string(message)];
}

}  // namespace eng
