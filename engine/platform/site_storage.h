#pragma once
// How the browser holds the game's storage, and the way to install the game. A browser may
// clear a site's storage on its own (Safari after a week without a visit, any browser when
// space runs short, unless persistence was granted or the game is installed); a marker kept
// both in the store and in the browser's cache tells a store cleared that way from a new
// player's. The browser's side is site_storage_web.cpp; on the desktop the store is the
// player's own file: nothing is at risk and no marker is kept.
#include <optional>
#include <string>

namespace eng::platform {

// The browser may clear the game's storage: persistence was not granted and the game is not
// installed.
bool storageAtRisk();

// Whether a marker is kept beside the store: in the browser, for the game whose store the
// page keeps in the browser's storage (not a headless run of the page's tools, nor a store
// kept in memory only).
bool keepsMarker();
// The marker the browser's cache held when the page started: empty when none, nothing while
// it is still being read.
std::optional<std::string> cacheMarker();
void setCacheMarker(const std::string& marker);

// INSTALL: what could be done here.
enum class Install {
    Prompted,        // the browser's own install prompt is up
    HomeScreenSteps,  // an iPhone or iPad: the player adds it to the home screen by hand
    Unavailable,     // no prompt from this browser now: its menu may still install it
};
Install installGame();

}  // namespace eng::platform
