#include "engine/store/pref_store.h"

#include <signal.h>
#include <sys/stat.h>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "support/lock_holder.h"

namespace {

namespace fs = std::filesystem;
using eng::PrefStore;
using testing_rig::LockHolder;

class PrefStoreTest : public testing::Test {
protected:
    // mkdtemp replaces the trailing X characters in the buffer itself, so the template must be a
    // writable string and dir_ can only be taken from it after the call. The store file is named
    // here but not created; tests rely on finding no file at first.
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "roofhop-prefs-XXXXXX").string();
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        dir_ = tmpl;
        file_ = (dir_ / "prefs.sqlite3").string();
    }
    void TearDown() override {
        // The error_code overload keeps a failed removal from throwing out of the teardown. Tests
        // that take permissions away from a directory still have to give them back, or its
        // contents could not be deleted here.
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    static void writeFile(const std::string& path, const std::string& bytes) {
        std::ofstream out(path, std::ios::binary);
        out << bytes;
    }
    static std::string readFile(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // Names in the test directory that start with `prefix`.
    std::vector<std::string> entriesStartingWith(const std::string& prefix) const {
        std::vector<std::string> found;
        for (const auto& e : fs::directory_iterator(dir_)) {
            std::string p = e.path().string();
            if (p.rfind(prefix, 0) == 0) found.push_back(p);
        }
        std::sort(found.begin(), found.end());
        return found;
    }
    static std::vector<std::string> lines(const std::string& text) {
        std::vector<std::string> out;
        size_t start = 0;
        while (start < text.size()) {
            size_t end = text.find('\n', start);
            if (end == std::string::npos) end = text.size();
            out.push_back(text.substr(start, end - start));
            start = end + 1;
        }
        return out;
    }
    // Runs SQL on the file through a connection of its own.
    static void sql(const std::string& file, const std::string& statements) {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
        char* msg = nullptr;
        const int rc = sqlite3_exec(db, statements.c_str(), nullptr, nullptr, &msg);
        const std::string why = msg ? msg : "";
        sqlite3_free(msg);
        sqlite3_close(db);
        ASSERT_EQ(rc, SQLITE_OK) << why << "\n" << statements;
    }
    // The first column of the first row, as text; "<none>" without a row. A read-only
    // connection (the default) leaves the file as it is; some checks run only read-write.
    static std::string queryText(const std::string& file, const std::string& query,
                                 bool readWrite = false) {
        sqlite3* db = nullptr;
        std::string out = "<error>";
        if (sqlite3_open_v2(file.c_str(), &db,
                            readWrite ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY,
                            nullptr) == SQLITE_OK) {
            sqlite3_stmt* st = nullptr;
            if (sqlite3_prepare_v2(db, query.c_str(), -1, &st, nullptr) == SQLITE_OK) {
                const int rc = sqlite3_step(st);
                if (rc == SQLITE_ROW) {
                    const auto* t = sqlite3_column_text(st, 0);
                    out = t ? reinterpret_cast<const char*>(t) : "<null>";
                } else if (rc == SQLITE_DONE) {
                    out = "<none>";
                }
            }
            sqlite3_finalize(st);
        }
        sqlite3_close(db);
        return out;
    }
    // Opens the store and returns what it printed on stderr.
    static std::unique_ptr<PrefStore> openCapturing(const std::string& path, std::string& err) {
        testing::internal::CaptureStderr();
        auto store = PrefStore::open(path);
        err = testing::internal::GetCapturedStderr();
        return store;
    }

    fs::path dir_;
    std::string file_;
};

using PrefStoreValues = std::vector<std::pair<std::string, PrefStore::Value>>;

// Covers the ends of the 32-bit range, a negative number and an empty string, since an empty
// string has to stay distinct from a key that was never set.
TEST_F(PrefStoreTest, RoundTripAcrossReopen) {
    {
        auto s = PrefStore::open(file_);
        ASSERT_EQ(s->path(), file_);
        s->setInt("GameOpen", 1);
        s->setInt("currency_burgar", -5);
        s->setInt("BestScore", INT32_MAX);
        s->setInt("Low", INT32_MIN);
        s->setString("LastTimePlayed", "10/10/2010 12:10:10 AM");
        s->setString("Empty", "");
        EXPECT_EQ(s->writes(), 6);
    }
    std::string err;
    auto s = openCapturing(file_, err);
    EXPECT_EQ(err, "");
    // The counter belongs to the open store object and not to the file: the six writes above are
    // not seen after the reopen.
    EXPECT_EQ(s->writes(), 0);
    EXPECT_EQ(s->getInt("GameOpen"), 1);
    EXPECT_EQ(s->getInt("currency_burgar"), -5);
    EXPECT_EQ(s->getInt("BestScore"), INT32_MAX);
    EXPECT_EQ(s->getInt("Low"), INT32_MIN);
    EXPECT_EQ(s->getString("LastTimePlayed"), "10/10/2010 12:10:10 AM");
    EXPECT_TRUE(s->has("Empty"));
    EXPECT_EQ(s->getString("Empty"), "");
    // Order is by byte value, so the upper-case names come first and "currency_burgar" comes last.
    PrefStoreValues want = {
        {"BestScore", INT32_MAX}, {"Empty", std::string()},
        {"GameOpen", 1},          {"LastTimePlayed", std::string("10/10/2010 12:10:10 AM")},
        {"Low", INT32_MIN},       {"currency_burgar", -5}};
    EXPECT_EQ(s->all(), want);
}

// A read of the wrong kind gives the default of the kind asked for, 0 or "", with no conversion:
// the text "42" does not read as the number 42.
TEST_F(PrefStoreTest, KindsAndAbsentReads) {
    auto s = PrefStore::open(file_);
    EXPECT_FALSE(s->has("Nope"));
    EXPECT_EQ(s->getInt("Nope"), 0);
    EXPECT_EQ(s->getString("Nope"), "");
    s->setInt("Number", 42);
    s->setString("Text", "42");
    EXPECT_TRUE(s->has("Number"));
    EXPECT_EQ(s->getInt("Number"), 42);
    EXPECT_EQ(s->getString("Number"), "");  // an integer read as text
    EXPECT_EQ(s->getString("Text"), "42");
    EXPECT_EQ(s->getInt("Text"), 0);  // a text read as an integer, even a numeric one
    EXPECT_FALSE(s->has("Nope"));     // reads do not create keys
    EXPECT_EQ(s->all().size(), 2u);

    // The old store is closed first; a plain assignment would open the new one while the old one
    // still held the file.
    s.reset();
    s = PrefStore::open(file_);  // the kinds survive the file too: "42" stays a text
    EXPECT_EQ(s->getInt("Number"), 42);
    EXPECT_EQ(s->getString("Text"), "42");
    EXPECT_EQ(s->getInt("Text"), 0);
}

// A key has one value of one kind, so setting the other kind must clear the first, in memory and
// in the stored row alike.
TEST_F(PrefStoreTest, OverwriteWithTheOtherKind) {
    {
        auto s = PrefStore::open(file_);
        s->setInt("A", 7);
        s->setString("A", "seven");
        EXPECT_EQ(s->getInt("A"), 0);
        EXPECT_EQ(s->getString("A"), "seven");
        s->setString("B", "x");
        s->setInt("B", 3);
        s->setInt("B", 4);
        EXPECT_EQ(s->getString("B"), "");
        EXPECT_EQ(s->getInt("B"), 4);
        // Two writes to "A" and three to "B": an overwrite counts just like a first write.
        EXPECT_EQ(s->writes(), 5);
    }
    auto s = PrefStore::open(file_);
    PrefStoreValues want = {{"A", std::string("seven")}, {"B", 4}};
    EXPECT_EQ(s->all(), want);
}

TEST_F(PrefStoreTest, AllIsSortedByKey) {
    auto s = PrefStore::open("");
    for (const char* k : {"b", "a", "C", "ch_zuv_10", "ch_zuv_2", "ab"}) s->setInt(k, 1);
    std::vector<std::string> keys;
    for (const auto& [k, v] : s->all()) keys.push_back(k);
    // Comparison goes byte by byte and not by numeric value: "C" comes before "a", and "ch_zuv_10"
    // before "ch_zuv_2" because '1' is less than '2'.
    EXPECT_EQ(keys, (std::vector<std::string>{"C", "a", "ab", "b", "ch_zuv_10", "ch_zuv_2"}));
}

TEST_F(PrefStoreTest, InMemoryStoreNeverTouchesDisk) {
    // The working directory is moved into the empty test directory, so a file created under a
    // relative name would show up in the is_empty check. It belongs to the whole process and is
    // put back before the test ends.
    fs::path old = fs::current_path();
    fs::current_path(dir_);
    {
        auto s = PrefStore::open("");
        EXPECT_EQ(s->path(), "");
        s->setInt("GameOpen", 1);
        s->setString("T", "t");
        EXPECT_EQ(s->getInt("GameOpen"), 1);
        EXPECT_EQ(s->writes(), 2);
    }
    EXPECT_TRUE(fs::is_empty(dir_));
    fs::current_path(old);
    // A second in-memory store starts empty, so the two do not share a database.
    auto again = PrefStore::open("");
    EXPECT_TRUE(again->all().empty());
}

TEST_F(PrefStoreTest, GarbageFileIsMovedAsideAndTheRunGoesOn) {
    const std::string garbage = "this is not a database, just some text\n" + std::string(5000, 'x');
    writeFile(file_, garbage);
    std::string err;
    auto s = openCapturing(file_, err);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->path(), file_);
    EXPECT_TRUE(s->all().empty());

    auto aside = entriesStartingWith(file_ + ".broken-");
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(readFile(aside[0]), garbage);  // moved, not changed
    // <path>.broken-YYYYmmdd-HHMMSS
    std::string stamp = aside[0].substr(file_.size() + 8);
    ASSERT_EQ(stamp.size(), 15u) << stamp;
    EXPECT_EQ(stamp[8], '-');

    auto errLines = lines(err);
    ASSERT_EQ(errLines.size(), 1u) << err;
    // The space after the path matters: the new name starts with the same path, so without the
    // space this would match the moved file's name alone.
    EXPECT_NE(errLines[0].find(file_ + " "), std::string::npos) << err;
    EXPECT_NE(errLines[0].find(aside[0]), std::string::npos) << err;

    // The fresh store is a real one at the original path.
    s->setInt("GameOpen", 1);
    s.reset();
    s = openCapturing(file_, err);
    EXPECT_EQ(err, "");
    EXPECT_EQ(s->getInt("GameOpen"), 1);
}

