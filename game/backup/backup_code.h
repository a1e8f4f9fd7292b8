#pragma once
// A backup as a short text the player can keep in a file, paste or send to another device:
// the progress written as lines, packed with zlib and written in base64url after the word
// and version of the format, the same packing as a shared run's link:
//
//   roofhop-backup-1.eNpLy89XKE...
//
// The packed text:
//
//   roofhop backup
//   made 1/3/2027 4:10:05 AM
//   currency_burgar 1240
//   ch_zuv_3 1
//   LastTimePlayed 1/2/2027 9:00:00 PM
//   check 6f1c0a3e
//
// one progress value a line (a key and its value; a time in the store's form), and last the
// CRC-32 of all the lines before it, in hexadecimal: besides zlib's own check of the packing,
// it finds a text changed by accident. Neither proves who made the backup.
//
// Reading one bounds its work before doing it: a code longer than kMaxCodeChars is refused
// unread, and unpacking stops at kMaxUnpackedBytes.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "game/backup/progress.h"

namespace game::backup {

constexpr int kFormatVersion = 1;
// A backup of every value there is takes about 1.5 KB; these leave room and bound the work.
constexpr size_t kMaxCodeChars = size_t(64) << 10;
constexpr size_t kMaxUnpackedBytes = size_t(64) << 10;

std::string encode(const Progress& progress);

// Either the progress, or one line starting "backup: " that says what is wrong with it
// (damaged, cut short, too large, of another version, a value the game does not make).
struct Decoded {
    std::optional<Progress> progress;
    std::string error;
};
// Spaces and line ends around the code are ignored.
Decoded decode(std::string_view code);

}  // namespace game::backup
