#include "engine/store/pref_store.h"

#include <fcntl.h>
#include <pwd.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <chrono>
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
using Clock = std::chrono::steady_clock;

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

// How long opening may wait for another program's lock (start-up, not a frame), and how long
// the last commit at exit waits for it.
constexpr int kOpenBusyMs = 2000;
constexpr int kExitBusyMs = 3000;
// A write that failed for a reason other than a lock is retried this often, not every frame.
constexpr auto kRetryAfterFailure = std::chrono::seconds(1);
// Lines about skipped rows at open; past this, one line counts the rest.
constexpr size_t kSkippedRowsShown = 10;

void printLine(const std::string& line) {
    // One call, so the line reaches stderr in one piece; SQLite's own messages (a damaged
    // file's report) may hold line breaks, which become spaces.
    std::string out = "roofhop: " + line;
    for (char& c : out)
        if (c == '\n' || c == '\r') c = ' ';
    out += '\n';
    std::fwrite(out.data(), 1, out.size(), stderr);
    std::fflush(stderr);
}

// A key as it can be shown in a message: quoted, control bytes and quotes escaped, cut short.
std::string shownKey(std::string_view key) {
    std::string out = "\"";
    const size_t limit = 64;
    for (size_t i = 0; i < key.size() && i < limit; ++i) {
        const auto c = static_cast<unsigned char>(key[i]);
        if (c < 0x20 || c == 0x7f || c == '"' || c == '\\') {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02x", c);
            out += buf;
        } else {
            out += static_cast<char>(c);
        }
    }
    if (key.size() > limit) out += "...";
    return out + "\"";
}

// Why a file could not be used as a store.
struct OpenError {
    std::string message;
    bool fileIsBad = true;  // false: the file may be fine, or is not ours: leave it alone
    int rc = SQLITE_OK;     // the SQLite result behind it, if any
};

// SQLite results that say the file's contents are unusable. Others (locked, disk full, I/O
// errors, a directory that cannot take the log file) may pass, and must not cost the player
// a good store.
bool badFileCode(int rc) {
    switch (rc & 0xff) {
        case SQLITE_NOTADB:
        case SQLITE_CORRUPT:
        case SQLITE_FORMAT:
            return true;
        default:
            return false;
    }
}

bool busyCode(int rc) {
    return (rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED;
}

// Results that mean "this file can be read here but not written".
bool readOnlyCode(int rc) {
    switch (rc & 0xff) {
        case SQLITE_READONLY:
        case SQLITE_CANTOPEN:
        case SQLITE_PERM:
        case SQLITE_AUTH:
            return true;
        default:
            return false;
    }
}

OpenError sqliteError(sqlite3* db, int rc, const char* what) {
    std::string msg = what;
    msg += ": ";
    msg += db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    return {msg, badFileCode(rc), rc};
}

// Runs one statement without parameters and without interesting results.
int execRc(sqlite3* db, const char* sql) {
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
}

std::optional<OpenError> exec(sqlite3* db, const char* sql, const char* what) {
    int rc = execRc(db, sql);
    if (rc == SQLITE_OK) return std::nullopt;
    return sqliteError(db, rc, what);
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

// The file may come from anywhere: nothing stored in it runs. No triggers or views from its
// schema, no functions with side effects called from it, no writes that bypass SQLite's own
// checks of its structure.
void distrustSchema(sqlite3* db) {
    sqlite3_extended_result_codes(db, 1);
    sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_VIEW, 0, nullptr);
}

// An SQLite URI naming `file` (absolute) read-only and immutable: for a store in a directory
// where not even the shared-memory file of its log can be made.
std::string immutableUri(const std::string& file) {
    std::string uri = "file:";
    for (unsigned char c : file) {
        if (std::isalnum(c) || c == '/' || c == '.' || c == '-' || c == '_' || c == '~') {
            uri += static_cast<char>(c);
        } else {
            char buf[4];
            std::snprintf(buf, sizeof buf, "%%%02X", c);
            uri += buf;
        }
    }
    return uri + "?immutable=1";
}

}  // namespace

