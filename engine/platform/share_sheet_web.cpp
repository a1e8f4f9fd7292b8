// The browser's side: the phone's share sheet where the browser has one (navigator.share),
// else the clipboard; the page's own address and the fragment it was opened with.
#include <cstdlib>

#include "engine/platform/share_sheet.h"

extern "C" {  // web/roofhop_library.js
int roofhop_share_link(const char* link, const char* title);
char* roofhop_page_address();
char* roofhop_page_fragment();
}

namespace eng::platform {

namespace {

std::string taken(char* text) {
    if (!text) return {};
    std::string out(text);
    std::free(text);
    return out;
}

}  // namespace

ShareResult shareLink(const std::string& link, const std::string& title) {
    switch (roofhop_share_link(link.c_str(), title.c_str())) {
        case 1: return ShareResult::SheetOpened;
        case 2: return ShareResult::Copied;
        default: return ShareResult::Failed;
    }
}

std::string pageAddress() { return taken(roofhop_page_address()); }
std::string pageFragment() { return taken(roofhop_page_fragment()); }

}  // namespace eng::platform
