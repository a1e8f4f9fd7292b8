/*
 * Checks how settings from a defaults file and a user's file combine, and what a reader gets when
 * a value is missing, mistyped or the user's file is broken. Most tests write JSON into a
 * temporary directory, call loadFiles with the two paths and read keys back through text, integer
 * and flag, whose second argument is the caller's fallback. Complaints go to stderr during
 * loading, so tests that look at them capture the stream around that call. The last tests cover
 * where the user's file is looked for and how a key=value argument is split and typed.
 */
#include "engine/platform/settings.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;
using eng::Settings;

// SetUp only chooses the two paths. Neither file exists until a test writes it, and the test of a
// missing user file depends on that.
class SettingsTest : public testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "roofhop-settings-XXXXXX").string();
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        dir_ = tmpl;
        defaults_ = (dir_ / "settings.json").string();
        user_ = (dir_ / "user.json").string();
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    // The stream is a temporary that closes at the end of the statement, so the bytes are on file
    // before loadFiles runs. Opening truncates, so a loop can reuse one path.
    static void write(const std::string& path, const std::string& bytes) {
        std::ofstream(path, std::ios::binary) << bytes;
    }

    fs::path dir_;
    std::string defaults_, user_;
};

// The user's file names two of the four keys; the other two must still come from the defaults.
TEST_F(SettingsTest, UserFileOverridesKeyByKey) {
    write(defaults_, R"({"links.a": "https://a.example/", "links.b": "https://b.example/",
                        "net.timeout_ms": 20000, "net.offline": false})");
    write(user_, R"({"links.b": "https://mine.example/", "net.offline": true})");
    Settings s;
    s.loadFiles(defaults_, user_);
    EXPECT_EQ(s.text("links.a"), "https://a.example/");
    EXPECT_EQ(s.text("links.b"), "https://mine.example/");
    EXPECT_EQ(s.integer("net.timeout_ms"), 20000);
    EXPECT_TRUE(s.flag("net.offline"));
}

// Nothing is converted between types: the text "12" is not read as 12, and 2.5 is not cut down to
// 2, so both integer reads give -1.
TEST_F(SettingsTest, WrongTypeOrMissingKeyGivesTheFallback) {
    write(defaults_, R"({"k.text": 12, "k.int": "12", "k.flag": 1, "k.real": 2.5})");
    Settings s;
    s.loadFiles(defaults_, "");
    EXPECT_EQ(s.text("k.text", "fb"), "fb");
    EXPECT_EQ(s.integer("k.int", -1), -1);
    EXPECT_EQ(s.integer("k.real", -1), -1);
    EXPECT_TRUE(s.flag("k.flag", true));
    EXPECT_EQ(s.text("k.none", "fb"), "fb");
}

// A broken user file is named once and ignored whole: the defaults stand.
// A value of the wrong type in the user's file (or from --setting) reads as the built-in
// value of the key, not as the caller's fallback; each such key is named once.
TEST_F(SettingsTest, WrongTypeInTheUsersFileReadsAsTheBuiltInValue) {
    write(defaults_, R"({"links.a": "https://a.example/", "net.timeout_ms": 20000,
                        "net.offline": false, "links.b": "https://b.example/"})");
    write(user_, R"({"links.a": 5, "net.timeout_ms": "fast", "net.offline": 1,
                    "links.b": "https://mine.example/", "links.new": 7})");
    Settings s;
    // Capturing has to begin before loadFiles, since the complaints are printed while loading and
    // not when a key is read.
    testing::internal::CaptureStderr();
    s.loadFiles(defaults_, user_);
    const std::string err = testing::internal::GetCapturedStderr();
    // The fallbacks here differ from the defaults on purpose ("scene", -1, true), so a match
    // proves that the default was used.
    EXPECT_EQ(s.text("links.a", "scene"), "https://a.example/");
    EXPECT_EQ(s.integer("net.timeout_ms", -1), 20000);
    EXPECT_FALSE(s.flag("net.offline", true));
    EXPECT_EQ(s.text("links.b"), "https://mine.example/");  // a right type still overrides
    EXPECT_EQ(s.text("links.new", "fb"), "fb");            // no built-in value to fall back on
    // The quotes are part of the search, so a key counts only when it is named in full.
    for (const char* key : {"\"links.a\"", "\"net.timeout_ms\"", "\"net.offline\""})
        EXPECT_NE(err.find(key), std::string::npos) << err;
    EXPECT_EQ(err.find("\"links.b\""), std::string::npos) << err;
    EXPECT_NE(err.find(user_), std::string::npos) << err;

    // set replaces the user's value for the key. The flag is no text, so the read drops to the
    // default b.example and does not return to the earlier mine.example.
    s.set("links.b", false);
    EXPECT_EQ(s.text("links.b"), "https://b.example/");
}

