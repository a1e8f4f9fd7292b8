#pragma once
// The headless runner: the game's frames as fast as the CPU allows, on a local clock of
// frame time, drawing only the frames that need a picture (every frame with --render, in a
// window with --render-window).
#include "app/options.h"

namespace app {

// Returns 0 when the run went through, 1 when it stopped on a content error or a picture or
// the report could not be written.
int runHeadless(const RunnerOptions& options);

}  // namespace app