struct PrefStore::Impl {
    std::string path;  // empty: in memory only
    sqlite3* db = nullptr;
    sqlite3_stmt* upsert = nullptr;
    std::map<std::string, Value, std::less<>> values;
    // Written but not committed yet, in the order of their first write; a key written again
    // while it waits takes its new value in place.
    std::vector<std::pair<std::string, Value>> pending;
    std::map<std::string, size_t, std::less<>> pendingIndex;
    Clock::time_point nextRetry{};
    long writes = 0;
    long commits = 0;
    int batchDepth = 0;  // open Batch objects: writes wait for the last one to close
    bool writeFailureReported = false;
    bool rowsLoaded = false;  // the last open got as far as reading every value
    bool readOnly = false;
    bool inUse = false;
    int lockFd = -1;
    std::string lockPath;
    std::vector<std::string> skippedRows;  // messages about rows that read as defaults

    ~Impl() {
        finish();
        releaseInstanceLock();
    }

    // The last chance for waiting writes: wait a little for a lock, then say what is lost.
    void finish() {
        if (upsert && !pending.empty()) {
            sqlite3_busy_timeout(db, kExitBusyMs);
            nextRetry = {};
            flush();
            if (!pending.empty())
                printLine("could not save " + std::to_string(pending.size()) +
                          " value(s) to the preference store " + path +
                          " before closing: it stayed locked or unwritable");
        }
        closeDb();
    }

    void closeDb() {
        sqlite3_finalize(upsert);
        upsert = nullptr;
        if (db) sqlite3_close_v2(db);
        db = nullptr;
    }

