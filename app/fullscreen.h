#pragma once
// F11: the window covers its display without a border, and comes back to the size and place
// it had. The window is moved and sized by hand rather than through the window manager's
// full-screen state, because without a window manager that state is never applied while SDL
// already reports the display's size, and the picture was drawn for a window it did not have.
#include <SDL2/SDL.h>

namespace app {

struct WindowRect {
    int x = 0, y = 0, w = 0, h = 0;
    bool operator==(const WindowRect&) const = default;
};

class FullscreenToggle {
public:
    bool on() const { return on_; }
    // Switches between the window and the full display it sits on.
    void toggle(SDL_Window* window);

private:
    bool on_ = false;
    WindowRect windowed_;
};

}  // namespace app
