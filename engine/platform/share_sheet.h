#pragma once
// Handing a link to the player to pass on: on a phone's browser its share sheet where there
// is one (navigator.share), else the clipboard; on the desktop the clipboard (SDL's). The
// browser's side is share_sheet_web.cpp.
#include <string>

namespace eng::platform {

enum class ShareResult {
    Copied,       // the link is on the clipboard
    SheetOpened,  // the system's share sheet took it (the player picks where it goes)
    Failed,       // neither could be reached (no window, no clipboard)
};

ShareResult shareLink(const std::string& link, const std::string& title);

// The address the game was served from without its fragment (the browser build), empty on
// the desktop; and the fragment it was opened with ("#run=1...."), empty when none.
std::string pageAddress();
std::string pageFragment();

}  // namespace eng::platform
