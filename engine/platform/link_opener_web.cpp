// The web build's link opener: a new tab that cannot reach back into the game's page
// (noopener), for http and https links only (checked again by the page's URL parser).
#include <emscripten.h>

#include "engine/platform/link_opener.h"

extern "C" int roofhop_open_link(const char* url);  // web/roofhop_library.js

namespace eng::platform {

bool launchLinkOpener(const std::string& url) { return roofhop_open_link(url.c_str()) != 0; }

}  // namespace eng::platform