// A database of ours with a damaged page is garbage too: moved aside, said in one line even
// though SQLite's report of the damage runs over several.
TEST_F(PrefStoreTest, DamagedStoreIsMovedAsideInOneLine) {
    {
        auto s = PrefStore::open(file_);
        // Enough rows to spread over several pages, which the size check below confirms, so there
        // is a page beyond the first to damage.
        for (int i = 0; i < 400; ++i) s->setString("key" + std::to_string(i), std::string(40, 'v'));
    }
    std::string bytes = readFile(file_);
    ASSERT_GT(bytes.size(), 3u * 4096);
    // Overwrites 64 bytes from offset 4096, which is where the second page starts with 4096-byte
    // pages. The first page keeps its header and schema, so the file still looks like a database
    // and the damage is found only further in.
    for (size_t i = 4096; i < 4096 + 64; ++i) bytes[i] = '\xff';
    writeFile(file_, bytes);
    std::string err;
    auto s = openCapturing(file_, err);
    EXPECT_EQ(lines(err).size(), 1u) << err;
    EXPECT_NE(err.find("damaged"), std::string::npos) << err;
    EXPECT_EQ(s->path(), file_);
    EXPECT_TRUE(s->all().empty());
    ASSERT_EQ(entriesStartingWith(file_ + ".broken-").size(), 1u);
    // The file set aside must hold the damaged bytes exactly, so nothing was repaired or rewritten
    // before the move.
    EXPECT_EQ(readFile(entriesStartingWith(file_ + ".broken-")[0]), bytes);
}

// A log left beside a fresh store could be taken for that store's own, so it has to move along
// with the main file under the matching name.
TEST_F(PrefStoreTest, StaleLogFilesGoAsideWithTheBrokenFile) {
    writeFile(file_, std::string(4096, '\x01'));
    writeFile(file_ + "-wal", std::string(100, 'w'));
    std::string err;
    auto s = openCapturing(file_, err);
    ASSERT_EQ(entriesStartingWith(file_ + ".broken-").size(), 2u);
    // The names are sorted and a name sorts before any longer name that begins with it, so entry 0
    // is the main file and its "-wal" partner comes second.
    auto aside = entriesStartingWith(file_ + ".broken-")[0];
    EXPECT_EQ(readFile(aside + "-wal"), std::string(100, 'w'));
    s->setString("k", "v");
    s.reset();
    EXPECT_EQ(PrefStore::open(file_)->getString("k"), "v");
}

// Two broken files in the same second want the same name. The second must get a name of its own,
// and the older files must keep their contents.
TEST_F(PrefStoreTest, BrokenNameTakenGetsACounter) {
    // Take the timestamped names of this second and the next few, so the move must count.
    std::time_t t = std::time(nullptr);
    // Three consecutive seconds are taken because the clock may move on between this loop and the
    // open below.
    for (int i = 0; i < 3; ++i) {
        std::time_t ti = t + i;
        std::tm tm{};
        localtime_r(&ti, &tm);
        char buf[32];
        std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
        writeFile(file_ + ".broken-" + buf, "older");
    }
    writeFile(file_, "garbage garbage garbage garbage garbage garbage garbage garbage!!");
    std::string err;
    auto s = openCapturing(file_, err);
    auto aside = entriesStartingWith(file_ + ".broken-");
    // The three older files plus the one just moved; a count of 3 would mean that one of them had
    // been overwritten.
    ASSERT_EQ(aside.size(), 4u);
    int moved = 0;
    for (const auto& a : aside) {
        if (readFile(a) == "older") continue;
        ++moved;
        // The first counter tried is 2, giving a name like 20240101-120000-2. A plain stamp ends
        // in six digits, so this ending cannot come from the time itself.
        EXPECT_EQ(a.substr(a.size() - 2), "-2") << a;
        EXPECT_NE(err.find(a), std::string::npos);
    }
    EXPECT_EQ(moved, 1);
}

