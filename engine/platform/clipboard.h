#pragma once
// What the player copied, read from the system's clipboard (SDL's; it needs a window's
// session). Writing to it is share_sheet.h's shareLink.
#include <cstddef>
#include <string>

namespace eng::platform {

// The clipboard's text, at most `maxBytes` of it (a longer text is cut to one byte more, so
// the caller can tell it was too long); empty when there is none or no clipboard.
std::string clipboardText(size_t maxBytes);

}  // namespace eng::platform
