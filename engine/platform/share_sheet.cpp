// The desktop's side: SDL's clipboard, which needs SDL's video (a window's session).
#include "engine/platform/share_sheet.h"

#include <SDL2/SDL.h>

namespace eng::platform {

ShareResult shareLink(const std::string& link, const std::string&) {
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return ShareResult::Failed;
    return SDL_SetClipboardText(link.c_str()) == 0 ? ShareResult::Copied : ShareResult::Failed;
}

std::string pageAddress() { return {}; }
std::string pageFragment() { return {}; }

}  // namespace eng::platform
