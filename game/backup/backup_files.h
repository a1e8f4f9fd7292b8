#pragma once
// Backups kept as files beside the player's store: the one BACK UP writes
// ("roofhop-backup.txt"), and the automatic ones of the last three launches, named after the
// store ("prefs-backup-1.txt", the newest, to "prefs-backup-3.txt" beside prefs.sqlite3),
// each holding one backup code. They
// are written through a new file renamed over the old (engine/platform/safe_file.h), so a
// file holds either its old backup or the whole new one.
#include <optional>
#include <string>
#include <vector>

#include "game/backup/backup_code.h"

namespace eng {
class PrefStore;
}

namespace game::backup {

inline constexpr const char* kBackupFile = "roofhop-backup.txt";
constexpr int kAutomaticBackups = 3;

// The folder of the store's file, empty for a store that is not kept in a file.
std::string folderOf(const eng::PrefStore& prefs);
// The store's N-th automatic backup ("DIR/prefs-backup-N.txt"), N from 1 (the newest); empty
// for a store that is not kept in a file.
std::string automaticFile(const eng::PrefStore& prefs, int n);

// Writes a backup code into `path`; false with a one-line reason in `error`.
bool writeBackup(const std::string& path, const std::string& code, std::string* error);
// Reads and decodes the backup in `path`: a file that cannot be read, or is larger than any
// backup, is refused like a damaged code ("backup: roofhop-backup.txt: ...").
Decoded readBackup(const std::string& path);

// At each launch: the store's progress becomes the newest automatic backup and the older
// ones move down one (the oldest of three is dropped). Nothing is written when the store
// holds no progress (a new or emptied store must not push the good backups out) or holds
// just what the newest backup does. Returns a line for the player's log when a file could
// not be written, else empty.
std::string rotateAutomatic(const eng::PrefStore& prefs, const std::string& made);

// The newest readable backup beside the store that holds other progress than the store, by
// the time it was made (BACK UP's file wins a tie): its path and progress. When there is none, `error` says why: no backup at all
// (empty), or the refusal of the newest file that could not be read.
struct Found {
    std::string path;
    Decoded backup;
};
std::optional<Found> newestBackup(const eng::PrefStore& prefs, std::string* error = nullptr);

}  // namespace game::backup