TEST_F(PrefStoreTest, ZeroLengthFileIsAnEmptyStore) {
    writeFile(file_, "");
    ASSERT_EQ(fs::file_size(file_), 0u);
    std::string err;
    auto s = openCapturing(file_, err);
    EXPECT_EQ(err, "");  // an empty file is a valid empty database: nothing to move aside
    EXPECT_TRUE(entriesStartingWith(file_ + ".broken-").empty());
    EXPECT_TRUE(s->all().empty());
    s->setInt("GameOpen", 1);
    s.reset();
    EXPECT_EQ(PrefStore::open(file_)->getInt("GameOpen"), 1);
}

// Another program's database, or a table of that name in a layout that is not ours: the file
// is left byte for byte as it was, and the game runs on an in-memory store.
TEST_F(PrefStoreTest, AnotherProgramsDatabaseIsLeftUntouched) {
    // The first layout has no table called prefs, the second has one without the value columns,
    // and the third has the right columns but a key that is not the primary key.
    const char* layouts[] = {
        "CREATE TABLE scores(a, b); INSERT INTO scores VALUES(1, 2)",
        "CREATE TABLE prefs(key TEXT PRIMARY KEY, value); INSERT INTO prefs VALUES('a', 1)",
        "CREATE TABLE prefs(key TEXT, int_value INTEGER, text_value TEXT)",  // no primary key
    };
    for (const char* layout : layouts) {
        SCOPED_TRACE(layout);
        // Each layout needs a fresh file, or its CREATE TABLE would run on the previous one. In
        // the first round there is nothing to remove, which is not an error.
        fs::remove(file_);
        sql(file_, layout);
        const std::string before = readFile(file_);
        std::string err;
        auto s = openCapturing(file_, err);
        ASSERT_TRUE(s);
        ASSERT_EQ(lines(err).size(), 1u) << err;
        EXPECT_NE(err.find(file_), std::string::npos) << err;
        EXPECT_NE(err.find("another program"), std::string::npos) << err;
        EXPECT_EQ(s->path(), "");
        EXPECT_TRUE(s->all().empty());
        s->setInt("GameOpen", 1);  // kept in memory only
        EXPECT_EQ(s->getInt("GameOpen"), 1);
        // Closed before the comparison, so that anything a close might write would be caught as
        // well.
        s.reset();
        EXPECT_EQ(readFile(file_), before);
        EXPECT_TRUE(entriesStartingWith(file_ + ".broken-").empty());
        EXPECT_FALSE(fs::exists(file_ + "-wal"));
    }
}

// A store of 500 burgers, a best score and upgrades keeps all of them when some rows hold
// something unreadable; those keys read as their defaults, each is named once on stderr, and
// the file stays where it is.
TEST_F(PrefStoreTest, BadRowsAreSkippedAndEveryOtherValueKept) {
    // The table as a newer or a hand-edited store might have it: no CHECK, an extra column.
    sql(file_,
        "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, int_value INTEGER, "
        "text_value TEXT, note TEXT);"
        "INSERT INTO prefs (key, int_value) VALUES ('currency_burgar', 500), "
        "('BestScore', 1234), ('ShieldUpgrade', 3), ('Low', -2147483648), "
        "('High', 2147483647);"
        "INSERT INTO prefs (key, text_value) VALUES ('LastTimePlayed', '1/2/2024 3:04:05 PM');");
    struct Bad {
        const char* key;
        const char* values;  // int_value, text_value
    };
    // Each row breaks one rule: wrong storage type, out of the 32-bit range, both columns set or
    // neither. 4294967296 is 2 to the power 32 and would become 0 if it were simply cut to 32
    // bits; -2147483649 is one below the minimum and would turn into 2147483647.
    const Bad bad[] = {
        {"TextInt", "'five', NULL"},      {"RealInt", "1.5, NULL"},
        {"BlobInt", "x'0102', NULL"},     {"Big", "4294967296, NULL"},
        {"Small", "-2147483649, NULL"},   {"Both", "1, 'one'"},
        {"Neither", "NULL, NULL"},        {"BlobText", "NULL, x'41'"},
    };
    for (const Bad& b : bad)
        sql(file_, std::string("INSERT INTO prefs (key, int_value, text_value) VALUES ('") +
                       b.key + "', " + b.values + ")");
    sql(file_, "INSERT INTO prefs (key, int_value) VALUES (x'6b6579', 7)");  // a blob key

    std::string err;
    auto s = openCapturing(file_, err);
    EXPECT_EQ(s->path(), file_);
    EXPECT_EQ(s->getInt("currency_burgar"), 500);
    EXPECT_EQ(s->getInt("BestScore"), 1234);
    EXPECT_EQ(s->getInt("ShieldUpgrade"), 3);
    EXPECT_EQ(s->getInt("Low"), INT32_MIN);
    EXPECT_EQ(s->getInt("High"), INT32_MAX);
    EXPECT_EQ(s->getString("LastTimePlayed"), "1/2/2024 3:04:05 PM");
    EXPECT_EQ(s->all().size(), 6u);
    const auto errLines = lines(err);
    // One line for each of the 8 bad rows and one more for the row with the blob key, 9 in all.
    EXPECT_EQ(errLines.size(), std::size(bad) + 1) << err;
    for (const Bad& b : bad) {
        EXPECT_FALSE(s->has(b.key)) << b.key;
        EXPECT_EQ(s->getInt(b.key), 0) << b.key;
        // With its quotes and the following space a key matches only where it is named in full,
        // not where its letters are part of another key.
        const std::string quoted = std::string("\"") + b.key + "\"";
        EXPECT_EQ(std::count_if(errLines.begin(), errLines.end(),
                                [&](const std::string& l) {
                                    return l.find(quoted + " ") != std::string::npos;
                                }),
                  1)
            << b.key << "\n"
            << err;
    }
    EXPECT_TRUE(entriesStartingWith(file_ + ".broken-").empty());

    // Writing a skipped key replaces its row; the next launch reads it with no complaint
    // about it.
    s->setInt("Big", 9);
    s->setInt("currency_burgar", 505);
    s.reset();
    s = openCapturing(file_, err);
    EXPECT_EQ(s->getInt("Big"), 9);
    EXPECT_EQ(s->getInt("currency_burgar"), 505);
    EXPECT_EQ(err.find("\"Big\""), std::string::npos) << err;
    // "Big" is now valid, which leaves 7 bad rows and the blob key: 8 lines, the same number as
    // entries in the array.
    EXPECT_EQ(lines(err).size(), std::size(bad)) << err;
}

