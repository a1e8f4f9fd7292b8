#include "engine/store/pref_store.h"

#include <fcntl.h>
#include <pwd.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <map>
#include <optional>

namespace eng {

namespace {

namespace fs = std::filesystem;

// One table; a row holds exactly one of the two value columns. Keys and values only ever
// reach SQLite as bound parameters.
constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS prefs ("
    " key TEXT PRIMARY KEY NOT NULL,"
    " int_value INTEGER,"
    " text_value TEXT,"
    " CHECK ((int_value IS NULL) <> (text_value IS NULL))"
    ") WITHOUT ROWID";
constexpr const char* kUpsert =
    "INSERT OR REPLACE INTO prefs (key, int_value, text_value) VALUES (?1, ?2, ?3)";

void printLine(const std::string& line) {
    // One call, so the line reaches stderr in one piece.
    std::string out = "roofhop: " + line + "\n";
    std::fwrite(out.data(), 1, out.size(), stderr);
    std::fflush(stderr);
}

// Why a file could not be used as a store.
struct OpenError {
    std::string message;
    bool fileIsBad = true;  // false: the file may be fine (locked, read-only, disk full...)
};

// SQLite results that say the file itself is unusable. Others (locked, disk full, I/O
// errors, a directory that cannot take the log file) may pass, and must not cost the player
// a good store.
bool badFileCode(int rc) {
    switch (rc & 0xff) {
        case SQLITE_NOTADB:
        case SQLITE_CORRUPT:
        case SQLITE_FORMAT:
        case SQLITE_ERROR:  // a statement of ours does not fit the file's schema
        case SQLITE_SCHEMA:
        case SQLITE_MISMATCH:
        case SQLITE_CONSTRAINT:
        case SQLITE_RANGE:
            return true;
        default:
            return false;
    }
}

OpenError sqliteError(sqlite3* db, int rc, const char* what) {
    std::string msg = what;
    msg += ": ";
    msg += db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    return {msg, badFileCode(rc)};
}

// Runs one statement without parameters and without interesting results.
std::optional<OpenError> exec(sqlite3* db, const char* sql, const char* what) {
    char* err = nullptr;
    int rc = sqlite3_exec(db, sql, nullptr, nullptr, &err);
    if (rc == SQLITE_OK) return std::nullopt;
    std::string msg = what;
    msg += ": ";
    msg += err ? err : sqlite3_errstr(rc);
    sqlite3_free(err);
    return OpenError{msg, badFileCode(rc)};
}

struct Stmt {
    sqlite3_stmt* s = nullptr;
    Stmt() = default;
    Stmt(const Stmt&) = delete;
    Stmt& operator=(const Stmt&) = delete;
    ~Stmt() { sqlite3_finalize(s); }
};

std::string columnText(sqlite3_stmt* s, int col) {
    const auto* p = static_cast<const char*>(sqlite3_column_blob(s, col));
    int n = sqlite3_column_bytes(s, col);
    return p && n > 0 ? std::string(p, static_cast<size_t>(n)) : std::string();
}

std::string localStamp() {
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    char buf[32] = "00000000-000000";
    if (localtime_r(&t, &tm)) std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
    return buf;
}

bool exists(const std::string& p) {
    struct stat st;
    return ::lstat(p.c_str(), &st) == 0;
}

}  // namespace

struct PrefStore::Impl {
    std::string path;  // empty: in memory only
    sqlite3* db = nullptr;
    sqlite3_stmt* upsert = nullptr;
    std::map<std::string, Value, std::less<>> values;
    long writes = 0;
    bool writeFailureReported = false;
    bool rowsLoaded = false;  // the last open got as far as reading every value

    ~Impl() { closeDb(); }

    void closeDb() {
        sqlite3_finalize(upsert);
        upsert = nullptr;
        if (db) sqlite3_close_v2(db);
        db = nullptr;
    }

    // Opens `file` as the store: reads every row, switches to WAL and prepares the write
    // statement. On failure nothing is kept open.
    std::optional<OpenError> openFile(const std::string& file) {
        closeDb();
        values.clear();
        rowsLoaded = false;
        // A relative name starting with "file:" must not be taken for an SQLite URI.
        auto err = tryOpen(file[0] == '/' ? file : "./" + file);
        if (err) {
            closeDb();
            // A good file that cannot be written this time still gives its values.
            if (err->fileIsBad || !rowsLoaded) values.clear();
        }
        return err;
    }