// Several cases carry a well-formed links.a next to the fault. Reading x.example from any of them
// would mean that part of a rejected file was used.
TEST_F(SettingsTest, BrokenUserFileIsNamedAndIgnored) {
    struct Case {
        const char* what;
        // A std::string rather than a literal, because the oversized case is built at run time:
        // 1100000 characters in otherwise valid JSON, so that size alone is the reason to refuse
        // it.
        std::string bytes;
    };
    const Case cases[] = {
        {"invalid JSON", R"({"links.a": "https://x.example/",)"},
        {"an array", R"(["links.a", "https://x.example/"])"},
        {"a bare text", R"("https://x.example/")"},
        {"larger than 1 MB", "{\"links.a\": \"" + std::string(1100000, 'x') + "\"}"},
        {"a nested value", R"({"links.a": "https://x.example/", "links": {"b": "c"}})"},
        {"a null value", R"({"links.a": null})"},
    };
    write(defaults_, R"({"links.a": "https://a.example/"})");
    for (const Case& c : cases) {
        write(user_, c.bytes);
        // A fresh object for each case, so no value can carry over from the one before.
        Settings s;
        testing::internal::CaptureStderr();
        s.loadFiles(defaults_, user_);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(s.text("links.a"), "https://a.example/") << c.what;
        EXPECT_NE(err.find(user_), std::string::npos) << c.what << ": " << err;
        // The first line break must be the last character, which means exactly one line. Empty
        // output would pass too, as size() - 1 wraps round to npos, but the check above has
        // already ruled that out.
        EXPECT_EQ(err.find('\n'), err.size() - 1) << c.what << ": one line, got " << err;
        // check reports the same problem as returned text, and returns an empty text for a good
        // file, as the line after the loop shows.
        EXPECT_NE(Settings::check(user_).find(user_), std::string::npos) << c.what;
    }
    EXPECT_EQ(Settings::check(defaults_), "");
}

// loadFiles starts from nothing: a value set before it is lost, so overrides made with set have to
// come after loading.
TEST_F(SettingsTest, MissingUserFileIsSilentAndLoadReplacesEarlierValues) {
    write(defaults_, R"({"links.a": "https://a.example/"})");
    Settings s;
    s.set("links.z", "left over");
    testing::internal::CaptureStderr();
    s.loadFiles(defaults_, user_);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(s.text("links.z", "gone"), "gone");
    EXPECT_EQ(s.text("links.a"), "https://a.example/");
}

TEST_F(SettingsTest, UserFileFollowsXdgConfigHome) {
    const char* oldXdg = std::getenv("XDG_CONFIG_HOME");
    // Copied, because setenv may invalidate the pointer getenv returned. From here on oldXdg only
    // tells whether the variable was set.
    const std::string saved = oldXdg ? oldXdg : "";
    ::setenv("XDG_CONFIG_HOME", dir_.c_str(), 1);
    EXPECT_EQ(Settings::userFile(), (dir_ / "roofhop" / "settings.json").string());
    ::setenv("XDG_CONFIG_HOME", "relative/dir", 1);  // ignored: only absolute paths count
    EXPECT_EQ(Settings::userFile().find("relative"), std::string::npos);
    // An unset variable is removed again rather than left empty. The checks above are EXPECTs, so
    // a failing one still reaches this restore and later tests see the old environment.
    if (oldXdg)
        ::setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
    else
        ::unsetenv("XDG_CONFIG_HOME");
}

TEST(SettingsAssignment, ParsesEachKindOfValue) {
    struct Case {
        const char* arg;
        const char* key;
        // Held as JSON so that the comparison covers the type as well: the number 12 would not
        // equal the text "12".
        nlohmann::json value;
    };
    const Case cases[] = {
        {"net.offline=true", "net.offline", true},
        {"net.offline=false", "net.offline", false},
        {"net.max_redirects=3", "net.max_redirects", 3},
        {"net.max_redirects=-3", "net.max_redirects", -3},
        {"links.a=\"12\"", "links.a", "12"},
        {"links.a=http://127.0.0.1:8/a=b", "links.a", "http://127.0.0.1:8/a=b"},
        {"links.a=", "links.a", ""},
    };
    for (const Case& c : cases) {
        auto [key, value] = Settings::parseAssignment(c.arg);
        EXPECT_EQ(key, c.key) << c.arg;
        EXPECT_EQ(value, c.value) << c.arg;
    }
    // A missing equals sign and an empty key are both errors, whereas an empty value is accepted,
    // as the last case shows.
    EXPECT_THROW(Settings::parseAssignment("no-equals"), std::invalid_argument);
    EXPECT_THROW(Settings::parseAssignment("=1"), std::invalid_argument);
}

}  // namespace
