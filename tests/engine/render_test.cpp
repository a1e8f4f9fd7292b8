// Render layer: sprites drawn through the main camera into a 320 × 180 picture of our
// rasteriser and read back pixel by pixel.
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <string>

#include "engine/core/content.h"
#include "engine/core/engine.h"
#include "engine/core/load_context.h"
#include "engine/core/scene_object.h"
#include "engine/render/assets.h"
#include "engine/render/camera.h"
#include "engine/render/live_sprites.h"
#include "engine/render/raster_backend.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/texture_cache.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_draw.h"
#include "engine/ui/ui_rect.h"
#include "tests/engine/recording_backend.h"

namespace eng {
namespace {

namespace fs = std::filesystem;
using Pixel = RasterBackend::Pixel;

// The picture is 16:9 like the view, so at this size the viewport fills it and there are no bars
// to allow for when probing pixels.
constexpr int kW = 320, kH = 180;
// The camera sees 10 units of height: 18 px per unit, and 160/9 units of width.
constexpr float kPpu = kH / 10.0f;
// Half the view's width is 80 / 9, about 8.89 units; sprites beyond it on either side are off
// screen.
constexpr float kHalfViewW = 5.0f * 16.0f / 9.0f;

// Channels are 0 to 255 held as int, so the differences taken in near() can go negative without
// wrapping.
struct Rgb {
    int r, g, b;
};
constexpr Rgb kRed{255, 0, 0}, kBlue{0, 0, 255}, kGreen{0, 255, 0}, kWhite{255, 255, 255};
// The grey differs from the test colours and from the black of bars and silhouettes, so a pixel
// that nothing painted can be told from a painted one.
constexpr Rgb kBackground{40, 40, 40};

::testing::AssertionResult near(Pixel p, Rgb c, int tolerance = 6) {
    // Channels are compared one by one and alpha is ignored. The tolerance absorbs rounding in
    // blending and filtering; callers widen it to 8 for half-transparent results.
    if (std::abs(p.r - c.r) <= tolerance && std::abs(p.g - c.g) <= tolerance &&
        std::abs(p.b - c.b) <= tolerance)
        return ::testing::AssertionSuccess();
    // The casts matter: the pixel's channels are 8-bit and would be streamed as characters rather
    // than numbers.
    return ::testing::AssertionFailure()
           << "pixel (" << int(p.r) << ", " << int(p.g) << ", " << int(p.b) << ") is not (" << c.r
           << ", " << c.g << ", " << c.b << ")";
}

// The root carries a width and height but no viewBox, so coordinates in the body are plain pixels.
// The catalogue counts 100 of them as one world unit, which makes a 200 x 100 document a 2 x 1
// sprite.
std::string svgRect(int w, int h, const std::string& body) {
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(w) +
           "\" height=\"" + std::to_string(h) + "\">" + body + "</svg>";
}
// Gives a 1 x 1 unit sprite, 18 px across under the default camera.
std::string solidSvg(const char* fill) {
    return svgRect(100, 100,
                   std::string("<rect width=\"100\" height=\"100\" fill=\"") + fill + "\"/>");
}
// 2 × 1 units: left half red, right half blue.
const std::string kHalvesSvg =
    svgRect(200, 100,
            "<rect width=\"100\" height=\"100\" fill=\"#ff0000\"/>"
            "<rect x=\"100\" width=\"100\" height=\"100\" fill=\"#0000ff\"/>");

// Every test works on a content directory of its own, filled with four basic sprites. The engine
// and the renderer are made on first use, so a test can write its catalogue files or choose a
// picture size beforehand. Resetting both pointers in a loop gives the next case a fresh scene
// over the same directory.
class RenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp() writes the chosen name over the X's, so this has to be a writable array and
        // not a pointer to a literal.
        char tmpl[] = "/tmp/roofhop-render-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
        fs::create_directories(dir_ / "art");
        writeArt("red", solidSvg("#ff0000"));
        writeArt("blue", solidSvg("#0000ff"));
        writeArt("white", solidSvg("#ffffff"));
        writeArt("halves", kHalvesSvg);
    }
    void TearDown() override {
        // The renderer is built on a reference to the engine, so it goes first, and the directory
        // is removed after both are gone.
        renderer_.reset();
        engine_.reset();
        // With an error code the removal reports failure instead of throwing, so leftovers in the
        // temporary directory cannot fail a test.
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    void writeFile(const std::string& rel, const std::string& text) {
        const fs::path p = dir_ / rel;
        // Parent directories are made as needed, so names such as "hero/char00" work.
        fs::create_directories(p.parent_path());
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement and is complete before an engine reads it.
        std::ofstream(p) << text;
    }
    void writeArt(const std::string& name, const std::string& svg) {
        writeFile("art/" + name + ".svg", svg);
    }

    // Makes the engine on the first call and after each reset. The Engine's catalogues read their
    // files when first asked, so a file written later than that needs a reset to be sure of being
    // seen.
    Engine& engine() {
        if (!engine_) {
            EngineOptions o;
            o.contentDir = dir_.string();
            engine_ = std::make_unique<Engine>(o);
        }
        return *engine_;
    }
    // The size counts only when a renderer is made. While one exists the arguments are ignored, so
    // a test that wants another size must ask for it first or reset renderer_.
    Renderer& renderer(int w = kW, int h = kH) {
        if (!renderer_) {
            auto backend = RasterBackend::offscreen(w, h);
            // This is an EXPECT because an ASSERT returns without a value and cannot be used in a
            // function that returns a reference.
            EXPECT_NE(backend, nullptr) << SDL_GetError();
            // The raw pointer is taken before ownership moves into the renderer; afterwards this
            // is how the tests reach the pixels.
            target_ = backend.get();
            renderer_ = std::make_unique<Renderer>(engine(), std::move(backend));
        }
        return *renderer_;
    }
    // The orthographic size is left at its default, which gives the 10-unit view height that at()
    // relies on. Sprites with a smaller z are nearer to this camera.
    Camera* camera(Vec3 pos = {0, 0, -10}, Rgb bg = kBackground) {
        SceneObject* o = engine().create("Camera");
        o->transform().setLocalPosition(pos);
        Camera* c = o->add<Camera>();
        c->setBackground({bg.r / 255.0f, bg.g / 255.0f, bg.b / 255.0f, 1});
        return c;
    }
    // An empty name is allowed: such a renderer takes its picture from a material, or draws
    // nothing when it has none.
    SpriteRenderer* sprite(const std::string& name, Vec3 pos = {}) {
        SceneObject* o = engine().create("Sprite " + name);
        o->transform().setLocalPosition(pos);
        SpriteRenderer* r = o->add<SpriteRenderer>();
        r->setSprite(name);
        return r;
    }
    // Makes the 320 x 180 renderer if there is none yet, so tests that need another size call
    // renderer(w, h) before this.
    void draw() { renderer().draw(); }
    // The target pixel showing a world point (camera at the origin).
    Pixel at(float wx, float wy) const {
        // World y points up and pixel rows run down, hence the subtraction. For example (0.25, 0)
        // gives x = int(9.139 * 18) = 164 and y = 5 * 18 = 90. A camera elsewhere is not allowed
        // for, so the arguments are then offsets from the centre of the view.
        return target_->pixel(int((wx + kHalfViewW) * kPpu), int((5.0f - wy) * kPpu));
    }

    fs::path dir_;
    std::unique_ptr<Engine> engine_;
    std::unique_ptr<Renderer> renderer_;
    // Not owned. It dangles once renderer_ is reset, until the next call of renderer() sets it
    // again.
    RasterBackend* target_ = nullptr;  // the renderer's
};

// ---- draw order ------------------------------------------------------------------------------

TEST_F(RenderTest, FrontSpriteShowsAtTheOverlap) {
    struct Case {
        const char* what;
        float zRed, zBlue;
        int orderRed, orderBlue;
        bool redCreatedFirst;
        Rgb front;
    };
    const Case cases[] = {
        {"nearer z wins", 1, 0, 0, 0, true, kBlue},
        {"nearer z wins though created first", 0, 1, 0, 0, true, kRed},
        {"same z: higher order wins", 0, 0, 5, 1, true, kRed},
        {"same z: higher order wins though created first", 0, 0, -1, 1, false, kBlue},
        {"same z and order: created later wins", 0, 0, 0, 0, true, kBlue},
        {"same z and order: created later wins (other way)", 0, 0, 0, 0, false, kRed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both are dropped so that the case starts with no objects and a new picture.
        engine_.reset();
        renderer_.reset();
        camera();
        SpriteRenderer *red, *blue;
        // Creation order is varied apart from z and order because it is the last tie-break;
        // several cases create the expected loser last to show that the stronger rule wins.
        if (c.redCreatedFirst) {
            red = sprite("red", {0, 0, c.zRed});
            // Red spans -0.5 to 0.5 and blue 0 to 1, so they share 0 to 0.5. The probe at 0.25
            // lies in the overlap, while -0.35 and 0.85 each lie on one sprite alone.
            blue = sprite("blue", {0.5f, 0, c.zBlue});
        } else {
            blue = sprite("blue", {0.5f, 0, c.zBlue});
            red = sprite("red", {0, 0, c.zRed});
        }
        red->setOrder(c.orderRed);
        blue->setOrder(c.orderBlue);
        draw();
        EXPECT_TRUE(near(at(0.25f, 0), c.front));
        EXPECT_TRUE(near(at(-0.35f, 0), kRed));  // only red there
        EXPECT_TRUE(near(at(0.85f, 0), kBlue));  // only blue there
        EXPECT_TRUE(near(at(3, 3), kBackground));
        EXPECT_EQ(renderer().stats().drawn, 2);
    }
}

TEST_F(RenderTest, ChildInheritsParentZ) {
    camera();
    SpriteRenderer* red = sprite("red");
    SceneObject* parent = engine().create("Far");
    parent->transform().setLocalPosition({0, 0, 5});
    SceneObject* child = engine().create("Blue", parent);
    child->transform().setLocalPosition({0, 0, -2});  // world z 3: still behind red at 0
    child->add<SpriteRenderer>()->setSprite("blue");
    draw();
    EXPECT_TRUE(near(at(0, 0), kRed));
    // At z 4 red falls behind the child's world z of 3 and the picture flips. If the child's local
    // -2 were compared instead, blue would be in front in both drawings.
    red->transform().setLocalPosition({0, 0, 4});
    draw();
    EXPECT_TRUE(near(at(0, 0), kBlue));
}

// ---- the world matrix ------------------------------------------------------------------------

TEST_F(RenderTest, TransformPlacesMirrorsAndRotates) {
    // 1 × 2 units: red on top, blue below.
    writeArt("stack", svgRect(100, 200,
                              "<rect width=\"100\" height=\"100\" fill=\"#ff0000\"/>"
                              "<rect y=\"100\" width=\"100\" height=\"100\" fill=\"#0000ff\"/>"));
    struct Probe {
        float x, y;
        Rgb expect;
    };
    // Two probes find where the colours went and the third lies outside the quad, so a sprite that
    // is placed right but drawn too large also fails.
    struct Case {
        const char* what;
        const char* sprite;
        Vec3 euler, scale;
        bool flipX, flipY;
        Probe probes[3];
    };
    // "halves" is 2 × 1 units: red on its left, blue on its right.
    // clang-format off
    const Case cases[] = {
        {"as authored", "halves", {}, {1, 1, 1}, false, false,
         {{-0.5f, 0, kRed}, {0.5f, 0, kBlue}, {0, 0.8f, kBackground}}},
        {"180 degrees about y", "halves", {0, 180, 0}, {1, 1, 1}, false, false,
         {{-0.5f, 0, kBlue}, {0.5f, 0, kRed}, {0, 0.8f, kBackground}}},
        {"negative x scale", "halves", {}, {-1, 1, 1}, false, false,
         {{-0.5f, 0, kBlue}, {0.5f, 0, kRed}, {1.5f, 0, kBackground}}},
        {"flipX", "halves", {}, {1, 1, 1}, true, false,
         {{-0.5f, 0, kBlue}, {0.5f, 0, kRed}, {1.5f, 0, kBackground}}},
        {"flipX and 180 about y cancel", "halves", {0, 180, 0}, {1, 1, 1}, true, false,
         {{-0.5f, 0, kRed}, {0.5f, 0, kBlue}, {1.5f, 0, kBackground}}},
        {"90 degrees about z: red below", "halves", {0, 0, 90}, {1, 1, 1}, false, false,
         {{0, -0.5f, kRed}, {0, 0.5f, kBlue}, {0.8f, 0, kBackground}}},
        {"270 degrees about z: red above", "halves", {0, 0, 270}, {1, 1, 1}, false, false,
         {{0, 0.5f, kRed}, {0, -0.5f, kBlue}, {0.8f, 0, kBackground}}},
        {"180 degrees about z", "halves", {0, 0, 180}, {1, 1, 1}, false, false,
         {{-0.5f, 0, kBlue}, {0.5f, 0, kRed}, {0, 0.8f, kBackground}}},
        {"90 about z, then 180 about y", "halves", {0, 180, 90}, {1, 1, 1}, false, false,
         {{0, -0.5f, kRed}, {0, 0.5f, kBlue}, {0.8f, 0, kBackground}}},
        {"45 degrees about z", "halves", {0, 0, 45}, {1, 1, 1}, false, false,
         {{-0.45f, -0.45f, kRed}, {0.45f, 0.45f, kBlue}, {0.6f, -0.6f, kBackground}}},
        {"scaled twice", "halves", {}, {2, 2, 1}, false, false,
         {{-1.5f, 0.8f, kRed}, {1.5f, -0.8f, kBlue}, {2.5f, 0, kBackground}}},
        {"upright as authored", "stack", {}, {1, 1, 1}, false, false,
         {{0, 0.5f, kRed}, {0, -0.5f, kBlue}, {0.8f, 0, kBackground}}},
        {"flipY", "stack", {}, {1, 1, 1}, false, true,
         {{0, 0.5f, kBlue}, {0, -0.5f, kRed}, {0.8f, 0, kBackground}}},
        {"180 degrees about x", "stack", {180, 0, 0}, {1, 1, 1}, false, false,
         {{0, 0.5f, kBlue}, {0, -0.5f, kRed}, {0.8f, 0, kBackground}}},
        {"90 about z and flipY: red right", "stack", {0, 0, 90}, {1, 1, 1}, false, true,
         {{0.5f, 0, kRed}, {-0.5f, 0, kBlue}, {0, 0.8f, kBackground}}},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine_.reset();
        renderer_.reset();
        camera();
        SpriteRenderer* r = sprite(c.sprite);
        // Flips act on the picture before the rotation. In "90 about z and flipY" the flip moves
        // red from the top to (0, -0.5), and the quarter turn anticlockwise then carries it to
        // (0.5, 0), on the right. Flipping after the turn would leave red on the left.
        r->transform().setLocalEuler(c.euler);
        r->transform().setLocalScale(c.scale);
        r->setFlipX(c.flipX);
        r->setFlipY(c.flipY);
        draw();
        for (const Probe& p : c.probes) {
            SCOPED_TRACE(testing::Message() << "at " << p.x << ", " << p.y);
            EXPECT_TRUE(near(at(p.x, p.y), p.expect));
        }
    }
}

// Screen-filling sprites in every orientation, at a full 1280 × 720 (large quads are where
// SDL's software triangle filler goes wrong).
TEST_F(RenderTest, LargeSpritesDrawInEveryOrientation) {
    struct Case {
        float angle;
        bool flipX;
        Vec2 redAt, blueAt;
    };
    // The probes follow the centre of each colour at 3 units from the middle. Unflipped red starts
    // at (-3, 0); turned by 30 degrees it is at (-2.6, -1.5). With flipX it starts at (3, 0), and
    // a turn of 210 degrees brings it to the same point.
    const Case cases[] = {
        {0, false, {-3, 0}, {3, 0}},
        {0, true, {3, 0}, {-3, 0}},
        {90, false, {0, -3}, {0, 3}},
        {90, true, {0, 3}, {0, -3}},
        {180, false, {3, 0}, {-3, 0}},
        {180, true, {-3, 0}, {3, 0}},
        {270, false, {0, 3}, {0, -3}},
        {270, true, {0, -3}, {0, 3}},
        {30, false, {-2.6f, -1.5f}, {2.6f, 1.5f}},
        {210, true, {-2.6f, -1.5f}, {2.6f, 1.5f}},
    };
    camera();
    SpriteRenderer* r = sprite("halves");
    Renderer& renderer = this->renderer(1280, 720);
    // The first size reaches past the view on both axes, the second is just wider than it, and the
    // third matches it exactly, so its edges fall on the picture's edges when upright.
    for (Vec2 size : {Vec2{24, 24}, Vec2{18, 10}, Vec2{2 * kHalfViewW, 10}}) {
        SCOPED_TRACE(testing::Message() << "size " << size.x << " x " << size.y);
        r->setSize(size);
        // at() assumes 18 px per unit, but this picture is 720 px high for the same 10 units, so
        // the tests here need their own conversion at 72.
        auto px = [&](Vec2 w) {
            return target_->pixel(int((w.x + kHalfViewW) * 72), int((5 - w.y) * 72));
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.angle << (c.flipX ? " flipped" : ""));
            r->transform().setLocalEuler({0, 0, c.angle});
            r->setFlipX(c.flipX);
            for (float alpha : {1.0f, 0.5f}) {  // opaque and blended
                r->setColor({1, 1, 1, alpha});
                renderer.draw();
                // At half alpha the colour mixes with the background of 40: 255 * 0.5 + 40 * 0.5
                // is about 148, and a channel of 0 gives 20. Blue is the same triple with red and
                // blue swapped.
                const Rgb red{alpha == 1 ? 255 : 148, alpha == 1 ? 0 : 20, alpha == 1 ? 0 : 20};
                const Rgb blue{red.b, red.g, red.r};
                EXPECT_TRUE(near(px(c.redAt), red, 8));
                EXPECT_TRUE(near(px(c.blueAt), blue, 8));
            }
        }
    }
}

TEST_F(RenderTest, CameraPositionMovesTheView) {
    camera({10, 2, -10});
    sprite("red", {10, 2, 0});
    sprite("blue", {0, 0, 0});  // the world origin is now off screen
    draw();
    // The probe at (0, 0) means the middle of the picture, which now shows world (10, 2).
    EXPECT_TRUE(near(at(0, 0), kRed));
    EXPECT_EQ(renderer().stats().drawn, 1);
    // Blue lies 10 units left of the camera, so its right edge at -9.5 is still beyond the view's
    // -8.89. It is counted as off screen and not as drawn.
    EXPECT_EQ(renderer().stats().offscreen, 1);
}

// ---- colour ----------------------------------------------------------------------------------

TEST_F(RenderTest, ColourModulatesIncludingAlpha) {
    // Over black a half-transparent red reads as plain 128, with nothing of the background mixed
    // in.
    camera({0, 0, -10}, {0, 0, 0});
    SpriteRenderer* white = sprite("white", {-2, 0, 0});
    SpriteRenderer* half = sprite("red", {2, 0, 0});
    SpriteRenderer* gone = sprite("blue", {0, 0, 0});
    white->setColor({0, 1, 0, 1});
    half->setColor({1, 1, 1, 0.5f});
    gone->setColor({1, 1, 1, 0});
    draw();
    EXPECT_TRUE(near(at(-2, 0), kGreen));
    EXPECT_TRUE(near(at(2, 0), {128, 0, 0}, 8));  // half red over black
    EXPECT_TRUE(near(at(0, 0), {0, 0, 0}));
    // A renderer with alpha 0 is skipped and counted here, so drawn covers just the other two.
    EXPECT_EQ(renderer().stats().transparent, 1);
    EXPECT_EQ(renderer().stats().drawn, 2);
}

TEST_F(RenderTest, SharedMaterialChangesEveryRendererUsingIt) {
    // Written before the first call of engine(), so that the catalogue finds it. The two materials
    // share a sprite, and their colours are given in the two accepted forms.
    writeFile("art/materials.json",
              R"({"paint": {"sprite": "white", "color": "#ff0000"},
                  "other": {"sprite": "white", "color": [0, 0, 1]}})");
    camera();
    // The renderers name no sprite, so what they show comes wholly from their materials.
    SpriteRenderer* a = sprite("", {-2, 0, 0});
    SpriteRenderer* b = sprite("", {2, 0, 0});
    SpriteRenderer* c = sprite("", {0, 2, 0});
    a->setMaterial("paint");
    b->setMaterial("paint");
    c->setMaterial("other");
    draw();
    EXPECT_TRUE(near(at(-2, 0), kRed));
    EXPECT_TRUE(near(at(2, 0), kRed));
    EXPECT_TRUE(near(at(0, 2), kBlue));

