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

// Runs `program` (empty: this program) with --probe-gl (no shell, this process's
// environment, stderr discarded) and returns the first line it printed, control characters
// replaced; "" when it fails, prints nothing or takes longer than `timeoutMs` (then it is
// killed).
std::string probeGlRenderer(const std::string& program = {}, int timeoutMs = 5000);

}  // namespace app
