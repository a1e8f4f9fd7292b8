/*
 * Checks the platform layer through its free functions: local times as 12-hour text and back,
 * elapsed time and added seconds, a replaceable clock, and the opening of web links. The time
 * tests mostly walk tables of inputs with exact answers. Link tests come in two kinds: one fixture
 * installs a recorder function and looks at what reached it, the other launches a real process, a
 * shell script placed on PATH that writes down its arguments. The recorder, launching switch,
 * clocks and PATH belong to the whole process, so whatever a test changes has to be put back
 * before the next one runs.
 */
#include "engine/platform/platform.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using eng::platform::LocalTime;
namespace platform = eng::platform;

TEST(PlatformKind, IsDesktopOnADesktopBuild) {
#if !defined(__ANDROID__) && !defined(__APPLE__)
    // On Android and Apple builds this line is compiled out, so the test has an empty body and
    // passes.
    EXPECT_EQ(platform::kind(), platform::Kind::Desktop);
#endif
}

TEST(PlatformTime, NowIsAValidLocalTime) {
    LocalTime t = platform::now();
    EXPECT_GE(t.year, 2024);
    // The trip through text checks the other fields too: parseTime refuses values such as month 0
    // or day 32, so a clock reading with one of those would not come back.
    auto back = platform::parseTime(platform::formatTime(t));
    ASSERT_TRUE(back.has_value()) << platform::formatTime(t);
    EXPECT_EQ(*back, t);
}

// A time and its exact text. The fields run year, month, day, hour (0 to 23), minute, second, so
// {2024, 2, 3, 13, 5, 9} is "2/3/2024 1:05:09 PM": month, day and hour unpadded, minutes and
// seconds with two digits.
struct FormatCase {
    LocalTime time;
    const char* text;
};

TEST(PlatformTime, FormatAndParseRoundTrip) {
    // The hours are picked around the turns of the 12-hour clock: 0 is written 12 AM, 11 stays 11
    // AM, 12 is 12 PM, 13 becomes 1 PM and 23 becomes 11 PM.
    const FormatCase cases[] = {
        {{2010, 10, 10, 0, 10, 10}, "10/10/2010 12:10:10 AM"},
        {{2024, 2, 3, 13, 5, 9}, "2/3/2024 1:05:09 PM"},
        {{2024, 2, 3, 12, 0, 0}, "2/3/2024 12:00:00 PM"},
        {{2024, 2, 3, 11, 59, 59}, "2/3/2024 11:59:59 AM"},
        {{2024, 2, 3, 23, 59, 59}, "2/3/2024 11:59:59 PM"},
        {{2024, 2, 3, 1, 0, 0}, "2/3/2024 1:00:00 AM"},
        {{2024, 2, 29, 6, 30, 0}, "2/29/2024 6:30:00 AM"},
        {{2000, 2, 29, 6, 30, 0}, "2/29/2000 6:30:00 AM"},
        {{1999, 12, 31, 23, 59, 59}, "12/31/1999 11:59:59 PM"},
        {{2026, 1, 1, 0, 0, 0}, "1/1/2026 12:00:00 AM"},
        {{2026, 12, 22, 18, 7, 3}, "12/22/2026 6:07:03 PM"},
    };
    for (const auto& c : cases) {
        // Both directions are held to the fixed text, not just to each other, so two mistakes that
        // cancel out in a round trip still fail.
        EXPECT_EQ(platform::formatTime(c.time), c.text);
        auto parsed = platform::parseTime(c.text);
        ASSERT_TRUE(parsed.has_value()) << c.text;
        EXPECT_EQ(*parsed, c.time) << c.text;
    }
}

TEST(PlatformTime, ParseAcceptsLeadingZeros) {
    // Parsing only: formatTime writes no leading zero in month, day or hour, so "02/03/2024
    // 01:05:09 PM" would not come back as the same text.
    const std::pair<const char*, LocalTime> cases[] = {
        {"02/03/2024 01:05:09 PM", {2024, 2, 3, 13, 5, 9}},
        {"2/03/2024 1:05:09 PM", {2024, 2, 3, 13, 5, 9}},
        {"01/01/2020 12:00:00 AM", {2020, 1, 1, 0, 0, 0}},
        {"2/29/2024 1:00:00 AM", {2024, 2, 29, 1, 0, 0}},
        {"1/31/2024 1:00:00 AM", {2024, 1, 31, 1, 0, 0}},
        {"4/30/2024 1:00:00 AM", {2024, 4, 30, 1, 0, 0}},
    };
    for (const auto& [text, want] : cases) {
        auto parsed = platform::parseTime(text);
        ASSERT_TRUE(parsed.has_value()) << text;
        EXPECT_EQ(*parsed, want) << text;
    }
}

