// The texture cache under a memory budget, its stand-ins while a new size is made, and the
// renderer warming what is about to show.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/texture_cache.h"

namespace eng {
namespace {

namespace fs = std::filesystem;

std::string solid(const char* fill) {
    return std::string("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100\" height=\"100\">") +
           "<rect width=\"100\" height=\"100\" fill=\"" + fill + "\"/></svg>";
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
        target_ = Renderer::makeHeadless(320, 180);
        ASSERT_NE(target_, nullptr);
        renderer_ = std::make_unique<Renderer>(*engine_, target_->renderer);
    }
    void TearDown() override {
        renderer_.reset();
        target_.reset();
        engine_.reset();
        std::error_code ec;
        fs::remove_all(dir_, ec);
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
    std::unique_ptr<HeadlessTarget> target_;
    std::unique_ptr<Renderer> renderer_;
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
        renderer_ = std::make_unique<Renderer>(*engine_, target_->renderer);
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

TEST_F(TextureBudgetTest, StandInsShowTheNearestSizeWhileTheWantedOneIsMade) {
    for (const bool standIns : {false, true}) {
        SCOPED_TRACE(standIns ? "stand-ins" : "no stand-ins");
        renderer_ = std::make_unique<Renderer>(*engine_, target_->renderer);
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

TEST_F(TextureBudgetTest, WarmingTheSceneMakesEveryLiveSpriteForItsDrawnSize) {
    camera();
    sprite("red", {-2, 0, 0});
    sprite("blue", {2, 0, 0})->transform().setLocalScale({1.5f, 1.5f, 1});
    sprite("white", {40, 0, 0});  // off the view: warmed too (it may come into view)
    EXPECT_EQ(renderer_->warmScene(), 3u);
    cache().finishPrewarm();
    EXPECT_EQ(cache().textureCount(), 3u);
    renderer_->draw();
    EXPECT_EQ(renderer_->stats().drawn, 2);
    EXPECT_EQ(cache().rasterCount(), 3u);  // nothing more to make for the first frame
    EXPECT_EQ(renderer_->warmScene(), 0u);  // already warm
}

}  // namespace
}  // namespace eng
