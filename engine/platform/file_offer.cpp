// The desktop's side: no dialogs (its backups lie beside the store).
#include "engine/platform/file_offer.h"

namespace eng::platform {

bool hasFileDialogs() { return false; }
bool offerDownload(const std::string&, const std::string&) { return false; }
void pickFile() {}
std::optional<std::string> takePickedFile(size_t) { return std::nullopt; }

}  // namespace eng::platform
