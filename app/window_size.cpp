/*
 * Caps a window's size by the bounds SDL reports for its display.
 */
#include "app/window_size.h"

#include <algorithm>

namespace app {

WindowCap windowCapFor(SDL_Window* window) {
    WindowCap cap;
    const int display = window ? SDL_GetWindowDisplayIndex(window) : 0;
    SDL_Rect r{};
    // The second call runs only if the first fails; if both fail or the size is empty, the cap
    // stays 8192 x 8192.
    if (display >= 0 && (SDL_GetDisplayUsableBounds(display, &r) == 0 ||
                         SDL_GetDisplayBounds(display, &r) == 0) &&
        r.w > 0 && r.h > 0) {
        cap.w = std::min(cap.w, r.w);
        cap.h = std::min(cap.h, r.h);
    }
    return cap;
}

bool capWindowSize(SDL_Window* window) {
    if (!window) return false;
    const WindowCap cap = windowCapFor(window);
    SDL_SetWindowMaximumSize(window, cap.w, cap.h);
    // Fullscreen takes the display's size, which is within the cap by definition.
    if (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) return false;
    int w = 0, h = 0;
    SDL_GetWindowSize(window, &w, &h);
    if (w <= cap.w && h <= cap.h) return false;
    // Sides shrink separately: under a 1920 x 1040 cap, 3000 x 900 becomes 1920 x 900.
    SDL_SetWindowSize(window, std::min(w, cap.w), std::min(h, cap.h));
    return true;
}

}  // namespace app
