#pragma once
// Shared by the end-to-end tests of the menus: input script lines, one headless run of the
// real game with stored values, and readers of what its report's "ui" section says is on
// screen (the screen on top, the texts and the buttons drawn).
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/e2e/e2e_support.h"

namespace menus_e2e {

namespace fs = std::filesystem;

// One script line at `t` seconds.
inline std::string at(double t, const std::string& what) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f ", t);
    return buf + what + "\n";
}
// A press at `t` of the control at that object path ("Canvas/MainMenu/PlayButton"), found
// where it is when the press happens.
inline std::string press(double t, const std::string& path) { return at(t, "press " + path); }
// Taps of the flight from `from` to `to`.
inline std::string taps(double from, double to, double every = 0.4) {
    std::string s;
    for (double t = from; t <= to + 1e-9; t += every) s += at(t, "tap");
    return s;
}

// The text a label shows ("" when it is not drawn).
inline std::string text(const nlohmann::json& report, const std::string& path) {
    const auto& t = report["ui"]["texts"];
    return t.contains(path) ? t[path]["text"].get<std::string>() : std::string();
}
// Whether a button is drawn.
inline bool shown(const nlohmann::json& report, const std::string& button) {
    return report["ui"]["buttons"].contains(button);
}
// How often a named message reached GameManager or CBSocial.
inline int count(const nlohmann::json& report, const char* object, const char* message) {
    const auto& m = report["messages"];
    if (!m.contains(object) || !m[object].contains(message)) return 0;
    return m[object][message].get<int>();
}

class MenusTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!fs::exists(fs::path(ROOFHOP_CONTENT_DIR) / "scenes" / "index.json"))
            FAIL() << "the game content has no scenes: " << ROOFHOP_CONTENT_DIR;
    }
    // A headless run of `seconds` with the script, on a store that has seen the game open
    // before (so the first-run values are not written over the given ones); the report, or
    // null when the run failed.
    nlohmann::json run(const std::string& name, const std::string& script, double seconds,
                       const std::vector<std::string>& prefs = {}, int seed = 3,
                       const std::vector<std::string>& extra = {}) {
        const std::string input = dir.file(name + ".txt");
        const std::string report = dir.file(name + ".json");
        e2e::writeFile(input, script);
        std::vector<std::string> args{"--headless", "--seconds", std::to_string(seconds),
                                      "--seed", std::to_string(seed), "--pref", "GameOpen=1",
                                      "--input", input, "--report", report};
        for (const std::string& p : prefs) args.insert(args.end(), {"--pref", p});
        args.insert(args.end(), extra.begin(), extra.end());
        const auto r = e2e::runRoofhop(dir, args);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        if (r.exitCode != 0) return {};
        return e2e::readReport(report);
    }
    e2e::TempDir dir;
};

}  // namespace menus_e2e
