#pragma once
// Files the player carries out of the game and into it through the platform's own dialogs:
// in the browser a download and a file picker (file_offer_web.cpp). The desktop keeps its
// files beside the store instead, and has none of these.
#include <cstddef>
#include <optional>
#include <string>

namespace eng::platform {

// The platform offers a download and a file picker.
bool hasFileDialogs();
// Offers `text` as a file named `name` for the player to keep; false when it cannot.
bool offerDownload(const std::string& name, const std::string& text);
// Opens the file picker for one file; its text comes later from takePickedFile.
void pickFile();
// The text of the file picked since pickFile, once: nothing while the picker is open or
// when it was closed without a file. A file larger than `maxBytes` gives its first
// maxBytes + 1 bytes, so the reader can tell it was too large.
std::optional<std::string> takePickedFile(size_t maxBytes);

}  // namespace eng::platform
