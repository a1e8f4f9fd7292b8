// The flow between the menus and the runs in the real game, driven by presses and keys
// through the headless runner: prompts that open by themselves, retry and home after a game
// over, the daily run as a mode of its own, the random character, ads kept off the runs.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/e2e/e2e_support.h"

namespace {

using e2e::readReport;
using e2e::runRoofhop;
using e2e::TempDir;
namespace fs = std::filesystem;

// Canvas points of the controls (origin bottom left of 1280 x 720).
constexpr const char* kPlay = "640 350";

std::string at(double t, const std::string& what) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f ", t);
    return buf + what + "\n";
}
std::string press(double t, const char* where) {
    return at(t, std::string("press ") + where);
}
std::string taps(double from, double to, double every = 0.4) {
    std::string s;
    for (double t = from; t <= to + 1e-9; t += every) s += at(t, "tap");
    return s;
}

class E2EMenusFlow : public ::testing::Test {
protected:
    void SetUp() override {
        if (!fs::exists(fs::path(ROOFHOP_CONTENT_DIR) / "scenes" / "index.json"))
            GTEST_SKIP() << "the game content has no scenes yet";
    }
    // A headless run of `seconds` with the script and stored values; the report, or null.
    nlohmann::json run(const std::string& name, const std::string& script, double seconds,
                       const std::vector<std::string>& prefs = {},
                       const std::vector<std::string>& extra = {}) {
        const std::string input = dir.file(name + ".txt");
        const std::string report = dir.file(name + ".json");
        e2e::writeFile(input, script);
        std::vector<std::string> args{"--headless", "--seconds", std::to_string(seconds),
                                      "--seed", "3", "--pref", "GameOpen=1", "--input", input,
                                      "--report", report};
        for (const std::string& p : prefs) args.insert(args.end(), {"--pref", p});
        args.insert(args.end(), extra.begin(), extra.end());
        const auto r = runRoofhop(dir, args);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        if (r.exitCode != 0) return {};
        return readReport(report);
    }
    static int count(const nlohmann::json& report, const char* object, const char* message) {
        const auto& m = report["messages"];
        if (!m.contains(object) || !m[object].contains(message)) return 0;
        return m[object][message].get<int>();
    }
    TempDir dir;
};

// On the runs that pulse the earn-burger button, random mode still picks at the load: the
// character is picked while the menu shows, and a run started then flies it (the old pick
// came 10 s after the load, in the middle of that run).
TEST_F(E2EMenusFlow, RandomModePicksBeforeTheRunNotDuringIt) {
    for (const char* played : {"GamePlayed=4", "GamePlayed=13", "GamePlayed=41"}) {
        SCOPED_TRACE(played);
        const std::vector<std::string> prefs{played, "RandomCharacter=1", "ch_zuv_5=1"};
        const auto before = run("before", "", 2.5, prefs);
        ASSERT_FALSE(before.is_null());
        EXPECT_EQ(before["prefs"]["PlayerSelect"], 5);  // picked while the menu shows
        const auto flying = run("flying", press(2.6, kPlay) + taps(3.0, 11.0, 0.35), 11.0, prefs);
        ASSERT_FALSE(flying.is_null());
        EXPECT_TRUE(flying["run"]["Enable"].get<bool>());
        EXPECT_EQ(flying["prefs"]["PlayerSelect"], 5);
    }
}

}  // namespace