    Material* paint = engine().assets().material("paint");
    ASSERT_NE(paint, nullptr);
    // The material is one shared object, so a change through this pointer reaches both users at
    // the next draw without touching either renderer.
    paint->color = {0, 1, 0, 1};
    b->setColor({1, 1, 1, 0.5f});  // the renderer's own colour still multiplies
    draw();
    EXPECT_TRUE(near(at(-2, 0), kGreen));
    EXPECT_TRUE(near(at(2, 0), {20, 148, 20}, 8));  // half green over the background
    EXPECT_TRUE(near(at(0, 2), kBlue));

    paint->sprite = "halves";  // a texture swap shows on both, at the new sprite's size
    // The material's green and b's half alpha are both put back to white, since they would
    // otherwise tint the red and blue looked for below.
    paint->color = {1, 1, 1, 1};
    b->setColor({1, 1, 1, 1});
    draw();
    // The renderers set no size, so each takes the 2 x 1 units of the new sprite: a spans -3 to -1
    // and b spans 1 to 3, with red on the left half of each.
    EXPECT_TRUE(near(at(-2.5f, 0), kRed));
    EXPECT_TRUE(near(at(-1.5f, 0), kBlue));
    EXPECT_TRUE(near(at(1.5f, 0), kRed));
    EXPECT_TRUE(near(at(2.5f, 0), kBlue));
}

