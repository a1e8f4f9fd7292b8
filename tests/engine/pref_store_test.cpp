#include "engine/store/pref_store.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using eng::PrefStore;

class PrefStoreTest : public testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "roofhop-prefs-XXXXXX").string();
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        dir_ = tmpl;
        file_ = (dir_ / "prefs.sqlite3").string();
    }
    void TearDown() override {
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
    EXPECT_EQ(s->writes(), 0);
    EXPECT_EQ(s->getInt("GameOpen"), 1);
    EXPECT_EQ(s->getInt("currency_burgar"), -5);
    EXPECT_EQ(s->getInt("BestScore"), INT32_MAX);
    EXPECT_EQ(s->getInt("Low"), INT32_MIN);
    EXPECT_EQ(s->getString("LastTimePlayed"), "10/10/2010 12:10:10 AM");
    EXPECT_TRUE(s->has("Empty"));
    EXPECT_EQ(s->getString("Empty"), "");
    PrefStoreValues want = {
        {"BestScore", INT32_MAX}, {"Empty", std::string()},
        {"GameOpen", 1},          {"LastTimePlayed", std::string("10/10/2010 12:10:10 AM")},
        {"Low", INT32_MIN},       {"currency_burgar", -5}};
    EXPECT_EQ(s->all(), want);
}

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

    s.reset();
    s = PrefStore::open(file_);  // the kinds survive the file too: "42" stays a text
    EXPECT_EQ(s->getInt("Number"), 42);
    EXPECT_EQ(s->getString("Text"), "42");
    EXPECT_EQ(s->getInt("Text"), 0);
}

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
    EXPECT_EQ(keys, (std::vector<std::string>{"C", "a", "ab", "b", "ch_zuv_10", "ch_zuv_2"}));
}

TEST_F(PrefStoreTest, InMemoryStoreNeverTouchesDisk) {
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
    EXPECT_NE(errLines[0].find(file_ + " "), std::string::npos) << err;
    EXPECT_NE(errLines[0].find(aside[0]), std::string::npos) << err;

    // The fresh store is a real one at the original path.
    s->setInt("GameOpen", 1);
    s.reset();
    s = openCapturing(file_, err);
    EXPECT_EQ(err, "");
    EXPECT_EQ(s->getInt("GameOpen"), 1);
}

TEST_F(PrefStoreTest, StaleLogFilesGoAsideWithTheBrokenFile) {
    writeFile(file_, std::string(4096, '\x01'));
    writeFile(file_ + "-wal", std::string(100, 'w'));
    std::string err;
    auto s = openCapturing(file_, err);
    ASSERT_EQ(entriesStartingWith(file_ + ".broken-").size(), 2u);
    auto aside = entriesStartingWith(file_ + ".broken-")[0];
    EXPECT_EQ(readFile(aside + "-wal"), std::string(100, 'w'));
    s->setString("k", "v");
    s.reset();
    EXPECT_EQ(PrefStore::open(file_)->getString("k"), "v");
}

TEST_F(PrefStoreTest, BrokenNameTakenGetsACounter) {
    // Take the timestamped names of this second and the next few, so the move must count.
    std::time_t t = std::time(nullptr);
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
    ASSERT_EQ(aside.size(), 4u);
    int moved = 0;
    for (const auto& a : aside) {
        if (readFile(a) == "older") continue;
        ++moved;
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

TEST_F(PrefStoreTest, ForeignDatabaseIsMovedAside) {
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(file_.c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE scores(a, b); INSERT INTO scores VALUES(1, 2)",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
    }
    std::string err;
    auto s = openCapturing(file_, err);
    EXPECT_EQ(lines(err).size(), 1u) << err;
    EXPECT_EQ(entriesStartingWith(file_ + ".broken-").size(), 1u);
    EXPECT_TRUE(s->all().empty());
    EXPECT_EQ(s->path(), file_);
}

TEST_F(PrefStoreTest, WrongTableLayoutIsMovedAside) {
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(file_.c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE prefs(key TEXT PRIMARY KEY, value)", nullptr,
                               nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
    }
    std::string err;
    auto s = openCapturing(file_, err);
    EXPECT_EQ(lines(err).size(), 1u) << err;
    EXPECT_EQ(entriesStartingWith(file_ + ".broken-").size(), 1u);
}

TEST_F(PrefStoreTest, OutOfRangeStoredValueMakesTheFileUnreadable) {
    {
        auto s = PrefStore::open(file_);
        s->setInt("x", 1);
    }
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(file_.c_str(), &db), SQLITE_OK);
        ASSERT_EQ(
            sqlite3_exec(db, "UPDATE prefs SET int_value = 4294967296", nullptr, nullptr, nullptr),
            SQLITE_OK);
        sqlite3_close(db);
    }
    std::string err;
    auto s = openCapturing(file_, err);
    EXPECT_EQ(lines(err).size(), 1u) << err;
    EXPECT_TRUE(s->all().empty());
}

