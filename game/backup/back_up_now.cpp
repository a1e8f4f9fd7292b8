/*
 * Captures the progress once, encodes it, and reports where the code ended up in lines ready for a
 * card. The platform decides the route: with file dialogs it is a download and nothing else,
 * otherwise a file and the clipboard are both tried, and either one counts as kept.
 */
#include "game/backup/back_up_now.h"

#include "engine/platform/file_offer.h"
#include "engine/platform/platform.h"
#include "engine/platform/share_sheet.h"
#include "engine/store/pref_store.h"
#include "game/backup/backup_code.h"
#include "game/backup/backup_files.h"
#include "game/core/wrapped_text.h"

namespace game::backup {

std::string inTwoLines(std::string summary) {
    // Breaks at the first ", " only: "a, b, c" becomes "a" over "b, c", and a summary without one
    // stays on one line.
    if (const size_t comma = summary.find(", "); comma != std::string::npos)
        summary.replace(comma, 2, "\n");
    return summary;
}

BackedUp backUpNow(eng::PrefStore& prefs) {
    const Progress progress = capture(prefs, eng::platform::formatTime(eng::platform::now()));
    const std::string code = encode(progress);
    BackedUp out;
    out.summary = inTwoLines(summary(progress));
    if (eng::platform::hasFileDialogs()) {
        out.kept = eng::platform::offerDownload(kBackupFile, code + "\n");
        out.body = out.kept ? "Saved as " + std::string(kBackupFile) +
                                  ".\nKeep it safe: RESTORE reads it\nback on this or any device."
                            : "The browser would not save the file.\nPlease try again.";
        return out;
    }
    const std::string folder = folderOf(prefs);
    std::string error;
    // An empty folder skips the write and leaves error empty, which is why the last branch below
    // has its own words for that case.
    const bool written = !folder.empty() && writeBackup(folder + "/" + kBackupFile, code, &error);
    // Runs even after a failed write, so the player may still get the code.
    const bool copied =
        eng::platform::shareLink(code, "Roofhop backup") == eng::platform::ShareResult::Copied;
    out.kept = written || copied;
    if (written && copied)
        out.body = "Kept in a file beside the game, and\nthe code is copied: paste it into\n"
                   "RESTORE on another device.";
    else if (written)
        out.body = "Kept in a file beside the game:\n" + std::string(kBackupFile) + ".";
    else if (copied)
        out.body = "The code is copied: paste it into\nRESTORE on another device.";
    else
        out.body = wrapped(folder.empty() ? "This game keeps no progress on this device." : error, 40);
    return out;
}

}  // namespace game::backup
