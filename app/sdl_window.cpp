/*
 * Starts SDL and opens the game's window; a failure is printed and left in the result, so the
 * caller must check it before going on.
 */
#include "app/sdl_window.h"

#include "app/session.h"

namespace app {

WindowGuard::WindowGuard(const char* title, Uint32 flags)
    : window(SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1280, 720,
                              flags)) {
    if (!window) printLine(std::string("cannot open a window: ") + SDL_GetError());
}

WindowGuard::~WindowGuard() {
    // A window that failed to open is null and needs no destroying.
    if (window) SDL_DestroyWindow(window);
}

bool startSdl(Uint32 subsystems) {
    if (SDL_Init(subsystems) == 0) return true;
    printLine(std::string("cannot start SDL: ") + SDL_GetError());
    return false;
}

}  // namespace app
