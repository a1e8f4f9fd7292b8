// F11 on a real SDL window (the display-less "dummy" video driver): the window covers the
// display and comes back, and the view's letterboxed picture and the press mapping follow
// the window at every size.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "app/fullscreen.h"
#include "app/view.h"
#include "engine/core/engine.h"

namespace {

namespace fs = std::filesystem;

// SetUp prepares SDL, the engine and the display's rectangle, but no window: a test calls open()
// for each size it wants and must release that view and window before the next call.
class Fullscreen : public ::testing::Test {
protected:
    // The driver is chosen when the video subsystem starts, so the variable has to be set before
    // SDL_InitSubSystem.
    void SetUp() override {
        ::setenv("SDL_VIDEODRIVER", "dummy", 1);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << SDL_GetError();
        dir_ = fs::temp_directory_path() / "roofhop-fullscreen";
        // No content is written here; the engine is needed only to build the view.
        fs::create_directories(dir_);
        eng::EngineOptions o;
        o.contentDir = dir_.string();
        engine_ = std::make_unique<eng::Engine>(o);
        SDL_Rect b;
        ASSERT_EQ(SDL_GetDisplayBounds(0, &b), 0) << SDL_GetError();
        // The origin is kept with the size, since a full-screen window must match the display's
        // place too.
        display_ = {b.x, b.y, b.w, b.h};
    }
    // This runs even when SetUp skipped or failed, so members may still be null. The view goes
    // before the window and engine it was built from, and SDL's video goes last.
    void TearDown() override {
        view_.reset();
        if (window_) SDL_DestroyWindow(window_);
        engine_.reset();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        // With an error code, a failed removal does not throw out of the teardown.
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    // The position 40, 30 is away from the origin, so a window that came back at 0, 0 would not
    // pass for restored.
    void open(int w, int h) {
        window_ = SDL_CreateWindow("test", 40, 30, w, h, SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN);
        ASSERT_NE(window_, nullptr) << SDL_GetError();
        view_ = app::View::window(*engine_, window_);
    }
    app::WindowRect windowRect() const {
        app::WindowRect r;
        SDL_GetWindowPosition(window_, &r.x, &r.y);
        SDL_GetWindowSize(window_, &r.w, &r.h);
        return r;
    }
    // What the view draws into after a frame: the letterbox of the window's present size,
    // with the window's corners of that picture landing on the canvas corners.
    void expectPictureFits(const char* when) {
        SCOPED_TRACE(when);
        // Drawing comes before reading the viewport, so the check sees the picture for the
        // window's present size.
        view_->draw();
        int w = 0, h = 0;
        SDL_GetWindowSize(window_, &w, &h);
        const eng::Viewport v = view_->viewport();
        // The canvas is 1280 x 720, so an 800 x 600 window fits a picture of 800 x 450 with 75
        // pixels left above and below.
        const eng::Viewport want = eng::Viewport::letterbox(w, h);
        EXPECT_EQ(v.x, want.x);
        EXPECT_EQ(v.y, want.y);
        EXPECT_EQ(v.w, want.w);
        EXPECT_EQ(v.h, want.h);
        EXPECT_TRUE(v.w == w || v.h == h) << "the picture fills one side of the window";
        // Window y grows downwards and canvas y upwards, so the picture's top left corner must
        // land on 0, 720 and its bottom right on 1280, 0.
        const eng::Vec2 topLeft = view_->toCanvas(float(v.x), float(v.y));
        const eng::Vec2 bottomRight = view_->toCanvas(float(v.x + v.w), float(v.y + v.h));
        const eng::Vec2 centre = view_->toCanvas(v.x + v.w / 2.0f, v.y + v.h / 2.0f);
        EXPECT_NEAR(topLeft.x, 0, 1e-3);
        EXPECT_NEAR(topLeft.y, 720, 1e-3);
        EXPECT_NEAR(bottomRight.x, 1280, 1e-3);
        EXPECT_NEAR(bottomRight.y, 0, 1e-3);
        EXPECT_NEAR(centre.x, 640, 1);
        EXPECT_NEAR(centre.y, 360, 1);
    }

    fs::path dir_;
    std::unique_ptr<eng::Engine> engine_;
    SDL_Window* window_ = nullptr;
    std::unique_ptr<app::View> view_;
    app::WindowRect display_;
};

TEST_F(Fullscreen, OnAndOffKeepTheLetterboxedPictureAtEveryWindowSize) {
    struct Case {
        int w, h;
    };
    // 640 x 360 and 320 x 180 have the canvas's shape and need no bars; 800 x 600 leaves them
    // above and below, 1000 x 400 at the sides.
    for (const Case c : {Case{640, 360}, Case{800, 600}, Case{1000, 400}, Case{320, 180}}) {
        SCOPED_TRACE(testing::Message() << c.w << " x " << c.h);
        open(c.w, c.h);
        const app::WindowRect before = windowRect();
        expectPictureFits("windowed");

        app::FullscreenToggle f11;
        f11.toggle(window_);
        EXPECT_TRUE(f11.on());
        EXPECT_EQ(windowRect(), display_) << "the window covers the display";
        expectPictureFits("full screen");

        f11.toggle(window_);
        EXPECT_FALSE(f11.on());
        EXPECT_EQ(windowRect(), before) << "the window has its size and place again";
        expectPictureFits("windowed again");

        // A resize by the user while windowed, then full screen and back again.
        SDL_SetWindowSize(window_, c.h, c.w);
        // Swapping the sides turns 640 x 360 into 360 x 640. Leaving full screen must now restore
        // this rectangle, so one remembered from the first toggle would fail.
        const app::WindowRect resized = windowRect();
        expectPictureFits("resized");
        f11.toggle(window_);
        expectPictureFits("full screen after the resize");
        f11.toggle(window_);
        EXPECT_EQ(windowRect(), resized);
        view_.reset();
        SDL_DestroyWindow(window_);
        // Cleared so that TearDown does not destroy the same window again.
        window_ = nullptr;
    }
}

TEST_F(Fullscreen, TheTextureBudgetFollowsThePicturesPixelsAsTheWindowChanges) {
    constexpr size_t kMB = size_t(1) << 20;
    open(1280, 720);
    view_->draw();
    EXPECT_EQ(view_->textureBudget(), 10 * kMB);  // a window's own
    struct Case {
        int w, h;
        size_t budget;
    };
    const Case cases[] = {
        {2560, 1440, 40 * kMB},  // four times the pixels
        {2560, 1800, 40 * kMB},  // letterboxed: the picture is still 2560 x 1440
        {640, 360, 10 * kMB},    // smaller: never less than the budget as set
        {1920, 1080, size_t(10 * kMB * 2.25)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << " x " << c.h);
        SDL_SetWindowSize(window_, c.w, c.h);
        view_->draw();
        EXPECT_EQ(view_->textureBudget(), c.budget);
    }
    // A budget set for the browser's own needs is per 1280 x 720 as well.
    view_->setTextureBudget(30 * kMB, 60);
    EXPECT_EQ(view_->textureBudget(), size_t(30 * kMB * 2.25));
    SDL_SetWindowSize(window_, 1280, 720);
    view_->draw();
    EXPECT_EQ(view_->textureBudget(), 30 * kMB);
}

}  // namespace
