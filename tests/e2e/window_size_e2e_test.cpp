// The game's window never grows past its display: a window manager or a tool asking for
// 16000 x 16000 gets the display's size, and the game goes on drawing.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstdio>
#include <thread>

#include "support/xserver.h"
#include "tests/e2e/e2e_support.h"

namespace {

TEST(E2EWindowSize, AWindowAskedToGrowPastTheDisplayStaysWithinIt) {
    if (::system("command -v xdotool >/dev/null 2>&1") != 0) GTEST_SKIP() << "no xdotool";
    e2e::Xserver x;
    if (x.display().empty()) GTEST_SKIP() << "no Xvfb to open a window on";
    e2e::TempDir dir;
    const std::string display = "DISPLAY=" + x.display() + " ";
    const std::string out = dir.file("out"), err = dir.file("err");
    const pid_t pid = e2e::spawnProgram(
        ROOFHOP_BINARY,
        {"--seconds", "8", "--prefs", dir.file("prefs.sqlite3"), "--setting", "links.open=false",
         "--report", dir.file("report.json")},
        out, err, {"DISPLAY=" + x.display(), "SDL_AUDIODRIVER=dummy", "ASAN_OPTIONS=detect_leaks=0"});
    ASSERT_GT(pid, 0);
    // The game's window, once it is mapped.
    const std::string window =
        e2e::shellOutput(display + "timeout 20 xdotool search --sync --onlyvisible --name '^Roofhop$' | head -1");
    ASSERT_FALSE(window.empty()) << e2e::readFile(err);
    const std::string id = window.substr(0, window.find('\n'));
    e2e::shellOutput(display + "xdotool windowsize " + id + " 16000 16000");
    // The window's size as the X server has it, until the game has shrunk it (or a while).
    int w = 0, h = 0;
    for (int i = 0; i < 100; ++i) {
        const std::string geometry = e2e::shellOutput(display + "xdotool getwindowgeometry " + id);
        const size_t at = geometry.find("Geometry: ");
        if (at != std::string::npos && std::sscanf(geometry.c_str() + at, "Geometry: %dx%d", &w, &h) == 2 &&
            w <= 1280 && h <= 720)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_LE(w, 1280);
    EXPECT_LE(h, 720);
    EXPECT_GT(w, 0);
    const auto r = e2e::waitForProgram(pid, out, err);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(e2e::readReport(dir.file("report.json"))["frames"], 480);
}

}  // namespace
