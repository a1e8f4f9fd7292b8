#pragma once
// The engine: scene objects and their lifecycle, the frame, timed routines, delayed and
// repeating calls, named-message bookkeeping, scenes loaded by index, and the services
// (clock, random draws, physics, input, sound, preference store, settings, the advertising
// service) behaviours reach.
//
// This is the core of the engine, and the core knows no other module: the services of the
// others are named here only to be handed out. An engine is made by the engine as a whole
// (engine/assembly), which gives it each module's service and ties them into the frame and
// the loaders through the hooks below.
//
// The frame, in order:
//   1. input for this frame (set by the front end before frame())
//   2. first-frame steps of behaviours not started yet
//   3. fixed steps: physics ticks, physics world step, contact events
//   4. first-frame steps of behaviours created meanwhile; frame ticks; component ticks
//   5. timed routines whose wait is over; delayed and repeating calls
//   6. removals requested this frame; a requested scene load
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/clock.h"
#include "engine/core/engine_parts.h"
#include "engine/core/load_context.h"
#include "engine/core/random.h"
#include "engine/core/scene_object.h"

namespace eng {

class PhysicsWorld;
class Input;
class PrefStore;
class AudioSystem;
class Content;
class Assets;
class Settings;
class AdService;

// A component that wants a tick every frame after the behaviours (animation players,
// buttons, particle emitters).
class TickingComponent : public Component {
public:
    virtual void tick(float dt) = 0;
};

struct EngineOptions {
    std::string contentDir;       // empty: the built-in content directory
    uint64_t seed = 1;
    std::string prefsPath;        // empty: an in-memory store
    bool realAudio = false;       // false: the silent recording backend
    // The settings of the run (links, addresses, the ad provider's modes), loaded by the
    // caller; empty: an empty set, so every key reads its fallback.
    std::shared_ptr<Settings> settings;
    // The advertising service; empty: a local provider of the engine's own (desktop builds).
    std::shared_ptr<AdService> ads;
    // Scene files kept packed between loads rather than as parsed trees (the window: less
    // memory; a reload unpacks them in a few milliseconds).
    bool compactContent = false;
};

class Engine {
public:
    // Both in engine/assembly: the core alone cannot make an engine.
    explicit Engine(EngineOptions options = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The engine of this program run (the newest one alive), for the few class-level
    // accessors of the game that have no object at hand.
    static Engine* current();
    // Makes `engine` the current one (nullptr: none) and returns the one that was. A second
    // world simulated beside the game's (a ghost) is current only while it steps.
    static Engine* makeCurrent(Engine* engine);

    // ---- services ----
    GameClock& clock() { return clock_; }
    double time() const { return clock_.time(); }
    float deltaTime() const { return clock_.deltaTime(); }
    Random& random() { return random_; }
    PhysicsWorld& physics() { return *physics_; }
    Input& input() { return *input_; }
    PrefStore& prefs() { return *prefs_; }
    AudioSystem& audio() { return *audio_; }
    Content& content() { return *content_; }
    Assets& assets() { return *assets_; }
    Settings& settings() { return *options_.settings; }
    AdService& ads() { return *options_.ads; }
    const EngineOptions& options() const { return options_; }
    // What another module keeps for this engine (see engine_parts.h).
    template <class T>
    T& part() const {
        return parts_.get<T>();
    }

    // ---- objects ----
    SceneObject* create(std::string name, SceneObject* parent = nullptr);
    // Places a copy of a template at a world position with no rotation.
    SceneObject* instantiate(TemplateRef t, Vec3 position, SceneObject* parent = nullptr);
    SceneObject* instantiate(std::string_view templateName, Vec3 position,
                             SceneObject* parent = nullptr);
    // Removes the object and its children at the end of the frame.
    void destroy(SceneObject* o);
    void keepAcrossLoads(SceneObject* o);

    SceneObject* findByName(std::string_view name) const;  // active objects only
    SceneObject* findByTag(std::string_view tag) const;    // active objects only
    std::vector<SceneObject*> findAllByTag(std::string_view tag) const;
    // Root objects (no parent), persistent ones included, in creation order.
    std::vector<SceneObject*> roots() const;
    // The newest root object of that name that is not being removed, built or not yet
    // (what a path from the scene root names while files load).
    SceneObject* newestRootNamed(std::string_view name) const;
    size_t objectCount() const { return liveObjects_; }
    size_t peakObjectCount() const { return peakObjects_; }
    template <class F>
    void forEachObject(F&& f) const {
        for (auto& o : objects_)
            if (o && !o->dead_) f(*o);
    }

    // ---- scenes ----
    void loadScene(int index);  // at the end of the frame
    void loadSceneNow(int index);
    int sceneIndex() const { return sceneIndex_; }
    int sceneLoads() const { return sceneLoads_; }

    // ---- the frame ----
    void frame(float realDt);
    // The game asked to quit (the exit prompt); the front end ends the loop.
    void requestQuit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }
    long frameCount() const { return clock_.frame(); }

