// The preference store's cost to a frame: a write committed at once, and the per-frame retry
// of a write that meets another connection's lock (the frame never waits for it).
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/store/pref_store.h"

namespace {

namespace fs = std::filesystem;

// When no directory could be made, dir stays empty and the destructor removes nothing.
struct ScratchStore {
    ScratchStore() {
        std::string tmpl = (fs::temp_directory_path() / "roofhop-store-bench-XXXXXX").string();
        // mkdtemp replaces the X's inside tmpl itself, so the string holds the real name only
        // after the call.
        if (::mkdtemp(tmpl.data())) dir = tmpl;
        file = (fs::path(dir) / "prefs.sqlite3").string();
    }
    ~ScratchStore() {
        std::error_code ec;
        if (!dir.empty()) fs::remove_all(dir, ec);
    }
    std::string dir, file;
};

void BM_StoreWriteCommitted(benchmark::State& state) {
    // Declared before the store, so the store is destroyed first and the directory removed after
    // it.
    ScratchStore scratch;
    auto store = eng::PrefStore::open(scratch.file);
    int32_t n = 0;
    for (auto _ : state) store->setInt("Tap", ++n);
    if (store->pendingWrites() != 0) state.SkipWithError("a write did not commit");
}
BENCHMARK(BM_StoreWriteCommitted);

void BM_StoreRetryUnderLock(benchmark::State& state) {
    ScratchStore scratch;
    auto store = eng::PrefStore::open(scratch.file);
    // Written before the other connection takes its lock, so only the later value 2 has to wait.
    store->setInt("GamePlayed", 1);
    sqlite3* other = nullptr;
    if (sqlite3_open(scratch.file.c_str(), &other) != SQLITE_OK ||
        sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) != SQLITE_OK) {
        state.SkipWithError("cannot take the lock");
        // SQLite usually hands back a handle even when opening fails, and closing a null one does
        // nothing.
        sqlite3_close(other);
        return;
    }
    store->setInt("GamePlayed", 2);
    for (auto _ : state) benchmark::DoNotOptimize(store->flush());
    // Exactly one write must still be waiting, which shows that no retry in the loop got through.
    if (store->pendingWrites() != 1) state.SkipWithError("the write did not wait");
    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    if (!store->flush()) state.SkipWithError("the write did not commit after the lock");
}
BENCHMARK(BM_StoreRetryUnderLock);

}  // namespace

BENCHMARK_MAIN();
