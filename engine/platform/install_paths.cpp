/*
 * Finds the content folder from the running program's own path, read from the /proc/self/exe link,
 * and falls back to the compiled-in folder when no installed one is there.
 */
#include "engine/platform/install_paths.h"

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace eng::platform {

std::string programDir() {
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec || exe.empty()) return {};
    return exe.parent_path().string();
}

std::string contentDirFor(const std::string& bin) {
    if (!bin.empty()) {
        const fs::path installed = fs::path(bin) / ".." / "share" / "roofhop" / "content";
        std::error_code ec;
        // The error_code overload turns an unreadable path into false, so the fallback is used.
        if (fs::is_regular_file(installed / "scenes" / "index.json", ec)) {
            fs::path canonical = fs::weakly_canonical(installed, ec);
            return (ec ? installed : canonical).string();
        }
    }
    return ROOFHOP_CONTENT_DIR;
}

std::string defaultContentDir() {
    // Worked out once, on the first call.
    static const std::string dir = contentDirFor(programDir());
    return dir;
}

}  // namespace eng::platform
