// End-to-end runs of the roofhop binary on a tiny content tree written by each test: frame
// counts, preferences, the preference store's recovery, screenshots, reports, tool modes and
// the errors that stop it before it runs.
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include "tests/e2e/e2e_support.h"

namespace {

using e2e::readReport;
using e2e::runRoofhop;
using e2e::TempDir;
namespace fs = std::filesystem;

// Fixture for driving the binary as a child process. Each test gets its own temporary directory
// with a small content tree in it, and judges a run from outside: by the exit code, the text on
// stdout and stderr, and the files the run leaves behind.
class E2ERunner : public ::testing::Test {
protected:
    void SetUp() override { content = e2e::writeTinyContent(dir); }
    // A headless run of the tiny content with a report; more flags after.
    e2e::RunResult run(std::vector<std::string> flags) {
        // The fixed flags come first and the test's own after them. The report path is the same at
        // each call, so a test that runs twice removes the old report in between; otherwise a run
        // that wrote none would be judged by the earlier one.
        std::vector<std::string> args{"--headless", "--content", content, "--report", report()};
        args.insert(args.end(), flags.begin(), flags.end());
        return runRoofhop(dir, args);
    }
    std::string report() const { return dir.file("report.json"); }

    TempDir dir;
    // Path of the content tree, filled by SetUp before the test body starts. Tests that break the
    // content write into this directory and then run.
    std::string content;
};

// Game time is counted in whole frames, so the length of a run does not depend on how fast the
// machine is. A fractional length still gives a whole count: 1.01 s is 60.6 frames and runs 61,
// and 0 s runs none but still leaves a report.
TEST_F(E2ERunner, SecondsRunExactlySixtyFramesASecond) {
    struct Case {
        std::string seconds;
        long frames;
    };
    for (const Case& c : std::vector<Case>{{"0.5", 30}, {"2", 120}, {"1.01", 61}, {"0", 0}}) {
        // Clears the report of the case before, so the numbers read below can only come from this
        // run.
        fs::remove(report());
        const auto r = run({"--seconds", c.seconds});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        const auto j = readReport(report());
        EXPECT_EQ(j["frames"], c.frames) << c.seconds;
        // Compared with a tolerance because a time such as 61/60 has no exact binary value. The
        // bound is far below one frame (about 0.0167 s), so a run one frame too long or short
        // still fails.
        EXPECT_NEAR(j["game_time"].get<double>(), c.frames / 60.0, 1e-4) << c.seconds;
    }
}

// Pins the names and shapes that readers of the report rely on. The run lasts one second, which is
// short of a whole minute, so by_minute must be there as an empty array and not be left out.
TEST_F(E2ERunner, ReportHoldsTheContractFields) {
    const auto r = run({"--seconds", "1"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto j = readReport(report());
    EXPECT_EQ(j["scene"], 0);
    EXPECT_EQ(j["scene_loads"], 1);
    EXPECT_EQ(j["objects"]["now"], 3);  // A, B and B's child C
    EXPECT_EQ(j["objects"]["peak"], 3);
    EXPECT_EQ(j["objects"]["by_minute"], nlohmann::json::array());
    // Both receivers are always there, even when nothing reached them.
    EXPECT_EQ(j["messages"], (nlohmann::json{{"CBSocial", nlohmann::json::object()},
                                             {"GameManager", nlohmann::json::object()}}));
    EXPECT_TRUE(j["prefs"].is_object());
    // Nothing was drawn, so there are no frame times.
    EXPECT_FALSE(j.contains("frame_ms"));
    EXPECT_FALSE(j.contains("renderer"));
}

// 121 s passes two whole minutes, at 60 s and 120 s, so the list has two entries. The tiny scene
// holds three objects throughout, which makes both of them 3.
TEST_F(E2ERunner, CountsObjectsAtEachWholeMinute) {
    const auto r = run({"--seconds", "121"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(readReport(report())["objects"]["by_minute"], (nlohmann::json{3, 3}));
}

TEST_F(E2ERunner, PrefsAreWrittenBeforeStartUpWithTheirKindsAndPersist) {
    const std::string store = dir.file("prefs.sqlite3");
    // The value decides the kind that is stored: bare digits become an integer, while a value in
    // double quotes becomes a text without its quotes. Coins is given twice here to show that the
    // later flag replaces the earlier one.
    auto r = run({"--seconds", "0.1", "--prefs", store, "--pref", "Coins=250", "--pref",
                  "Name=\"Bob Smith\"", "--pref", "Zero=\"0\"", "--pref", "Coins=300"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    auto prefs = readReport(report())["prefs"];
    EXPECT_EQ(prefs["Coins"], 300);  // the last of a repeated key wins
    EXPECT_EQ(prefs["Name"], "Bob Smith");
    EXPECT_EQ(prefs["Zero"], "0");  // quoted: a text, not a number
    EXPECT_TRUE(prefs["Zero"].is_string());
    EXPECT_TRUE(prefs["Coins"].is_number_integer());

    // A second run on the same store sees what the first one wrote.
    fs::remove(report());
    // Sets only Extra, so Coins, Name and Zero in the report below must have come from the store
    // file. Comparing the whole object also checks that their kinds survived: Zero is still the
    // text "0".
    r = run({"--seconds", "0.1", "--prefs", store, "--pref", "Extra=1"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    prefs = readReport(report())["prefs"];
    EXPECT_EQ(prefs,
              (nlohmann::json{{"Coins", 300}, {"Extra", 1}, {"Name", "Bob Smith"}, {"Zero", "0"}}));
}

// Two runs in the same directory with no --prefs: the Coins written by the first must not reach
// the second, whose preferences are an empty object. Tests can therefore leave the flag out
// without affecting one another.
TEST_F(E2ERunner, WithoutPrefsFileHeadlessRunsUseAFreshStore) {
    auto r = run({"--seconds", "0.1", "--pref", "Coins=1"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    fs::remove(report());
    r = run({"--seconds", "0.1"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(readReport(report())["prefs"], nlohmann::json::object());
}

TEST_F(E2ERunner, AGarbagePrefsFileIsMovedAsideAndTheRunGoesOn) {
    // The store gets a directory of its own, so the listing further down sees just the store and
    // what was put beside it.
    const std::string store = dir.file("store/prefs.sqlite3");
    // 4096 bytes of 'x' do not begin with the header of an SQLite file, so this cannot be opened
    // as a database.
    const std::string garbage(4096, 'x');
    e2e::writeFile(store, garbage);
    const auto r = run({"--seconds", "0.2", "--prefs", store, "--pref", "Coins=9"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // The replacement is not silent: stderr has to name the path of the store that was set aside.
    EXPECT_NE(r.err.find(store), std::string::npos) << r.err;
    EXPECT_EQ(readReport(report())["prefs"], (nlohmann::json{{"Coins", 9}}));

    // The bad file is kept beside the new store, untouched.
    int aside = 0;
    for (auto& entry : fs::directory_iterator(fs::path(store).parent_path())) {
        const std::string name = entry.path().filename().string();
        // rfind with position 0 matches only at the start of the name, so this is a prefix test.
        // SQLite may keep -wal and -shm files next to a database; they are left out of the count,
        // which is for the moved file itself.
        if (name.rfind("prefs.sqlite3.broken-", 0) == 0 && name.find("-wal") == std::string::npos &&
            name.find("-shm") == std::string::npos) {
            ++aside;
            EXPECT_EQ(e2e::readFile(entry.path()), garbage);
        }
    }
    EXPECT_EQ(aside, 1);
    EXPECT_NE(e2e::readFile(store), garbage);
}

// Each --at belongs to the --screenshot before it. Over a one-second run, 0 and 1 are the two ends
// and both give a picture, while 5 is never reached.
TEST_F(E2ERunner, ScreenshotsArePngsOf1280By720) {
    const std::string early = dir.file("shots dir/early.png");  // a space in the path
    const std::string late = dir.file("late.png");
    const std::string never = dir.file("never.png");
    fs::create_directories(dir.path() / "shots dir");
    const auto r = run({"--seconds", "1", "--screenshot", early, "--at", "0", "--screenshot", late,
                        "--at", "1", "--screenshot", never, "--at", "5"});
    // The picture asked for past the end of the run fails the run; the others are taken.
    EXPECT_EQ(r.exitCode, 1) << r.err;
    // Loading the file back shows that it is a complete image that can be decoded, not merely a
    // file that exists. The size checks are EXPECTs, so a wrong size still gets to the call that
    // frees the surface.
    for (const std::string& file : {early, late}) {
        SDL_Surface* s = IMG_Load(file.c_str());
        ASSERT_NE(s, nullptr) << file << ": " << IMG_GetError();
        EXPECT_EQ(s->w, 1280);
        EXPECT_EQ(s->h, 720);
        SDL_FreeSurface(s);
    }
    // Past the end of the run: no file, and a line saying so.
    EXPECT_FALSE(fs::exists(never));
    EXPECT_NE(r.err.find(never), std::string::npos) << r.err;
}

TEST_F(E2ERunner, AScreenshotThatCannotBeWrittenFailsTheRunButNotTheReport) {
    // The parent directory is deliberately not made, so the write fails at 0.25 s, halfway through
    // the run. The 30 frames in the report then show that the run went on to its end, with the
    // failure kept for the exit code.
    const std::string bad = dir.file("no such dir/shot.png");
    const auto r = run({"--seconds", "0.5", "--screenshot", bad, "--at", "0.25"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find(bad), std::string::npos) << r.err;
    EXPECT_EQ(readReport(report())["frames"], 30);
}

// With --render the report gains frame_ms and renderer, which a plain headless run leaves out.
// Actual times vary by machine, so only their order is checked: p50, p95, p99 and max may be equal
// but never fall.
TEST_F(E2ERunner, RenderDrawsEveryFrameAndReportsFrameTimes) {
    const auto r = run({"--seconds", "0.5", "--render"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto j = readReport(report());
    EXPECT_EQ(j["frames"], 30);
    ASSERT_TRUE(j.contains("frame_ms"));
    const auto& ms = j["frame_ms"];
    EXPECT_GT(ms["p50"].get<double>(), 0);
    EXPECT_LE(ms["p50"].get<double>(), ms["p95"].get<double>());
    EXPECT_LE(ms["p95"].get<double>(), ms["p99"].get<double>());
    EXPECT_LE(ms["p99"].get<double>(), ms["max"].get<double>());
    ASSERT_TRUE(j["renderer"].is_string());
    EXPECT_FALSE(j["renderer"].get<std::string>().empty());
}

// Nobody is sent to twice and must be warned about once. A exists, so it gets no warning even
// though the tiny scene may do nothing with Hello. The remaining lines put the other kinds of
// event through a full run.
TEST_F(E2ERunner, ScriptMessagesToMissingObjectsWarnOnceAndTheRunGoesOn) {
    const std::string script = dir.file("moves.txt");
    e2e::writeFile(script,
                   "# messages to objects that are not there\n"
                   "0.1 send Nobody Hello\n"
                   "0.2 send Nobody Hello 3\n"
                   "0.3 send A Hello\n"
                   "0.4 tap\n0.5 press 10 10\n0.6 key escape\n0.7 drag 0 0 100 100 0.2\n");
    const auto r = run({"--seconds", "1", "--input", script});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(readReport(report())["frames"], 60);
    // Searching on from just past the first hit proves there is no second. This also means the
    // warning itself may name the object only once.
    const size_t first = r.err.find("Nobody");
    ASSERT_NE(first, std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("Nobody", first + 1), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("'A'"), std::string::npos) << r.err;  // A exists
}

TEST_F(E2ERunner, AMalformedScriptStopsBeforeRunning) {
    const std::string script = dir.file("bad moves.txt");
    const std::string store = dir.file("prefs.sqlite3");
    e2e::writeFile(script, "0 tap\n# fine so far\n1 hop\n");
    const auto r = run({"--seconds", "1", "--input", script, "--prefs", store});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find(script + ":3:"), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(report()));
    EXPECT_FALSE(fs::exists(store));  // nothing was opened
}

TEST_F(E2ERunner, AMissingScriptFileIsAnError) {
    const auto r = run({"--seconds", "1", "--input", dir.file("absent.txt")});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find("absent.txt"), std::string::npos) << r.err;
}

TEST_F(E2ERunner, BrokenContentFailsWithTheFileNamed) {
    // Cut off in the middle of an object, so the JSON parser fails on a file that the index does
    // list.
    e2e::writeFile(fs::path(content) / "scenes" / "only.json", "{\"objects\": [ {\"name\": ");
    const auto r = run({"--seconds", "1"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("only.json"), std::string::npos) << r.err;
}

TEST_F(E2ERunner, ValidateContentNamesEveryBrokenFile) {
    // A scene file the index does not list is only a warning.
    e2e::writeFile(fs::path(content) / "scenes" / "stray.json", R"({"objects": []})");
    auto r = runRoofhop(dir, {"--validate-content", "--content", content});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.err.find("stray.json"), std::string::npos) << r.err;
    EXPECT_NE(r.out.find("1 scenes"), std::string::npos) << r.out;

    // Listing second.json makes it part of the content, so its fault is now an error where
    // stray.json was only a warning. It is valid JSON of the wrong shape, while broken.json does
    // not parse and lies in a subdirectory. Both must be named by one run, so checking cannot stop
    // at the first bad file.
    e2e::writeFile(fs::path(content) / "scenes" / "index.json",
                   R"({"scenes": ["only.json", "second.json"]})");
    e2e::writeFile(fs::path(content) / "scenes" / "second.json", "{\"objects\": 5}");
    e2e::writeFile(fs::path(content) / "templates" / "good.json", R"({"name": "Good"})");
    e2e::writeFile(fs::path(content) / "templates" / "world" / "broken.json", "[1, 2");
    r = runRoofhop(dir, {"--validate-content", "--content", content});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("second.json"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("broken.json"), std::string::npos) << r.err;
    // Files without faults must not appear on stderr, or the broken ones would be hard to pick
    // out.
    EXPECT_EQ(r.err.find("only.json"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("good"), std::string::npos) << r.err;
}

TEST_F(E2ERunner, HelpListsEveryFlagAndBadFlagsExitTwo) {
    auto r = runRoofhop(dir, {"--help"});
    EXPECT_EQ(r.exitCode, 0);
    // The space after "--pref " and "--render " matters: without it they would also be found
    // inside --prefs and --render-sounds, and a missing entry would go unnoticed.
    for (const char* flag : {"--headless", "--seconds", "--input", "--autoplay", "--seed",
                             "--prefs", "--pref ", "--report", "--screenshot", "--at", "--render ",
                             "--validate-content", "--render-sounds", "--content DIR", "--version",
                             "--help"})
        EXPECT_NE(r.out.find(flag), std::string::npos) << flag;

    struct Case {
        std::vector<std::string> args;
        std::string mentions;
    };
    // One case for each kind of mistake: an unknown flag, a value that is not a number, a
    // --screenshot with no --at, and a preference whose bare value is not an integer.
    for (const Case& c : std::vector<Case>{{{"--headless", "--frobnicate"}, "--frobnicate"},
                                           {{"--headless", "--seconds", "x"}, "--seconds"},
                                           {{"--screenshot", "a.png"}, "--at"},
                                           {{"--pref", "Coins=many"}, "Coins"}}) {
        r = runRoofhop(dir, c.args);
        EXPECT_EQ(r.exitCode, 2) << c.mentions;
        // One line naming the problem, then the usage.
        const std::string firstLine = r.err.substr(0, r.err.find('\n'));
        EXPECT_NE(firstLine.find(c.mentions), std::string::npos) << r.err;
        // None of the cases passes --validate-content, so finding it on stderr means the usage was
        // printed there.
        EXPECT_NE(r.err.find("--validate-content"), std::string::npos) << r.err;
    }
}

TEST_F(E2ERunner, RenderSoundsWritesEveryClip) {
    // The game's own sound recipes (beside them, clips.json lists them).
    const fs::path sound = fs::path(ROOFHOP_CONTENT_DIR) / "sound";
    std::vector<std::string> names;
    if (fs::is_directory(sound))
        for (auto& e : fs::directory_iterator(sound))
            if (e.path().extension() == ".json" && e.path().filename() != "clips.json")
                names.push_back(e.path().stem().string());
    // Without this check an empty or missing directory would leave the loop below with nothing to
    // do, and the test would pass having checked nothing.
    ASSERT_FALSE(names.empty()) << "no sound recipes in " << sound;
    const std::string out = dir.file("wavs");
    const auto r = runRoofhop(dir, {"--render-sounds", out});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    for (const auto& n : names) {
        // Each recipe's file name without its extension is the name of its clip, so a recipe
        // x.json must come out as x.wav.
        const fs::path wav = fs::path(out) / (n + ".wav");
        ASSERT_TRUE(fs::exists(wav)) << wav;
        EXPECT_EQ(e2e::readFile(wav).substr(0, 4), "RIFF") << wav;
        EXPECT_GT(fs::file_size(wav), 44u) << wav;  // more than a header
    }
}

// The window front end on SDL's dummy video driver: a window with no display and no GL
// stack (whose driver libraries would show up as leaks in sanitizer builds).
TEST_F(E2ERunner, WindowRunsSecondsTooAndReportsFrameTimes) {
    // Calls runRoofhop directly because the fixture's run() adds --headless. The last argument
    // sets environment variables for the child, which make SDL use its dummy video and audio
    // drivers.
    const auto r = runRoofhop(dir,
                              {"--content", content, "--seconds", "0.5", "--prefs",
                               dir.file("prefs.sqlite3"), "--report", report()},
                              {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"});
    // Only the failure to open a window counts as a reason to skip; a nonzero exit for another
    // cause still fails at the next check.
    if (r.exitCode == 1 && r.err.find("cannot open a window") != std::string::npos)
        GTEST_SKIP() << "no dummy video driver: " << r.err;
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto j = readReport(report());
    EXPECT_EQ(j["frames"], 30);
    ASSERT_TRUE(j.contains("frame_ms"));
    EXPECT_GT(j["frame_ms"]["max"].get<double>(), 0);
    EXPECT_FALSE(j["renderer"].get<std::string>().empty());
}

}  // namespace