TEST(PlatformTime, ParseRejectsOtherTexts) {
    // Held as std::string so that the row with an explicit length of 23 keeps its final zero byte
    // after the 22 visible characters. As a C string it would end before that byte and be a valid
    // time.
    const std::string rejected[] = {
        "",
        " ",
        "10/10/2010 12:10:10AM",    // no space before AM
        "10/10/2010 12:10:10  AM",  // two spaces
        "10/10/2010  12:10:10 AM",
        " 10/10/2010 12:10:10 AM",
        "10/10/2010 12:10:10 AM ",
        "10/10/2010 12:10:10 AMx",  // trailing garbage
        "10/10/2010 12:10:10 AM\n",
        std::string("10/10/2010 12:10:10 AM\0", 23),
        "10/10/2010 12:10:10 am",  // case-sensitive
        "10/10/2010 12:10:10 Am",
        "10/10/2010 12:10:10 XM",
        "10/10/2010 12:10:10",
        "10/10/2010 12:10 AM",
        "10/10/2010",
        "13/1/2020 1:00:00 PM",  // month 13
        "0/1/2020 1:00:00 PM",
        "1/0/2020 1:00:00 PM",
        "1/32/2020 1:00:00 PM",
        "4/31/2020 1:00:00 PM",
        "2/30/2024 1:00:00 AM",
        "2/29/2023 1:00:00 AM",  // not a leap year
        "2/29/1900 1:00:00 AM",  // nor is 1900
        "1/1/2020 0:00:00 AM",   // hour 0 on the 12-hour clock
        "1/1/2020 13:00:00 PM",
        "1/1/2020 00:00:00 AM",
        "1/1/2020 1:60:00 AM",
        "1/1/2020 1:00:60 AM",
        "1/1/2020 1:5:09 AM",  // minutes need two digits
        "1/1/2020 1:05:9 AM",  // seconds too
        "1/1/2020 1:005:09 AM",
        "001/1/2020 1:00:00 AM",
        "1/001/2020 1:00:00 AM",
        "1/1/20 1:00:00 AM",  // the year has four digits
        "1/1/02020 1:00:00 AM",
        "1/1/2020 001:00:00 AM",
        "+1/1/2020 1:00:00 AM",
        "-1/1/2020 1:00:00 AM",
        "1/-1/2020 1:00:00 AM",
        "1-1-2020 1:00:00 AM",
        "2020-01-01 01:00:00",
        "1/1/2020 1.00.00 AM",
        "1/1/2020\t1:00:00 AM",
        "\xef\xbc\x91/1/2020 1:00:00 AM",  // a full-width digit
        "99999999999999999999/1/2020 1:00:00 AM",
    };
    for (const auto& text : rejected) EXPECT_FALSE(platform::parseTime(text).has_value()) << text;
}

TEST(PlatformTime, ParseNeverMisbehavesOnArbitraryBytes) {
    // Every prefix of a valid text and a sweep of single-byte changes: defined answers only.
    const std::string good = "12/31/2024 11:59:59 PM";
    // The view ends at n, but the rest of the valid text still lies behind it in memory, so a
    // parser that reads past the view's end would find a full time and fail here.
    for (size_t n = 0; n < good.size(); ++n)
        EXPECT_FALSE(platform::parseTime(std::string_view(good).substr(0, n)).has_value());
    for (size_t i = 0; i < good.size(); ++i) {
        // The counter is an int because an unsigned char could never reach 256 and the loop would
        // not end.
        for (int b = 0; b < 256; ++b) {
            std::string t = good;
            t[i] = static_cast<char>(b);
            auto p = platform::parseTime(t);
            // Some changed texts are still valid, and the times are compared instead of the texts
            // because the spelling may differ: "12/01/2024 11:59:59 PM" parses, but is formatted
            // as "12/1/2024 11:59:59 PM".
            if (p) {
                EXPECT_EQ(platform::parseTime(platform::formatTime(*p)), p) << t;
            }
        }
    }
}

