// The texture cache under a memory budget, its stand-ins while a new size is made, and the
// renderer warming what is about to show.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/render/camera.h"
#include "engine/render/raster_backend.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/texture_cache.h"

namespace eng {
namespace {

namespace fs = std::filesystem;

// One colour, with a dot of it in the middle: a picture the cache cannot tell is uniform,
// so its textures are made at full size (a bare rect would be made as an 8 px strip).
std::string solid(const char* fill) {
    return std::string("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100\" height=\"100\">") +
           "<rect width=\"100\" height=\"100\" fill=\"" + fill + "\"/>" +
           "<circle cx=\"50\" cy=\"50\" r=\"2\" fill=\"" + fill + "\"/></svg>";
}

class TextureBudgetTest : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/roofhop-budget-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
        fs::create_directories(dir_ / "art");
        for (auto [name, fill] : {std::pair{"red", "#ff0000"}, {"blue", "#0000ff"},
                                  {"white", "#ffffff"}})
            std::ofstream(dir_ / "art" / (std::string(name) + ".svg")) << solid(fill);
        EngineOptions o;
        o.contentDir = dir_.string();
        engine_ = std::make_unique<Engine>(o);
        makeRenderer();
        ASSERT_NE(target_, nullptr);
    }
    void TearDown() override {
        renderer_.reset();
        engine_.reset();
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    // A fresh renderer drawing into a 320 x 180 picture of its own.
    void makeRenderer() {
        auto backend = RasterBackend::offscreen(320, 180);
        target_ = backend.get();
        renderer_ = std::make_unique<Renderer>(*engine_, std::move(backend));
    }
    TextureCache& cache() { return renderer_->textures(); }
    SpriteRenderer* sprite(const std::string& name, Vec3 pos = {}) {
        SceneObject* o = engine_->create("Sprite " + name);
        o->transform().setLocalPosition(pos);
        SpriteRenderer* r = o->add<SpriteRenderer>();
        r->setSprite(name);
        return r;
    }
    void camera() {
        SceneObject* o = engine_->create("Camera");
        o->transform().setLocalPosition({0, 0, -10});
        o->add<Camera>();
    }

    fs::path dir_;
    std::unique_ptr<Engine> engine_;
    std::unique_ptr<Renderer> renderer_;
    RasterBackend* target_ = nullptr;  // the renderer's
};

constexpr size_t kTexture = 64 * 64 * 4;  // one 64 x 64 texture

TEST_F(TextureBudgetTest, OverBudgetTheLongestIdleTexturesGoFirstAndDrawnOnesStay) {
    struct Case {
        const char* what;
        size_t budget;
        size_t left;  // textures left
        bool redLeft, blueLeft;
    };
    const Case cases[] = {
        {"no budget: nothing is freed", 0, 3, true, true},
        {"room for two: the oldest idle one goes", 2 * kTexture, 2, false, true},
        {"room for none: every idle one goes, the drawn one stays", 1, 1, false, false},
        {"room for all: nothing goes", 3 * kTexture, 3, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        makeRenderer();
        TextureCache& tc = cache();
        tc.setBudget(c.budget, 3);
        ASSERT_NE(tc.sprite("red", 64, 64), nullptr);  // made first, idle longest
        tc.pump();
        ASSERT_NE(tc.sprite("blue", 64, 64), nullptr);
        tc.pump();
        for (int f = 0; f < 8; ++f) {
            ASSERT_NE(tc.sprite("white", 64, 64), nullptr);  // drawn every frame
            tc.pump();
        }
        EXPECT_EQ(tc.textureCount(), c.left);
        EXPECT_EQ(tc.bytes(), c.left * kTexture);
        EXPECT_EQ(tc.evictions(), 3 - c.left);
        // What is left is not made again; what went is, on the next use.
        const size_t before = tc.rasterCount();
        tc.sprite("white", 64, 64);
        EXPECT_EQ(tc.rasterCount(), before);
        tc.sprite("red", 64, 64);
        tc.sprite("blue", 64, 64);
        EXPECT_EQ(tc.rasterCount(), before + (c.redLeft ? 0 : 1) + (c.blueLeft ? 0 : 1));
    }
}

TEST_F(TextureBudgetTest, TheBudgetGrowsWithThePicturesPixelsAndFollowsItsChanges) {
    // The budget is set for a 1280 x 720 picture; the renderer's picture is the letterboxed
    // 16:9 part of its output. Textures over the budget that are idle go.
    struct Case {
        const char* what;
        int outputW, outputH;
        size_t budget;  // what it must come to for a 10-texture budget
        size_t left;    // of 12 idle textures and the one drawn
    };
    constexpr size_t kTen = 10 * kTexture;
    const Case cases[] = {
        {"smaller than 1280 x 720: the budget as set", 640, 360, kTen, 10},
        {"1280 x 720", 1280, 720, kTen, 10},
        {"letterboxed in a taller output: the picture counts", 1280, 1000, kTen, 10},
        {"twice as wide and high: four times", 2560, 1440, 4 * kTen, 13},
        {"a phone at 3 px a point, 2080 x 1170 drawn", 2532, 1170,
         size_t(double(kTen) * 2080 * 1170 / (1280 * 720)), 13},
        {"1.2 times the pixels", 1402, 789, size_t(double(kTen) * 1402 * 789 / (1280 * 720)), 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        makeRenderer();
        renderer_->resize(c.outputW, c.outputH);
        TextureCache& tc = cache();
        tc.setBudget(kTen, 2);
        EXPECT_EQ(tc.budget(), c.budget);
        for (int i = 0; i < 12; ++i) {
            const std::string name = "idle" + std::to_string(i);
            std::ofstream(dir_ / "art" / (name + ".svg")) << solid("#00ff00");
        }
        for (int i = 0; i < 12; ++i) ASSERT_NE(tc.sprite("idle" + std::to_string(i), 64, 64), nullptr);
        for (int f = 0; f < 5; ++f) {
            ASSERT_NE(tc.sprite("white", 64, 64), nullptr);
            tc.pump();
        }
        EXPECT_EQ(tc.textureCount(), c.left);
        // Back to 1280 x 720: the budget as set again, and the next frame keeps to it.
        renderer_->resize(1280, 720);
        EXPECT_EQ(tc.budget(), kTen);
        tc.sprite("white", 64, 64);
        tc.pump();
        EXPECT_EQ(tc.textureCount(), std::min<size_t>(c.left, 10));
    }
    // No budget stays none at any size.
    makeRenderer();
    renderer_->resize(3840, 2160);
    cache().setBudget(0, 2);
    EXPECT_EQ(cache().budget(), 0u);
}

TEST_F(TextureBudgetTest, StandInsShowTheNearestSizeWhileTheWantedOneIsMade) {
    for (const bool standIns : {false, true}) {
        SCOPED_TRACE(standIns ? "stand-ins" : "no stand-ins");
        makeRenderer();
        TextureCache& tc = cache();
        tc.setStandIns(standIns);
        const auto* small = tc.forDraw("red", 64, 64, SpriteVariant::Normal);
        ASSERT_NE(small, nullptr);  // the first texture of a sprite is made on the spot
        EXPECT_EQ(small->width, 64);
        const auto* big = tc.forDraw("red", 200, 200, SpriteVariant::Normal);
        ASSERT_NE(big, nullptr);
        if (standIns) {
            EXPECT_EQ(big->width, 64);  // the small one, for now
            EXPECT_EQ(tc.warming(), 1u);
            EXPECT_EQ(tc.rasterCount(), 1u);
            tc.forDraw("red", 200, 200, SpriteVariant::Normal);
            EXPECT_EQ(tc.warming(), 1u);  // queued once
            tc.finishPrewarm();
            big = tc.forDraw("red", 200, 200, SpriteVariant::Normal);
            ASSERT_NE(big, nullptr);
        }
        EXPECT_GE(big->width, 200);
        EXPECT_EQ(tc.warming(), 0u);
        EXPECT_EQ(tc.rasterCount(), 2u);
        // Another look of the sprite is not a stand-in: it is made on the spot.
        const auto* gray = tc.forDraw("red", 64, 64, SpriteVariant::Gray);
        ASSERT_NE(gray, nullptr);
        EXPECT_EQ(gray->variant, SpriteVariant::Gray);
    }
}

TEST_F(TextureBudgetTest, WithFirstsOnTheWorkerANewSpriteShowsOnceMadeAndABrokenOneNever) {
    std::ofstream(dir_ / "art" / "broken.svg") << "<svg xmlns=\"http://www.w3.org/2000/svg\"";
    TextureCache& tc = cache();
    tc.setStandIns(true);
    tc.setFirstOnWorker(true);
    // Not drawn while it is made (no stall), then drawn; the frame never rasterises.
    EXPECT_EQ(tc.forDraw("red", 64, 64, SpriteVariant::Normal), nullptr);
    EXPECT_EQ(tc.forDraw("red", 64, 64, SpriteVariant::Normal), nullptr);
    EXPECT_EQ(tc.warming(), 1u);  // queued once
    tc.finishPrewarm();
    const auto* red = tc.forDraw("red", 64, 64, SpriteVariant::Normal);
    ASSERT_NE(red, nullptr);
    EXPECT_EQ(red->width, 64);
    EXPECT_EQ(tc.rasterCount(), 1u);
    // A sprite that cannot be made is never drawn, and nothing stays queued for it.
    EXPECT_EQ(tc.forDraw("broken", 64, 64, SpriteVariant::Normal), nullptr);
    tc.finishPrewarm();
    EXPECT_EQ(tc.forDraw("broken", 64, 64, SpriteVariant::Normal), nullptr);
    EXPECT_EQ(tc.warming(), 0u);
    // Off again (screenshots of single frames), a first texture is made on the spot.
    tc.setFirstOnWorker(false);
    EXPECT_NE(tc.forDraw("blue", 64, 64, SpriteVariant::Normal), nullptr);
}

TEST_F(TextureBudgetTest, TransparentAndNearbySpritesAreWarmedBeforeTheyShow) {
    camera();
    SpriteRenderer* fading = sprite("red");
    fading->setColor({1, 1, 1, 0});
    sprite("blue", {12, 0, 0});   // just right of the view (half-width 8.9)
    sprite("white", {60, 0, 0});  // far away: not warmed
    for (int f = 0; f < 12; ++f) renderer_->draw();
    cache().finishPrewarm();
    EXPECT_EQ(renderer_->stats().transparent, 1);
    EXPECT_EQ(renderer_->stats().drawn, 0);
    EXPECT_EQ(cache().textureCount(), 2u);  // red and blue
    const size_t made = cache().rasterCount();

    fading->setColor({1, 1, 1, 1});
    renderer_->draw();
    EXPECT_EQ(renderer_->stats().drawn, 1);
    EXPECT_EQ(cache().rasterCount(), made);  // shown without rasterising
}

TEST_F(TextureBudgetTest, WarmingTheSceneMakesWhatItsPictureDrawsForItsDrawnSize) {
    camera();
    sprite("red", {-2, 0, 0});
    sprite("blue", {2, 0, 0})->transform().setLocalScale({1.5f, 1.5f, 1});
    sprite("white", {40, 0, 0});  // off the view: warmed when it comes near
    sprite("white", {0, 3, 0})->setColor({1, 1, 1, 0});  // at alpha 0: the same
    EXPECT_EQ(renderer_->warmScene(), 2u);
    cache().finishPrewarm();
    EXPECT_EQ(cache().textureCount(), 2u);
    renderer_->draw();
    EXPECT_EQ(renderer_->stats().drawn, 2);
    EXPECT_EQ(cache().rasterCount(), 2u);  // nothing more to make for the first frame
    EXPECT_EQ(renderer_->warmScene(), 0u);  // already warm
}

TEST_F(TextureBudgetTest, BehindACoveringLayerOnlyWhatItsFadeShowsFirstIsWarmed) {
    // Three skies covering the view, front to back, as the day, noon and night skies lie;
    // a sprite in front of them. The front sky hides the other two: the one right behind it
    // is warmed (a fade of the front one shows it at once), the one behind that is not,
    // until the front one is gone.
    camera();
    const auto sky = [&](const char* name, float z) {
        SpriteRenderer* s = sprite(name, {0, 0, z});
        s->setSize({20, 12});  // larger than the view (17.8 x 10)
        return s;
    };
    SpriteRenderer* day = sky("red", 5);
    sky("blue", 6);
    sky("white", 7);
    std::ofstream(dir_ / "art" / "dot.svg")
        << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"50\" height=\"50\">"
           "<circle cx=\"25\" cy=\"25\" r=\"20\" fill=\"#00ff00\"/></svg>";
    sprite("dot", {0, 0, 1});
    EXPECT_EQ(renderer_->warmScene(), 3u);  // red, blue and the dot
    cache().finishPrewarm();
    EXPECT_EQ(cache().textureCount(), 3u);
    renderer_->draw();
    EXPECT_EQ(renderer_->stats().drawn, 2);   // red and the dot
    EXPECT_EQ(renderer_->stats().hidden, 2);  // blue and white
    EXPECT_EQ(cache().textureCount(), 3u);
    // The front sky fades: blue is drawn at once, and white, now right behind the cover,
    // is warmed by the next frames.
    day->setColor({1, 1, 1, 0.5f});
    const size_t made = cache().rasterCount();
    renderer_->draw();
    EXPECT_EQ(renderer_->stats().drawn, 3);
    EXPECT_EQ(cache().rasterCount(), made);
    for (long f = 0; f < 2 * 10; ++f) renderer_->draw();
    cache().finishPrewarm();
    EXPECT_EQ(cache().textureCount(), 4u);
}

TEST_F(TextureBudgetTest, OverBudgetWhatTheLastSceneAloneUsedGoesAtOnce) {
    // Three textures used before a scene change (red first); the new scene asks for white.
    // Nothing has been idle for the budget's idle time.
    struct Case {
        const char* what;
        size_t budget;
        bool redLeft, blueLeft;
    };
    const Case cases[] = {
        {"under the budget: nothing goes", 3 * kTexture, true, true},
        {"room for two: the older of the last scene's goes", 2 * kTexture, false, true},
        {"room for one: every texture the new scene has not asked for goes", kTexture, false,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        makeRenderer();
        TextureCache& tc = cache();
        tc.setBudget(c.budget, 1000);
        ASSERT_NE(tc.sprite("red", 64, 64), nullptr);
        tc.pump();
        for (const char* n : {"blue", "white"}) ASSERT_NE(tc.sprite(n, 64, 64), nullptr);
        tc.pump();
        EXPECT_EQ(tc.evictions(), 0u);
        tc.beginScene();
        tc.warm("white", 64, 64, SpriteVariant::Normal);  // the new scene's art
        tc.pump();
        tc.pump();
        const size_t made = tc.rasterCount();
        EXPECT_EQ(tc.evictions(), size_t(!c.redLeft) + size_t(!c.blueLeft));
        ASSERT_NE(tc.sprite("white", 64, 64), nullptr);
        EXPECT_EQ(tc.rasterCount(), made);  // warmed for the new scene: kept
        tc.sprite("red", 64, 64);
        tc.sprite("blue", 64, 64);
        EXPECT_EQ(tc.rasterCount(), made + (c.redLeft ? 0 : 1) + (c.blueLeft ? 0 : 1));
    }
}

TEST_F(TextureBudgetTest, ANewScenesArtFromTheWorkerReplacesTheOldAtOnce) {
    // The cache is full with the last scene's two textures when the new scene's art comes
    // in from the worker: the old goes as the new arrives, so the budget is not exceeded
    // for even a frame.
    TextureCache& tc = cache();
    tc.setBudget(2 * kTexture, 1000);
    ASSERT_NE(tc.sprite("red", 64, 64), nullptr);
    tc.pump();
    ASSERT_NE(tc.sprite("blue", 64, 64), nullptr);
    tc.pump();
    tc.beginScene();
    tc.warm("white", 64, 64, SpriteVariant::Normal);
    tc.warm("blue", 64, 64, SpriteVariant::Normal);  // in the new scene too
    EXPECT_EQ(tc.warming(), 1u);
    tc.finishPrewarm();
    EXPECT_EQ(tc.textureCount(), 2u);
    EXPECT_LE(tc.bytes(), 2 * kTexture);
    const size_t made = tc.rasterCount();
    tc.sprite("white", 64, 64);
    tc.sprite("blue", 64, 64);
    EXPECT_EQ(tc.rasterCount(), made);  // the new scene's art stayed; red went
}

TEST_F(TextureBudgetTest, OverBudgetOldSizesOfAGrowingSpriteGoBeforeIdleOnes) {
    // red grows (a zoom): its first sizes stay behind; blue is idle too but was never
    // replaced; white is drawn at two sizes every frame.
    const long past = TextureCache::kSupersededFrames + 2;
    struct Case {
        const char* what;
        size_t budget;
        long idleFrames;
        size_t left;
    };
    const Case cases[] = {
        {"no budget", 0, 3, 6},
        {"over the budget: red's old sizes go, blue waits for its idle time", 1, 10 * past, 4},
        {"idle time past too: blue goes after them", 1, past - 1, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        makeRenderer();
        TextureCache& tc = cache();
        tc.setBudget(c.budget, c.idleFrames);
        ASSERT_NE(tc.sprite("blue", 64, 64), nullptr);
        ASSERT_NE(tc.sprite("red", 64, 64), nullptr);
        ASSERT_NE(tc.sprite("red", 128, 128), nullptr);
        for (long f = 0; f <= past; ++f) {
            ASSERT_NE(tc.sprite("red", 256, 256), nullptr);
            ASSERT_NE(tc.sprite("white", 64, 64), nullptr);
            ASSERT_NE(tc.sprite("white", 128, 128), nullptr);
            tc.pump();
        }
        EXPECT_EQ(tc.textureCount(), c.left);
        const size_t made = tc.rasterCount();
        // The sizes drawn every frame were never candidates.
        tc.sprite("red", 256, 256);
        tc.sprite("white", 64, 64);
        tc.sprite("white", 128, 128);
        EXPECT_EQ(tc.rasterCount(), made);
        tc.sprite("blue", 64, 64);
        EXPECT_EQ(tc.rasterCount(), made + (c.left == 3 ? 1 : 0));
        tc.sprite("red", 64, 64);
        EXPECT_EQ(tc.rasterCount(), made + (c.left == 3 ? 1 : 0) + (c.left == 6 ? 0 : 1));
    }
}

// The pixels of the off-screen picture, as ARGB words.
std::vector<Uint32> pixels(RasterBackend& b) {
    SDL_Surface* s = b.surface();
    std::vector<Uint32> out(size_t(s->w) * size_t(s->h));
    SDL_ConvertPixels(s->w, s->h, s->format->format, s->pixels, s->pitch,
                      SDL_PIXELFORMAT_ARGB8888, out.data(), s->w * 4);
    return out;
}

TEST_F(TextureBudgetTest, JobsOnAWorkerOrInSlicesOfFramesMakeTheSameTextures) {
    std::ofstream(dir_ / "art" / "mix.svg")
        << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100\" height=\"60\">"
           "<rect width=\"50\" height=\"60\" fill=\"#ff8000\"/>"
           "<circle cx=\"60\" cy=\"30\" r=\"25\" fill=\"#3050ff\" fill-opacity=\"0.6\"/></svg>";
    const std::vector<std::string> names{"mix", "red", "blue", "white"};
    // Each sprite at its natural size for 80 px a unit, drawn 1:1 into a picture of its own.
    const auto picture = [&](TextureCache& tc, RasterBackend& out) {
        DrawList list;
        list.clear({0, 0, 0, 255});
        float x = 0;
        for (const std::string& n : names) {
            const SpriteInfo* info = engine_->assets().sprite(n);
            const Texture* t = tc.sprite(n, TextureCache::bucket(info->size.x * 80),
                                         TextureCache::bucket(info->size.y * 80));
            if (!t) {
                ADD_FAILURE() << n;
                continue;
            }
            const float w = float(t->width()), h = float(t->height());
            const SDL_Color c{255, 255, 255, 255};
            const SDL_Vertex q[4] = {{{x, 0}, c, {0, 0}}, {{x + w, 0}, c, {1, 0}},
                                     {{x + w, h}, c, {1, 1}}, {{x, h}, c, {0, 1}}};
            list.quad(t, BlendMode::Blend, Sampling::Nearest, q);
            x += w;
        }
        out.draw(list);
        return pixels(out);
    };
    struct Run {
        std::vector<Uint32> pixels;
        size_t rastered = 0;
        int pumps = 0;  // frames until everything was made
    };
    // A worker is waited for; slices are pumped frame by frame.
    const auto run = [&](std::unique_ptr<JobRunner> jobs, bool wait) {
        auto backend = RasterBackend::offscreen(320, 180);
        TextureCache tc(*backend, engine_->assets(), std::move(jobs));
        tc.prewarmAsync(names, 80);
        EXPECT_EQ(tc.warming(), names.size());
        Run r;
        if (wait) tc.finishPrewarm();
        while (tc.warming() > 0 && r.pumps < 100) {
            const size_t before = tc.warming();
            const size_t made = tc.pump();
            EXPECT_EQ(before - tc.warming(), made);
            ++r.pumps;
        }
        EXPECT_EQ(tc.warming(), 0u);
        r.rastered = tc.rasterCount();
        r.pixels = picture(tc, *backend);
        EXPECT_EQ(tc.rasterCount(), r.rastered);  // drawing made nothing more
        return r;
    };
    const Run worker = run(std::make_unique<WorkerThread>(), true);
    const Run slices = run(std::make_unique<FrameSlices>(std::chrono::microseconds(0)), false);
    EXPECT_EQ(worker.rastered, names.size());
    EXPECT_EQ(slices.rastered, names.size());
    EXPECT_EQ(slices.pumps, int(names.size()));  // one job a frame, on the frame's thread
    EXPECT_EQ(slices.pixels, worker.pixels);
    EXPECT_GT(std::count(worker.pixels.begin(), worker.pixels.end(), 0xffff8000u), 1000);
}

TEST_F(TextureBudgetTest, AStarvedBudgetStillDrawsEveryFrameCompletely) {
    // The same moving, growing sprites across a scene change, drawn with no budget and
    // with a budget that holds nothing: every frame must come out the same.
    camera();
    SpriteRenderer* red = sprite("red", {-3, 0, 0});
    SpriteRenderer* blue = sprite("blue", {3, 1, 0});
    SpriteRenderer* white = sprite("white", {0, -2, 0});
    const auto play = [&](size_t budget) {
        makeRenderer();
        renderer_->resize(320, 180);
        cache().setBudget(budget, 2);
        std::vector<std::vector<Uint32>> frames;
        for (int f = 0; f < 90; ++f) {
            const float t = float(f) / 30.0f;
            red->transform().setLocalScale({1 + t, 1 + t, 1});  // a zoom: a new size often
            blue->transform().setLocalPosition({3 - t, 1, 0});
            white->setEnabled(f % 20 < 10);                      // shown, hidden, shown...
            if (f == 45) cache().beginScene();
            renderer_->draw();
            frames.push_back(pixels(*target_));
        }
        return frames;
    };
    const auto plenty = play(0);
    const auto starved = play(1);
    EXPECT_GT(cache().evictions(), 10u);
    // The frames do show the three sprites (white only while it is on).
    const auto count = [](const std::vector<Uint32>& px, Uint32 argb) {
        return size_t(std::count(px.begin(), px.end(), argb));
    };
    for (size_t f : {0u, 15u, 50u, 89u}) {
        SCOPED_TRACE("frame " + std::to_string(f));
        EXPECT_GT(count(plenty[f], 0xffff0000u), 100u);
        EXPECT_GT(count(plenty[f], 0xff0000ffu), 100u);
        EXPECT_EQ(count(plenty[f], 0xffffffffu) > 100u, f % 20 < 10);
    }
    ASSERT_EQ(plenty.size(), starved.size());
    for (size_t f = 0; f < plenty.size(); ++f) {
        SCOPED_TRACE("frame " + std::to_string(f));
        size_t differ = 0;
        for (size_t i = 0; i < plenty[f].size(); ++i) differ += plenty[f][i] != starved[f][i];
        EXPECT_EQ(differ, 0u);
    }
}

}  // namespace
}  // namespace eng