    std::optional<OpenError> tryOpen(const std::string& file) {
        // Look at the header before SQLite does: SQLite would delete a log file next to a
        // file it cannot make sense of, and that log belongs with the broken file.
        if (auto err = checkHeader(file)) return err;
        int rc = sqlite3_open_v2(file.c_str(), &db,
                                 SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                                 nullptr);
        if (rc != SQLITE_OK) return sqliteError(db, rc, "cannot open");
        sqlite3_extended_result_codes(db, 1);
        sqlite3_busy_timeout(db, 2000);

        // Read first, change nothing until the file is known to be ours (or empty).
        bool hasPrefs = false, hasOther = false;
        {
            Stmt q;
            rc = sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type = 'table'", -1,
                                    &q.s, nullptr);
            if (rc != SQLITE_OK) return sqliteError(db, rc, "cannot read");
            while ((rc = sqlite3_step(q.s)) == SQLITE_ROW) {
                (columnText(q.s, 0) == "prefs" ? hasPrefs : hasOther) = true;
            }
            if (rc != SQLITE_DONE) return sqliteError(db, rc, "cannot read");
        }
        {
            Stmt q;
            rc = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &q.s, nullptr);
            if (rc != SQLITE_OK) return sqliteError(db, rc, "cannot check");
            rc = sqlite3_step(q.s);
            if (rc != SQLITE_ROW) return sqliteError(db, rc, "cannot check");
            if (columnText(q.s, 0) != "ok") return OpenError{"damaged: " + columnText(q.s, 0)};
        }
        if (!hasPrefs && hasOther) return OpenError{"not a preference store (no prefs table)"};
        if (hasPrefs) {
            if (auto err = checkColumns()) return err;
            if (auto err = loadRows()) return err;
        }
        rowsLoaded = true;
        if (sqlite3_db_readonly(db, "main") == 1) return OpenError{"the file is read-only", false};

        // WAL with synchronous=NORMAL: a committed write survives the process being killed.
        {
            Stmt q;
            rc = sqlite3_prepare_v2(db, "PRAGMA journal_mode=WAL", -1, &q.s, nullptr);
            if (rc != SQLITE_OK) return sqliteError(db, rc, "cannot set journal mode");
            rc = sqlite3_step(q.s);
            if (rc != SQLITE_ROW) return sqliteError(db, rc, "cannot set journal mode");
            if (columnText(q.s, 0) != "wal")
                return OpenError{
                    "cannot use a write-ahead log (journal mode " + columnText(q.s, 0) + ")",
                    false};
        }
        if (auto err = exec(db, "PRAGMA synchronous=NORMAL", "cannot set synchronous mode"))
            return err;
        if (!hasPrefs) {
            if (auto err = exec(db, kCreateTable, "cannot create the table")) return err;
        }
        rc = sqlite3_prepare_v3(db, kUpsert, -1, SQLITE_PREPARE_PERSISTENT, &upsert, nullptr);
        if (rc != SQLITE_OK) return sqliteError(db, rc, "cannot prepare writes");
        return std::nullopt;
    }

