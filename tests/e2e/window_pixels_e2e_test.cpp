// The window's renderers draw what our off-screen rasteriser draws: the same headless run
// (same seed, same script, so the same frames) is drawn once off screen (--render's
// renderer) and once in a window on a private X server by each renderer a window can have
// (--render-window with Renderer=gpu: OpenGL; Renderer=software: our rasteriser on the
// window's surface; and SDL's own software renderer, should SDL hand it over), and the
// pictures are compared block by block.
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "support/game_buttons.h"
#include "tests/e2e/e2e_support.h"
#include "tests/support/xserver.h"

namespace {

using e2e::runRoofhop;
using e2e::TempDir;
using e2e::Xserver;

struct Difference {
    double mean = 0;   // mean absolute difference of a channel, 0..255
    double worst = 0;  // the largest mean difference of a 16 x 16 block
    int worstX = 0, worstY = 0;
    bool sameSize = false;
};

// Pictures of the same frame drawn by two rasterisers differ by a part of a pixel along
// edges, and the two place upright art up to a pixel apart (they round differently); a
// sprite drawn wrongly, missing or in another place changes whole blocks. So each 16 x 16
// block of a is compared with b's block shifted by at most a pixel either way (the best of
// the nine), leaving out the one-pixel border of the picture.
Difference compare(const std::string& a, const std::string& b) {
    Difference d;
    SDL_Surface* ra = IMG_Load(a.c_str());
    SDL_Surface* rb = IMG_Load(b.c_str());
    SDL_Surface* sa = ra ? SDL_ConvertSurfaceFormat(ra, SDL_PIXELFORMAT_RGB24, 0) : nullptr;
    SDL_Surface* sb = rb ? SDL_ConvertSurfaceFormat(rb, SDL_PIXELFORMAT_RGB24, 0) : nullptr;
    if (sa && sb && sa->w == sb->w && sa->h == sb->h && sa->w > 2 && sa->h > 2) {
        d.sameSize = true;
        const int w = sa->w, h = sa->h;
        const auto px = [](const SDL_Surface* s, int x, int y) {
            return static_cast<const Uint8*>(s->pixels) + y * s->pitch + 3 * x;
        };
        const auto diffAt = [&](int x, int y, int dx, int dy) {
            const Uint8 *p = px(sa, x, y), *q = px(sb, x + dx, y + dy);
            return (std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2])) / 3.0;
        };
        constexpr int kBlock = 16;
        const int bw = (w + kBlock - 1) / kBlock, bh = (h + kBlock - 1) / kBlock;
        double total = 0;
        for (int by = 0; by < bh; ++by)
            for (int bx = 0; bx < bw; ++bx) {
                const int x0 = std::max(1, bx * kBlock), x1 = std::min(w - 1, (bx + 1) * kBlock);
                const int y0 = std::max(1, by * kBlock), y1 = std::min(h - 1, (by + 1) * kBlock);
                if (x0 >= x1 || y0 >= y1) continue;
                double best = 1e30;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        double sum = 0;
                        for (int y = y0; y < y1; ++y)
                            for (int x = x0; x < x1; ++x) sum += diffAt(x, y, dx, dy);
                        best = std::min(best, sum);
                    }
                total += best;
                const double m = best / (double(x1 - x0) * (y1 - y0));
                if (m > d.worst) {
                    d.worst = m;
                    d.worstX = bx * kBlock;
                    d.worstY = by * kBlock;
                }
            }
        d.mean = total / (double(w - 2) * (h - 2));
    }
    for (SDL_Surface* s : {ra, rb, sa, sb})
        if (s) SDL_FreeSurface(s);
    return d;
}

// Measured on the real content with OpenGL: means 0.2 to 2.3, worst blocks 20 to 36 (a
// rotated snowflake a pixel or two apart); a missing burger-sized sprite makes a block of 100.
constexpr double kMeanLimit = 3.0;
constexpr double kBlockLimit = 42.0;

