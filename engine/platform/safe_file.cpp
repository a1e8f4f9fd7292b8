/*
 * Replaces a file in one step and reads a file with a size limit, both refusing what is not a
 * regular file. Writing goes through a temporary file that is filled, synced and closed before it
 * takes the target's name; a failure on the way removes it and leaves the target untouched.
 * Reading opens first and then examines the open descriptor. Failures come back as an empty or
 * false result, with the reason stored if the caller gave a place for it.
 */
#include "engine/platform/safe_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace eng::platform {

namespace {

// What a file that is not a regular file is, for messages.
const char* whatIs(mode_t mode) {
    if (S_ISDIR(mode)) return "a directory";
    if (S_ISLNK(mode)) return "a symbolic link";
    if (S_ISFIFO(mode)) return "a pipe";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a regular file";
}

bool fail(std::string* error, std::string message) {
    if (error) *error = std::move(message);
    return false;
}

bool writeAll(int fd, std::string_view data) {
    // write may take only part of the data, so the rest is offered again; a signal before anything
    // was written just repeats the call.
    while (!data.empty()) {
        const ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data.remove_prefix(size_t(n));
    }
    return true;
}

}  // namespace

bool replaceFile(const std::string& path, std::string_view data, std::string* error) {
    struct stat st {};
    // lstat looks at a symbolic link itself, not at its target. A path that does not exist passes,
    // as there is nothing to protect.
    if (::lstat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
        return fail(error, "cannot write " + path + ": " + whatIs(st.st_mode) +
                               " is in the way; it is left as it is");
    std::filesystem::path dir = std::filesystem::path(path).parent_path();
    if (dir.empty()) dir = ".";
    // The same directory keeps both names on one file system, which rename needs. For "save.json"
    // the pattern is ".save.json.XXXXXX", whose X's mkostemp replaces.
    std::string tmp = (dir / ("." + std::filesystem::path(path).filename().string() + ".XXXXXX"))
                          .string();
    const int fd = ::mkostemp(tmp.data(), O_CLOEXEC);
    if (fd < 0)
        return fail(error, "cannot write " + path + ": " + std::strerror(errno));
    // The file is ours alone (made exclusively, mode 0600): give it the usual mode.
    (void)::fchmod(fd, 0644);
    // Synced before the rename, so the new name is not given to data that has yet to reach the
    // disk.
    const bool written = writeAll(fd, data) && ::fsync(fd) == 0;
    // Kept now, because close and unlink may change errno.
    const int writeErr = errno;
    if (::close(fd) != 0 || !written) {
        ::unlink(tmp.c_str());
        return fail(error, "cannot write " + path + ": " +
                               std::strerror(written ? errno : writeErr));
    }
    if (::rename(tmp.c_str(), path.c_str()) != 0) {
        const int e = errno;
        ::unlink(tmp.c_str());
        return fail(error, "cannot write " + path + ": " + std::strerror(e));
    }
    return true;
}

std::optional<std::string> readRegularFile(const std::string& path, size_t maxBytes,
                                           std::string* error) {
    auto refuse = [&](std::string why) -> std::optional<std::string> {
        if (error) *error = std::move(why);
        return std::nullopt;
    };
    // Non-blocking, so a pipe with no writer cannot hold the open; looked at before a byte
    // is read.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        if (errno == ENOENT) return refuse("no such file");
        return refuse(std::string("cannot be opened: ") + std::strerror(errno));
    }
    struct Closer {
        // Closes the descriptor on every return below, refusals included.
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat st {};
    // Asks about the descriptor, not the path, so the file examined is the one read even if the
    // path changes meanwhile.
    if (::fstat(fd, &st) != 0) return refuse(std::string("cannot be read: ") + std::strerror(errno));
    if (!S_ISREG(st.st_mode))
        return refuse(std::string("it is ") + whatIs(st.st_mode) + ", not a regular file");
    if (size_t(st.st_size) > maxBytes) return refuse("the file is too large");
    std::string text;
    text.resize(size_t(st.st_size) + 1);  // one byte more tells a file that grew
    size_t got = 0;
    while (got < text.size()) {
        const ssize_t n = ::read(fd, text.data() + got, text.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return refuse(std::string("cannot be read: ") + std::strerror(errno));
        if (n == 0) break;
        got += size_t(n);
    }
    if (got > maxBytes) return refuse("the file is too large");
    // Drops the spare byte, and more if the file became shorter after its size was taken.
    text.resize(got);
    return text;
}

}  // namespace eng::platform