TEST(PlatformTime, TheSeedIsMoreThanTenYearsAgo) {
    auto seed = platform::parseTime("10/10/2010 12:10:10 AM");
    ASSERT_TRUE(seed.has_value());
    EXPECT_EQ(*seed, (LocalTime{2010, 10, 10, 0, 10, 10}));
    LocalTime later{2026, 12, 22, 0, 0, 0};
    EXPECT_GT(platform::hoursBetween(*seed, later), 10 * 365.25 * 24);
    // This one reads the system clock. The limit is 3650 days, which the seed passed in early
    // October 2020.
    EXPECT_GT(platform::hoursBetween(*seed, platform::now()), 10 * 365.0 * 24);
}

TEST(PlatformTime, MinutesAndHoursBetween) {
    // The expected minutes count from a to b, so they are negative when b is the earlier time.
    struct Case {
        LocalTime a, b;
        double minutes;
    };
    // The last row spans 3652058 days and 23:59, that is 1439 minutes more. It is over 300 billion
    // seconds, far beyond a 32-bit count.
    const Case cases[] = {
        {{2024, 2, 3, 13, 5, 9}, {2024, 2, 3, 13, 5, 9}, 0},
        {{2024, 2, 3, 13, 5, 0}, {2024, 2, 3, 13, 5, 30}, 0.5},
        {{2024, 2, 3, 13, 5, 0}, {2024, 2, 3, 14, 5, 0}, 60},
        {{2024, 1, 31, 23, 0, 0}, {2024, 2, 1, 1, 0, 0}, 120},        // month boundary
        {{2023, 12, 31, 23, 59, 0}, {2024, 1, 1, 0, 1, 0}, 2},        // year boundary
        {{2024, 2, 28, 12, 0, 0}, {2024, 3, 1, 12, 0, 0}, 2 * 1440},  // leap day in between
        {{2023, 2, 28, 12, 0, 0}, {2023, 3, 1, 12, 0, 0}, 1440},      // none
        {{2100, 2, 28, 0, 0, 0}, {2100, 3, 1, 0, 0, 0}, 1440},        // 2100 is not leap
        {{2000, 2, 28, 0, 0, 0}, {2000, 3, 1, 0, 0, 0}, 2 * 1440},    // 2000 is
        {{2023, 1, 1, 0, 0, 0}, {2024, 1, 1, 0, 0, 0}, 365 * 1440},
        {{2024, 1, 1, 0, 0, 0}, {2025, 1, 1, 0, 0, 0}, 366 * 1440},
        {{2024, 3, 31, 1, 0, 0}, {2024, 3, 31, 4, 0, 0}, 180},  // DST change ignored
        {{2024, 2, 3, 14, 0, 0}, {2024, 2, 3, 13, 0, 0}, -60},  // b before a: negative
        {{1970, 1, 1, 0, 0, 0}, {1969, 12, 31, 0, 0, 0}, -1440},
        {{1, 1, 1, 0, 0, 0}, {9999, 12, 31, 23, 59, 0}, 3652058.0 * 1440 + 1439},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(platform::minutesBetween(c.a, c.b), c.minutes)
            << platform::formatTime(c.a) << " -> " << platform::formatTime(c.b);
        EXPECT_DOUBLE_EQ(platform::hoursBetween(c.a, c.b), c.minutes / 60)
            << platform::formatTime(c.a) << " -> " << platform::formatTime(c.b);
    }
    // 22 days and 8 hours after the seed, the last gift of a 24-hour wait is long due.
    LocalTime seed{2010, 10, 10, 0, 10, 10};
    EXPECT_DOUBLE_EQ(platform::hoursBetween(seed, {2010, 11, 1, 8, 10, 10}), 22 * 24 + 8);
}

TEST(PlatformTime, NoUndefinedBehaviourOnWildFields) {
    // Neighbouring fields sit at opposite ends of the int32_t range, and the second time mirrors
    // the first. Subtracting field by field in 32 bits, as in INT32_MAX - INT32_MIN, would
    // overflow. No particular result is expected of the two differences, so they are discarded.
    LocalTime wild{INT32_MAX, INT32_MIN, INT32_MAX, INT32_MIN, INT32_MAX, INT32_MIN};
    LocalTime other{INT32_MIN, INT32_MAX, INT32_MIN, INT32_MAX, INT32_MIN, INT32_MAX};
    (void)platform::minutesBetween(wild, other);
    (void)platform::hoursBetween(other, wild);
    EXPECT_FALSE(platform::formatTime(wild).empty());
}

