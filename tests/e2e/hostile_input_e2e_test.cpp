// Flags and input scripts with values out of any real range, and files that are not files:
// refused before the run with a message naming them (exit 2), or failing the run (exit 1)
// where the fault shows only at its end.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "app/options.h"
#include "app/script.h"
#include "tests/e2e/e2e_support.h"

namespace {

using e2e::runRoofhop;
using e2e::TempDir;

TEST(HostileFlags, TimesBeyondTheLongestRunAreRefusedNamingTheFlag) {
    struct Case {
        std::vector<std::string> args;
        std::string mentions;
    };
    const Case cases[] = {
        {{"--seconds", "1e18"}, "--seconds"},
        {{"--seconds", "1000000.5"}, "--seconds"},
        {{"--screenshot", "a.png", "--at", "1e300"}, "--at"},
        {{"--seconds", "inf"}, "--seconds"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[1]);
        try {
            (void)app::parseFlags(c.args);
            ADD_FAILURE() << "accepted";
        } catch (const app::FlagError& e) {
            EXPECT_NE(std::string(e.what()).find(c.mentions), std::string::npos) << e.what();
        }
    }
    // The longest run itself is fine, and its frame count exact.
    EXPECT_EQ(app::parseFlags({"--seconds", "1000000"}).frameLimit(), 60000000L);
}

TEST(HostileScript, NumbersNoEventCanUseAreRefusedWithTheirLine) {
    struct Case {
        const char* text;
        int line;
        const char* mentions;
    };
    const Case cases[] = {
        {"1e300 tap\n", 1, "expected a time in seconds (0 to 1000000)"},
        {"1 tap\n1000001 tap\n", 2, "expected a time"},
        {"0 press 1e300 5\n", 1, "X 1e300 is out of range"},
        {"0 drag 0 0 10 -1e39 1\n", 1, "Y1 -1e39 is out of range"},
        {"0 drag 0 0 10 10 1e300\n", 1, "drag duration must be at most"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            (void)app::parseScript(c.text, "s.txt");
            ADD_FAILURE() << "accepted";
        } catch (const app::ScriptError& e) {
            EXPECT_EQ(e.line(), c.line);
            EXPECT_NE(std::string(e.what()).find(c.mentions), std::string::npos) << e.what();
        }
    }
    // frameAt itself never overflows, whatever it is handed.
    EXPECT_EQ(app::frameAt(1e300), 60000000L);
    EXPECT_EQ(app::frameAt(-5), 1);
    EXPECT_EQ(app::frameAt(std::numeric_limits<double>::quiet_NaN()), 1);
    // An event at the very last second still happens in its frame.
    const auto events = app::parseScript("1000000 tap\n", "s.txt");
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(app::frameAt(events[0].time), 60000000L);
}

class HostileRun : public ::testing::Test {
protected:
    void SetUp() override { content = e2e::writeTinyContent(dir); }
    e2e::RunResult run(std::vector<std::string> flags) {
        std::vector<std::string> args{"--headless", "--content", content, "--seconds", "0.5"};
        args.insert(args.end(), flags.begin(), flags.end());
        return runRoofhop(dir, args);
    }
    TempDir dir;
    std::string content;
};

TEST_F(HostileRun, InputsThatAreNotScriptFilesAreRefusedBeforeTheRun) {
    const std::string fifo = dir.file("moves.fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string big = dir.file("big.txt");
    // One byte over the cap, all comments: only its size is wrong.
    e2e::writeFile(big, std::string(app::kMaxScriptBytes, '#') + "\n");
    struct Case {
        std::string input;
        std::string says;
    };
    const Case cases[] = {
        {dir.path().string(), "is a directory"},
        {"/dev/zero", "is not a regular file"},
        {fifo, "is not a regular file"},
        {big, "is larger than 4 MB, too large for a script"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        const auto r = run({"--input", c.input});
        EXPECT_EQ(r.exitCode, 2) << r.err;
        EXPECT_NE(r.err.find("input script " + c.input + ": " + c.says), std::string::npos)
            << r.err;
    }
    // Just under the cap is a script like any other.
    e2e::writeFile(big, std::string(app::kMaxScriptBytes - 1, '#') + "\n");
    EXPECT_EQ(run({"--input", big}).exitCode, 0);
}

TEST_F(HostileRun, AReportThatCannotBeWrittenSaysWhy) {
    // A directory is refused before the run.
    auto r = run({"--report", dir.path().string()});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find("--report " + dir.path().string() + ": is a directory"),
              std::string::npos)
        << r.err;
    // A folder that does not exist is found out at the end, with the system's reason.
    const std::string missing = dir.file("no such dir/r.json");
    r = run({"--report", missing});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("cannot write the report " + missing + ": No such file or directory"),
              std::string::npos)
        << r.err;
}

TEST_F(HostileRun, AScreenshotNeverTakenFailsTheRunAndTheReportIsStillWritten) {
    const std::string shot = dir.file("late.png"), report = dir.file("r.json");
    const auto r = run({"--screenshot", shot, "--at", "3", "--report", report});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("no screenshot " + shot), std::string::npos) << r.err;
    EXPECT_EQ(e2e::readReport(report)["frames"], 30);
}

}  // namespace