    // Only one running game uses a store: the other would overwrite its progress with values
    // read before. An advisory lock on a file next to the store, held while the store is
    // open; the kernel drops it when the process ends, however it ends, and a clean close
    // removes the file. False when another process holds it. A lock file that cannot be made
    // (a read-only place, where nothing is written anyway) means no lock is needed.
    bool takeInstanceLock(const std::string& file) {
        // Beside the file itself, so a link to the store and the store share one lock.
        std::error_code ec;
        const fs::path real = fs::weakly_canonical(file, ec);
        lockPath = (ec || real.empty() ? file : real.string()) + ".lock";
        for (int attempt = 0; attempt < 5; ++attempt) {
            int fd = ::open(lockPath.c_str(),
                            O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0644);
            if (fd < 0) return true;
            struct stat held, named;
            if (::fstat(fd, &held) != 0 || !S_ISREG(held.st_mode)) {
                ::close(fd);
                return true;
            }
            if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
                const int e = errno;
                ::close(fd);
                return e != EWOULDBLOCK;
            }
            // The holder before us may have removed the file between our open and our lock:
            // then the lock is on a file nobody else will find. Take the one at the path.
            if (::stat(lockPath.c_str(), &named) == 0 && named.st_dev == held.st_dev &&
                named.st_ino == held.st_ino) {
                lockFd = fd;
                return true;
            }
            ::close(fd);
        }
        return true;
    }

    void releaseInstanceLock() {
        if (lockFd < 0) return;
        ::unlink(lockPath.c_str());  // while still holding it, so no one takes a stale one
        ::close(lockFd);
        lockFd = -1;
    }

    // Opens `file` as the store: reads every row, switches to WAL and prepares the write
    // statement. On failure nothing is kept open.
    std::optional<OpenError> openFile(const std::string& file) {
        closeDb();
        values.clear();
        skippedRows.clear();
        rowsLoaded = false;
        readOnly = false;
        // A relative name starting with "file:" must not be taken for an SQLite URI.
        auto err = tryOpen(file[0] == '/' ? file : "./" + file);
        if (err) {
            closeDb();
            // A good file that cannot be written this time still gives its values.
            if (err->fileIsBad || !rowsLoaded) {
                values.clear();
                skippedRows.clear();
            }
        }
        return err;
    }

    std::optional<OpenError> tryOpen(const std::string& file) {
        // Look at the file before SQLite does: SQLite would block forever opening a FIFO,
        // and would delete a log file next to a file it cannot make sense of, and that log
        // belongs with the broken file.
        if (auto err = checkFile(file)) return err;
        int rc = sqlite3_open_v2(file.c_str(), &db,
                                 SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                                 nullptr);
        if (rc != SQLITE_OK) {
            closeDb();
            rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX,
                                 nullptr);
            if (rc != SQLITE_OK) return sqliteError(db, rc, "cannot open");
        }
        distrustSchema(db);
        sqlite3_busy_timeout(db, kOpenBusyMs);

        // Read first, change nothing until the file is known to be ours (or empty).
        auto err = readStore();
        if (err && readOnlyCode(err->rc) && !exists(file + "-shm")) {
            // A store with a write-ahead log in a directory that takes no new files cannot
            // even be read the usual way; read the file as it stands.
            closeDb();
            const std::string abs = fs::absolute(file).lexically_normal().string();
            rc = sqlite3_open_v2(immutableUri(abs).c_str(), &db,
                                 SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX,
                                 nullptr);
            if (rc != SQLITE_OK) return err;
            distrustSchema(db);
            auto again = readStore();
            if (again) return again->fileIsBad ? again : err;
            readOnly = true;
            rowsLoaded = true;
            return std::nullopt;
        }
        if (err) return err;
        rowsLoaded = true;

        const fs::path parent = fs::path(file).parent_path();
        if (sqlite3_db_readonly(db, "main") == 1 ||
            ::access(parent.empty() ? "." : parent.c_str(), W_OK | X_OK) != 0) {
            readOnly = true;
            return std::nullopt;
        }

        // WAL with synchronous=NORMAL: a committed write survives the process being killed.
        {
            Stmt q;
            rc = sqlite3_prepare_v2(db, "PRAGMA journal_mode=WAL", -1, &q.s, nullptr);
            if (rc == SQLITE_OK) rc = sqlite3_step(q.s);
            if (rc != SQLITE_ROW) {
                if (readOnlyCode(rc)) {
                    readOnly = true;
                    return std::nullopt;
                }
                return sqliteError(db, rc, "cannot set journal mode");
            }
            if (columnText(q.s, 0) != "wal")
                return OpenError{
                    "cannot use a write-ahead log (journal mode " + columnText(q.s, 0) + ")",
                    false};
        }
        if (auto e = exec(db, "PRAGMA synchronous=NORMAL", "cannot set synchronous mode"))
            return e;
        if (auto e = exec(db, kCreateTable, "cannot create the table")) return e;
        rc = sqlite3_prepare_v3(db, kUpsert, -1, SQLITE_PREPARE_PERSISTENT, &upsert, nullptr);
        if (rc != SQLITE_OK) return sqliteError(db, rc, "cannot prepare writes");
        // From here on no write waits for a lock: one that cannot commit now waits in memory.
        sqlite3_busy_timeout(db, 0);
        return std::nullopt;
    }

    // The tables, a check of the file, the layout and the rows.
    std::optional<OpenError> readStore() {
        values.clear();
        skippedRows.clear();
        bool hasPrefs = false, hasOther = false;
        {
            Stmt q;
            // The tables as SQLite itself parsed the schema: a schema row's own type column
            // may say "table" in a form a plain comparison misses (a blob), and then our
            // rows would be written but never read back.
            int rc = sqlite3_prepare_v2(db,
                                        "SELECT name FROM pragma_table_list WHERE schema = 'main'"
                                        " AND type IN ('table', 'virtual', 'shadow')"
                                        " AND name <> 'sqlite_schema'",
                                        -1, &q.s, nullptr);
            if (rc != SQLITE_OK) return sqliteError(db, rc, "cannot read");
            while ((rc = sqlite3_step(q.s)) == SQLITE_ROW) {
                (columnText(q.s, 0) == "prefs" ? hasPrefs : hasOther) = true;
            }
            if (rc != SQLITE_DONE) return sqliteError(db, rc, "cannot read");
        }
        // Another program's database is none of our business: leave it as it is.
        if (!hasPrefs && hasOther)
            return OpenError{"it is another program's database (no prefs table)", false};
        if (hasPrefs) {
            if (auto err = checkColumns()) return err;
        }
        if (auto err = checkPages()) return err;
        if (hasPrefs) {
            if (auto err = loadRows()) return err;
        }
        return std::nullopt;
    }

    // The file's structure (pages, indexes). A row that breaks the table's CHECK or NOT NULL
    // rule is not damage: it is one bad row, skipped when the rows are read like any other,
    // so the check looks past those and only real damage counts.
    std::optional<OpenError> checkPages() {
        execRc(db, "PRAGMA ignore_check_constraints=ON");
        struct Restore {
            sqlite3* db;
            ~Restore() { execRc(db, "PRAGMA ignore_check_constraints=OFF"); }
        } restore{db};
        Stmt q;
        int rc = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &q.s, nullptr);
        if (rc != SQLITE_OK) return sqliteError(db, rc, "cannot check");
        while ((rc = sqlite3_step(q.s)) == SQLITE_ROW) {
            const std::string line = columnText(q.s, 0);
            if (line == "ok" || line.rfind("NULL value in prefs.", 0) == 0) continue;
            return OpenError{"damaged: " + line};
        }
        if (rc != SQLITE_DONE) return sqliteError(db, rc, "cannot check");
        return std::nullopt;
    }

    // Our three columns must be there, the key as the primary key; a newer layout may add
    // columns of its own.
    std::optional<OpenError> checkColumns() {
        Stmt q;
        int rc = sqlite3_prepare_v2(db, "PRAGMA table_info(prefs)", -1, &q.s, nullptr);
        if (rc != SQLITE_OK) return sqliteError(db, rc, "cannot read the table layout");
        std::map<std::string, int> cols;  // name, primary-key position
        int keyColumns = 0;
        while ((rc = sqlite3_step(q.s)) == SQLITE_ROW) {
            const int pk = sqlite3_column_int(q.s, 5);
            cols[columnText(q.s, 1)] = pk;
            if (pk > 0) ++keyColumns;
        }
        if (rc != SQLITE_DONE) return sqliteError(db, rc, "cannot read the table layout");
        const bool fits = cols.count("key") && cols["key"] == 1 && keyColumns == 1 &&
                          cols.count("int_value") && cols.count("text_value");
        if (!fits)
            return OpenError{"it is another program's database (unexpected prefs table layout)",
                             false};
        return std::nullopt;
    }

    // Row by row: a row that does not hold a text key with exactly one value of the right
    // kind is skipped (its key reads as its default) and every other row kept.
    std::optional<OpenError> loadRows() {
        Stmt q;
        int rc = sqlite3_prepare_v2(db, "SELECT key, int_value, text_value FROM prefs", -1, &q.s,
                                    nullptr);
        if (rc != SQLITE_OK) return sqliteError(db, rc, "cannot read the values");
        while ((rc = sqlite3_step(q.s)) == SQLITE_ROW) {
            int kt = sqlite3_column_type(q.s, 0), it = sqlite3_column_type(q.s, 1),
                tt = sqlite3_column_type(q.s, 2);
            std::string key = columnText(q.s, 0);
            if (kt != SQLITE_TEXT) {
                skippedRows.push_back("a row whose key is not a text");
                continue;
            }
            if (it == SQLITE_INTEGER && tt == SQLITE_NULL) {
                sqlite3_int64 v = sqlite3_column_int64(q.s, 1);
                if (v < INT32_MIN || v > INT32_MAX) {
                    skippedRows.push_back(shownKey(key) + " (" + std::to_string(v) +
                                          " is not a 32-bit integer)");
                    continue;
                }
                values[key] = static_cast<int32_t>(v);
            } else if (it == SQLITE_NULL && tt == SQLITE_TEXT) {
                values[key] = columnText(q.s, 2);
            } else {
                skippedRows.push_back(shownKey(key) + " (neither an integer nor a text)");
            }
        }
        if (rc != SQLITE_DONE) return sqliteError(db, rc, "cannot read the values");
        return std::nullopt;
    }

    // Refuses anything but a regular file (or nothing) at the path before anything opens it:
    // a FIFO would block the open forever, a device could do anything.
    static std::optional<OpenError> checkFile(const std::string& file) {
        struct stat st;
        if (::stat(file.c_str(), &st) != 0) {
            if (errno == ENOENT) return std::nullopt;  // a new store
            return OpenError{std::string("cannot look at it: ") + std::strerror(errno), false};
        }
        if (S_ISDIR(st.st_mode)) return OpenError{"it is a directory", false};
        if (!S_ISREG(st.st_mode)) return OpenError{"it is not a regular file", false};
        int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
        if (fd < 0) {
            if (errno == ENOENT) return std::nullopt;
            // Permissions and the like say nothing about the contents: keep the file.
            return OpenError{std::string("cannot open it: ") + std::strerror(errno), false};
        }
        if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            ::close(fd);
            return OpenError{"it is not a regular file", false};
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
                return OpenError{std::string("cannot read it: ") + std::strerror(e), false};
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

    void queue(std::string_view key, const Value& v) {
        if (!upsert) return;
        const size_t limit = 1u << 30;  // SQLite's own limit is far below; keeps the int cast exact
        const auto* text = std::get_if<std::string>(&v);
        if (key.size() > limit || (text && text->size() > limit)) {
            reportWriteFailure("value too large");
            return;
        }
        auto it = pendingIndex.find(key);
        if (it != pendingIndex.end()) {
            pending[it->second].second = v;
        } else {
            pendingIndex.emplace(std::string(key), pending.size());
            pending.emplace_back(std::string(key), v);
        }
        // Written at once, unless a recent failure other than a lock says to wait a moment,
        // or the write is part of a batch that commits as one.
        if (batchDepth == 0) flush();
    }

    // Commits every waiting write in one transaction; on a lock nothing waits and the writes
    // stay for the next try.
    bool flush() {
        if (pending.empty()) return true;
        if (!upsert) return false;
        const auto now = Clock::now();
        if (now < nextRetry) return false;
        int rc = execRc(db, "BEGIN IMMEDIATE");
        if (rc != SQLITE_OK) return failed(rc, false);
        for (const auto& [key, v] : pending) {
            sqlite3_reset(upsert);
            sqlite3_clear_bindings(upsert);
            rc = sqlite3_bind_text(upsert, 1, key.data(), static_cast<int>(key.size()),
                                   SQLITE_STATIC);
            if (rc == SQLITE_OK) {
                if (const auto* i = std::get_if<int32_t>(&v)) {
                    rc = sqlite3_bind_int(upsert, 2, *i);
                } else {
                    const auto& s = std::get<std::string>(v);
                    rc = sqlite3_bind_text(upsert, 3, s.data(), static_cast<int>(s.size()),
                                           SQLITE_STATIC);
                }
            }
            if (rc == SQLITE_OK) rc = sqlite3_step(upsert);
            sqlite3_reset(upsert);
            sqlite3_clear_bindings(upsert);
            if (rc != SQLITE_DONE) return failed(rc, true);
        }
        rc = execRc(db, "COMMIT");
        if (rc != SQLITE_OK) return failed(rc, true);
        pending.clear();
        pendingIndex.clear();
        ++commits;
        return true;
    }

    // A try that did not commit: the writes stay waiting. A lock is retried at the next try;
    // anything else is reported once and retried a second later.
    bool failed(int rc, bool inTransaction) {
        const std::string why = sqlite3_errmsg(db);
        if (inTransaction || !sqlite3_get_autocommit(db)) execRc(db, "ROLLBACK");
        if (busyCode(rc)) return false;
        nextRetry = Clock::now() + kRetryAfterFailure;
        reportWriteFailure(why);
        return false;
    }

    // Once per launch: later failures are as likely as the first and would flood stderr.
    void reportWriteFailure(const std::string& why) {
        if (writeFailureReported) return;
        writeFailureReported = true;
        printLine("cannot write the preference store " + path + ": " + why +
                  "; values are kept for this launch and saved when the store takes them");
    }

    void reportSkippedRows() const {
        for (size_t i = 0; i < skippedRows.size() && i < kSkippedRowsShown; ++i)
            printLine("the preference store " + path + " has an unreadable value: skipped " +
                      skippedRows[i] + "; it reads as its default");
        if (skippedRows.size() > kSkippedRowsShown)
            printLine("the preference store " + path + " has " +
                      std::to_string(skippedRows.size() - kSkippedRowsShown) +
                      " more unreadable values, skipped");
    }
};

