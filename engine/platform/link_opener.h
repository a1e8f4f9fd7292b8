#pragma once
// Hands a link that openLink() accepted (http or https, no spaces or control characters) to
// the platform: the system's opener on the desktop (link_opener.cpp), a new browser tab in
// the web build (link_opener_web.cpp). False when it could not be handed on.
#include <string>

namespace eng::platform {

bool launchLinkOpener(const std::string& url);

}  // namespace eng::platform
