#pragma once
// Asking which OpenGL renderer a window would get, without keeping its driver in this
// process: a context made once pins the driver's libraries (Mesa's llvmpipe is about 60 MB
// resident) until the process ends, even after the context and the window are gone. So
// the question goes to a short-lived child process (this program with --probe-gl).
#include <string>

namespace app {

// The child's work (--probe-gl): makes a hidden OpenGL window and context, prints its
// GL_RENDERER text as one line on stdout. 0 when it could, else 1 (the reason on stderr).
int printGlRenderer();

// Runs this program with --probe-gl (no shell, its own environment, stderr discarded) and
// returns the line it printed; "" when it fails, prints nothing or takes longer than
// `timeoutMs` (it is killed then).
std::string probeGlRenderer(int timeoutMs = 5000);

}  // namespace app