// A renderer of the window: the setting that picks it and the name the report gives it.
// Both are held to the same limits: the software one draws with the off-screen rasteriser,
// but in a window the texture cache shows stand-ins and makes art on its worker, so a
// rotated sprite can come out of a texture of another size (measured: means 0.1 to 0.6,
// worst block 29 on the winter night's snowflake). The third is what the accelerated
// setting gets when SDL is told to hand over its own software renderer (SDL_RENDER_DRIVER):
// the game never picks it, but must draw right with it, its faults worked around. SDL maps
// texels its own way on turned art (measured: means 0.01 to 2.4, worst block 40 on the
// winter night's snowflake), so its blocks may differ a little more; a missing burger-sized
// sprite still makes 100.
struct WindowRenderer {
    const char* setting;  // --setting Renderer=...; also the start-up line's word
    const char* name;     // the report's "renderer"
    const char* driver;   // SDL_RENDER_DRIVER, or null
    const char* kind;     // in the screenshots' names
    double blockLimit;
};
const WindowRenderer kWindowRenderers[] = {
    {"gpu", "opengl", nullptr, "gpu", kBlockLimit},
    {"software", "software", nullptr, "software", kBlockLimit},
    {"gpu", "software", "software", "sdl-software", 56.0}};

struct Shot {
    const char* name;
    double at;
};
struct Case {
    const char* name;
    std::vector<std::string> prefs;  // --pref KEY=VALUE
    int seed;
    std::string script;  // input script; empty: none
    bool autoplay;
    std::vector<Shot> shots;
};

class E2EWindowPixels : public ::testing::Test {
protected:
    void SetUp() override {
        if (x_.display().empty()) GTEST_SKIP() << "no Xvfb to open a window on";
    }

    // Runs the case off screen (`window` null) or in a window with the given renderer; the
    // screenshots go to DIR/<case>-<shot>-<kind>.png.
    void run(const Case& c, const WindowRenderer* window) {
        const std::string kind = this->kind(window);
        double end = 0;
        for (const Shot& s : c.shots) end = std::max(end, s.at);
        std::vector<std::string> args{"--headless", "--seconds", std::to_string(end + 0.1),
                                      "--seed", std::to_string(c.seed)};
        const std::string report = dir.file(std::string(c.name) + "-" + kind + ".json");
        if (window)
            args.insert(args.end(), {"--render-window", "--setting",
                                     std::string("Renderer=") + window->setting, "--report",
                                     report});
        if (c.autoplay) args.push_back("--autoplay");
        for (const auto& p : c.prefs) args.insert(args.end(), {"--pref", p});
        if (!c.script.empty()) {
            const std::string input = dir.file(std::string(c.name) + ".txt");
            e2e::writeFile(input, c.script);
            args.insert(args.end(), {"--input", input});
        }
        for (const Shot& s : c.shots)
            args.insert(args.end(), {"--screenshot", shot(c, s, window), "--at", std::to_string(s.at)});
        // The GL driver's own allocations are not ours to check for leaks.
        std::vector<std::string> env{"DISPLAY=" + x_.display(), "SDL_AUDIODRIVER=dummy",
                                     "ASAN_OPTIONS=detect_leaks=0", "LIBGL_ALWAYS_SOFTWARE=1"};
        if (window && window->driver)
            env.push_back(std::string("SDL_RENDER_DRIVER=") + window->driver);
        const auto r = runRoofhop(dir, args, env);
        ASSERT_EQ(r.exitCode, 0) << kind << " " << c.name << ": " << r.err;
        if (!window) return;
        // The setting was followed, and said so at start.
        EXPECT_EQ(e2e::readReport(report).value("renderer", ""), window->name) << c.name;
        EXPECT_NE(r.err.find(std::string("renderer: ") + window->setting), std::string::npos)
            << r.err;
    }
    static std::string kind(const WindowRenderer* window) {
        return window ? std::string("window-") + window->kind : "offscreen";
    }
    std::string shot(const Case& c, const Shot& s, const WindowRenderer* window) const {
        return dir.file(std::string(c.name) + "-" + s.name + "-" + kind(window) + ".png");
    }

    Xserver x_;
    TempDir dir;
};

