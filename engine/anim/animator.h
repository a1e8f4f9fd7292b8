#pragma once
// The animation player of a scene object: plays the named states of a controller
// (content/anim/NAME.json) on the object and its children.
//
// Tracks drive the local transform of their target (position, scale, rotation about z; on
// user-interface objects the local position is the anchored position) and the colour,
// alpha and sprite of every Animatable component on it. Targets are looked up when a state
// starts; a track whose path names no object is skipped.
//
// Content fields: "controller" (the file name without ".json"), "unscaledTime" (advance
// with the real frame time, so panels animate while the game is paused).
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/anim_controller.h"
#include "engine/core/engine.h"
#include "engine/core/type_registry.h"

namespace eng {

class Animatable;

class Animator : public TickingComponent {
public:
    static void describe(TypeBuilder<Animator>& b);

    // Names the controller and, when the animator is live, starts its entry state.
    // Throws ContentError when the file is missing or malformed.
    void setController(std::string_view name);
    // Uses an already parsed controller (tools and tests); its name reads as its file.
    void setController(std::shared_ptr<const AnimController> controller);
    const std::string& controllerName() const { return controllerName_; }
    const AnimController* controller() const { return controller_.get(); }

    // Restarts the named state from its beginning and shows its first frame at once. A name
    // the controller does not have is ignored (and counted).
    void play(std::string_view state);
    bool hasState(std::string_view state) const {
        return controller_ && controller_->find(state) != nullptr;
    }
    // Name of the state playing or holding its last frame; empty when none.
    const std::string& currentState() const;
    // Seconds into the current state (wrapped for looping states, at most its length).
    float stateTime() const { return time_; }
    // A state is running: looping, or not yet at its end.
    bool isPlaying() const { return state_ != nullptr && !finished_; }
    void setSpeed(float speed) { speed_ = speed < 0 ? 0 : speed; }
    float speed() const { return speed_; }
    bool unscaledTime() const { return unscaledTime_; }
    void setUnscaledTime(bool on) { unscaledTime_ = on; }

    // Requests for states the controller does not have.
    int ignoredRequests() const { return ignored_; }
    // Tracks of the current state whose target was found.
    size_t boundTracks() const { return bindings_.size(); }

    void tick(float dt) override;
    void onCreated() override;
    void onLive() override;

private:
    struct Binding {
        const AnimTrack* track;
        Ref<SceneObject> target;
        std::vector<Animatable*> animatables;
        std::string shownSprite;  // sprite tracks: set only when the key changes
        bool shown = false;
    };

    void startEntry();
    void begin(const AnimState& state);
    void advance(float dt);
    void apply();
    SceneObject* resolve(const std::string& path) const;

    std::string controllerName_;
    std::shared_ptr<const AnimController> controller_;
    const AnimState* state_ = nullptr;
    std::vector<Binding> bindings_;
    float time_ = 0;
    float speed_ = 1;
    bool unscaledTime_ = false;
    bool finished_ = false;
    bool treeBuilt_ = false;
    bool pendingEntry_ = false;       // became live before its children existed
    bool playedWhileUnlive_ = false;  // keep that state instead of the entry state
    int ignored_ = 0;
};

}  // namespace eng