TEST_F(RenderTest, MaterialOffsetWrapsAndTilingRepeats) {
    // Sample the four quarters of a 4 × 2 quad (the halves texture stretched).
    struct Case {
        const char* what;
        Vec2 offset, tiling;
        Rgb quarters[4];
        int pieces;
    };
    // The quarters' centres read the texture at 0.125, 0.375, 0.625 and 0.875 plus the offset, and
    // below 0.5 is red. An offset of 0.25 gives 0.375, 0.625, 0.875 and 1.125, which wraps to
    // 0.125: red, blue, blue, red. The negative offset wraps upwards, so -0.125 reads 0.875 and is
    // blue.
    const Case cases[] = {
        {"no offset", {0, 0}, {1, 1}, {kRed, kRed, kBlue, kBlue}, 1},
        {"half a repeat", {0.5f, 0}, {1, 1}, {kBlue, kBlue, kRed, kRed}, 2},
        {"quarter", {0.25f, 0}, {1, 1}, {kRed, kBlue, kBlue, kRed}, 2},
        {"many repeats along wraps the same", {7.25f, 0}, {1, 1}, {kRed, kBlue, kBlue, kRed}, 2},
        {"negative offset", {-0.25f, 0}, {1, 1}, {kBlue, kRed, kRed, kBlue}, 2},
        {"vertical offset leaves columns", {0, 0.4f}, {1, 1}, {kRed, kRed, kBlue, kBlue}, 2},
        {"tiling twice", {0, 0}, {2, 1}, {kRed, kBlue, kRed, kBlue}, 2},
    };
    writeFile("art/materials.json", R"({"scroll": {"sprite": "halves"}})");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new engine also reads the material anew, so the offset and tiling set by the previous
        // case are gone.
        engine_.reset();
        renderer_.reset();
        camera();
        SpriteRenderer* r = sprite("");
        r->setMaterial("scroll");
        r->setSize({4, 2});
        Material* m = engine().assets().material("scroll");
        ASSERT_NE(m, nullptr);
        m->offset = c.offset;
        m->tiling = c.tiling;
        draw();
        for (int q = 0; q < 4; ++q) {
            SCOPED_TRACE(testing::Message() << "quarter " << q);
            // The quad spans -2 to 2, so its quarters are centred at -1.5, -0.5, 0.5 and 1.5.
            // Three heights are probed because the vertical offset splits the quad into rows, and
            // the columns must agree in both.
            for (float y : {-0.7f, 0.0f, 0.7f}) EXPECT_TRUE(near(at(-1.5f + q, y), c.quarters[q]));
        }
        // A quad is cut wherever the texture starts over, so one crossing makes two pieces. It
        // still counts as one drawn sprite.
        EXPECT_EQ(renderer().stats().pieces, c.pieces);
        EXPECT_EQ(renderer().stats().drawn, 1);
    }
}

// ---- skipping what cannot show ---------------------------------------------------------------

TEST_F(RenderTest, OpaqueFullScreenLayerHidesWhatIsBehind) {
    camera();
    sprite("red", {0, 0, 20});
    sprite("blue", {1, 0, 15});
    SpriteRenderer* sky = sprite("white", {0, 0, 10});
    sky->setSize({20, 12});    // covers the 17.8 × 10 view
    sprite("red", {3, 0, 0});  // in front of the sky
    draw();
    // Red at z 20 and blue at z 15 lie behind the sky at 10 and are skipped; the sky and the red
    // in front of it remain.
    EXPECT_EQ(renderer().stats().hidden, 2);
    EXPECT_EQ(renderer().stats().drawn, 2);
    EXPECT_TRUE(near(at(0, 0), kWhite));
    EXPECT_TRUE(near(at(3, 0), kRed));
    EXPECT_TRUE(near(at(-8, 4.5f), kWhite));  // background fill skipped, the sky is there

    struct Case {
        const char* what;
        Color color;
        Vec2 size;
        Vec3 euler;
    };
    // Each case breaks one condition for covering the view, and a wrong answer would leave holes
    // in the picture. A width of 17 falls short of 17.8. Turned by 30 degrees, the view's corner
    // (8.89, 5) lies 8.89 * 0.866 + 5 * 0.5 = 10.2 along the sky's width, beyond its half width of
    // 10.
    const Case notCovering[] = {
        {"translucent", {1, 1, 1, 0.9f}, {20, 12}, {}},
        {"smaller than the view", {1, 1, 1, 1}, {17, 12}, {}},
        {"rotated away from the corners", {1, 1, 1, 1}, {20, 12}, {0, 0, 30}},
    };
    for (const Case& c : notCovering) {
        SCOPED_TRACE(c.what);
        // Colour, size and rotation are all set again for each case, so nothing is left over from
        // the one before.
        sky->setColor(c.color);
        sky->setSize(c.size);
        sky->transform().setLocalEuler(c.euler);
        draw();
        EXPECT_EQ(renderer().stats().hidden, 0);
        EXPECT_EQ(renderer().stats().drawn, 4);
    }
}

TEST_F(RenderTest, TranslucentTextureDoesNotHide) {
    writeArt("glass", svgRect(100, 100,
                              "<rect width=\"100\" height=\"100\" fill=\"#ffffff\" "
                              "fill-opacity=\"0.5\"/>"));
    camera({0, 0, -10}, {0, 0, 0});
    sprite("red", {0, 0, 5});
    // The renderer's colour is fully opaque and the sprite covers the view, so what keeps red from
    // being hidden is the translucency of the texture itself.
    sprite("glass", {0, 0, 0})->setSize({20, 12});
    draw();
    EXPECT_EQ(renderer().stats().hidden, 0);
    // Half white over red leaves red at 255 and lifts green and blue to about 128. Had red been
    // skipped, the result would be mid grey over the black background.
    EXPECT_TRUE(near(at(0, 0), {255, 128, 128}, 8));
}