TEST_F(E2EWindowPixels, TheWindowDrawsWhatTheSoftwareRendererDraws) {
    const std::string play = "2.6 " + e2e::press(e2e::kPlay) + "\n";
    const std::vector<Case> cases = {
        // The main menu, then a day flight in the home town with the play menu up.
        {"home", {"PlayerSelect=0", "GamePlayed=1"}, 1, "", true, {{"menu", 1.5}, {"day", 7.0}}},
        // Night (lit windows, stars), in the winter style and the spooky one.
        {"winter", {"PlayerSelect=2", "GamePlayed=1"}, 2, "", true, {{"night", 7.0}}},
        {"spooky", {"PlayerSelect=26", "GamePlayed=1"}, 2, "", true, {{"night", 7.0}}},
        // The jungle with the sky fading to its next light half-way through.
        {"jungle",
         {"PlayerSelect=10", "GamePlayed=1"},
         1,
         "7.0 send MapGenerator SkyChange\n",
         true,
         {{"fade", 8.2}}},
        // A death, the game over panel with its ring.
        {"over",
         {"GamePlayed=1", "BestScore=0"},
         3,
         play + "3.2 tap\n3.6 tap\n4.0 send Player Die\n",
         false,
         {{"gameover", 7.5}}},
    };
    for (const Case& c : cases) {
        run(c, nullptr);
        if (HasFatalFailure()) return;
        for (const WindowRenderer& w : kWindowRenderers) {
            run(c, &w);
            if (HasFatalFailure()) return;
            for (const Shot& s : c.shots) {
                const Difference d = compare(shot(c, s, nullptr), shot(c, s, &w));
                ASSERT_TRUE(d.sameSize) << w.kind << " " << c.name << " " << s.name;
                EXPECT_LT(d.mean, kMeanLimit) << w.kind << " " << c.name << " " << s.name;
                EXPECT_LT(d.worst, w.blockLimit)
                    << w.kind << " " << c.name << " " << s.name << ": block at " << d.worstX
                    << "," << d.worstY << " (from the top left)";
                std::printf("%s %s %s: mean %.2f, worst block %.1f at %d,%d\n", w.kind, c.name,
                            s.name, d.mean, d.worst, d.worstX, d.worstY);
            }
        }
    }
}

// The comparison itself: a picture matches itself, and loses a sprite-sized patch.
TEST_F(E2EWindowPixels, TheComparisonSeesAMissingSprite) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 1280, 720, 24, SDL_PIXELFORMAT_RGB24);
    ASSERT_NE(s, nullptr);
    SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 120, 180, 230));
    const std::string a = dir.file("a.png"), b = dir.file("b.png");
    ASSERT_EQ(IMG_SavePNG(s, a.c_str()), 0);
    const SDL_Rect burger{600, 300, 54, 48};  // a burger's size in play
    SDL_FillRect(s, &burger, SDL_MapRGB(s->format, 160, 90, 30));
    ASSERT_EQ(IMG_SavePNG(s, b.c_str()), 0);
    SDL_FreeSurface(s);
    const Difference same = compare(a, a);
    EXPECT_TRUE(same.sameSize);
    EXPECT_EQ(same.worst, 0);
    const Difference missing = compare(a, b);
    EXPECT_GT(missing.worst, kBlockLimit);
    EXPECT_LT(missing.mean, kMeanLimit);  // the mean alone would not see it
    // Moved by a pixel: within what the comparison allows.
    SDL_Surface* m = SDL_CreateRGBSurfaceWithFormat(0, 1280, 720, 24, SDL_PIXELFORMAT_RGB24);
    ASSERT_NE(m, nullptr);
    SDL_FillRect(m, nullptr, SDL_MapRGB(m->format, 120, 180, 230));
    const SDL_Rect moved{601, 301, 54, 48};
    SDL_FillRect(m, &moved, SDL_MapRGB(m->format, 160, 90, 30));
    const std::string c = dir.file("c.png");
    ASSERT_EQ(IMG_SavePNG(m, c.c_str()), 0);
    SDL_FreeSurface(m);
    EXPECT_LT(compare(b, c).worst, 1.0);
}

}  // namespace