    static std::optional<OpenError> checkHeader(const std::string& file) {
        int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            if (errno == ENOENT) return std::nullopt;  // a new store
            return OpenError{std::string("cannot open: ") + std::strerror(errno)};
        }
        static constexpr char kMagic[] = "SQLite format 3";  // with its NUL: 16 bytes
        char head[sizeof kMagic] = {};
        size_t got = 0;
        while (got < sizeof head) {
            ssize_t n = ::read(fd, head + got, sizeof head - got);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                int e = errno;
                ::close(fd);
                return OpenError{std::string("cannot read: ") + std::strerror(e)};
            }
            if (n == 0) break;
            got += static_cast<size_t>(n);
        }
        ::close(fd);
        // An empty file is an empty database; anything else must start with the magic.
        if (got != 0 && (got < sizeof head || std::memcmp(head, kMagic, sizeof head) != 0))
            return OpenError{"not an SQLite database"};
        return std::nullopt;
    }

    std::optional<OpenError> checkColumns() {
        Stmt q;
        int rc = sqlite3_prepare_v2(db, "PRAGMA table_info(prefs)", -1, &q.s, nullptr);
        if (rc != SQLITE_OK) return sqliteError(db, rc, "cannot read the table layout");
        std::vector<std::pair<std::string, int>> cols;  // name, primary-key position
        while ((rc = sqlite3_step(q.s)) == SQLITE_ROW)
            cols.emplace_back(columnText(q.s, 1), sqlite3_column_int(q.s, 5));
        if (rc != SQLITE_DONE) return sqliteError(db, rc, "cannot read the table layout");
        const std::vector<std::pair<std::string, int>> want = {
            {"key", 1}, {"int_value", 0}, {"text_value", 0}};
        if (cols != want) return OpenError{"not a preference store (unexpected table layout)"};
        return std::nullopt;
    }

    std::optional<OpenError> loadRows() {
        Stmt q;
        int rc = sqlite3_prepare_v2(db, "SELECT key, int_value, text_value FROM prefs", -1, &q.s,
                                    nullptr);
        if (rc != SQLITE_OK) return sqliteError(db, rc, "cannot read the values");
        while ((rc = sqlite3_step(q.s)) == SQLITE_ROW) {
            int kt = sqlite3_column_type(q.s, 0), it = sqlite3_column_type(q.s, 1),
                tt = sqlite3_column_type(q.s, 2);
            if (kt != SQLITE_TEXT) return OpenError{"a key that is not text"};
            std::string key = columnText(q.s, 0);
            if (it == SQLITE_INTEGER && tt == SQLITE_NULL) {
                sqlite3_int64 v = sqlite3_column_int64(q.s, 1);
                if (v < INT32_MIN || v > INT32_MAX)
                    return OpenError{"value of \"" + key + "\" is not a 32-bit integer"};
                values[key] = static_cast<int32_t>(v);
            } else if (it == SQLITE_NULL && tt == SQLITE_TEXT) {
                values[key] = columnText(q.s, 2);
            } else {
                return OpenError{"value of \"" + key + "\" is neither an integer nor a text"};
            }
        }
        if (rc != SQLITE_DONE) return sqliteError(db, rc, "cannot read the values");
        return std::nullopt;
    }

    // Stores one value on disk (when there is a disk); the in-memory copy is already set.
    void persist(std::string_view key, const Value& v) {
        if (!upsert) return;
        sqlite3_reset(upsert);
        sqlite3_clear_bindings(upsert);
        const size_t limit = 1u << 30;  // SQLite's own limit is far below; keeps the int cast exact
        const auto* text = std::get_if<std::string>(&v);
        if (key.size() > limit || (text && text->size() > limit)) {
            reportWriteFailure("value too large");
            return;
        }
        int rc = sqlite3_bind_text(upsert, 1, key.data(), static_cast<int>(key.size()),
                                   SQLITE_TRANSIENT);
        if (rc == SQLITE_OK) {
            if (const auto* i = std::get_if<int32_t>(&v)) {
                rc = sqlite3_bind_int(upsert, 2, *i);
            } else {
                const auto& s = std::get<std::string>(v);
                rc = sqlite3_bind_text(upsert, 3, s.data(), static_cast<int>(s.size()),
                                       SQLITE_TRANSIENT);
            }
        }
        if (rc == SQLITE_OK) rc = sqlite3_step(upsert);
        if (rc != SQLITE_DONE) reportWriteFailure(sqlite3_errmsg(db));
        sqlite3_reset(upsert);
        sqlite3_clear_bindings(upsert);
    }

    // Once per launch: later failures are as likely as the first and would flood stderr.
    void reportWriteFailure(const std::string& why) {
        if (writeFailureReported) return;
        writeFailureReported = true;
        printLine("cannot write the preference store " + path + ": " + why +
                  "; values are kept for this launch but may not be saved");
    }
};