// Nothing stored in the file runs: a trigger of the store's schema does not fire on our
// writes.
TEST_F(PrefStoreTest, TriggersInTheFileDoNotRun) {
    // If the trigger fired, the insert of "GamePlayed" would empty prefs, taking the 500 with it,
    // and leave a row in seen. Both effects are checked after the reopen.
    sql(file_,
        "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, int_value INTEGER, text_value TEXT);"
        "CREATE TABLE seen (k TEXT);"
        "INSERT INTO prefs (key, int_value) VALUES ('currency_burgar', 500);"
        "CREATE TRIGGER wipe AFTER INSERT ON prefs BEGIN "
        "  DELETE FROM prefs; INSERT INTO seen VALUES (new.key); END");
    {
        auto s = PrefStore::open(file_);
        s->setInt("GamePlayed", 1);
        // Zero waiting writes shows that the insert really reached the file, so the trigger had
        // its chance to fire.
        EXPECT_EQ(s->pendingWrites(), 0u);
    }
    auto s = PrefStore::open(file_);
    EXPECT_EQ(s->getInt("currency_burgar"), 500);
    EXPECT_EQ(s->getInt("GamePlayed"), 1);
    EXPECT_EQ(queryText(file_, "SELECT count(*) FROM seen"), "0");
}

TEST_F(PrefStoreTest, ManyBadRowsAreCountedNotListed) {
    // The recursive query counts from 1 to 500 and adds that many rows with a fractional number,
    // which the store does not accept as an integer, plus one good row.
    sql(file_,
        "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, int_value INTEGER, text_value TEXT);"
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 500) "
        "INSERT INTO prefs (key, int_value) SELECT 'bad' || i, 1.5 FROM n;"
        "INSERT INTO prefs (key, int_value) VALUES ('good', 1)");
    std::string err;
    auto s = openCapturing(file_, err);
    EXPECT_EQ(s->getInt("good"), 1);
    // Ten rows are named and one last line counts the rest: 500 - 10 = 490, which makes 11 lines.
    EXPECT_EQ(lines(err).size(), 11u) << err;
    EXPECT_NE(err.find("490 more"), std::string::npos) << err;
}

// A newer layout may add columns and tables: the values are read and written as usual and
// nothing of the rest is touched.
TEST_F(PrefStoreTest, ExtraColumnsAndTablesAreAccepted) {
    // The table is also WITHOUT ROWID, so the store may not depend on a rowid. The extra column
    // has a default, which lets an insert that does not name it succeed.
    sql(file_,
        "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, int_value INTEGER, "
        "text_value TEXT, changed INTEGER DEFAULT 0) WITHOUT ROWID;"
        "CREATE TABLE cloud_sync (id INTEGER PRIMARY KEY, state TEXT);"
        "INSERT INTO cloud_sync VALUES (1, 'idle');"
        "INSERT INTO prefs (key, int_value, changed) VALUES ('BestScore', 80, 5)");
    std::string err;
    {
        auto s = openCapturing(file_, err);
        EXPECT_EQ(err, "");
        EXPECT_EQ(s->path(), file_);
        EXPECT_EQ(s->getInt("BestScore"), 80);
        s->setInt("GamePlayed", 3);
    }
    auto s = openCapturing(file_, err);
    EXPECT_EQ(err, "");
    EXPECT_EQ(s->getInt("GamePlayed"), 3);
    EXPECT_EQ(queryText(file_, "SELECT state FROM cloud_sync WHERE id = 1"), "idle");
}

// Runs `body` in a child process that cannot bypass file permissions (as root the child
// becomes "nobody" and the test directory is handed to it), with stderr going to a file.
// Gives the child's exit status (-1 when it did not exit normally) and what it printed.
template <typename Body>
std::pair<int, std::string> runWithoutPrivileges(const fs::path& dir, Body body) {
    // The file lies beside the directory and not in it, because the directory may be unwritable
    // and some tests compare its listing before and after.
    const std::string errFile = dir.string() + ".stderr";
    // Handing everything over makes the child the owner, so the owner permission bits set by a
    // test are those that apply to it. lchown changes a link itself and not the file it points to.
    if (::geteuid() == 0) {
        for (const auto& e : fs::recursive_directory_iterator(dir))
            if (::lchown(e.path().c_str(), 65534, 65534) != 0) return {-2, "chown failed"};
        if (::chown(dir.c_str(), 65534, 65534) != 0) return {-2, "chown failed"};
    }
    // Empties the stdio buffers before the fork, so the child does not carry a copy of text that
    // the parent has yet to print.
    fflush(nullptr);
    pid_t pid = ::fork();
    if (pid < 0) return {-2, "fork failed"};
    if (pid == 0) {
        // Opened while the process still has its first identity, since the lowered one may not be
        // able to create files here. Exit codes 90 and 91 mark a failed setup in the child, apart
        // from the small codes that the bodies return.
        int fd = ::open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0 || ::dup2(fd, 2) < 0) _exit(90);
        // The group has to change first: once the user is no longer root, the process may not
        // change its group.
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) _exit(91);
        // When the body returns, its store has already been destroyed, so this child closes the
        // store properly. _exit then skips the exit handlers inherited from the test program.
        _exit(body());
    }
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid) return {-2, "waitpid failed"};
    std::ifstream in(errFile);
    std::string err{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    ::unlink(errFile.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, err};
}

