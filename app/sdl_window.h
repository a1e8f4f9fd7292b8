#pragma once
// SDL and a window, closed in the right order however a mode ends.
#include <SDL2/SDL.h>

#include <string>

namespace app {

// SDL_Quit at the end of the scope.
struct SdlGuard {
    ~SdlGuard() { SDL_Quit(); }
};

// A window of the game's 1280 x 720 picture, destroyed at the end of its scope; null (after
// a line on stderr) when it could not be opened.
struct WindowGuard {
    WindowGuard(const char* title, Uint32 flags);
    ~WindowGuard();
    WindowGuard(const WindowGuard&) = delete;
    WindowGuard& operator=(const WindowGuard&) = delete;
    SDL_Window* window;
};

// SDL_Init with these subsystems; false (after a line on stderr) when it fails.
bool startSdl(Uint32 subsystems);

}  // namespace app
