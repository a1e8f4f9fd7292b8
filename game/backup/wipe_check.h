#pragma once
// A store the browser cleared on its own, told from a new player's: while the store holds
// progress, a marker is kept both in it (the stored ProgressMarker) and in the browser's
// cache. When a launch finds the cache's marker but a store without progress or marker, the
// store was cleared: a card says so and offers RESTORE (the backup file the player kept),
// or NOT NOW (the keys' answer). Storage cleared as a whole takes both markers with it and
// looks like a new player's: nothing can tell.
#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"

namespace game {

class WipeCheck : public eng::Behaviour {
public:
    static void describe(eng::TypeBuilder<WipeCheck>& t);

    // ---- authored ----
    eng::Ref<eng::SceneObject> Card;

    void onFirstFrame() override;
    void onFrame() override;
    virtual void Restore();
    virtual void NotNow();

    // What a start finds: progress, whose markers are kept (made where missing); a store
    // cleared on its own (no progress, no marker in it, the cache's marker still there); or
    // a new player's store (nothing to keep or tell).
    enum class Found { Progress, Cleared, NewPlayer };
    static Found look(bool progress, const std::string& storeMarker, const std::string& cacheMarker);

    // The store's progress has a marker, and the cache holds the same one.
    static void keepMarkers(eng::Engine& engine, const std::string& inCache);

private:
    void click();
    bool decided_ = false;  // this load looked at the markers
    bool wiped_ = false;    // ... and found the store cleared: shown on the main menu
};

}  // namespace game