// Global because the recorder is a plain function and has no object to keep its links in. The
// fixture empties it before each test.
std::vector<std::string> recorded;
void record(const std::string& url) {
    recorded.push_back(url);
}

// Runs a link test with record() installed, so that accepted links end up in `recorded`.
class PlatformLink : public testing::Test {
protected:
    void SetUp() override {
        recorded.clear();
        platform::setLinkRecorder(&record);
    }
    // Without this the recorder would stay installed for the tests that follow.
    void TearDown() override { platform::setLinkRecorder(nullptr); }
};

TEST_F(PlatformLink, RecordsAcceptedLinks) {
    const std::string accepted[] = {
        "https://example.com/roofhop",
        "http://example.com",
        "HTTPS://EXAMPLE.COM/A?b=c&d=e#f",
        "HtTp://x",
        "https://example.com/$(touch${IFS}pwned);`id`|x",  // passed on as one argument
    };
    for (const auto& url : accepted) EXPECT_TRUE(platform::openLink(url)) << url;
    EXPECT_EQ(recorded, std::vector<std::string>(std::begin(accepted), std::end(accepted)));
}

TEST_F(PlatformLink, RefusesOtherLinks) {
    const std::string refused[] = {
        "",
        "file:///etc/passwd",
        "javascript:x",
        "ftp://a",
        "https://a b",
        "https://a\tb",
        "https://a\nb",
        "https://a\rb",
        "https://a\x7f",
        std::string("https://a\0b", 11),
        "https://",
        "http:/x",
        "https:x",
        " https://a",
        "-https://a",
        "--help",
        "mailto:a@b",
        "httpx://a",
        "data:text/html,hi",
        "roofhop.example/more",  // no scheme
        "www.roofhop.example",
        "$(touch pwned)",
        "`touch pwned`",
        "; touch pwned",
        "|touch pwned",
        "FILE:///etc/passwd",
        "file:/etc/passwd",
        "JavaScript:alert(document.cookie)",
        // A web page has a host.
        "https:///etc/passwd",
        "http:///",
        "https://?q=1",
        "https://#top",
        "https://user@/x",
        "https://:443/x",
    };
    for (const auto& url : refused) EXPECT_FALSE(platform::openLink(url)) << url;
    EXPECT_TRUE(recorded.empty());
}

