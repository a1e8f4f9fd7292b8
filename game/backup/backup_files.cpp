/*
 * Keeps backup codes in text files beside the player's store and picks the one worth restoring.
 * Paths come from the store's own path; a store without one gives empty strings, on which rotation
 * and search stop early. Both take the store's progress with capture() and compare it with the
 * decoded files, so a backup equal to the store is neither written again nor offered. Reads are
 * capped at kMaxFileBytes, and a refused file comes back as a Decoded without progress and with a
 * reason.
 */
#include "game/backup/backup_files.h"

#include <filesystem>

#include "engine/platform/platform.h"
#include "engine/platform/safe_file.h"
#include "engine/store/pref_store.h"

namespace game::backup {

namespace fs = std::filesystem;

namespace {

// A little more than the longest code, for the line end and spaces a hand may add.
constexpr size_t kMaxFileBytes = kMaxCodeChars + 1024;

std::string nameOf(const std::string& path) { return fs::path(path).filename().string(); }

// Seconds from a made time to another, for ordering; backups without a readable time
// sort as oldest.
double minutesAfter(const std::string& a, const std::string& b) {
    const auto ta = eng::platform::parseTime(a), tb = eng::platform::parseTime(b);
    // Only the sign matters to newestBackup: a readable time beats an unreadable one (1 or -1),
    // and two unreadable ones tie at 0.
    if (!ta || !tb) return ta ? 1 : tb ? -1 : 0;
    return eng::platform::minutesBetween(*tb, *ta);
}

}  // namespace

std::string folderOf(const eng::PrefStore& prefs) {
    if (prefs.path().empty()) return {};
    return fs::path(prefs.path()).parent_path().string();
}

std::string automaticFile(const eng::PrefStore& prefs, int n) {
    if (prefs.path().empty()) return {};
    const fs::path store(prefs.path());
    // The stem keeps stores that share a folder apart, while kBackupFile is one name for them all.
    return (store.parent_path() / (store.stem().string() + "-backup-" + std::to_string(n) + ".txt"))
        .string();
}

bool writeBackup(const std::string& path, const std::string& code, std::string* error) {
    return eng::platform::replaceFile(path, code + "\n", error);
}

Decoded readBackup(const std::string& path) {
    std::string why;
    const std::optional<std::string> text = eng::platform::readRegularFile(path, kMaxFileBytes, &why);
    if (!text) return {std::nullopt, "backup: " + nameOf(path) + ": " + why};
    Decoded d = decode(*text);
    // The name goes in after the first 8 characters, so decode's errors must begin with "backup:
    // ": "backup: X" becomes "backup: roofhop-backup.txt: X". A text shorter than that prefix
    // would make insert throw.
    if (!d.progress) d.error.insert(std::string("backup: ").size(), nameOf(path) + ": ");
    return d;
}

std::string rotateAutomatic(const eng::PrefStore& prefs, const std::string& made) {
    const std::string folder = folderOf(prefs);
    if (folder.empty() || prefs.readOnly()) return {};
    const Progress now = capture(prefs, made);
    if (now.empty()) return {};
    if (fs::exists(automaticFile(prefs, 1))) {
        const Decoded newest = readBackup(automaticFile(prefs, 1));
        // Equality looks at the values and not at `made`, so launches without play between them do
        // not fill the slots with copies. A newest file that cannot be decoded does not stop the
        // rotation.
        if (newest.progress && *newest.progress == now) return {};
    }
    std::string error;
    // Oldest first, each moved down through a whole new file: a file never holds half.
    for (int n = kAutomaticBackups - 1; n >= 1; --n) {
        // With three slots n is 2, then 1: file 2 goes over 3, then 1 over 2. The other way round,
        // file 1 would end up in every slot.
        const std::string from = automaticFile(prefs, n);
        std::error_code ec;
        // symlink_status does not follow links, so a link is skipped like a folder or a missing
        // file.
        if (!fs::is_regular_file(fs::symlink_status(from, ec))) continue;
        const std::optional<std::string> text = eng::platform::readRegularFile(from, kMaxFileBytes);
        // A file that cannot be read is passed over and slot n + 1 keeps what it had. A failed
        // write ends the rotation before anything newer is overwritten.
        if (text && !eng::platform::replaceFile(automaticFile(prefs, n + 1), *text, &error))
            return "automatic backup: " + error;
    }
    if (!writeBackup(automaticFile(prefs, 1), encode(now), &error)) return "automatic backup: " + error;
    return {};
}

std::optional<Found> newestBackup(const eng::PrefStore& prefs, std::string* error) {
    if (error) error->clear();
    const std::string folder = folderOf(prefs);
    if (folder.empty()) return std::nullopt;
    std::vector<std::string> paths = {(fs::path(folder) / kBackupFile).string()};
    for (int n = 1; n <= kAutomaticBackups; ++n) paths.push_back(automaticFile(prefs, n));
    // A backup of just what the store holds (this launch's own, say) restores nothing.
    const Progress now = capture(prefs);
    std::optional<Found> best;
    for (const std::string& path : paths) {
        std::error_code ec;
        if (!fs::exists(fs::symlink_status(path, ec))) continue;
        Decoded d = readBackup(path);
        if (!d.progress) {
            // The first refusal in the order of `paths` is the one kept.
            if (error && error->empty()) *error = d.error;
            continue;
        }
        if (*d.progress == now) continue;
        // Strictly later, so on a tie the earlier path stays; kBackupFile is first in the list.
        if (!best || minutesAfter(d.progress->made, best->backup.progress->made) > 0)
            best = Found{path, std::move(d)};
    }
    if (best && error) error->clear();
    return best;
}

}  // namespace game::backup