TEST_F(RenderTest, InactiveAndDisabledRenderersAreNotDrawn) {
    camera();
    SpriteRenderer* a = sprite("red", {-2, 0, 0});
    SpriteRenderer* b = sprite("blue", {2, 0, 0});
    // One is switched off through its object and the other through the component; either is enough
    // to keep it from being drawn.
    a->object()->setActive(false);
    b->setEnabled(false);
    draw();
    EXPECT_TRUE(near(at(-2, 0), kBackground));
    EXPECT_TRUE(near(at(2, 0), kBackground));
    EXPECT_EQ(renderer().stats().drawn, 0);
}

// ---- visibility --------------------------------------------------------------------------

TEST_F(RenderTest, VisibleOnScreenAtTheViewEdge) {
    struct Case {
        const char* what;
        Vec3 pos;
        bool visible;
    };
    // A 1 × 1 sprite: its edge is 0.5 from its position.
    const Case cases[] = {
        {"centre", {0, 0, 0}, true},
        {"just inside the right edge", {kHalfViewW + 0.49f, 0, 0}, true},
        {"just outside the right edge", {kHalfViewW + 0.51f, 0, 0}, false},
        {"just inside the left edge", {-kHalfViewW - 0.49f, 0, 0}, true},
        {"just outside the left edge", {-kHalfViewW - 0.51f, 0, 0}, false},
        {"just inside the top", {0, 5.49f, 0}, true},
        {"just outside the top", {0, 5.51f, 0}, false},
        {"just outside the bottom", {0, -5.51f, 0}, false},
        {"far behind still counts", {0, 0, 50}, true},
    };
    // Visibility is worked out from the camera's view and the sprite's bounds, so no draw is
    // needed in this test. Depth is left out of it: nothing drawn in front makes a sprite
    // invisible here.
    camera();
    SpriteRenderer* r = sprite("red");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        r->transform().setLocalPosition(c.pos);
        EXPECT_EQ(r->isVisibleOnScreen(), c.visible);
    }
    // Rotation grows the bounds: a 2 × 1 sprite turned upright reaches 1 unit up.
    SpriteRenderer* tall = sprite("halves", {0, 5.8f, 0});
    // The sprite is 1 unit high, so at y 5.8 its lower edge is at 5.3, above the view's top at 5.
    // Turned upright it is 2 units high, and the lower edge comes down to 4.8.
    EXPECT_FALSE(tall->isVisibleOnScreen());
    tall->transform().setLocalEuler({0, 0, 90});
    EXPECT_TRUE(tall->isVisibleOnScreen());
    const Rect2 b = tall->bounds();
    EXPECT_NEAR(b.minY, 4.8f, 1e-4f);
    EXPECT_NEAR(b.maxX - b.minX, 1.0f, 1e-4f);

    r->transform().setLocalPosition({});
    r->object()->setActive(false);
    // The sprite is back at the centre of the view, so its inactive object is the one reason left
    // for the answer.
    EXPECT_FALSE(r->isVisibleOnScreen());
}

TEST_F(RenderTest, VisibilityFollowsTheMainCamera) {
    SpriteRenderer* r = sprite("red", {20, 0, 0});
    EXPECT_FALSE(r->isVisibleOnScreen());  // no camera at all
    Camera* first = camera({0, 0, -10});
    Camera* second = camera({20, 0, -10});
    // With two usable cameras the one created first is the main one; the second takes over only
    // when the first is switched off.
    EXPECT_EQ(Camera::main(engine()), first);
    EXPECT_FALSE(r->isVisibleOnScreen());
    first->object()->setActive(false);
    EXPECT_EQ(Camera::main(engine()), second);
    EXPECT_TRUE(r->isVisibleOnScreen());
    // Disabling the component counts as much as deactivating the object, and with no camera left
    // main() gives null.
    second->setEnabled(false);
    EXPECT_EQ(Camera::main(engine()), nullptr);
}

TEST_F(RenderTest, CameraViewFollowsOrthographicSize) {
    Camera* c = camera({1, 2, -10});
    c->setOrthographicSize(3);
    const Rect2 v = c->view();
    // The orthographic size is half the view's height: 3 gives 6 units, from 2 - 3 = -1 up to 5.
    // The width follows from the 16:9 shape and stays centred on the camera's x.
    EXPECT_FLOAT_EQ(v.height(), 6);
    EXPECT_FLOAT_EQ(v.width(), 6 * 16.0f / 9.0f);
    EXPECT_FLOAT_EQ(v.minY, -1);
    EXPECT_FLOAT_EQ((v.minX + v.maxX) / 2, 1);
    // Drawn: a 1-unit sprite is now 30 px tall (180 / 6).
    sprite("red", {1, 2, 0});
    draw();
    const int cx = kW / 2, cy = kH / 2;
    // The sprite reaches 15 px from the centre, so 14 px up is still red and 16 px up is already
    // background.
    EXPECT_TRUE(near(target_->pixel(cx, cy - 14), kRed));
    EXPECT_TRUE(near(target_->pixel(cx, cy - 16), kBackground));
}

// ---- viewport, canvas, overlay, screenshot ---------------------------------------------------

TEST_F(RenderTest, LetterboxViewportIsCentred16By9) {
    struct Case {
        const char* what;
        int outW, outH;
        Viewport expect;
    };
    // The largest 16:9 area is rounded to whole pixels and centred. For 640 x 480 the height is
    // 640 * 9 / 16 = 360, leaving 60 above and below. For 1080 x 1920 it is 607.5, rounded to 608,
    // and (1920 - 608) / 2 = 656. An empty output gives an empty viewport.
    const Case cases[] = {
        {"16:9", 1280, 720, {0, 0, 1280, 720}},
        {"4:3: bars above and below", 640, 480, {0, 60, 640, 360}},
        {"21:9: bars left and right", 2520, 1080, {300, 0, 1920, 1080}},
        {"portrait", 1080, 1920, {0, 656, 1080, 608}},
        {"odd size", 321, 181, {0, 0, 321, 181}},
        {"nothing", 0, 0, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Viewport v = Viewport::letterbox(c.outW, c.outH);
        EXPECT_EQ(v.x, c.expect.x);
        EXPECT_EQ(v.y, c.expect.y);
        EXPECT_EQ(v.w, c.expect.w);
        EXPECT_EQ(v.h, c.expect.h);
    }
}

TEST_F(RenderTest, LetterboxBarsAreBlackAndTheSceneScales) {
    struct Case {
        const char* what;
        int w, h;
    };
    // Both outputs hold a 320 x 180 viewport: the first with bars of 30 px above and below, the
    // second with bars of 50 px left and right.
    for (const Case& c : {Case{"4:3", 320, 240}, Case{"21:9", 420, 180}}) {
        SCOPED_TRACE(c.what);
        engine_.reset();
        renderer_.reset();
        camera();
        sprite("red");
        Renderer& r = renderer(c.w, c.h);
        const Viewport v = r.viewport();
        r.draw();
        // Just inside the viewport's corner the camera's background shows, which tells it apart
        // from the black bars probed next.
        EXPECT_TRUE(near(target_->pixel(v.x + 5, v.y + 5), kBackground));
        EXPECT_TRUE(near(target_->pixel(c.w / 2, c.h / 2), kRed));
        // The bars: just outside the viewport on each long side.
        if (v.y > 0) {
            EXPECT_TRUE(near(target_->pixel(c.w / 2, v.y - 2), {0, 0, 0}));
            EXPECT_TRUE(near(target_->pixel(c.w / 2, v.y + v.h + 1), {0, 0, 0}));
        } else {
            // If there are no bars above and below there must be some at the sides; without this
            // check the probes below could fall inside the scene.
            ASSERT_GT(v.x, 0);
            EXPECT_TRUE(near(target_->pixel(v.x - 2, c.h / 2), {0, 0, 0}));
            EXPECT_TRUE(near(target_->pixel(v.x + v.w + 1, c.h / 2), {0, 0, 0}));
        }
        // A wide sprite is clipped at the viewport, not drawn into the bars.
        engine().forEachObject([](SceneObject& o) {
            // 40 units exceed the view on both axes, so without clipping the sprite would paint
            // over the bars whichever side they are on.
            if (auto* s = o.get<SpriteRenderer>()) s->setSize({40, 40});
        });
        r.draw();
        EXPECT_TRUE(near(target_->pixel(c.w / 2, c.h / 2), kRed));
        if (v.y > 0)
            EXPECT_TRUE(near(target_->pixel(c.w / 2, v.y - 2), {0, 0, 0}));
        else
            EXPECT_TRUE(near(target_->pixel(v.x - 2, c.h / 2), {0, 0, 0}));
    }
}

TEST_F(RenderTest, WindowPointsMapToTheCanvas) {
    Renderer& r = renderer();
    r.resize(640, 480);  // viewport 0, 60, 640 × 360
    struct Case {
        float px, py, cx, cy;
    };
    // Canvas points run to 1280 x 720 with y upwards. One output pixel is two canvas units here:
    // (160, 150) gives 160 * 2 = 320 and 720 - (150 - 60) * 2 = 540. Points outside the viewport
    // are clamped to its nearest edge, on each axis by itself.
    const Case cases[] = {
        {0, 60, 0, 720},      {640, 420, 1280, 0},   {320, 240, 640, 360},
        {160, 150, 320, 540}, {320, 10, 640, 720},  // above the viewport: clamps to the top
        {-5, 500, 0, 0},      {700, 240, 1280, 360},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.px << ", " << c.py);
        const Vec2 p = r.toCanvas(c.px, c.py);
        EXPECT_NEAR(p.x, c.cx, 1e-3f);
        EXPECT_NEAR(p.y, c.cy, 1e-3f);
    }
    // A window half the size of its output (a high-density screen).
    r.setWindowSize(320, 240);
    const Vec2 p = r.toCanvas(80, 75);
    EXPECT_NEAR(p.x, 320, 1e-3f);
    EXPECT_NEAR(p.y, 540, 1e-3f);
    // And back: canvas to output pixels.
    const SDL_FPoint q = r.viewport().fromCanvas(320, 540);
    EXPECT_NEAR(q.x, 160, 1e-3f);
    EXPECT_NEAR(q.y, 150, 1e-3f);
}

