/*
 * Copies the clipboard's text out of SDL's buffer, then frees that buffer.
 */
#include "engine/platform/clipboard.h"

#include <SDL2/SDL.h>

namespace eng::platform {

std::string clipboardText(size_t maxBytes) {
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0 || !SDL_HasClipboardText()) return {};
    char* text = SDL_GetClipboardText();
    if (!text) return {};
    // With maxBytes 4, a ten-byte text stops at n = 5.
    size_t n = 0;
    while (n <= maxBytes && text[n] != 0) ++n;
    std::string out(text, n);
    SDL_free(text);
    return out;
}

}  // namespace eng::platform
