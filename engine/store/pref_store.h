#pragma once
// The preference store: persistent integer and text values by key, on SQLite.
// Reads come from an in-memory copy; every write is committed at once. A store file that
// cannot be opened or read is moved aside under a timestamped name, one line goes to
// stderr, and the game goes on with a fresh store.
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
    ~PrefStore();

    int32_t getInt(std::string_view key) const;        // absent or text: 0
    std::string getString(std::string_view key) const;  // absent or integer: empty
    void setInt(std::string_view key, int32_t value);
    void setString(std::string_view key, std::string_view value);
    bool has(std::string_view key) const;
    // Every stored key with its value, sorted by key.
    std::vector<std::pair<std::string, Value>> all() const;
    // The file behind the store; empty for an in-memory store (also when open fell back to one).
    const std::string& path() const;
    // Number of values written since the store was opened (for tests and reports).
    long writes() const;

    struct Impl;

private:
    explicit PrefStore(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace eng