// The real opener, with a stand-in "xdg-open" first on PATH that writes its arguments out.
class PlatformLinkLaunch : public testing::Test {
protected:
    void SetUp() override {
        // No recorder here, so that an accepted link goes on to the opener process.
        platform::setLinkRecorder(nullptr);
        platform::setLinkLaunching(true);
        // mkdtemp writes the final name over the X characters, so it needs a buffer it can change.
        // dir_ is taken from that buffer afterwards.
        std::string tmpl = (fs::temp_directory_path() / "roofhop-open-XXXXXX").string();
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        dir_ = tmpl;
        const char* path = std::getenv("PATH");
        // Left empty when PATH is not set at all, which TearDown must tell apart from a PATH set
        // to an empty string.
        if (path) savedPath_ = path;
    }
    void TearDown() override {
        platform::setLinkLaunching(false);
        if (savedPath_)
            ::setenv("PATH", savedPath_->c_str(), 1);
        else
            ::unsetenv("PATH");
        // With an error code, remove_all reports a failed cleanup through it instead of throwing.
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    void installOpener() {
        fs::create_directory(dir_ / "bin");
        std::string script = (dir_ / "bin" / "xdg-open").string();
        {
            // The inner block closes the stream, so the script is completely written before it is
            // made executable and run.
            std::ofstream out(script);
            // The script sets its own PATH because the test's PATH holds only the bin directory,
            // where mv is not found. It writes the argument count and the arguments to a temporary
            // file and renames it, so "args" is complete as soon as it exists. "calls" gains one
            // line per run.
            out << "#!/bin/sh\n"
                << "PATH=/usr/bin:/bin\n"
                << "out='" << (dir_ / "args").string() << "'\n"
                << "printf '%s\\n' \"$#\" \"$@\" > \"$out.tmp\" && mv \"$out.tmp\" \"$out\"\n"
                << "printf '%s\\n' \"$1\" >> '" << (dir_ / "calls").string() << "'\n";
        }
        ::chmod(script.c_str(), 0755);
        ::setenv("PATH", (dir_ / "bin").c_str(), 1);
    }
    // Launching on, opens a marker link and waits (at most 5 s) for the opener to get it:
    // every opener started before it has then had its head start, so the links the opener
    // was called with, marker aside, are the ones the test's earlier calls launched.
    std::vector<std::string> openedBeforeMarker() {
        // A link of its own each time: a link asked for again within a second is not opened.
        static int markers = 0;
        const std::string marker = "https://example.com/marker" + std::to_string(++markers);
        platform::setLinkLaunching(true);
        EXPECT_TRUE(platform::openLink(marker));
        std::vector<std::string> calls;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        for (;;) {
            // Each round reads the file afresh from the start. A marker line caught half written
            // does not match and is picked up in a later round.
            calls.clear();
            std::ifstream in(dir_ / "calls");
            for (std::string line; std::getline(in, line);) calls.push_back(line);
            const auto at = std::find(calls.begin(), calls.end(), marker);
            if (at != calls.end()) {
                calls.erase(at);
                return calls;
            }
            if (std::chrono::steady_clock::now() > deadline) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        ADD_FAILURE() << "the opener never got the marker link";
        return calls;
    }
    // openLink does not wait for the opener to finish, so this polls for up to 500 times 10 ms,
    // about 5 s. The file's existence is enough, as the script renames it into place. Gives
    // nullopt when it never appears.
    std::optional<std::string> waitForArgs() {
        for (int i = 0; i < 500; ++i) {
            std::ifstream in(dir_ / "args");
            if (in) return std::string(std::istreambuf_iterator<char>(in), {});
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return std::nullopt;
    }

    fs::path dir_;
    std::optional<std::string> savedPath_;
};

TEST_F(PlatformLinkLaunch, PassesTheLinkAsOneArgumentWithoutAShell) {
    installOpener();
    // ${IFS} stands in for the space that openLink would refuse. A shell would expand it and run
    // touch, leaving the files looked for at the end.
    const std::string url = "https://example.com/$(touch${IFS}pwned);`touch${IFS}pwned2`|x&y";
    fs::path old = fs::current_path();
    // A file made by touch with a relative name would land in the current directory, so that has
    // to be dir_ during the call.
    fs::current_path(dir_);
    bool opened = platform::openLink(url);
    // Restored before the ASSERT, which returns from the test at once on failure.
    fs::current_path(old);
    ASSERT_TRUE(opened);
    // No child of ours is left behind, not even as a zombie.
    int status;
    // waitpid gives -1 with ECHILD only when there is no child at all. A running child would give
    // 0 and a zombie its process id.
    EXPECT_EQ(::waitpid(-1, &status, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
    auto args = waitForArgs();
    ASSERT_TRUE(args.has_value());
    EXPECT_EQ(*args, "1\n" + url + "\n");
    EXPECT_FALSE(fs::exists(dir_ / "pwned"));
    EXPECT_FALSE(fs::exists(dir_ / "pwned2"));
}

// A hundred presses of one button start the opener once a second at most; another link is
// not held back by it.
TEST_F(PlatformLinkLaunch, OneLinkStartsTheOpenerAtMostOnceASecond) {
    installOpener();
    double now = 1000;
    // The clock refers to the local `now`, so it must be removed before `now` goes away. ClockBack
    // is declared later and so destroyed earlier, also when an ASSERT leaves the test.
    platform::setLinkClock([&now] { return now; });
    struct ClockBack {
        ~ClockBack() { platform::setLinkClock(nullptr); }
    } clockBack;
    const std::string rate = "https://example.com/rate-" + std::to_string(::getpid());
    int opened = 0;
    // A hundred steps of 0.005 s take the clock from 1000 to 1000.5, so the presses all fall
    // within one second of the first. Each true adds 1 to the count.
    for (int i = 0; i < 100; ++i, now += 0.005) opened += platform::openLink(rate);
    EXPECT_EQ(opened, 1);
    ASSERT_TRUE(waitForArgs().has_value());
    EXPECT_TRUE(platform::openLink(rate + "/other"));  // another button's link
    now = 1000.95;  // the second is counted from the one that opened
    EXPECT_FALSE(platform::openLink(rate));
    // This is 1.05 s after the link opened but only 0.1 s after the press refused at 1000.95, so a
    // refused press must not start the second anew.
    now = 1001.05;
    EXPECT_TRUE(platform::openLink(rate));
}

TEST_F(PlatformLinkLaunch, ReportsAMissingOpener) {
    ::setenv("PATH", dir_.c_str(), 1);  // an empty directory
    // The failure to start the program has to come back to the caller as false, and the wait below
    // checks that the failed attempt leaves no child either.
    EXPECT_FALSE(platform::openLink("https://example.com"));
    int status;
    EXPECT_EQ(::waitpid(-1, &status, WNOHANG), -1);
}

TEST_F(PlatformLinkLaunch, RefusedLinksStartNothing) {
    installOpener();
    EXPECT_FALSE(platform::openLink("file:///etc/passwd"));
    fs::path old = fs::current_path();
    fs::current_path(dir_);
    for (const char* link : {"javascript:alert(1)", "roofhop.example/x", "$(touch pwned)",
                             "`touch pwned`;touch pwned", "-h"})
        EXPECT_FALSE(platform::openLink(link)) << link;
    fs::current_path(old);
    // Waiting for the marker comes before the check for "pwned", which gives anything started by
    // mistake time to show itself.
    EXPECT_EQ(openedBeforeMarker(), std::vector<std::string>{});
    EXPECT_FALSE(fs::exists(dir_ / "pwned"));
}

}  // namespace

TEST(PlatformClock, AddSecondsCrossesDaysMonthsAndLeapYears) {
    using eng::platform::LocalTime;
    // The step is signed. In the fourth row 00:10:10 is 610 s past midnight, so -611 lands on
    // 23:59:59 of the day before.
    struct Case {
        LocalTime from;
        int64_t seconds;
        LocalTime want;
    } cases[] = {
        {{2024, 2, 28, 23, 59, 30}, 31, {2024, 2, 29, 0, 0, 1}},
        {{2023, 2, 28, 23, 59, 59}, 1, {2023, 3, 1, 0, 0, 0}},
        {{2026, 12, 31, 23, 0, 0}, 3600, {2027, 1, 1, 0, 0, 0}},
        {{2010, 10, 10, 0, 10, 10}, -611, {2010, 10, 9, 23, 59, 59}},
        {{2026, 12, 22, 12, 0, 0}, 0, {2026, 12, 22, 12, 0, 0}},
    };
    for (const auto& c : cases) EXPECT_EQ(eng::platform::addSeconds(c.from, c.seconds), c.want);
}

TEST(PlatformClock, ANowSourceReplacesTheSystemClockUntilCleared) {
    using eng::platform::LocalTime;
    eng::platform::setNowSource([] { return LocalTime{2030, 1, 2, 3, 4, 5}; });
    EXPECT_EQ(eng::platform::now(), (LocalTime{2030, 1, 2, 3, 4, 5}));
    eng::platform::setNowSource(nullptr);
    EXPECT_GE(eng::platform::now().year, 2024);
}

// Unless the program asked for launching (the windowed game does), links are only recorded:
// tests and headless runs start nothing.
TEST_F(PlatformLinkLaunch, WithoutLaunchingLinksAreRecordedOnly) {
    installOpener();
    platform::setLinkLaunching(false);
    // The lists live as long as the process, so links from earlier tests could still be in them.
    platform::clearRecordedLinks();
    // With launching off, true means that the link was accepted, not that anything was started.
    EXPECT_TRUE(platform::openLink("https://example.com/a"));
    EXPECT_FALSE(platform::openLink("javascript:alert(1)"));
    EXPECT_EQ(platform::recordedLinks(), std::vector<std::string>{"https://example.com/a"});
    EXPECT_EQ(platform::refusedLinks(), std::vector<std::string>{"javascript:alert(1)"});
    // Comes after the list checks because the helper switches launching back on and opens a link
    // of its own.
    EXPECT_EQ(openedBeforeMarker(), std::vector<std::string>{});
    platform::clearRecordedLinks();
}

TEST_F(PlatformLink, ARefusedLinkIsLoggedOnceAndShownPrintable) {
    testing::internal::CaptureStderr();
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(platform::openLink("file:///etc/shadow"));
    EXPECT_FALSE(platform::openLink("https://a\x1b[2Jb"));
    const std::string err = testing::internal::GetCapturedStderr();
    // Two lines for four refusals: the link refused three times gets one, and the link with the
    // escape byte gets the other.
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 2) << err;
    EXPECT_NE(err.find("file:///etc/shadow"), std::string::npos) << err;
    // The raw escape byte must not reach the terminal, where the sequence in that link would clear
    // the screen.
    EXPECT_EQ(err.find('\x1b'), std::string::npos) << err;
    EXPECT_TRUE(recorded.empty());
}
