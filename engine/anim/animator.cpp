/*
 * Plays the keyframe states of a controller on an object and its children. Starting a state,
 * through play or startEntry, goes to begin, which looks up every track's target, stores the pairs
 * as bindings and shows the first frame. Each tick then moves the time in advance, which may hand
 * over to a following state, and apply writes the track values to the targets. The current state
 * and the bindings' tracks are plain pointers into the shared controller, so they are valid only
 * while controller_ holds it.
 */
#include "engine/anim/animator.h"

#include <cmath>

#include "engine/core/animatable.h"
#include "engine/render/assets.h"

namespace eng {

ROOFHOP_COMPONENT(Animator);

namespace {

// Sprite names in sprite tracks must name art in the catalogue.
void checkSprites(const AnimController& c, Assets& assets, LoadContext& ctx) {
    for (auto& [name, state] : c.states) {
        for (size_t i = 0; i < state.tracks.size(); ++i) {
            const AnimTrack& t = state.tracks[i];
            if (t.property != AnimProperty::Sprite) continue;
            for (auto& k : t.keys) {
                if (!assets.hasSprite(k.text)) {
                    ctx.fail(c.file + ": state '" + name + "', track " + std::to_string(i) +
                             ": no sprite named '" + k.text + "'");
                }
            }
        }
    }
}

// apply passes all three vectors although a track alters at most one, so the comparison keeps held
// or untouched values from reaching the setters.
void setIfChanged(Transform& tr, Vec3 pos, Vec3 euler, Vec3 scale) {
    if (!(tr.localPosition() == pos)) tr.setLocalPosition(pos);
    if (!(tr.localEuler() == euler)) tr.setLocalEuler(euler);
    if (!(tr.localScale() == scale)) tr.setLocalScale(scale);
}

}  // namespace

void Animator::describe(TypeBuilder<Animator>& b) {
    b.field("controller", [](Animator& a, const Json& j, LoadContext& ctx) {
        if (j.is_null()) {
            a.controllerName_.clear();
            a.controller_.reset();
            return;
        }
        if (!j.is_string()) ctx.fail("expected an animation controller name");
        std::string name = j.get<std::string>();
        ctx.checkAsset(AssetKind::Animation, name);
        Assets& assets = ctx.engine().assets();
        try {
            a.controller_ =
                AnimController::load(AnimController::pathFor(assets.contentDir(), name));
        } catch (const ContentError& e) {
            ctx.fail(e.what());
        }
        checkSprites(*a.controller_, assets, ctx);
        a.controllerName_ = std::move(name);
        a.state_ = nullptr;
        a.bindings_.clear();
        // An override on an object that already runs.
        if (a.treeBuilt_ && a.isLive()) a.startEntry();
    });
    b.field("unscaledTime", &Animator::unscaledTime_);
}

void Animator::setController(std::string_view name) {
    // Loaded into a local first: if this throws, the old controller, its name and the running
    // state are untouched.
    auto c = AnimController::load(AnimController::pathFor(engine().assets().contentDir(), name));
    controllerName_ = std::string(name);
    controller_ = std::move(c);
    state_ = nullptr;
    bindings_.clear();
    if (isLive()) startEntry();
}

void Animator::setController(std::shared_ptr<const AnimController> controller) {
    // A null controller is accepted: the name becomes empty and startEntry then leaves nothing
    // playing.
    controllerName_ = controller ? controller->file : std::string();
    controller_ = std::move(controller);
    state_ = nullptr;
    bindings_.clear();
    if (isLive()) startEntry();
}

const std::string& Animator::currentState() const {
    // The function returns a reference, so the empty answer needs a string that outlives the call.
    static const std::string none;
    return state_ ? state_->name : none;
}

void Animator::play(std::string_view name) {
    const AnimState* s = controller_ ? controller_->find(name) : nullptr;
    if (!s) {
        ++ignored_;
        return;
    }
    // Cancels a postponed entry state, which would otherwise replace the requested one in
    // onCreated or on the next tick.
    pendingEntry_ = false;
    // Remembered for onLive, which restarts this state instead of the entry state. begin still
    // shows the first frame now, live or not.
    playedWhileUnlive_ = !isLive();
    begin(*s);
}

void Animator::onCreated() {
    treeBuilt_ = true;
    if (pendingEntry_ && isLive()) startEntry();
}

// Coming back to life starts over from the entry state, unless game code asked for a state
// while the object was inactive.
void Animator::onLive() {
    if (playedWhileUnlive_ && state_) {
        playedWhileUnlive_ = false;
        begin(*state_);
        return;
    }
    // begin looks up targets once, so starting before the children exist would skip their tracks
    // for the whole state. Until then onCreated, or the first tick, does the start.
    if (treeBuilt_) {
        startEntry();
    } else {
        pendingEntry_ = true;
    }
}

void Animator::startEntry() {
    pendingEntry_ = false;
    // An empty or unknown entry name finds no state. Playback then stops, and the targets keep the
    // values they last had.
    const AnimState* s = controller_ ? controller_->find(controller_->entry) : nullptr;
    if (s) {
        begin(*s);
    } else {
        state_ = nullptr;
        bindings_.clear();
    }
}

void Animator::tick(float dt) {
    if (unscaledTime_) dt = engine().clock().unscaledDeltaTime();
    // An animator made in code gets no creation call: start it on its first tick.
    if (pendingEntry_) startEntry();
    // A finished state is not applied again, so other code can change its targets without being
    // overwritten each frame.
    if (!state_ || finished_) return;
    advance(dt * speed_);
}

void Animator::begin(const AnimState& state) {
    state_ = &state;
    time_ = 0;
    finished_ = false;
    bindings_.clear();
    for (auto& t : state.tracks) {
        // Resolved only here: a child added later under this path is not driven until a state
        // begins again.
        SceneObject* target = resolve(t.path);
        if (!target) continue;
        Binding b{&t, Ref<SceneObject>(target), {}, {}, false};
        if (t.property == AnimProperty::Alpha || t.property == AnimProperty::Color ||
            t.property == AnimProperty::Sprite) {
            b.animatables = target->getAll<Animatable>();
        }
        bindings_.push_back(std::move(b));
    }
    apply();
}

void Animator::advance(float dt) {
    time_ += dt;
    // A chain of hand-overs within one frame is bounded, so states of length 0 that name
    // each other cannot spin forever.
    for (int hops = 0; hops < 8; ++hops) {
        const float len = state_->length;
        if (state_->loop) {
            // Keeps the remainder so the loop does not drift: with length 1.0, time 2.3 becomes
            // 0.3.
            if (time_ >= len) time_ = std::fmod(time_, len);
            break;
        }
        if (time_ < len) break;
        if (state_->next.empty()) {
            time_ = len;
            finished_ = true;
            break;
        }
        const AnimState* next = controller_->find(state_->next);
        // Saved before begin sets the time to 0. With length 0.5 and time 0.53, the next state
        // continues from 0.03 and no frame time is lost.
        float over = time_ - len;
        begin(*next);
        time_ = over;
    }
    // Reached with too large a time when the hop limit ends the chain. The excess is dropped, but
    // the state is not marked finished, so the next tick goes on with the chain.
    if (!state_->loop && time_ > state_->length) time_ = state_->length;
    apply();
}

void Animator::apply() {
    for (auto& b : bindings_) {
        SceneObject* o = b.target.get();
        if (!o) continue;
        const AnimTrack& t = *b.track;
        AnimValue v = t.eval(time_);
        Transform& tr = o->transform();
        // Starts from the current values so that a track changes only its own axes. Separate x and
        // y tracks on one target therefore add up, since each is written before the next one
        // reads.
        Vec3 pos = tr.localPosition();
        Vec3 euler = tr.localEuler();
        Vec3 scale = tr.localScale();
        // Cases that end in break changed the transform and go on to setIfChanged; those that end
        // in continue have already written their value elsewhere.
        switch (t.property) {
            case AnimProperty::Position:
                pos.x = v.v[0];
                pos.y = v.v[1];
                if (v.dims == 3) pos.z = v.v[2];
                break;
            case AnimProperty::PositionX:
                pos.x = v.v[0];
                break;
            case AnimProperty::PositionY:
                pos.y = v.v[0];
                break;
            case AnimProperty::Scale:
                scale.x = v.v[0];
                // A single number scales both axes: 1.5 gives x 1.5 and y 1.5, with z kept.
                scale.y = v.dims == 1 ? v.v[0] : v.v[1];
                if (v.dims == 3) scale.z = v.v[2];
                break;
            case AnimProperty::ScaleX:
                scale.x = v.v[0];
                break;
            case AnimProperty::ScaleY:
                scale.y = v.v[0];
                break;
            case AnimProperty::RotationZ:
                euler.z = v.v[0];
                break;
            case AnimProperty::Alpha:
                for (auto* a : b.animatables) {
                    Color c = a->animColor();
                    if (c.a != v.v[0]) {
                        c.a = v.v[0];
                        a->setAnimColor(c);
                    }
                }
                continue;
            case AnimProperty::Color: {
                Color c{v.v[0], v.v[1], v.v[2], v.v[3]};
                for (auto* a : b.animatables)
                    if (!(a->animColor() == c)) a->setAnimColor(c);
                continue;
            }
            case AnimProperty::Sprite:
                // Compares with the name this binding last set, not with what the components show,
                // so a sprite set by other code stays until the key's name changes. The shown flag
                // makes the first pass set the sprite even if its name is empty.
                if (!b.shown || b.shownSprite != v.text) {
                    b.shown = true;
                    b.shownSprite = std::string(v.text);
                    for (auto* a : b.animatables) a->setAnimSprite(v.text);
                }
                continue;
            case AnimProperty::Active:
                if (o->activeSelf() != v.flag) o->setActive(v.flag);
                continue;
            case AnimProperty::GroupAlpha:
                // A target without a group alpha component is passed over silently.
                if (auto* g = o->get<GroupAlphaTarget>(); g && g->groupAlpha() != v.v[0])
                    g->setGroupAlpha(v.v[0]);
                continue;
        }
        setIfChanged(tr, pos, euler, scale);
    }
}

// Walks the path one child at a time. For "Body/Arm" the parts are characters 0 to 3 and 5 to 7,
// then start becomes 9 and the loop ends. Empty and "." parts stay on the same object, so "" gives
// the animator's own object; a missing child gives null.
SceneObject* Animator::resolve(const std::string& path) const {
    SceneObject* o = object();
    size_t start = 0;
    while (o && start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        std::string_view part(path.data() + start, end - start);
        if (!part.empty() && part != ".") o = o->child(part);
        start = end + 1;
    }
    return o;
}

}  // namespace eng