TEST_F(RenderTest, OverlayDrawsLastWithTheViewport) {
    camera();
    // Red covers the whole view, so blue can show only if the overlay is drawn after the scene.
    sprite("red")->setSize({20, 12});
    int calls = 0;
    Viewport seen{};
    // The renderer keeps this function and calls it from within draw(). It captures locals by
    // reference, so it must not be drawn with once this test has ended.
    renderer().overlay = [&](DrawList& list, TextureCache& cache, const Viewport& v) {
        ++calls;
        seen = v;
        const Texture* t = cache.sprite("blue", 32, 32);
        // A failed ASSERT leaves just this lambda; the test goes on, and the pixel checks below
        // then report the absent square.
        ASSERT_NE(t, nullptr);
        // The top-left corner of the canvas is (0, 720), since its y runs upwards; in the picture
        // that is pixel (0, 0).
        const SDL_FPoint p = v.fromCanvas(0, 720);
        const SDL_Color white{255, 255, 255, 255};
        // The corners go round the square from the top left, with texture coordinates from 0 to 1
        // whose second part grows downwards like the pixels.
        const SDL_Vertex q[4] = {{{p.x, p.y}, white, {0, 0}},
                                 {{p.x + 40, p.y}, white, {1, 0}},
                                 {{p.x + 40, p.y + 40}, white, {1, 1}},
                                 {{p.x, p.y + 40}, white, {0, 1}}};
        list.quad(t, BlendMode::Blend, Sampling::Linear, q);
    };
    draw();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(seen.w, kW);
    EXPECT_TRUE(near(target_->pixel(20, 20), kBlue));   // the overlay, top-left
    EXPECT_TRUE(near(target_->pixel(200, 100), kRed));  // the scene below
}

TEST_F(RenderTest, ScreenshotWritesAReadablePng) {
    camera();
    sprite("halves");
    draw();
    const std::string path = (dir_ / "shot.png").string();
    ASSERT_TRUE(renderer().screenshot(path));
    SDL_Surface* s = IMG_Load(path.c_str());
    ASSERT_NE(s, nullptr) << IMG_GetError();
    EXPECT_EQ(s->w, kW);
    EXPECT_EQ(s->h, kH);
    // The loader may hand back another pixel layout, so the picture is converted to 32 bits a
    // pixel before px() reads it as Uint32 values.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(s);
    ASSERT_NE(rgba, nullptr);
    auto px = [&](float wx, float wy) {
        Pixel p;
        const int x = int((wx + kHalfViewW) * kPpu), y = int((5.0f - wy) * kPpu);
        // The pitch is in bytes and may include padding, so a row's start is found from it and not
        // from the width; dividing by 4 turns it into 32-bit steps.
        const Uint32 v = static_cast<Uint32*>(rgba->pixels)[y * rgba->pitch / 4 + x];
        SDL_GetRGBA(v, rgba->format, &p.r, &p.g, &p.b, &p.a);
        return p;
    };
    EXPECT_TRUE(near(px(-0.5f, 0), kRed));
    EXPECT_TRUE(near(px(0.5f, 0), kBlue));
    EXPECT_TRUE(near(px(4, 4), kBackground));
    EXPECT_EQ(px(4, 4).a, 255);
    SDL_FreeSurface(rgba);

    // The directory does not exist, and the failure comes back as false: a screenshot does not
    // create directories.
    EXPECT_FALSE(renderer().screenshot((dir_ / "no such dir" / "shot.png").string()));
}

TEST_F(RenderTest, NameIsTheBackendsName) {
    EXPECT_EQ(renderer().name(), "software");
}

// ---- the frame's draw list -------------------------------------------------------------------

TEST_F(RenderTest, SpritesAreListedWhileLiveAndDrawnOnlyThen) {
    camera();
    SpriteRenderer* a = sprite("red", {-2, 0, 0});
    SceneObject* parent = engine().create("Parent");
    SceneObject* child = engine().create("Child", parent);
    child->transform().setLocalPosition({2, 0, 0});
    SpriteRenderer* b = child->add<SpriteRenderer>();
    b->setSprite("blue");
    SceneObject* late = nullptr;
    SpriteRenderer* c = nullptr;
    using Live = std::set<const SpriteRenderer*>;
    // The steps run in order on one scene, each starting from what the last one left. The expected
    // set is a function because c is still null while the table is built and gets its value in a
    // later step.
    struct Step {
        const char* what;
        std::function<void()> act;
        std::function<Live()> want;
    };
    const Step steps[] = {
        {"both", [] {}, [&] { return Live{a, b}; }},
        {"one disabled", [&] { a->setEnabled(false); }, [&] { return Live{b}; }},
        {"the other's parent inactive", [&] { parent->setActive(false); }, [] { return Live{}; }},
        {"both back",
         [&] {
             a->setEnabled(true);
             parent->setActive(true);
         },
         [&] { return Live{a, b}; }},
        {"one added to an inactive object",
         [&] {
             late = engine().create("Late");
             late->setActive(false);
             c = late->add<SpriteRenderer>();
             c->setSprite("white");
         },
         [&] { return Live{a, b}; }},
        {"that object active", [&] { late->setActive(true); }, [&] { return Live{a, b, c}; }},
        {"a removed object (at the end of its frame)",
         [&] {
             engine().destroy(child);
             // The object is removed at the end of the frame, so one frame has to run before the
             // list is read. From here on b and child point to destroyed objects and must not be
             // used.
             engine().frame(1.0f / 60);
         },
         [&] { return Live{a, c}; }},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.act();
        const auto& all = LiveSprites::of(engine()).all();
        const Live want = s.want();
        // The live list has no order to rely on, so it is compared as a set. A set would swallow
        // duplicates, which is why the sizes are compared as well.
        EXPECT_EQ(Live(all.begin(), all.end()), want);
        EXPECT_EQ(all.size(), want.size());  // each once
        draw();
        EXPECT_EQ(renderer().stats().drawn, int(want.size()));
        EXPECT_TRUE(near(at(-2, 0), want.count(a) ? kRed : kBackground));
    }
}

// Both renderers share one position and order, so the tie is settled by their place among the
// object's components. The live list cannot settle it, because switching a renderer off and on
// changes its place there.
TEST_F(RenderTest, SpritesOfOneObjectDrawInComponentOrderWhicheverBecameLiveLast) {
    camera();
    SceneObject* o = engine().create("Two");
    SpriteRenderer* first = o->add<SpriteRenderer>();
    first->setSprite("red");
    SpriteRenderer* second = o->add<SpriteRenderer>();
    second->setSprite("blue");
    draw();
    EXPECT_TRUE(near(at(0, 0), kBlue));
    first->setEnabled(false);
    first->setEnabled(true);  // listed after the second now
    draw();
    EXPECT_TRUE(near(at(0, 0), kBlue));
    EXPECT_EQ(renderer().stats().drawn, 2);
}

TEST_F(RenderTest, TheInterfaceJoinsTheLastSpriteBatchWhenItDrawsTheSameTexture) {
    camera();
    sprite("red");  // 18 px across: a 24 px texture
    SceneObject* canvas = engine().create("Canvas");
    canvas->add<Canvas>();
    SceneObject* icon = engine().create("Icon", canvas);
    auto* rect = icon->add<UIRect>();
    // Anchored to the bottom-left corner, the icon's local position is its canvas point, here
    // (100, 100).
    rect->anchorMin = rect->anchorMax = {0, 0};
    rect->size = {80, 80};  // 20 px across at 320 x 180: the same texture serves
    icon->transform().setLocalPosition({100, 100, 0});
    Image* image = icon->add<Image>();
    // The interface is drawn through the overlay into the same list as the sprites, and that
    // shared list is what allows the two to join.
    renderer().overlay = [&](DrawList& list, TextureCache& cache, const Viewport& v) {
        drawUi(engine(), list, cache, v);
    };
    struct Case {
        const char* sprite;
        int batches;
        Rgb icon;
    };
    // Red uses the texture of the last sprite batch and extends it. Blue needs another texture,
    // which must start a second batch.
    for (const Case& c : {Case{"red", 1, kRed}, Case{"blue", 2, kBlue}}) {
        SCOPED_TRACE(c.sprite);
        image->setSprite(c.sprite);
        draw();
        EXPECT_EQ(renderer().stats().batches, c.batches);
        EXPECT_TRUE(near(at(0, 0), kRed));
        // At a quarter of canvas size, (100, 100) becomes pixel (25, 155), well away from the red
        // sprite in the middle.
        const SDL_FPoint p = renderer().viewport().fromCanvas(100, 100);
        EXPECT_TRUE(near(target_->pixel(int(p.x), int(p.y)), c.icon));
    }
}

