#pragma once
// Files the game writes and reads beside the player's store (replays, reports), made safe
// against whatever may be in their way: a link, a pipe, a device or a directory at the path.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace eng::platform {

// Writes `data` as the whole of `path`: into a new temporary file made in the same
// directory (mkstemp: a fresh name, created exclusively, never a link), synced, then renamed
// over the path, so the path holds either the old file or the whole new one. Anything at
// the path that is not a regular file (a symbolic link, a pipe, a device, a directory) is
// refused and left alone. False with a one-line reason (naming the path) in `error`.
bool replaceFile(const std::string& path, std::string_view data, std::string* error = nullptr);

// Reads the whole of a regular file of at most `maxBytes`, without blocking on what is not
// one: a pipe, a device or a directory is refused by what it is. Nothing, with a one-line
// reason (without the path) in `error`, when it cannot be read.
std::optional<std::string> readRegularFile(const std::string& path, size_t maxBytes,
                                           std::string* error = nullptr);

}  // namespace eng::platform