PrefStore::PrefStore(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
PrefStore::~PrefStore() = default;

std::unique_ptr<PrefStore> PrefStore::open(const std::string& path) {
    auto impl = std::make_unique<Impl>();
    if (path.empty()) return std::unique_ptr<PrefStore>(new PrefStore(std::move(impl)));

    auto inMemory = [&](const std::string& why) {
        printLine("cannot use the preference store " + path + " (" + why +
                  (impl->values.empty() ? "); using an in-memory store"
                                        : "); using its values in memory") +
                  ", nothing will be saved");
        impl->closeDb();
        impl->path.clear();
        return std::unique_ptr<PrefStore>(new PrefStore(std::move(impl)));
    };

    try {
        std::error_code ec;
        fs::path parent = fs::path(path).parent_path();
        if (!parent.empty() && !fs::is_directory(parent, ec)) {
            fs::create_directories(parent, ec);
            if (ec) return inMemory("cannot create " + parent.string() + ": " + ec.message());
        }

        auto err = impl->openFile(path);
        if (err) {
            struct stat st;
            if (::lstat(path.c_str(), &st) != 0) return inMemory(err->message);
            if (S_ISDIR(st.st_mode)) return inMemory("it is a directory");
            if (!err->fileIsBad) return inMemory(err->message);

            // Move the unusable file aside (with its log files, so that a fresh store does
            // not pick them up) and start again.
            std::string stamp = path + ".broken-" + localStamp();
            std::string aside = stamp;
            for (int n = 2; exists(aside) || exists(aside + "-wal") || exists(aside + "-shm"); ++n)
                aside = stamp + "-" + std::to_string(n);
            if (::rename(path.c_str(), aside.c_str()) != 0)
                return inMemory(err->message + "; cannot move it aside to " + aside + ": " +
                                std::strerror(errno));
            for (const char* suffix : {"-wal", "-shm", "-journal"}) {
                std::string from = path + suffix;
                if (exists(from)) ::rename(from.c_str(), (aside + suffix).c_str());
            }
            printLine("the preference store " + path + " could not be read (" + err->message +
                      "); moved it to " + aside + " and started a fresh store");
            if (auto again = impl->openFile(path)) return inMemory(again->message);
        }
        impl->path = path;
        return std::unique_ptr<PrefStore>(new PrefStore(std::move(impl)));
    } catch (const std::exception& e) {
        if (!impl) impl = std::make_unique<Impl>();
        impl->values.clear();
        return inMemory(e.what());
    }
}

std::string PrefStore::defaultPath() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // The XDG rules: a relative XDG_DATA_HOME is ignored.
    if (xdg && xdg[0] == '/') return std::string(xdg) + "/roofhop/prefs.sqlite3";
    std::string home;
    if (const char* h = std::getenv("HOME"); h && h[0]) {
        home = h;
    } else {
        struct passwd pw;
        struct passwd* found = nullptr;
        char buf[4096];
        if (getpwuid_r(getuid(), &pw, buf, sizeof buf, &found) == 0 && found && found->pw_dir)
            home = found->pw_dir;
    }
    if (home.empty()) return {};  // nowhere to keep it: open("") gives an in-memory store
    return home + "/.local/share/roofhop/prefs.sqlite3";
}

int32_t PrefStore::getInt(std::string_view key) const {
    auto it = impl_->values.find(key);
    if (it == impl_->values.end()) return 0;
    const auto* v = std::get_if<int32_t>(&it->second);
    return v ? *v : 0;
}

std::string PrefStore::getString(std::string_view key) const {
    auto it = impl_->values.find(key);
    if (it == impl_->values.end()) return {};
    const auto* v = std::get_if<std::string>(&it->second);
    return v ? *v : std::string();
}

void PrefStore::setInt(std::string_view key, int32_t value) {
    ++impl_->writes;
    auto it = impl_->values.find(key);
    if (it == impl_->values.end())
        it = impl_->values.emplace(std::string(key), value).first;
    else
        it->second = value;
    impl_->persist(key, it->second);
}

void PrefStore::setString(std::string_view key, std::string_view value) {
    ++impl_->writes;
    auto it = impl_->values.find(key);
    if (it == impl_->values.end())
        it = impl_->values.emplace(std::string(key), std::string(value)).first;
    else
        it->second = std::string(value);
    impl_->persist(key, it->second);
}

bool PrefStore::has(std::string_view key) const {
    return impl_->values.find(key) != impl_->values.end();
}

std::vector<std::pair<std::string, PrefStore::Value>> PrefStore::all() const {
    return {impl_->values.begin(), impl_->values.end()};
}

const std::string& PrefStore::path() const {
    return impl_->path;
}

long PrefStore::writes() const {
    return impl_->writes;
}

}  // namespace eng
