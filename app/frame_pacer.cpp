/*
 * Runs window passes back to back, sleeping out the wait each one returns.
 */
#include "app/frame_pacer.h"

#include <SDL2/SDL.h>

#include <algorithm>

#include "app/window_pass.h"

namespace app {

double secondsSince(uint64_t start) {
    return double(SDL_GetPerformanceCounter() - start) / double(SDL_GetPerformanceFrequency());
}

void sleepUntil(uint64_t start, double seconds) {
    for (;;) {
        const double left = seconds - secondsSince(start);
        if (left <= 0.0002) return;
        // Whole milliseconds only: 5.7 ms left sleeps 5 and loops, while 0.3 ms left still sleeps
        // 1, so the wake-up may come slightly late.
        SDL_Delay(std::max<Uint32>(1, Uint32(left * 1000.0)));
    }
}

PassInput runPaced(WindowPass& pass) {
    pass.start(SDL_GetPerformanceCounter());
    for (;;) {
        const uint64_t now = SDL_GetPerformanceCounter();
        const WindowPass::Result r = pass.pass(now);
        if (r.done) return r.input;
        if (r.wait > 0) sleepUntil(now, r.wait);
    }
}

}  // namespace app
