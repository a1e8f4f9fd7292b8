// The browser's side: web/page.js keeps the storage's state and the install prompt.
#include <cstdlib>

#include "engine/platform/site_storage.h"

extern "C" {  // web/roofhop_library.js
int roofhop_storage_at_risk();
int roofhop_keeps_marker();
char* roofhop_cache_marker();
void roofhop_set_cache_marker(const char* marker);
int roofhop_install();
}

namespace eng::platform {

bool storageAtRisk() { return roofhop_storage_at_risk() == 1; }

bool keepsMarker() { return roofhop_keeps_marker() == 1; }

std::optional<std::string> cacheMarker() {
    char* text = roofhop_cache_marker();
    if (!text) return std::nullopt;
    std::string out(text);
    // The buffer is this function's to free, so the text is copied into a string of its own first.
    std::free(text);
    return out;
}

void setCacheMarker(const std::string& marker) { roofhop_set_cache_marker(marker.c_str()); }

Install installGame() {
    switch (roofhop_install()) {
        case 1: return Install::Prompted;
        case 2: return Install::HomeScreenSteps;
        // Every code but 1 and 2 ends up here, so a new outcome from the page needs its own case
        // above to be told apart from no prompt.
        default: return Install::Unavailable;
    }
}

}  // namespace eng::platform
