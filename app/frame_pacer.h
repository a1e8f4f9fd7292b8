#pragma once
// The desktop's pacing: window passes run one after another, each started when the clock
// says the next one is due, sleeping (never spinning) in between.
#include <cstdint>

#include "app/window_input.h"

namespace app {

class WindowPass;

// Seconds since `start`, a reading of SDL's performance counter.
double secondsSince(uint64_t start);

// Sleeps until `seconds` have passed since `start`. A frame may start up to a millisecond
// late (the next frame's time step is measured), which costs nothing, where spinning costs
// a core.
void sleepUntil(uint64_t start, double seconds);

// Runs passes, paced to the clock, until they end; what ended them (Go: the session is over
// or the pass's `between` said so).
PassInput runPaced(WindowPass& pass);

}  // namespace app
