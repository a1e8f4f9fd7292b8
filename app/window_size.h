#pragma once
// How large the game's window may grow: never past the display it is on (its usable
// area), and never past 8192 pixels a side whatever the display says. A larger window costs
// memory and frame time for pixels no one can see (16000 x 16000 took 1.4 GB and 120 ms a
// frame).
#include <SDL2/SDL.h>

namespace app {

constexpr int kMaxWindowSide = 8192;

struct WindowCap {
    int w = kMaxWindowSide, h = kMaxWindowSide;
};
// The largest size for a window on this display (usable bounds; the whole display's size
// when those are unknown), each side at most kMaxWindowSide.
WindowCap windowCapFor(SDL_Window* window);
// Sets the window's maximum size to its cap and, if it is larger already (a window manager
// or a tool resized it), shrinks it back. True when it had to shrink the window.
bool capWindowSize(SDL_Window* window);

}  // namespace app
