#pragma once
// The game in a window: the player's store, real sound, window input, passes paced to the
// clock, and the watch button's playback of the best run in the same window.
#include "app/options.h"

namespace app {

// Returns 0 when the run went through (the window closed or the run's time ran out), 1 when
// it stopped on a content error or a picture or the report could not be written. Throws
// StoreInUse when another game holds the store (after saying so in a message box).
int runWindow(const RunnerOptions& options);

}  // namespace app
