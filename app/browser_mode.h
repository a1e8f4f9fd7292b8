#pragma once
// The game in a browser page (the web build's main()). The page (web/page.js) has made the
// store folder /store from the browser's storage, or said that storage is unavailable; this
// starts the session on it and hands the browser one pass a frame: the same fixed 1/60 s
// steps as the window, paced by the display (emscripten_set_main_loop, no blocking loop).
//
// Between passes it runs the work queued off the frame in the time the frame leaves over,
// copies the store folder to the browser's storage after a pass that changed it, keeps the
// screen awake during a run, and tells the page when the first picture and the game scene's
// first picture were drawn. The page calls back when it is hidden or shown (pause and
// silence, as a lost focus on the desktop), for the back gesture (the back key), and the
// tests ask it for the same report the desktop runner writes.
#include <string>
#include <vector>

namespace app {

// Starts the game and returns at once; the browser then calls the passes. 0 when the game
// started, 1 when it could not (the reason is said on the page).
int runBrowser(const std::vector<std::string>& args);

}  // namespace app
