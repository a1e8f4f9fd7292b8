// The browser's side: a download of a file made in the page, and the page's file picker.
#include <cstdlib>

#include "engine/platform/file_offer.h"

extern "C" {  // web/roofhop_library.js
int roofhop_offer_download(const char* name, const char* text);
void roofhop_pick_file();
char* roofhop_take_picked_file(int maxBytes);
}

namespace eng::platform {

bool hasFileDialogs() { return true; }

bool offerDownload(const std::string& name, const std::string& text) {
    return roofhop_offer_download(name.c_str(), text.c_str()) == 1;
}

void pickFile() { roofhop_pick_file(); }

std::optional<std::string> takePickedFile(size_t maxBytes) {
    char* text = roofhop_take_picked_file(int(maxBytes));
    if (!text) return std::nullopt;
    std::string out(text);
    std::free(text);
    return out;
}

}  // namespace eng::platform
