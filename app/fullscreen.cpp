/*
 * Covers the window's display without a border and brings the window back, keeping the old
 * rectangle in between.
 */
#include "app/fullscreen.h"

namespace app {

void FullscreenToggle::toggle(SDL_Window* window) {
    if (!window) return;
    if (!on_) {
        SDL_GetWindowPosition(window, &windowed_.x, &windowed_.y);
        SDL_GetWindowSize(window, &windowed_.w, &windowed_.h);
        const int display = SDL_GetWindowDisplayIndex(window);
        SDL_Rect bounds;
        // A negative display index falls back to display 0. On failure on_ stays false and the
        // window is untouched, so the next toggle tries again.
        if (SDL_GetDisplayBounds(display < 0 ? 0 : display, &bounds) != 0) return;
        SDL_SetWindowBordered(window, SDL_FALSE);
        SDL_SetWindowPosition(window, bounds.x, bounds.y);
        SDL_SetWindowSize(window, bounds.w, bounds.h);
        SDL_RaiseWindow(window);
        on_ = true;
    } else {
        SDL_SetWindowBordered(window, SDL_TRUE);
        SDL_SetWindowSize(window, windowed_.w, windowed_.h);
        SDL_SetWindowPosition(window, windowed_.x, windowed_.y);
        on_ = false;
    }
}

}  // namespace app
