// Files written beside the store through a temporary file renamed over them, and read only
// when they are regular files: nothing in the way of the path (a link, a pipe, a device, a
// directory) is followed, blocked on or changed.
#include "engine/platform/safe_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

namespace {

namespace fs = std::filesystem;
using eng::platform::readRegularFile;
using eng::platform::replaceFile;

// Each test gets a directory of its own, so entries() can count exactly what a call left behind
// and no test sees another's files.
class SafeFile : public testing::Test {
protected:
    void SetUp() override {
        // mkdtemp needs the six trailing X characters and overwrites them in place, so the
        // template has to be a writable string and holds the real name afterwards.
        std::string tmpl = (fs::temp_directory_path() / "roofhop-safe-XXXXXX").string();
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        dir = tmpl;
    }
    void TearDown() override {
        // With an error_code, remove_all reports a failure there instead of throwing out of
        // TearDown.
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    std::string path(const std::string& name) const { return (dir / name).string(); }
    // A file that can't be opened reads as an empty string, the same as an empty file.
    static std::string read(const std::string& p) {
        std::ifstream in(p, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    static void write(const std::string& p, const std::string& text) {
        std::ofstream(p, std::ios::binary) << text;
    }
    // Counts direct children by name, links and pipes included and whatever they point to, so a
    // temporary file left behind shows up as one entry too many.
    size_t entries() const {
        return size_t(std::distance(fs::directory_iterator(dir), fs::directory_iterator()));
    }
    fs::path dir;
};

TEST_F(SafeFile, ANewOrAnOldRegularFileIsReplacedWholeAndNoTemporaryStays) {
    std::string error;
    ASSERT_TRUE(replaceFile(path("last.replay"), "first\n", &error)) << error;
    EXPECT_EQ(read(path("last.replay")), "first\n");
    ASSERT_TRUE(replaceFile(path("last.replay"), "second\n", &error)) << error;
    EXPECT_EQ(read(path("last.replay")), "second\n");
    EXPECT_EQ(entries(), 1u);
    struct stat st {};
    ASSERT_EQ(::stat(path("last.replay").c_str(), &st), 0);
    // The mask drops the file type bits and keeps the permissions: the owner may write, everybody
    // may read.
    EXPECT_EQ(st.st_mode & 0777, 0644u);
}

// What stood in the way before: a link whose target got the text, a pipe that froze the
// game for ever. Each is refused in one line naming the path, and left as it was.
TEST_F(SafeFile, AnythingButARegularFileInTheWayIsRefusedAndLeftAlone) {
    write(path("target"), "the player's file\n");
    struct Case {
        const char* what;
        std::function<void(const std::string&)> make;
        const char* mentions;
    };
    const Case cases[] = {
        {"a link", [&](const std::string& p) { fs::create_symlink(path("target"), p); },
         "a symbolic link"},
        {"a dangling link", [&](const std::string& p) { fs::create_symlink(path("none"), p); },
         "a symbolic link"},
        {"a pipe", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); },
         "a pipe"},
        {"a directory", [](const std::string& p) { fs::create_directory(p); }, "a directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case has its own name and stays in the directory, which the count after the loop
        // relies on.
        const std::string p = path(std::string("in-the-way-") + c.what);
        c.make(p);
        std::string error;
        EXPECT_FALSE(replaceFile(p, "replay text\n", &error));
        // rfind with position 0 matches only at the start, so this asks whether the message begins
        // with the path's prefix.
        EXPECT_EQ(error.rfind("cannot write " + p + ": ", 0), 0u) << error;
        EXPECT_NE(error.find(c.mentions), std::string::npos) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
        // symlink_status looks at the link itself. A status that followed it would report the
        // intact target and call the first case a regular file.
        EXPECT_EQ(fs::symlink_status(p).type() == fs::file_type::regular, false);
    }
    EXPECT_EQ(read(path("target")), "the player's file\n");
    // A write that went through the dangling link would have created this file.
    EXPECT_FALSE(fs::exists(path("none")));
    // The target plus the four obstacles makes 5.
    EXPECT_EQ(entries(), 1u + std::size(cases));  // no temporary left behind
}

// The message has to carry both the path asked for and the system's reason.
TEST_F(SafeFile, AFolderThatIsNotThereFailsWithAReason) {
    std::string error;
    EXPECT_FALSE(replaceFile(path("gone/last.replay"), "x", &error));
    EXPECT_NE(error.find("gone/last.replay"), std::string::npos) << error;
    EXPECT_NE(error.find("No such file"), std::string::npos) << error;
}

TEST_F(SafeFile, OnlyARegularFileWithinItsSizeIsRead) {
    write(path("small"), "12345");
    // Nobody holds the writing end, so a plain blocking open for reading would hang the test here.
    ASSERT_EQ(::mkfifo(path("pipe").c_str(), 0600), 0);
    fs::create_directory(path("folder"));
    struct Case {
        std::string file;
        size_t max;
        const char* says;  // empty: read
    };
    // The limit is inclusive: the 5 bytes of "small" pass with a max of 5 and fail with 4.
    // /dev/zero never reaches an end, so reading it until end of file would not finish.
    const Case cases[] = {
        {path("small"), 5, ""},
        {path("small"), 4, "too large"},
        {path("pipe"), 100, "a pipe"},
        {path("folder"), 100, "a directory"},
        {"/dev/zero", 100, "a device"},
        {path("none"), 100, "no such file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        std::string why;
        const auto text = readRegularFile(c.file, c.max, &why);
        if (std::string(c.says).empty()) {
            // This must be an ASSERT, because the next line dereferences the result. Only "small"
            // is expected to be readable, hence the one fixed text.
            ASSERT_TRUE(text) << why;
            EXPECT_EQ(*text, "12345");
        } else {
            EXPECT_FALSE(text);
            EXPECT_NE(why.find(c.says), std::string::npos) << why;
        }
    }
}

}  // namespace