TEST_F(RenderTest, NearestSamplingWhereTheBackendGainsByItAndTheTextureIsDrawn1To1) {
    // A red square with a dot (made at full size), and a vertical gradient (made as a strip
    // 8 px across: any stretch across samples the same).
    writeArt("dotted", svgRect(100, 100,
                               "<rect width=\"100\" height=\"100\" fill=\"#ff0000\"/>"
                               "<circle cx=\"50\" cy=\"50\" r=\"3\" fill=\"#0000ff\"/>"));
    writeArt("fade", svgRect(100, 100,
                             "<defs><linearGradient id=\"g\" x1=\"0\" y1=\"0\" x2=\"0\" y2=\"1\">"
                             "<stop offset=\"0\" stop-color=\"#000000\"/>"
                             "<stop offset=\"1\" stop-color=\"#ffffff\"/></linearGradient></defs>"
                             "<rect width=\"100\" height=\"100\" fill=\"url(#g)\"/>"));
    struct Case {
        const char* what;
        const char* sprite;
        bool nearestIsCheaper;
        float degrees, scaleX, scaleY;
        Sampling want;
        int width;  // of the texture drawn
    };
    // Nearest is wanted when the backend gains by it and texture pixels meet screen pixels one to
    // one. Scaling by 0.9 draws the 24 px texture over 21.6 px, so it needs Linear. The strip is
    // alike across its width, so drawing its 8 px over 72 px changes nothing, but a stretch down
    // its gradient does.
    const Case cases[] = {
        {"upright at its own size", "dotted", true, 0, 1, 1, Sampling::Nearest, 24},
        {"turned", "dotted", true, 30, 1, 1, Sampling::Linear, 24},
        {"scaled", "dotted", true, 0, 0.9f, 0.9f, Sampling::Linear, 24},
        {"a backend that samples nearest anyway", "dotted", false, 0, 1, 1, Sampling::Linear, 24},
        {"a strip stretched across", "fade", true, 0, 3, 1, Sampling::Nearest, 8},
        {"a strip stretched down", "fade", true, 0, 1, 1.5f, Sampling::Linear, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine_.reset();
        camera();
        SpriteRenderer* s = sprite(c.sprite);
        // 24 px is already a multiple of 8, so the texture is made at exactly the size drawn, and
        // a scale of 1 really is one to one.
        s->setSize({24 / kPpu, 24 / kPpu});  // 24 px: the texture's own size
        s->transform().setLocalEuler({0, 0, c.degrees});
        s->transform().setLocalScale({c.scaleX, c.scaleY, 1});
        DrawBackend::Traits traits;
        traits.nearestIsCheaper = c.nearestIsCheaper;
        // This renderer draws into a backend that just keeps the list, so the choice of sampling
        // is checked without pixels. It is local to the loop and gone before the next case resets
        // the engine.
        Renderer r(engine(), std::make_unique<RecordingBackend>(traits));
        r.draw();
        // One batch means that the last command is the sprite's, which the checks below rely on.
        ASSERT_EQ(r.drawList().batches(), 1);
        const DrawCommand& batch = r.drawList().commands().back();
        EXPECT_EQ(batch.sampling, c.want);
        EXPECT_EQ(batch.texture->width(), c.width);
    }
}

TEST_F(RenderTest, HolesAreCutOnlyForABackendThatLeavesThemOut) {
    camera();
    // Red spans -4 to 4 and blue -2 to 2, so blue lies wholly inside red. The covered middle can
    // be cut out of red, and the probe at x = 3 still finds red beside it.
    sprite("red", {0, 0, 5})->setSize({8, 4});     // behind
    sprite("blue", {0, 0, 0})->setSize({4, 2});    // opaque, upright, in front
    draw();
    EXPECT_EQ(renderer().stats().holes, 1);
    const DrawCommand& back = renderer().drawList().commands()[1];  // after the background
    ASSERT_EQ(back.kind, DrawCommand::Kind::Triangles);
    EXPECT_EQ(back.holeCount, 1u);
    EXPECT_TRUE(near(at(0, 0), kBlue));
    EXPECT_TRUE(near(at(3, 0), kRed));

    // A second renderer draws the same scene with default traits. Its backend does not ask for
    // holes, so none may be counted or attached to a command.
    Renderer other(engine(), std::make_unique<RecordingBackend>());
    other.draw();
    EXPECT_EQ(other.stats().holes, 0);
    for (const DrawCommand& c : other.drawList().commands()) EXPECT_EQ(c.holeCount, 0u);
}

TEST_F(RenderTest, EachEngineHasItsOwnCamerasAndARemovedOneIsGone) {
    Camera* mine = camera();
    EngineOptions o;
    o.contentDir = dir_.string();
    Engine other(o);
    SceneObject* theirs = other.create("Camera");
    theirs->add<Camera>();
    EXPECT_EQ(Camera::main(engine()), mine);
    EXPECT_EQ(Camera::main(other), theirs->get<Camera>());
    other.destroy(theirs);
    // The destroyed camera is gone after the frame that completes its removal. The other engine's
    // camera is unaffected, because the main camera is looked up for each engine separately.
    other.frame(1.0f / 60);
    EXPECT_EQ(Camera::main(other), nullptr);
    EXPECT_EQ(Camera::main(engine()), mine);
}

// ---- looks --------------------------------------------------------------------------------

TEST_F(RenderTest, GrayAndSilhouetteCopies) {
    // Orange on the left half, transparent on the right.
    writeArt("orange", svgRect(200, 100, "<rect width=\"100\" height=\"100\" fill=\"#ff8000\"/>"));
    camera();
    // The three looks come from one file, so each must get a texture of its own; a shared one
    // would make them all alike.
    sprite("orange", {-3, 0, 0});
    SpriteRenderer* gray = sprite("orange", {0, 0, 0});
    SpriteRenderer* black = sprite("orange", {3, 0, 0});
    gray->setGray(true);
    black->setSilhouette(true);
    draw();
    EXPECT_TRUE(near(at(-3.5f, 0), {255, 128, 0}));
    const Pixel g = at(-0.5f, 0);
    EXPECT_EQ(g.r, g.g);
    EXPECT_EQ(g.g, g.b);
    // The weighted brightness is 0.299 * 255 + 0.587 * 128, about 151. A plain average of the
    // channels would give 128 and fail.
    EXPECT_NEAR(g.r, 151, 3);  // the luma of orange, not black and not white
    EXPECT_TRUE(near(at(2.5f, 0), {0, 0, 0}));
    // The transparent half stays transparent in every look.
    EXPECT_TRUE(near(at(-2.5f, 0), kBackground));
    EXPECT_TRUE(near(at(0.5f, 0), kBackground));
    EXPECT_TRUE(near(at(3.5f, 0), kBackground));
}

// ---- the catalogue ----------------------------------------------------------------------------

TEST_F(RenderTest, SpriteSizeComesFromTheSvgRoot) {
    struct Case {
        const char* what;
        const char* root;
        Vec2 size;  // world units
        bool found;
    };
    // 100 px make one world unit and an inch is 96 px, hence 0.96. A single length is completed
    // from the viewBox: a width of 200 with proportions 10 to 5 gives a height of 100, so 2 x 1
    // units. Percentages are no size of their own, and the viewBox stands in for them.
    const Case cases[] = {
        {"width and height", R"(width="250" height="50")", {2.5f, 0.5f}, true},
        {"px units", R"(width="250px" height="50px" viewBox="0 0 10 2")", {2.5f, 0.5f}, true},
        {"viewBox only", R"(viewBox="0 0 300 150")", {3, 1.5f}, true},
        {"viewBox with commas", R"(viewBox="0,0,300,150")", {3, 1.5f}, true},
        {"inches", R"(width="1in" height="0.5in")", {0.96f, 0.48f}, true},
        {"percent falls back to the viewBox",
         R"(width="100%" height="100%" viewBox="0 0 40 80")",
         {0.4f, 0.8f},
         true},
        {"width and viewBox proportions", R"(width="200" viewBox="0 0 10 5")", {2, 1}, true},
        {"single quotes", R"(width='120' height='80')", {1.2f, 0.8f}, true},
        {"no size at all", R"(id="x")", {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The case's index makes the name, so each case has its own file and no earlier catalogue
        // entry can answer for it.
        const std::string name = std::string("size/") + std::to_string(&c - cases);
        // The declaration and the comment come before the root, so the size must be read from the
        // svg tag itself and not from the start of the text.
        writeArt(name, std::string("<?xml version=\"1.0\"?>\n<!-- made by hand -->\n<svg "
                                   "xmlns=\"http://www.w3.org/2000/svg\" ") +
                           c.root + "><rect width=\"10\" height=\"10\"/></svg>");
        const SpriteInfo* s = engine().assets().sprite(name);
        // The unsized case expects null, and the checks that follow need a sprite, so the loop
        // moves on to the next case after this.
        ASSERT_EQ(s != nullptr, c.found);
        if (!s) continue;
        EXPECT_NEAR(s->size.x, c.size.x, 1e-4f);
        EXPECT_NEAR(s->size.y, c.size.y, 1e-4f);
        EXPECT_EQ(s->pivot, Vec2(0.5f, 0.5f));
        EXPECT_TRUE(fs::exists(s->file));
    }
}

TEST_F(RenderTest, SpritesJsonOverridesSizeAndPivot) {
    // Red is authored as 1 x 1 and gets both values replaced; blue replaces its pivot alone and
    // must keep the size of its drawing.
    writeFile("art/sprites.json", R"({"red": {"size": [2, 1], "pivot": [0, 0]},
                                      "blue": {"pivot": [0.5, 0]}})");
    const SpriteInfo* red = engine().assets().sprite("red");
    ASSERT_NE(red, nullptr);
    EXPECT_EQ(red->size, Vec2(2, 1));
    EXPECT_EQ(red->pivot, Vec2(0, 0));
    const SpriteInfo* blue = engine().assets().sprite("blue");
    ASSERT_NE(blue, nullptr);
    EXPECT_EQ(blue->size, Vec2(1, 1));  // not overridden
    EXPECT_EQ(blue->pivot, Vec2(0.5f, 0));

    camera();
    SpriteRenderer* r = sprite("red");
    // A pivot of (0, 0) puts the sprite's lower left corner at its position, so the bounds run
    // from the origin to (2, 1) instead of being centred on it.
    const Rect2 b = r->bounds();
    EXPECT_FLOAT_EQ(b.minX, 0);
    EXPECT_FLOAT_EQ(b.minY, 0);
    EXPECT_FLOAT_EQ(b.maxX, 2);
    EXPECT_FLOAT_EQ(b.maxY, 1);
    draw();
    EXPECT_TRUE(near(at(1.7f, 0.5f), kRed));
    EXPECT_TRUE(near(at(0.3f, 0.8f), kRed));
    EXPECT_TRUE(near(at(-0.3f, 0.5f), kBackground));
    EXPECT_TRUE(near(at(1, -0.3f), kBackground));
}

TEST_F(RenderTest, MalformedCatalogueFilesNameTheProblem) {
    struct Case {
        const char* file;
        const char* text;
        const char* mentions;
        bool material;
    };
    const Case cases[] = {
        {"art/sprites.json", R"({"red": {"size": [1]}})", "'size'", false},
        {"art/sprites.json", R"({"red": {"pivot": [0, 0], "siz": [1, 1]}})", "'siz'", false},
        {"art/sprites.json", R"({"red": )", "sprites.json", false},
        {"art/materials.json", R"({"m": {"sprite": "nope"}})", "'nope'", true},
        {"art/materials.json", R"({"m": {"color": "#12345"}})", "'color'", true},
        {"art/materials.json", R"({"m": {"color": [1, 0]}})", "'m'", true},
        {"art/materials.json", R"({"m": {"offset": "left"}})", "'offset'", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The catalogues are read once per engine, so each malformed file needs a new one.
        engine_.reset();
        std::error_code ec;
        // Both files are removed first, so the previous case's bad file cannot raise the error
        // this case is looking for.
        fs::remove(dir_ / "art/sprites.json", ec);
        fs::remove(dir_ / "art/materials.json", ec);
        writeFile(c.file, c.text);
        try {
            // The files are read on the first question put to them, so the flag picks a question
            // that touches the file under test.
            if (c.material)
                engine().assets().hasMaterial("m");
            else
                engine().assets().sprite("red");
            ADD_FAILURE() << "no error";
        } catch (const ContentError& e) {
            // The message has to name the offending key, value or file, so that whoever edits the
            // content can find it.
            EXPECT_NE(std::string(e.what()).find(c.mentions), std::string::npos) << e.what();
        }
    }
}

TEST_F(RenderTest, MaterialsReadColoursAndDefaults) {
    writeFile("art/materials.json",
              R"({"a": {"sprite": "red", "color": "#336699", "offset": [0.5, 0],
                        "tiling": [2, 3]},
                  "b": {"color": [0.5, 0.25, 1, 0.5]},
                  "c": {}})");
    // Material "a" checks values as written, while "b" and "c" leave fields out: the colour
    // defaults to opaque white and the tiling to 1 x 1. A six-digit colour has no alpha part and
    // is opaque.
    Assets& assets = engine().assets();
    ASSERT_TRUE(assets.hasMaterial("a"));
    const Material* a = assets.material("a");
    EXPECT_EQ(a->name, "a");
    EXPECT_EQ(a->sprite, "red");
    EXPECT_NEAR(a->color.r, 0x33 / 255.0f, 1e-6f);
    EXPECT_NEAR(a->color.b, 0x99 / 255.0f, 1e-6f);
    EXPECT_EQ(a->color.a, 1);
    EXPECT_EQ(a->offset, Vec2(0.5f, 0));
    EXPECT_EQ(a->tiling, Vec2(2, 3));
    EXPECT_EQ(assets.material("b")->color, (Color{0.5f, 0.25f, 1, 0.5f}));
    EXPECT_EQ(assets.material("c")->color, (Color{1, 1, 1, 1}));
    EXPECT_EQ(assets.material("c")->tiling, Vec2(1, 1));
    EXPECT_FALSE(assets.hasMaterial("d"));
    EXPECT_EQ(assets.material("d"), nullptr);
    // Repeated questions must return the same object, since changing a material for all its users
    // depends on it.
    EXPECT_EQ(assets.material("a"), assets.material("a"));  // one shared object
}

TEST_F(RenderTest, NoMaterialsFileMeansNoMaterials) {
    // A content directory without the file is normal, so the answers are false and null and no
    // error is thrown.
    EXPECT_FALSE(engine().assets().hasMaterial("anything"));
    EXPECT_EQ(engine().assets().material("anything"), nullptr);
}

TEST_F(RenderTest, MissingSpritesDrawNothingAndDoNotCrash) {
    writeArt("broken", "this is not an svg");
    // This has a valid root, so it counts as a sprite even though nothing in it can be drawn; it
    // gives a fully transparent texture.
    writeArt("empty-svg", svgRect(100, 100, "<unknown-element/>"));
    fs::create_directories(dir_ / "art/folder.svg");  // a directory, not a file
    Assets& assets = engine().assets();
    // Names are paths below art without the extension. Absolute names and names with dot parts are
    // refused even where they would lead to a real file, as "./red" would.
    for (const char* bad :
         {"nope", "", "../art/red", "/red", "art/../red", "red.svg", "broken", "folder", "./red"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(assets.hasSprite(bad));
        EXPECT_EQ(assets.sprite(bad), nullptr);
    }
    EXPECT_TRUE(assets.hasSprite("red"));
    EXPECT_TRUE(assets.hasSprite("empty-svg"));

    camera();
    SpriteRenderer* unknown = sprite("nope");
    SpriteRenderer* unnamed = sprite("", {2, 0, 0});
    sprite("empty-svg", {-2, 0, 0});
    EXPECT_EQ(unknown->textureSprite(), nullptr);
    EXPECT_FALSE(unknown->isVisibleOnScreen());
    // With no sprite there is no size, so the bounds shrink to the position itself.
    const Rect2 b = unnamed->bounds();  // a point at its position
    EXPECT_EQ(b.minX, 2);
    EXPECT_EQ(b.maxX, 2);
    unknown->setMaterial("no such material");  // and no materials file at all
    draw();
    // The second draw meets the same missing sprites again. The counts below stay at those of one
    // frame, since the statistics start over with each draw.
    draw();
    EXPECT_EQ(renderer().stats().missing, 2);
    EXPECT_EQ(renderer().stats().drawn, 1);  // the empty drawing draws, transparently
    EXPECT_TRUE(near(at(0, 0), kBackground));
    EXPECT_TRUE(near(at(-2, 0), kBackground));
}

TEST_F(RenderTest, SpriteNamesListTheArtTree) {
    writeArt("hero/char00", solidSvg("#123456"));
    writeFile("art/notes.txt", "not art");
    const auto names = engine().assets().spriteNames();
    // The names are sorted, use forward slashes for directories and have no extension; the text
    // file is left out.
    EXPECT_EQ(names, (std::vector<std::string>{"blue", "halves", "hero/char00", "red", "white"}));
    EXPECT_TRUE(engine().assets().hasSprite("hero/char00"));
}

TEST_F(RenderTest, AnimationsAndFonts) {
    writeFile("anim/hero/fly.json", "{}");
    Assets& assets = engine().assets();
    EXPECT_TRUE(assets.hasAnimation("hero/fly"));
    EXPECT_FALSE(assets.hasAnimation("hero/run"));
    // This path would lead back to the file that exists, and it is refused for its dot parts.
    EXPECT_FALSE(assets.hasAnimation("../anim/hero/fly"));
    // The fixture writes no fonts into its content directory, so the paths checked here lead to
    // files outside it.
    for (const char* font : {"display", "plain"}) {
        SCOPED_TRACE(font);
        const std::string path = assets.fontPath(font);
        EXPECT_TRUE(fs::is_regular_file(path)) << path;
        EXPECT_EQ(fs::path(path).extension(), ".ttf");
    }
    EXPECT_NE(assets.fontPath("display"), assets.fontPath("plain"));
    EXPECT_EQ(assets.fontPath("fancy"), "");
}

// ---- the texture cache -----------------------------------------------------------------------

TEST_F(RenderTest, SizeBucketsRoundUpToEightAndCap) {
    struct Case {
        float pixels;
        int bucket;
    };
    // A size is rounded up to the next multiple of 8, so a texture is never smaller than asked for
    // below the cap: 8.2 gives 16 and 100 gives 104. Zero, negative and NaN sizes give the
    // smallest bucket, and 2048 is the largest.
    const Case cases[] = {{0, 8},     {-4, 8},    {1, 8},       {8, 8},       {8.2f, 16},
                          {100, 104}, {104, 104}, {2047, 2048}, {5000, 2048}, {NAN, 8}};
    for (const Case& c : cases) EXPECT_EQ(TextureCache::bucket(c.pixels), c.bucket) << c.pixels;
}

TEST_F(RenderTest, TexturesAreRasterisedOncePerBucket) {
    Renderer& r = renderer();
    TextureCache& cache = r.textures();
    const Texture* a = cache.sprite("halves", 100, 50);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(cache.sprite("halves", 97, 49), a);  // the same bucket: 104 × 56
    EXPECT_EQ(a->width(), 104);
    EXPECT_EQ(a->height(), 56);  // exactly the bucket, stretched to it
    // 120 x 50 falls into 120 x 56, another bucket than 104 x 56. The gray look below is also a
    // texture of its own, which makes three.
    EXPECT_NE(cache.sprite("halves", 120, 50), a);
    EXPECT_NE(cache.sprite("halves", 100, 50, SpriteVariant::Gray), a);
    EXPECT_EQ(cache.rasterCount(), 3u);
    EXPECT_EQ(cache.sprite("nope", 10, 10), nullptr);
    EXPECT_EQ(cache.textureCount(), 3u);

    // Warmed at the camera's scale, drawing needs no further rasterising.
    camera();
    sprite("red");
    sprite("blue", {2, 0, 0})
        ->transform()
        .setLocalScale({0.9f, 0.9f, 1});  // reuses its warm texture
    // At 18 px per unit both sprites land in the 24 px bucket, and blue's 16.2 px after scaling
    // round up to it too. The missing name is passed over, so the count goes from three to five.
    cache.prewarm({"red", "blue", "missing"}, r.pixelsPerUnit());
    const size_t warmed = cache.rasterCount();
    EXPECT_EQ(warmed, 5u);
    draw();
    draw();
    // Drawing twice must leave the count alone; a rise would mean a sprite was rasterised during
    // the frame in spite of the warming.
    EXPECT_EQ(cache.rasterCount(), warmed);
    EXPECT_EQ(r.stats().drawn, 2);
}

TEST_F(RenderTest, BackgroundWarmingFillsTheCache) {
    camera();
    sprite("red", {-2, 0, 0});
    sprite("halves", {2, 0, 0})->setGray(true);
    Renderer& r = renderer();
    TextureCache& cache = r.textures();
    cache.prewarmAsync({"red", "halves", "missing"}, r.pixelsPerUnit());
    cache.prewarmAsync({"halves"}, r.pixelsPerUnit(), SpriteVariant::Gray);  // waits for the first
    // This waits until both requests are done, so the counts below are exact whatever the speed of
    // the background work.
    cache.finishPrewarm();
    EXPECT_EQ(cache.warming(), 0u);
    EXPECT_EQ(cache.textureCount(), 3u);
    // Red, halves and the gray halves make three; the missing name adds nothing.
    EXPECT_EQ(cache.rasterCount(), 3u);
    draw();
    EXPECT_EQ(cache.rasterCount(), 3u);  // nothing left to rasterise
    EXPECT_TRUE(near(at(-2, 0), kRed));
    const Pixel g = at(1.5f, 0);
    EXPECT_EQ(g.r, g.b);
    EXPECT_GT(g.r, 20);

    // Already warm: nothing is queued. A cache destroyed while warming stops cleanly.
    cache.prewarmAsync({"red"}, r.pixelsPerUnit());
    EXPECT_EQ(cache.warming(), 0u);
    // At twice the scale the sprites need the 40 px bucket, so there is real work queued when the
    // renderer and its cache are destroyed on the next line.
    cache.prewarmAsync({"white", "blue"}, 2 * r.pixelsPerUnit());
    renderer_.reset();
}

TEST_F(RenderTest, GrowingSpriteMakesFewTextures) {
    camera();
    SpriteRenderer* s = sprite("red");
    for (int i = 0; i <= 200; ++i) {
        const float k = 0.2f + i * 0.05f;  // 3.6 px to 183 px across
        s->transform().setLocalScale({k, k, 1});
        draw();
        ASSERT_EQ(renderer().stats().drawn, 1);
    }
    // The growth passes through all 23 buckets from 8 to 184 px. A texture for each would break
    // this limit, so one texture has to serve several sizes on the way up.
    EXPECT_LE(renderer().textures().rasterCount(), 16u);
    EXPECT_TRUE(near(at(0, 0), kRed));
}

// ---- content ------------------------------------------------------------------------------

TEST_F(RenderTest, RenderersAndCamerasLoadFromContent) {
    writeFile("art/materials.json", R"({"paint": {"sprite": "white"}})");
    // The context gathers what the load leaves to be resolved, so resolveAll() follows build()
    // before the objects are examined.
    LoadContext ctx(engine(), "test.json");
    const nlohmann::json entry = nlohmann::json::parse(R"({
        "name": "Root",
        "components": [{"type": "Camera", "orthographicSize": 2.5, "background": "#102030"}],
        "children": [{"name": "S", "position": [1, 0, 0], "components": [
            {"type": "SpriteRenderer", "sprite": "halves", "material": "paint",
             "color": [1, 0, 0, 0.5], "order": 3, "size": [4, 2], "flipX": true,
             "flipY": false, "gray": true, "silhouette": false}]}]})");
    SceneObject* root = engine().content().build(entry, ctx, nullptr, nullptr);
    ctx.resolveAll();
    ASSERT_NE(root, nullptr);
    Camera* cam = root->get<Camera>();
    ASSERT_NE(cam, nullptr);
    EXPECT_FLOAT_EQ(cam->orthographicSize(), 2.5f);
    EXPECT_NEAR(cam->background().g, 0x20 / 255.0f, 1e-6f);
    auto* s = root->child("S")->get<SpriteRenderer>();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->sprite(), "halves");
    EXPECT_EQ(s->materialName(), "paint");
    // The renderer keeps its own sprite name, as checked above, but the material's sprite is the
    // one that is drawn.
    EXPECT_EQ(s->textureSprite()->name, "white");  // the material's texture wins
    EXPECT_EQ(s->color(), (Color{1, 0, 0, 0.5f}));
    EXPECT_EQ(s->order(), 3);
    EXPECT_EQ(s->size(), Vec2(4, 2));
    EXPECT_TRUE(s->flipX());
    EXPECT_TRUE(s->gray());
    EXPECT_EQ(s->variant(), SpriteVariant::Gray);

    struct Bad {
        const char* component;
        const char* mentions;
    };
    for (const Bad& b :
         {Bad{R"({"type": "SpriteRenderer", "sprite": "nope"})", "'nope'"},
          Bad{R"({"type": "SpriteRenderer", "material": "nope"})", "'nope'"},
          Bad{R"({"type": "SpriteRenderer", "size": [0, 1]})", "size"},
          Bad{R"({"type": "Camera", "orthographicSize": "big"})", "orthographicSize"}}) {
        SCOPED_TRACE(b.component);
        // Each faulty component gets a fresh context, so nothing from an earlier failed load is
        // carried over. The error is expected from build() itself, before anything is resolved.
        LoadContext bad(engine(), "bad.json");
        const auto e = nlohmann::json::parse(std::string(R"({"name": "X", "components": [)") +
                                             b.component + "]}");
        try {
            engine().content().build(e, bad, nullptr, nullptr);
            ADD_FAILURE() << "no error";
        } catch (const ContentError& err) {
            EXPECT_NE(std::string(err.what()).find(b.mentions), std::string::npos) << err.what();
        }
    }
}

TEST_F(RenderTest, AnimationDrivesColourAndSprite) {
    camera();
    SpriteRenderer* r = sprite("red");
    // The calls go through the base type, as an animation reaches whatever it drives, so this
    // covers the overrides and not just the renderer's own setters.
    Animatable* a = r;
    a->setAnimColor({1, 1, 1, 0});
    EXPECT_EQ(r->color().a, 0);
    EXPECT_TRUE(a->setAnimSprite("blue"));
    EXPECT_EQ(r->sprite(), "blue");
    // The alpha was set to 0 above and would keep the sprite from being drawn, so it is restored
    // before the picture is checked.
    a->setAnimColor({1, 1, 1, 1});
    draw();
    EXPECT_TRUE(near(at(0, 0), kBlue));
}

TEST_F(RenderTest, SizesBeyondAnyPixelCountNeitherLoadNorOverflowTheDrawing) {
    // A document 1e30 wide is no sprite (it is refused, named, when first asked for).
    writeArt("vast", "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"1e30\" height=\"10\"/>");
    EXPECT_EQ(engine().assets().sprite("vast"), nullptr);
    // A real sprite stretched past the int range (a scale no content can hold, or one reached
    // by a runaway effect) draws with the most cells instead of an overflowing conversion.
    camera();
    SpriteRenderer* r = sprite("red");
    // At 18 px per unit 1e30 is far past the int range, and 3e38 goes past the largest float and
    // becomes infinite. The last size is also negative, so both signs are covered.
    for (Vec2 size : {Vec2{1e30f, 1e30f}, Vec2{3e38f, 1}, Vec2{1, -3e38f}}) {
        SCOPED_TRACE(testing::Message() << size.x << " x " << size.y);
        r->setSize(size);
        draw();
        EXPECT_EQ(renderer().stats().drawn, 1);
    }
    // Back at an ordinary size the same renderer draws correctly, so the extreme sizes left
    // nothing behind in it or in the texture cache.
    r->setSize({2, 2});
    draw();
    EXPECT_TRUE(near(at(0, 0), {255, 0, 0}, 8));
}

}  // namespace
}  // namespace eng
