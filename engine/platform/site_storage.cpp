// The desktop's side: the store is a file of the player's own.
#include "engine/platform/site_storage.h"

namespace eng::platform {

bool storageAtRisk() { return false; }
bool keepsMarker() { return false; }
std::optional<std::string> cacheMarker() { return std::nullopt; }
void setCacheMarker(const std::string&) {}
Install installGame() { return Install::Unavailable; }

}  // namespace eng::platform
