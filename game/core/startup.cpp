/*
 * Runs the launch as one routine, started on the first frame: it sets the frame pacing, fills in
 * first-launch preferences, waits two seconds and loads scene 1. The canvas component marks its
 * object to outlive that load.
 */
#include "game/core/startup.h"

#include "engine/core/engine.h"
#include "engine/store/pref_store.h"
#include "game/core/stored_keys.h"

namespace game {

void Startup::describe(eng::TypeBuilder<Startup>&) {}
ROOFHOP_COMPONENT(Startup);

void Startup::onFirstFrame() { startRoutine(StartupRoutine()); }

eng::Routine Startup::StartupRoutine() {
    auto& clock = engine().clock();
    clock.setTargetFrameRate(60);
    clock.setVSyncCount(0);
    auto& prefs = engine().prefs();
    // An unwritten key reads 0, so the defaults are stored once and later launches keep the
    // player's own sound settings.
    if (prefs.getInt(keys::kGameOpen) == 0) {
        prefs.setInt(keys::kGameOpen, 1);
        prefs.setString(keys::kLastTimePlayed, kFirstGiftTime);
        prefs.setInt(keys::kMusicVolium, 1);
        prefs.setInt(keys::kVoiceVolium, 1);
    }
    co_await eng::Wait(2.0f);
    engine().loadScene(1);
}

void StartupCanvas::describe(eng::TypeBuilder<StartupCanvas>&) {}
ROOFHOP_COMPONENT(StartupCanvas);

void StartupCanvas::onCreated() { engine().keepAcrossLoads(object()); }

}  // namespace game
