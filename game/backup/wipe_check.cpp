/*
 * Finds out at scene load whether the browser emptied the store on its own, and if so shows a card
 * on the main menu. onFirstFrame() rules out the cases with nothing to check; onFrame() then asks
 * for the cache's marker each frame until it is there, decides once with look(), and holds the
 * result until the menu is free. decided_ and wiped_ last for one scene, while toldThisLaunch
 * outlives the reloads between runs.
 */
#include "game/backup/wipe_check.h"

#include <random>

#include "engine/core/engine.h"
#include "engine/platform/site_storage.h"
#include "engine/store/pref_store.h"
#include "game/backup/backup_card.h"
#include "game/backup/menu_moments.h"
#include "game/backup/progress.h"
#include "game/core/run_mode.h"
#include "game/core/stored_keys.h"
#include "game/menus/menu_manager.h"

namespace game {

void WipeCheck::describe(eng::TypeBuilder<WipeCheck>& t) {
    t.field("Card", &WipeCheck::Card);
    t.op("Restore", &WipeCheck::Restore);
    t.op("NotNow", &WipeCheck::NotNow);
}
ROOFHOP_COMPONENT(WipeCheck);

namespace {

// The clear is told once a launch (each run reloads the scene this lives in).
bool toldThisLaunch = false;

std::string newMarker() {
    std::random_device device;
    static const char* const kHex = "0123456789abcdef";
    std::string out;
    // `& 15` keeps the low four bits, one hex digit per draw: 0x2b gives 11, so 'b'.
    for (int i = 0; i < 16; ++i) out += kHex[device() & 15];
    return out;
}

}  // namespace

void WipeCheck::click() {
    if (eng::SceneObject* audio = engine().findByName("AudioManager")) audio->send("ButtonClick");
}

WipeCheck::Found WipeCheck::look(bool progress, const std::string& storeMarker,
                                 const std::string& cacheMarker) {
    // Progress decides first, so a store with progress but no marker is not taken for a cleared
    // one; keepMarkers() then gives it a marker.
    if (progress) return Found::Progress;
    // look(false, "", "ab") is Cleared, but look(false, "ab", "ab") is NewPlayer: a marker still
    // in the store shows it was not emptied.
    return storeMarker.empty() && !cacheMarker.empty() ? Found::Cleared : Found::NewPlayer;
}

void WipeCheck::keepMarkers(eng::Engine& engine, const std::string& inCache) {
    eng::PrefStore& prefs = engine.prefs();
    std::string marker = prefs.getString(keys::kProgressMarker);
    if (marker.empty()) {
        marker = newMarker();
        prefs.setString(keys::kProgressMarker, marker);
    }
    // The store's marker wins over a different one in the cache, and an equal one is not written
    // again.
    if (inCache != marker) eng::platform::setCacheMarker(marker);
}

void WipeCheck::onFirstFrame() {
    if (Card) Card->setActive(false);
    // Starting out as decided keeps onFrame() from ever reading or writing markers in this scene.
    decided_ = RunMode::playback || !eng::platform::keepsMarker();
}

void WipeCheck::onFrame() {
    if (!decided_) {
        const std::optional<std::string> inCache = eng::platform::cacheMarker();
        if (!inCache) return;  // still being read
        decided_ = true;
        const Found found = look(!backup::capture(engine().prefs()).empty(),
                                 engine().prefs().getString(keys::kProgressMarker), *inCache);
        // Markers are made only for progress. After a clear the cache's marker is left alone, so a
        // later launch that still finds no progress can tell it again.
        if (found == Found::Progress) keepMarkers(engine(), *inCache);
        wiped_ = found == Found::Cleared && !toldThisLaunch;
    }
    if (wiped_ && backup::mainMenuAlone(engine())) {
        wiped_ = false;
        // Set when the card is shown, not when the clear is found, so a scene that ends before the
        // menu is free leaves it to the next one.
        toldThisLaunch = true;
        if (Card) Card->setActive(true);
    }
}

void WipeCheck::Restore() {
    click();
    // Closed first, so this card is not left over the settings that open next.
    if (Card) Card->setActive(false);
    // The settings card's restore: the file picker, then what the file holds and the question.
    if (eng::SceneObject* m = engine().findByName("MenuManager"))
        if (MenuManager* menus = m->get<MenuManager>()) menus->SettingEnter(0);
    if (eng::SceneObject* b = engine().findByName("BackupCard"))
        if (BackupCard* card = b->get<BackupCard>()) card->Restore();
}

void WipeCheck::NotNow() {
    click();
    if (Card) Card->setActive(false);
}

}  // namespace game