    // ---- named messages ----
    // Counts of messages received by object name, for the runner's report.
    void countMessage(const std::string& receiver, std::string_view message);
    const std::map<std::string, std::map<std::string, int>>& messageCounts() const {
        return messageCounts_;
    }

    // ---- used by components ----
    void startRoutine(Behaviour* host, Routine r);
    void stopRoutines(Behaviour* host);
    void addInvoke(Behaviour* host, std::string_view op, float delay, float period, bool repeat);
    void cancelInvoke(Behaviour* host, std::string_view op, bool all);
    bool isInvoking(const Behaviour* host, std::string_view op) const;
    void componentBecameLive(Component* c);
    void componentBecameUnlive(Component* c);
    // An object's physics layer changed after it was built.
    void objectLayerChanged(SceneObject* o);
    // Keep the name and tag index in step with the objects (called by SceneObject).
    void objectRenamed(SceneObject* o, const std::string& oldName);
    void objectRetagged(SceneObject* o, const std::string& oldTag);
    // Build an object tree from content JSON (used by Content).
    void registerObject(std::unique_ptr<SceneObject> o);
    void finishCreation(SceneObject* root);
    unsigned nextObjectId() { return ++lastId_; }

    // Hook for the front end: called after removals, before the scene load of a frame.
    std::function<void()> onSceneLoaded;
    // Hook for the front end: called when the old scene is gone and before the new one's
    // objects are made (a run that starts with this load can reseed the random draws here).
    std::function<void(int index)> beforeSceneLoad;

private:
    struct RoutineEntry {
        Behaviour* host;
        Routine routine;
        uint64_t seq;
        bool cancelled = false;
    };
    struct InvokeEntry {
        Behaviour* host;
        std::string op;
        double at;
        float period;
        bool repeat;
        long frameSet;
        bool cancelled = false;
    };

    void runPendingStarts();
    void closeLiveHoles();  // drops the nulls from the live lists and renumbers the slots
    void runRoutines();
    void runInvokes();
    void processRemovals();
    void removeNow(SceneObject* o);
    void sweepDead();  // frees removed objects and the routines and calls they hosted
    void unloadScene();
    void prepareResume(RoutineEntry& e);

    // Objects by name and by tag, each list in creation order (the order of objects_), so
    // a lookup visits only the objects that carry the name, not the whole scene.
    struct TextHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    using Index = std::unordered_map<std::string, std::vector<SceneObject*>, TextHash,
                                     std::equal_to<>>;
    static void indexAdd(Index& index, const std::string& key, SceneObject* o);
    static void indexRemove(Index& index, const std::string& key, SceneObject* o);
    static SceneObject* indexFirst(const Index& index, std::string_view key);
    static void indexDropDead(Index& index, const std::vector<SceneObject*>& dead,
                              std::string SceneObject::*key);
    bool routineReady(const RoutineEntry& e) const;
    // The engine's first and last steps, around the modules' (engine/assembly).
    void becomeCurrent();
    void removeEverything();

    // What the frame asks of the modules above the core, tied in as the engine is made.
    struct ModuleHooks {
        std::function<void(float dt)> fixedStep;         // after each fixed step's physics ticks
        std::function<void(float unscaledDt)> afterTicks;  // after the component ticks
        std::function<void()> frameDone;                 // at the very end of the frame
        std::function<void(SceneObject*)> layerChanged;  // an object's layer changed
    } hooks_;

    EngineOptions options_;
    mutable EngineParts parts_;  // outlives everything below, the scene objects included
    GameClock clock_;
    Random random_;
    std::unique_ptr<PhysicsWorld> physics_;
    std::unique_ptr<Input> input_;
    std::unique_ptr<PrefStore> prefs_;
    std::unique_ptr<AudioSystem> audio_;
    std::unique_ptr<Content> content_;
    std::unique_ptr<Assets> assets_;

    std::vector<std::unique_ptr<SceneObject>> objects_;
    std::vector<Behaviour*> behaviours_;   // live ones, in the order they became live
    std::vector<Behaviour*> pendingStart_;
    std::vector<TickingComponent*> ticking_;
    std::vector<RoutineEntry> routines_;
    std::vector<InvokeEntry> invokes_;
    std::vector<SceneObject*> removeQueue_;
    Index byName_;
    Index byTag_;
    std::map<std::string, std::map<std::string, int>> messageCounts_;
    uint64_t routineSeq_ = 0;
    unsigned lastId_ = 0;
    size_t liveObjects_ = 0;
    size_t peakObjects_ = 0;
    int sceneIndex_ = -1;
    int sceneLoads_ = 0;
    int requestedScene_ = -1;
    bool inRoutines_ = false;
    bool quitRequested_ = false;
    double clockTime_ = 0;        // game time as seen by the sound system
    Engine* previous_ = nullptr;  // the engine that was current before this one
};

}  // namespace eng