// Runs `body` in a child process that cannot bypass file permissions (as root the child
// becomes "nobody" and the test directory is handed to it), with stderr going to a file.
// Gives the child's exit status (-1 when it did not exit normally) and what it printed.
template <typename Body>
std::pair<int, std::string> runWithoutPrivileges(const fs::path& dir, Body body) {
    const std::string errFile = dir.string() + ".stderr";
    if (::geteuid() == 0) {
        for (const auto& e : fs::recursive_directory_iterator(dir))
            if (::lchown(e.path().c_str(), 65534, 65534) != 0) return {-2, "chown failed"};
        if (::chown(dir.c_str(), 65534, 65534) != 0) return {-2, "chown failed"};
    }
    fflush(nullptr);
    pid_t pid = ::fork();
    if (pid < 0) return {-2, "fork failed"};
    if (pid == 0) {
        int fd = ::open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0 || ::dup2(fd, 2) < 0) _exit(90);
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) _exit(91);
        _exit(body());
    }
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid) return {-2, "waitpid failed"};
    std::ifstream in(errFile);
    std::string err{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    ::unlink(errFile.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, err};
}

TEST_F(PrefStoreTest, UnreadableFileIsMovedAside) {
    {
        auto s = PrefStore::open(file_);
        s->setInt("x", 1);
    }
    fs::permissions(file_, fs::perms::none);
    const std::string file = file_;
    auto [code, err] = runWithoutPrivileges(dir_, [&file] {
        auto s = PrefStore::open(file);
        if (s->path() != file) return 1;
        if (!s->all().empty()) return 2;
        s->setInt("fresh", 1);
        return 0;
    });
    ASSERT_EQ(code, 0) << err;
    EXPECT_EQ(lines(err).size(), 1u) << err;
    auto aside = entriesStartingWith(file_ + ".broken-");
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_NE(err.find(aside[0]), std::string::npos) << err;
    EXPECT_EQ(PrefStore::open(file_)->getInt("fresh"), 1);
}

TEST_F(PrefStoreTest, ReadOnlyFileIsKeptAndItsValuesAreUsed) {
    {
        auto s = PrefStore::open(file_);
        s->setInt("BestScore", 99);
    }
    // A file in rollback mode, as a copy from elsewhere might be, that may not be written.
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(file_.c_str(), &db), SQLITE_OK);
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
    EXPECT_EQ(PrefStore::open(file_)->getInt("BestScore"), 99);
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
    EXPECT_EQ(names, std::vector<std::string>{"prefs.sqlite3"});
    EXPECT_EQ(PrefStore::open(file)->getInt("BestScore"), 77);
}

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
            s->setString(keys[i], keys[keys.size() - 1 - i]);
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

TEST_F(PrefStoreTest, WritesSurviveAKilledProcess) {
    {
        auto s = PrefStore::open(file_);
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
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    ::close(ready[0]);
    ::kill(pid, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(PrefStore::open(file_)->getInt("Tap"), 17);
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
    EXPECT_EQ(s->writes(), 4);
}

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

class PrefStoreDefaultPath : public testing::Test {
protected:
    void SetUp() override {
        for (const char* name : {"XDG_DATA_HOME", "HOME"}) {
            const char* v = std::getenv(name);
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
    EXPECT_EQ(PrefStore::defaultPath(), "/data/here/roofhop/prefs.sqlite3");
    ::unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(PrefStore::defaultPath(), "/home/player/.local/share/roofhop/prefs.sqlite3");
    ::setenv("XDG_DATA_HOME", "", 1);
    EXPECT_EQ(PrefStore::defaultPath(), "/home/player/.local/share/roofhop/prefs.sqlite3");
    ::setenv("XDG_DATA_HOME", "relative/dir", 1);  // the XDG rules ignore relative paths
    EXPECT_EQ(PrefStore::defaultPath(), "/home/player/.local/share/roofhop/prefs.sqlite3");
}

}  // namespace