// A file that cannot be opened for its permissions says nothing about its contents: it is
// left alone, and once the permission is back the next launch has every value.
TEST_F(PrefStoreTest, UnopenableFileIsLeftAlone) {
    {
        auto s = PrefStore::open(file_);
        s->setInt("currency_burgar", 500);
    }
    // Read while the file can still be opened, to compare with what is there after the failed
    // launch.
    const std::string before = readFile(file_);
    fs::permissions(file_, fs::perms::none);
    const std::string file = file_;
    auto [code, err] = runWithoutPrivileges(dir_, [&file] {
        auto s = PrefStore::open(file);
        // An assertion that failed in the child would not be seen by the parent, so each check has
        // its own exit code and the number tells which one failed.
        if (!s->path().empty()) return 1;
        if (!s->all().empty()) return 2;
        s->setInt("currency_burgar", 1);
        return s->getInt("currency_burgar") == 1 ? 0 : 3;
    });
    ASSERT_EQ(code, 0) << err;
    ASSERT_EQ(lines(err).size(), 1u) << err;
    EXPECT_NE(err.find(file_), std::string::npos) << err;
    EXPECT_NE(err.find("Permission denied"), std::string::npos) << err;
    EXPECT_TRUE(entriesStartingWith(file_ + ".broken-").empty());
    fs::permissions(file_, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(readFile(file_), before);
    EXPECT_EQ(PrefStore::open(file_)->getInt("currency_burgar"), 500);
}

// Reading works and only writing is refused, so the saved score must be used, and the new score
// must last for that launch and no longer.
TEST_F(PrefStoreTest, ReadOnlyFileIsKeptAndItsValuesAreUsed) {
    {
        auto s = PrefStore::open(file_);
        s->setInt("BestScore", 99);
    }
    // A file in rollback mode, as a copy from elsewhere might be, that may not be written.
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(file_.c_str(), &db), SQLITE_OK);
        // The journal mode is recorded in the file, so it has to be changed on a closed store.
        // Leaving write-ahead-log mode also takes the log away, so that one plain file remains.
        ASSERT_EQ(sqlite3_exec(db, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
    }
    fs::permissions(file_, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    const std::string file = file_;
    auto [code, err] = runWithoutPrivileges(dir_, [&file] {
        auto s = PrefStore::open(file);
        if (s->getInt("BestScore") != 99) return 1;
        s->setInt("BestScore", 100);  // kept for this launch only
        if (s->getInt("BestScore") != 100) return 2;
        return 0;
    });
    ASSERT_EQ(code, 0) << err;
    EXPECT_EQ(lines(err).size(), 1u) << err;
    EXPECT_NE(err.find(file_), std::string::npos) << err;
    EXPECT_TRUE(entriesStartingWith(file_ + ".broken-").empty());
    // Still 99: the 100 set by the child lived only in its memory.
    EXPECT_EQ(PrefStore::open(file_)->getInt("BestScore"), 99);
}

// A store in write-ahead-log mode that may not be written, as a file or as a directory, even
// with the log of a killed game still beside it: its values are read, the player is told once
// that progress will not be saved, and nothing on disk changes.
TEST_F(PrefStoreTest, ReadOnlyWalStoreIsRead) {
    struct Case {
        const char* name;
        // The first two say which permissions stay in place; leaveLog adds a log with a value that
        // is not yet in the main file.
        bool fileWritable, dirWritable, leaveLog;
    };
    const Case cases[] = {
        {"read-only file", false, true, false},
        {"read-only directory", true, false, false},
        {"read-only file and directory", false, false, false},
        {"read-only directory, log of a killed game", false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The reference points into the array, so the subtraction gives the index and the
        // directories are case0 to case3.
        const fs::path sub = dir_ / ("case" + std::to_string(&c - cases));
        fs::create_directory(sub);
        const std::string file = (sub / "prefs.sqlite3").string();
        {
            auto s = PrefStore::open(file);
            s->setInt("currency_burgar", 500);
        }
        if (c.leaveLog) {
            fflush(nullptr);
            pid_t pid = ::fork();
            ASSERT_GE(pid, 0);
            if (pid == 0) {
                auto s = PrefStore::open(file);
                s->setInt("BestScore", 321);  // only in the log: the store is never closed
                s.release();
                _exit(0);
            }
            int status = 0;
            ASSERT_EQ(::waitpid(pid, &status, 0), pid);
            ASSERT_TRUE(fs::exists(file + "-wal"));
        }
        // Makes sure that the case starts in write-ahead-log mode. The listing below is taken
        // after this query, so a side file that the query might leave counts as being there
        // before.
        ASSERT_EQ(queryText(file, "PRAGMA journal_mode"), "wal");
        std::vector<std::string> namesBefore;
        for (const auto& e : fs::directory_iterator(sub))
            namesBefore.push_back(e.path().filename().string());
        std::sort(namesBefore.begin(), namesBefore.end());
        const std::string bytesBefore = readFile(file);
        const auto ro = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
        for (const auto& e : fs::directory_iterator(sub))
            if (!c.fileWritable) fs::permissions(e.path(), ro);
        // The owner keeps the execute bit, without which no name inside the directory could be
        // reached. What is lost is the right to create or remove files.
        if (!c.dirWritable) fs::permissions(sub, ro | fs::perms::owner_exec);

        const bool wantLogged = c.leaveLog;
        auto [code, err] = runWithoutPrivileges(dir_, [&file, wantLogged] {
            auto s = PrefStore::open(file);
            if (!s->readOnly()) return 1;
            if (!s->path().empty()) return 2;
            if (s->getInt("currency_burgar") != 500) return 3;
            // 321 exists only in the log, so reading the main file alone would miss it.
            if (wantLogged && s->getInt("BestScore") != 321) return 4;
            s->setInt("currency_burgar", 510);  // kept for this launch only
            // With a read-only store a change is not queued for later either, so the number of
            // waiting writes stays 0.
            if (s->getInt("currency_burgar") != 510 || s->pendingWrites() != 0) return 5;
            return 0;
        });
        // Permissions come back before the first assertion that can leave the test, since the
        // teardown could not clean up otherwise. The directory goes first, because its files are
        // reached through it.
        fs::permissions(sub, fs::perms::owner_all);
        for (const auto& e : fs::directory_iterator(sub))
            fs::permissions(e.path(), fs::perms::owner_read | fs::perms::owner_write);
        EXPECT_EQ(code, 0) << err;
        ASSERT_EQ(lines(err).size(), 1u) << err;
        EXPECT_NE(err.find(file), std::string::npos) << err;
        EXPECT_NE(err.find("progress will not be saved"), std::string::npos) << err;
        std::vector<std::string> namesAfter;
        for (const auto& e : fs::directory_iterator(sub))
            namesAfter.push_back(e.path().filename().string());
        std::sort(namesAfter.begin(), namesAfter.end());
        EXPECT_EQ(namesAfter, namesBefore);
        EXPECT_EQ(readFile(file), bytesBefore);
        // Must come after the listing and the bytes are compared, because a normal open may itself
        // add files. The value is 500 and not 510, as the child's change was not saved.
        EXPECT_EQ(PrefStore::open(file)->getInt("currency_burgar"), 500);
    }
}

TEST_F(PrefStoreTest, GoodFileThatCannotBeWrittenNowIsNotMovedAside) {
    // A store in rollback mode in a directory that takes no new files: it reads, but its
    // write-ahead log cannot be made. That is no reason to give up the player's progress.
    fs::create_directory(dir_ / "locked");
    const std::string file = (dir_ / "locked" / "prefs.sqlite3").string();
    {
        auto s = PrefStore::open(file);
        s->setInt("BestScore", 77);
    }
    {
        // Back to rollback mode, so that the next open would have to create a log in a directory
        // that will refuse it.
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
    }
    fs::permissions(dir_ / "locked", fs::perms::owner_read | fs::perms::owner_exec);
    auto [code, err] = runWithoutPrivileges(dir_, [&file] {
        auto s = PrefStore::open(file);
        if (!s->path().empty()) return 1;
        if (s->getInt("BestScore") != 77) return 2;
        return 0;
    });
    fs::permissions(dir_ / "locked", fs::perms::owner_all);
    ASSERT_EQ(code, 0) << err;
    EXPECT_EQ(lines(err).size(), 1u) << err;
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir_ / "locked"))
        names.push_back(e.path().filename().string());
    // The store is the only file left: no copy set aside, no log and no lock file.
    EXPECT_EQ(names, std::vector<std::string>{"prefs.sqlite3"});
    EXPECT_EQ(PrefStore::open(file)->getInt("BestScore"), 77);
}

// All three missing levels have to be made by the open, without a message, since a first launch
// normally finds no directory.
TEST_F(PrefStoreTest, MissingDirectoriesAreCreated) {
    std::string deep = (dir_ / "a" / "b" / "c" / "prefs.sqlite3").string();
    std::string err;
    auto s = openCapturing(deep, err);
    EXPECT_EQ(err, "");
    EXPECT_EQ(s->path(), deep);
    s->setInt("GameOpen", 1);
    EXPECT_TRUE(fs::is_regular_file(deep));
    s.reset();
    EXPECT_EQ(PrefStore::open(deep)->getInt("GameOpen"), 1);
}

TEST_F(PrefStoreTest, FallsBackToMemoryWhenNoStoreCanBeCreated) {
    // A regular file stands where a parent directory is needed, so creating the path fails even
    // for root, for whom permission bits would be no obstacle.
    writeFile((dir_ / "plain").string(), "a file where a directory should be");
    std::string path = (dir_ / "plain" / "sub" / "prefs.sqlite3").string();
    std::string err;
    auto s = openCapturing(path, err);
    ASSERT_TRUE(s);
    EXPECT_EQ(lines(err).size(), 1u) << err;
    EXPECT_NE(err.find(path), std::string::npos);
    EXPECT_EQ(s->path(), "");
    s->setInt("GameOpen", 1);
    EXPECT_EQ(s->getInt("GameOpen"), 1);
    EXPECT_EQ(readFile((dir_ / "plain").string()), "a file where a directory should be");
}

// The directory holds a file, so the test would notice if it were moved, emptied or replaced by a
// database.
TEST_F(PrefStoreTest, DirectoryAtThePathIsLeftAlone) {
    fs::create_directory(file_);
    writeFile(file_ + "/inside", "keep me");
    std::string err;
    auto s = openCapturing(file_, err);
    ASSERT_TRUE(s);
    EXPECT_EQ(lines(err).size(), 1u) << err;
    EXPECT_EQ(s->path(), "");
    EXPECT_EQ(readFile(file_ + "/inside"), "keep me");
    s->setInt("k", 2);
    EXPECT_EQ(s->getInt("k"), 2);
}

TEST_F(PrefStoreTest, KeysAndValuesAreStoredVerbatim) {
    // Quotes, SQL fragments, wildcards, non-ASCII bytes, the empty string and a string with a zero
    // byte. The last one is built with its length, 3 + 1 + 6 = 10, because a plain literal would
    // end at the zero byte.
    const std::vector<std::string> keys = {
        "x'); DROP TABLE prefs; --",
        "\"quoted\"",
        "it's",
        "a' OR '1'='1",
        "key with spaces",
        "%_*?",
        "; SELECT * FROM sqlite_master;",
        "ch_zuv_29",
        "Unicod\xc3\xa9 \xe2\x98\x83",
        "",
        std::string("nul\0inside", 10),
    };
    {
        auto s = PrefStore::open(file_);
        for (size_t i = 0; i < keys.size(); ++i) {
            // Each string serves once as a key and once as a value: with 11 entries, key 0 gets
            // string 10, key 1 gets string 9, and key 5 gets itself.
            s->setString(keys[i], keys[keys.size() - 1 - i]);
            // The suffix keeps the integer keys apart from the text keys, even for the empty
            // string, so 22 entries are expected below.
            s->setInt(keys[i] + "#n", static_cast<int32_t>(i));
        }
    }
    std::string err;
    auto s = openCapturing(file_, err);
    EXPECT_EQ(err, "");
    EXPECT_EQ(s->all().size(), keys.size() * 2);
    for (size_t i = 0; i < keys.size(); ++i) {
        EXPECT_EQ(s->getString(keys[i]), keys[keys.size() - 1 - i]) << keys[i];
        EXPECT_EQ(s->getInt(keys[i] + "#n"), static_cast<int32_t>(i)) << keys[i];
    }
}

TEST_F(PrefStoreTest, ASchemaRowWhoseTypeIsABlobStillHasItsRowsReadAndWritesComeBack) {
    // Found by fuzzing: with the schema row's type stored as a blob, the table was taken for
    // missing, so nothing was read, and every value written vanished at the next launch.
    sql(file_,
        "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, int_value INTEGER, text_value TEXT);"
        "INSERT INTO prefs VALUES ('currency_burgar', 500, NULL);"
        "PRAGMA writable_schema = ON;"
        "UPDATE sqlite_master SET type = CAST('table' AS BLOB) WHERE name = 'prefs';");
    ASSERT_EQ(queryText(file_, "SELECT typeof(type) FROM sqlite_master WHERE name = 'prefs'"),
              "blob");
    {
        std::string err;
        auto s = openCapturing(file_, err);
        EXPECT_EQ(s->path(), file_);
        EXPECT_EQ(s->getInt("currency_burgar"), 500);
        s->setInt("GamePlayed", 7);
        EXPECT_TRUE(s->flush());
    }
    auto again = PrefStore::open(file_);
    EXPECT_EQ(again->getInt("currency_burgar"), 500);
    EXPECT_EQ(again->getInt("GamePlayed"), 7);
}

TEST_F(PrefStoreTest, WritesSurviveAKilledProcess) {
    {
        auto s = PrefStore::open(file_);
        // Starts at 1 in a store that was closed properly, so the final check shows that the
        // child's later 2 wins over a value already saved.
        s->setInt("before", 1);
    }
    fflush(nullptr);
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // The child never closes the store: no destructor, no checkpoint.
        auto s = PrefStore::open(file_);
        s->setInt("GameOpen", 1);
        s->setString("LastTimePlayed", "2/3/2024 1:05:09 PM");
        s->setInt("before", 2);
        s.release();
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    std::string err;
    auto s = openCapturing(file_, err);
    EXPECT_EQ(err, "");
    EXPECT_EQ(s->getInt("GameOpen"), 1);
    EXPECT_EQ(s->getString("LastTimePlayed"), "2/3/2024 1:05:09 PM");
    EXPECT_EQ(s->getInt("before"), 2);
}

TEST_F(PrefStoreTest, WritesSurviveSigkill) {
    // The pipe carries one byte from the child once setInt has returned, so the kill cannot come
    // before the write.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    fflush(nullptr);
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        ::close(ready[0]);
        auto s = PrefStore::open(file_);
        s->setInt("Tap", 17);
        char c = 'w';
        if (::write(ready[1], &c, 1) != 1) _exit(1);
        for (;;) ::pause();  // killed here, with the store open
    }
    ::close(ready[1]);
    char c = 0;
    // Waits for the child's byte. The parent has closed its own write end, so if the child dies
    // early this returns 0 and fails the test instead of waiting for ever.
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    ::close(ready[0]);
    ::kill(pid, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    // The child must have died from the signal; a normal exit would mean that the store was not
    // open when the process ended.
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(PrefStore::open(file_)->getInt("Tap"), 17);
}

// A batch reaches the file whole or not at all: a process killed with a batch open leaves
// none of its writes (and every write before it); once the batch closes all of them are in.
TEST_F(PrefStoreTest, ABatchOfWritesIsCommittedTogetherOrNotAtAll) {
    {
        auto s = PrefStore::open(file_);
        s->setInt("currency_burgar", 500);
    }
    for (const bool closeBatch : {false, true}) {
        fflush(nullptr);
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            auto s = PrefStore::open(file_);
            auto batch = std::make_unique<PrefStore::Batch>(*s);
            s->setInt("ch_zuv_5", 1);
            if (s->getInt("ch_zuv_5") != 1) _exit(2);  // reads see the write at once
            s->setInt("currency_burgar", 200);
            if (closeBatch) batch.reset();
            batch.release();
            s.release();  // killed here: no destructor, no last commit
            _exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        auto s = PrefStore::open(file_);
        EXPECT_EQ(s->getInt("ch_zuv_5"), closeBatch ? 1 : 0) << closeBatch;
        EXPECT_EQ(s->getInt("currency_burgar"), closeBatch ? 200 : 500) << closeBatch;
    }
}

// A row that breaks the table's CHECK rule (both values set) is one bad row: it is skipped
// and every other value kept, the file stays where it is.
TEST_F(PrefStoreTest, ARowBreakingTheCheckRuleIsSkippedNotTakenForDamage) {
    PrefStore::open(file_)->setInt("BestScore", 89);
    sql(file_,
        "PRAGMA ignore_check_constraints=ON;"
        "INSERT INTO prefs (key, int_value, text_value) VALUES ('Both', 1, 'one');"
        "INSERT INTO prefs (key, int_value, text_value) VALUES ('Neither', NULL, NULL);");
    ASSERT_EQ(queryText(file_, "PRAGMA quick_check", true), "CHECK constraint failed in prefs");
    std::string err;
    auto s = openCapturing(file_, err);
    EXPECT_EQ(s->path(), file_);
    EXPECT_EQ(s->getInt("BestScore"), 89);
    EXPECT_FALSE(s->has("Both"));
    EXPECT_FALSE(s->has("Neither"));
    EXPECT_TRUE(entriesStartingWith(file_ + ".broken-").empty());
    EXPECT_EQ(lines(err).size(), 2u) << err;
    EXPECT_NE(err.find("\"Both\""), std::string::npos) << err;
    // Rows written from now on are held to the rule again, and a bad key can be rewritten.
    s->setInt("Both", 4);
    s.reset();
    s = openCapturing(file_, err);
    EXPECT_EQ(s->getInt("Both"), 4);
    EXPECT_EQ(s->getInt("BestScore"), 89);
    EXPECT_EQ(queryText(file_, "SELECT count(*) FROM prefs WHERE key = 'Neither'"), "1");
}

TEST_F(PrefStoreTest, RuntimeWriteFailureKeepsTheValueAndIsReportedOnce) {
    auto s = PrefStore::open(file_);
    s->setInt("ok", 1);
    {
        // Another connection removes the table under the store: every later write fails.
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(file_.c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, "DROP TABLE prefs", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    }
    // Starts after the table is gone, so the text holds only what the three failing writes print.
    testing::internal::CaptureStderr();
    s->setInt("a", 5);
    s->setString("b", "text");
    s->setInt("a", 6);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(lines(err).size(), 1u) << err;
    EXPECT_NE(err.find(file_), std::string::npos);
    EXPECT_EQ(s->getInt("a"), 6);
    EXPECT_EQ(s->getString("b"), "text");
    EXPECT_EQ(s->getInt("ok"), 1);
    // One write before the table was dropped and three after it: the counter goes up even when the
    // file could not take the value.
    EXPECT_EQ(s->writes(), 4);
}

// SQLite can read such a name as a URI for a database in memory. Here it must be an ordinary file
// name, or the value would be gone at the second open.
TEST_F(PrefStoreTest, RelativeNameLikeAnSqliteUriIsAPlainFile) {
    fs::path old = fs::current_path();
    fs::current_path(dir_);
    {
        auto s = PrefStore::open("file:x?mode=memory");
        s->setInt("k", 3);
    }
    EXPECT_TRUE(fs::is_regular_file(dir_ / "file:x?mode=memory"));
    EXPECT_EQ(PrefStore::open("file:x?mode=memory")->getInt("k"), 3);
    fs::current_path(old);
}

// Something that is not a regular file at the store's path is refused before it is opened
// (a FIFO would block the open for ever) and left as it is. Each case runs in a child with an
// alarm, so a store that blocks fails the test instead of hanging it.
TEST_F(PrefStoreTest, NonRegularFileAtThePathIsRefusedBeforeOpening) {
    const std::string fifo = (dir_ / "fifo").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    const std::string toFifo = (dir_ / "link-to-fifo").string();
    // The links check that the kind of file is judged by the target, since a link to a FIFO would
    // block in the same way.
    fs::create_symlink(fifo, toFifo);
    const std::string toNull = (dir_ / "link-to-null").string();
    fs::create_symlink("/dev/null", toNull);
    for (const std::string& path : {fifo, toFifo, toNull}) {
        SCOPED_TRACE(path);
        const std::string errFile = (dir_ / "stderr").string();
        fflush(nullptr);
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            // Every round truncates the same file, so the text read back comes from the current
            // path only.
            int fd = ::open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (fd < 0 || ::dup2(fd, 2) < 0) _exit(90);
            ::alarm(10);
            auto s = PrefStore::open(path);
            if (!s->path().empty()) _exit(1);
            s->setInt("GameOpen", 1);
            _exit(s->getInt("GameOpen") == 1 ? 0 : 2);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        const std::string err = readFile(errFile);
        // The alarm ends a blocked child with a signal, which is not a normal exit and therefore
        // fails here.
        ASSERT_TRUE(WIFEXITED(status)) << "the open blocked or crashed";
        EXPECT_EQ(WEXITSTATUS(status), 0) << err;
        EXPECT_EQ(lines(err).size(), 1u) << err;
        EXPECT_NE(err.find("not a regular file"), std::string::npos) << err;
        EXPECT_NE(err.find(path), std::string::npos) << err;
        EXPECT_TRUE(entriesStartingWith(path + ".broken-").empty());
        EXPECT_FALSE(fs::exists(path + "-wal"));
    }
    struct stat st;
    // lstat looks at the entry itself and does not open it, so this check cannot block on the
    // FIFO.
    ASSERT_EQ(::lstat(fifo.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    EXPECT_TRUE(fs::is_symlink(toNull));
}

TEST_F(PrefStoreTest, WritesUnderAnotherProgramsLockWaitInOrderAndCommitWhenItGoes) {
    {
        auto s = PrefStore::open(file_);
        s->setInt("GamePlayed", 1);
    }
    // The lock is taken after the first store has closed and before the next one opens, so the
    // open itself has to cope with it.
    LockHolder holder(file_);
    ASSERT_TRUE(holder.holding());
    std::string err;
    auto s = openCapturing(file_, err);
    EXPECT_EQ(err, "");
    ASSERT_EQ(s->path(), file_);
    EXPECT_EQ(s->getInt("GamePlayed"), 1);  // reading is not stopped by the lock

    s->setInt("GamePlayed", 2);
    s->setInt("Tap", 5);
    s->setString("LastTimePlayed", "2/3/2024 1:05:09 PM");
    s->setInt("Tap", 6);
    EXPECT_EQ(s->getInt("Tap"), 6);
    EXPECT_EQ(s->pendingWrites(), 3u);  // "Tap" twice waits as its last value
    // False because the writes are still waiting; the separate reader on the next line confirms
    // that the file has the old value.
    EXPECT_FALSE(s->flush());
    EXPECT_EQ(queryText(file_, "SELECT int_value FROM prefs WHERE key = 'GamePlayed'"), "1");

    holder.letGo();
    // Waiting until the holder is gone makes sure that the flush does not run into a lock that is
    // just being released.
    holder.waitGone();
    EXPECT_TRUE(s->flush());
    EXPECT_EQ(s->pendingWrites(), 0u);
    // Committed while the store is still open: another reader sees every value.
    EXPECT_EQ(queryText(file_, "SELECT int_value FROM prefs WHERE key = 'GamePlayed'"), "2");
    EXPECT_EQ(queryText(file_, "SELECT int_value FROM prefs WHERE key = 'Tap'"), "6");
    EXPECT_EQ(queryText(file_, "SELECT text_value FROM prefs WHERE key = 'LastTimePlayed'"),
              "2/3/2024 1:05:09 PM");
    // Later writes go straight to the file again.
    s->setInt("Tap", 7);
    EXPECT_EQ(s->pendingWrites(), 0u);
    EXPECT_EQ(queryText(file_, "SELECT int_value FROM prefs WHERE key = 'Tap'"), "7");
}

TEST_F(PrefStoreTest, WritesStillWaitingAtCloseAreCommittedWhenTheLockGoes) {
    // The temporary store is destroyed at the end of this statement, so it is closed before the
    // holder takes the lock.
    PrefStore::open(file_)->setInt("GamePlayed", 1);
    // The delay lets the lock outlast the start of the close, so the close has to wait for it and
    // not give up at the first refusal.
    LockHolder holder(file_, /*releaseDelayMs=*/300);
    ASSERT_TRUE(holder.holding());
    auto s = PrefStore::open(file_);
    s->setInt("GamePlayed", 2);
    s->setInt("currency_burgar", 64);
    ASSERT_EQ(s->pendingWrites(), 2u);
    holder.letGo();  // the holder commits a moment later, while the store is closing
    testing::internal::CaptureStderr();
    s.reset();
    const std::string err = testing::internal::GetCapturedStderr();
    // No message: nothing was lost, so there is nothing to tell the player.
    EXPECT_EQ(err, "");
    holder.waitGone();
    auto again = PrefStore::open(file_);
    EXPECT_EQ(again->getInt("GamePlayed"), 2);
    EXPECT_EQ(again->getInt("currency_burgar"), 64);
}

TEST_F(PrefStoreTest, TheEngineCommitsWaitingWritesAtTheNextFrame) {
    PrefStore::open(file_)->setInt("GamePlayed", 1);
    LockHolder holder(file_);
    ASSERT_TRUE(holder.holding());
    eng::EngineOptions options;
    options.prefsPath = file_;
    eng::Engine engine(options);
    engine.prefs().setInt("GamePlayed", 2);
    // A frame under the lock tries without success and must keep the write waiting, which the
    // count of 1 confirms.
    engine.frame(1.0f / 60);
    EXPECT_EQ(engine.prefs().pendingWrites(), 1u);
    holder.letGo();
    holder.waitGone();
    // The engine commits the write by itself, with no call to flush from here. The query below
    // reads through another connection while the engine is still running.
    engine.frame(1.0f / 60);
    EXPECT_EQ(engine.prefs().pendingWrites(), 0u);
    EXPECT_EQ(queryText(file_, "SELECT int_value FROM prefs WHERE key = 'GamePlayed'"), "2");
}

// One running game per store: a second process opening it is told so and reads nothing; the
// hold ends with the first process, however it ends.
TEST_F(PrefStoreTest, ASecondProcessOnTheStoreIsTurnedAway) {
    PrefStore::open(file_)->setInt("currency_burgar", 500);
    // Opens the store in a new process and returns what it met: 20 when it is turned away, 10 when
    // it opens and reads 500, 11 when it opens and reads another value, 12 when it is turned away
    // but still shows values or a path.
    auto openInChild = [this] {
        fflush(nullptr);
        pid_t pid = ::fork();
        if (pid == 0) {
            auto s = PrefStore::open(file_);
            if (!s->inUseElsewhere()) _exit(s->getInt("currency_burgar") == 500 ? 10 : 11);
            if (!s->all().empty() || !s->path().empty()) _exit(12);
            s->setInt("currency_burgar", 1);  // in memory only
            _exit(20);
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    {
        auto first = PrefStore::open(file_);
        EXPECT_FALSE(first->inUseElsewhere());
        EXPECT_EQ(openInChild(), 20);
        // Written after the child has set the key to 1 in its own memory. Finding 564 afterwards
        // shows that the child left the file alone, and later opens in a child return 11 from here
        // on.
        first->setInt("currency_burgar", 564);
    }
    EXPECT_EQ(PrefStore::open(file_)->getInt("currency_burgar"), 564);
    EXPECT_FALSE(fs::exists(file_ + ".lock"));  // a clean close leaves no lock file
    EXPECT_EQ(openInChild(), 10 + 1);           // 564 now, and no longer held
    {
        // A link to the store is the same store.
        const std::string link = (dir_ / "link.sqlite3").string();
        fs::create_symlink(file_, link);
        // The first store comes in through the link and the child through the real path. The child
        // must still be turned away, so the hold cannot depend on the spelling of the path.
        auto viaLink = PrefStore::open(link);
        EXPECT_FALSE(viaLink->inUseElsewhere());
        EXPECT_EQ(openInChild(), 20);
    }

    // A holder killed with the store open holds it no more.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    fflush(nullptr);
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        auto s = PrefStore::open(file_);
        // The byte tells the parent both that the store is open and whether this process got it:
        // 'o' when it did, 'u' when it was in use.
        char c = s->inUseElsewhere() ? 'u' : 'o';
        if (::write(ready[1], &c, 1) != 1) _exit(1);
        for (;;) ::pause();
    }
    char c = 0;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    EXPECT_EQ(c, 'o');
    // The holder is still alive and paused, so the child is turned away. After the kill and the
    // wait, the same call returns 11, as nobody holds the store any more.
    EXPECT_EQ(openInChild(), 20);
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    EXPECT_EQ(openInChild(), 11);
}

// Saves and restores the two environment variables that the tests change, because the environment
// belongs to the whole process and other tests run in it.
class PrefStoreDefaultPath : public testing::Test {
protected:
    void SetUp() override {
        for (const char* name : {"XDG_DATA_HOME", "HOME"}) {
            const char* v = std::getenv(name);
            // An unset variable is kept apart from an empty one, so the teardown can remove it and
            // not leave it set to "". The text is copied because later changes to the environment
            // may invalidate the pointer.
            saved_.emplace_back(name, v ? std::optional<std::string>(v) : std::nullopt);
        }
    }
    void TearDown() override {
        for (const auto& [name, v] : saved_) {
            if (v)
                ::setenv(name.c_str(), v->c_str(), 1);
            else
                ::unsetenv(name.c_str());
        }
    }
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST_F(PrefStoreDefaultPath, UsesXdgDataHomeThenHome) {
    ::setenv("XDG_DATA_HOME", "/data/here", 1);
    ::setenv("HOME", "/home/player", 1);
    // An absolute XDG_DATA_HOME wins over HOME. In the three checks after this it is unset, then
    // empty, then relative, and each time the path falls back to .local/share under HOME.
    EXPECT_EQ(PrefStore::defaultPath(), "/data/here/roofhop/prefs.sqlite3");
    ::unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(PrefStore::defaultPath(), "/home/player/.local/share/roofhop/prefs.sqlite3");
    ::setenv("XDG_DATA_HOME", "", 1);
    EXPECT_EQ(PrefStore::defaultPath(), "/home/player/.local/share/roofhop/prefs.sqlite3");
    ::setenv("XDG_DATA_HOME", "relative/dir", 1);  // the XDG rules ignore relative paths
    EXPECT_EQ(PrefStore::defaultPath(), "/home/player/.local/share/roofhop/prefs.sqlite3");
}

}  // namespace
