// Fuzzes the preference store's reader with a mutated database file at the store's path. Any
// file either opens (keeping what it can read), is moved aside, or is refused; the store then
// takes a write, and a second open sees every value of the first plus that write. Never a
// crash, never a value lost once the file was accepted.
#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/store/pref_store.h"

namespace {

namespace fs = std::filesystem;

// A scratch directory of its own for each input, removed after it (libFuzzer ends a run
// without running destructors, so nothing may be left for the end).
struct Scratch {
    Scratch() {
        std::string tmpl = (fs::temp_directory_path() / "roofhop-store-fuzz-XXXXXX").string();
        if (!::mkdtemp(tmpl.data())) std::abort();
        dir = tmpl;
    }
    ~Scratch() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    fs::path dir;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const Scratch scratch;
    const std::string file = (scratch.dir / "prefs.sqlite3").string();
    {
        const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0) std::abort();
        size_t done = 0;
        while (done < size) {
            const ssize_t n = ::write(fd, data + done, size - done);
            if (n <= 0) std::abort();
            done += static_cast<size_t>(n);
        }
        ::close(fd);
    }

    std::vector<std::pair<std::string, eng::PrefStore::Value>> seen;
    bool onDisk = false, committed = false;
    {
        auto store = eng::PrefStore::open(file);
        if (!store) std::abort();
        onDisk = !store->path().empty();
        for (const auto& [key, value] : store->all()) {
            (void)store->has(key);
            (void)store->getInt(key);
            (void)store->getString(key);
        }
        store->setInt("GamePlayed", 7);
        store->setString("LastTimePlayed", "10/10/2010 12:10:10 AM");
        // A layout of its own may refuse our rows (a check, a column that must be set): then
        // the values only live in memory, and there is nothing to compare on disk.
        committed = onDisk && store->flush();
        seen = store->all();
    }
    if (committed) {
        auto again = eng::PrefStore::open(file);
        if (!again || again->path() != file || again->all() != seen) std::abort();
    }
    return 0;
}
