#pragma once
// The preference store: persistent integer and text values by key, on SQLite.
// Reads come from an in-memory copy. Every write is committed at once when it can be; a write
// that cannot commit now (another program holds the database's lock) waits in order in memory
// and is committed by `flush`, which the engine calls every frame and the store at exit, so
// the frame never waits on the disk lock. Opening never costs the player a good store: a bad
// row reads as its default and every other value is kept; a file whose contents are garbage
// is moved aside under a timestamped name and the game goes on with a fresh store; another
// program's database, a file that cannot be opened (permissions) and anything that is not a
// regular file are left untouched and an in-memory store is used; a read-only store is read
// and nothing is saved. A row that breaks the table's rules reads as its default like any
// other bad row; only damage to the file's structure moves it aside. Each of these says so
// in one line on stderr.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace eng {

class PrefStore {
public:
    using Value = std::variant<int32_t, std::string>;

    // path empty: an in-memory store that is never written to disk.
    static std::unique_ptr<PrefStore> open(const std::string& path);
    // Where the game keeps its store by default:
    // $XDG_DATA_HOME/roofhop/prefs.sqlite3, else ~/.local/share/roofhop/prefs.sqlite3.
    static std::string defaultPath();
    ~PrefStore();  // commits what is still waiting (waiting a little for a lock)

    int32_t getInt(std::string_view key) const;        // absent or text: 0
    std::string getString(std::string_view key) const;  // absent or integer: empty
    void setInt(std::string_view key, int32_t value);
    void setString(std::string_view key, std::string_view value);
    bool has(std::string_view key) const;
    // Every stored key with its value, sorted by key.
    std::vector<std::pair<std::string, Value>> all() const;
    // The file behind the store; empty for an in-memory store (also when open fell back to
    // one, or the file is read-only).
    const std::string& path() const;
    // Number of values written since the store was opened (for tests and reports).
    long writes() const;
    // Number of transactions committed to the file since it was opened (for tests).
    long commits() const;

    // Tries to commit the writes that are waiting, without waiting for a lock. True when
    // nothing is left waiting. Cheap when nothing waits. Does nothing while a batch is open.
    bool flush();

    // The writes made while a batch is open reach the file together, in one transaction, when
    // the last open batch closes: a purchase (the thing bought and its price) is never kept
    // half. Reads see each write at once, as always.
    class Batch {
    public:
        explicit Batch(PrefStore& store);
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        PrefStore& store_;
    };
    // Values written but not yet committed to the file.
    size_t pendingWrites() const;
    // The file is read but nothing written goes to it (read-only file or directory).
    bool readOnly() const;
    // Another running game holds this store: it was not read, and this one runs in memory.
    bool inUseElsewhere() const;

    struct Impl;

private:
    explicit PrefStore(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace eng