PrefStore::PrefStore(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
PrefStore::~PrefStore() = default;

std::unique_ptr<PrefStore> PrefStore::open(const std::string& path) {
    auto impl = std::make_unique<Impl>();
    if (path.empty()) return std::unique_ptr<PrefStore>(new PrefStore(std::move(impl)));

    auto inMemory = [&](const std::string& why) {
        impl->closeDb();
        impl->path = path;
        impl->reportSkippedRows();
        printLine("cannot use the preference store " + path + " (" + why +
                  (impl->values.empty() ? "); using an in-memory store"
                                        : "); using its values in memory") +
                  ", nothing will be saved");
        impl->path.clear();
        impl->readOnly = false;
        return std::unique_ptr<PrefStore>(new PrefStore(std::move(impl)));
    };

    try {
        std::error_code ec;
        fs::path parent = fs::path(path).parent_path();
        if (!parent.empty() && !fs::is_directory(parent, ec)) {
            fs::create_directories(parent, ec);
            if (ec) return inMemory("cannot create " + parent.string() + ": " + ec.message());
        }
        if (!impl->takeInstanceLock(path)) {
            // Said by whoever opened it: the runner refuses to start on a store in use.
            impl->inUse = true;
            return std::unique_ptr<PrefStore>(new PrefStore(std::move(impl)));
        }

        auto err = impl->openFile(path);
        if (err) {
            struct stat st;
            if (::lstat(path.c_str(), &st) != 0) return inMemory(err->message);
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
        impl->reportSkippedRows();
        if (impl->readOnly) {
            // Read, and from now on a store in memory.
            impl->closeDb();
            impl->path.clear();
            printLine("the preference store " + path +
                      " is read-only: its values are used, but progress will not be saved");
        }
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
    impl_->queue(key, it->second);
}

void PrefStore::setString(std::string_view key, std::string_view value) {
    ++impl_->writes;
    auto it = impl_->values.find(key);
    if (it == impl_->values.end())
        it = impl_->values.emplace(std::string(key), std::string(value)).first;
    else
        it->second = std::string(value);
    impl_->queue(key, it->second);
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

long PrefStore::commits() const {
    return impl_->commits;
}

bool PrefStore::flush() {
    if (impl_->batchDepth > 0) return false;
    return impl_->flush();
}

PrefStore::Batch::Batch(PrefStore& store) : store_(store) { ++store_.impl_->batchDepth; }

PrefStore::Batch::~Batch() {
    if (--store_.impl_->batchDepth == 0) store_.impl_->flush();
}

size_t PrefStore::pendingWrites() const {
    return impl_->pending.size();
}

bool PrefStore::readOnly() const {
    return impl_->readOnly;
}

bool PrefStore::inUseElsewhere() const {
    return impl_->inUse;
}

}  // namespace eng
