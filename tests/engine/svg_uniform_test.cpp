// Which way an SVG picture stays the same (read from its text), and the textures made of such
// pictures: strips 8 px across or down that draw the very pixels a full-size texture draws.
#include "engine/render/svg_uniform.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/render/camera.h"
#include "engine/render/draw_list.h"
#include "engine/render/raster_backend.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/texture_cache.h"

namespace eng {
namespace {

namespace fs = std::filesystem;

// The default root gives a 200 by 100 view, the area kFull covers exactly. Passing a root replaces
// all of those attributes, so a case that gives width and height has no viewBox. The body goes in
// unchecked, which lets broken markup reach the reader.
std::string doc(const std::string& body, const std::string& root = "viewBox=\"0 0 200 100\"") {
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" " + root + ">" + body + "</svg>";
}
// The id is fixed at g, which is what url(#g) in the cases refers to. The coords are pasted inside
// the tag, so a case can also pass gradientTransform or href through them; an empty string leaves
// the direction to SVG's default, left to right.
std::string gradient(const std::string& coords, const std::string& stops =
                                                    "<stop offset=\"0\" stop-color=\"#102030\"/>"
                                                    "<stop offset=\"1\" stop-color=\"#a0b0c0\"/>") {
    return "<defs><linearGradient id=\"g\" " + coords + ">" + stops + "</linearGradient></defs>";
}
// The tag is left unfinished on purpose: each use adds its own attributes and the closing "/>".
const std::string kFull = "<rect x=\"0\" y=\"0\" width=\"200\" height=\"100\" ";
// With x1 equal to x2 the colour depends on y alone, so each row has one colour and the picture is
// uniform across.
const std::string kDown = "x1=\"0%\" y1=\"0%\" x2=\"0%\" y2=\"100%\"";  // a sky's gradient

TEST(SvgUniform, OnlyRectsCoveringTheViewInColoursOrStraightGradientsAreUniform) {
    struct Case {
        const char* what;
        std::string text;
        // across: moving along x changes nothing; down: moving along y changes nothing. opaque is
        // judged separately: the sky with stars is uniform neither way, yet its base rect still
        // hides what lies behind it.
        bool across, down, opaque;
    };
    const std::string sky = gradient(kDown) + kFull + "fill=\"url(#g)\"/>";
    // Covering the view is a matter of edges: the rect from -5 with size 300 reaches 295, past
    // both 200 and 100, while the one at x=1 with width 199 reaches 200 but leaves the first
    // column bare. Order matters too: stars after the sky keep opaque true, stars before it lose
    // it. Where the reader gives up, all three flags are false.
    const Case cases[] = {
        {"a sky: a gradient running down", doc(sky), true, false, true},
        {"a gradient's default direction runs across", doc(gradient("") + kFull + "fill=\"url(#g)\"/>"),
         false, true, true},
        {"a gradient defined after its use", doc(kFull + "fill=\"url(#g)\"/>" + gradient(kDown)),
         true, false, true},
        {"one colour", doc(kFull + "fill=\"#ffffff\"/>"), true, true, true},
        {"a colour name, a closing tag and a comment",
         doc("<!-- flash --><rect width=\"100%\" height=\"100%\" fill=\"white\"></rect>"), true,
         true, true},
        {"no fill: black", doc(kFull + "/>"), true, true, true},
        {"larger than the view", doc("<rect x=\"-5\" y=\"-5\" width=\"300\" height=\"300\"/>"),
         true, true, true},
        {"without a viewBox: the document's size",
         doc("<rect width=\"64\" height=\"32\" fill=\"#123\"/>", "width=\"64\" height=\"32\""),
         true, true, true},
        {"two colours layered", doc(kFull + "fill=\"#ff0000\"/>" + kFull + "fill=\"#00ff00\" opacity=\"0.5\"/>"),
         true, true, true},
        {"translucent", doc(kFull + "fill=\"#ffffff\" opacity=\"0.5\"/>"), true, true, false},
        {"a translucent stop", doc(gradient(kDown, "<stop offset=\"0\" stop-color=\"#000\" stop-opacity=\"0.4\"/>") +
                                   kFull + "fill=\"url(#g)\"/>"),
         true, false, false},
        {"a gradient without stops", doc(gradient(kDown, "") + kFull + "fill=\"url(#g)\"/>"), true,
         false, false},
        {"fill none", doc(kFull + "fill=\"none\"/>"), true, true, false},
        {"an empty document", doc(""), true, true, false},
        {"a self-closed root", "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 4 4\"/>",
         true, true, false},
        {"a sky with stars: only its base is known", doc(sky + "<circle cx=\"9\" cy=\"9\" r=\"2\" fill=\"#fff\"/>"),
         false, false, true},
        {"stars first", doc("<circle cx=\"9\" cy=\"9\" r=\"2\" fill=\"#fff\"/>" + sky), false, false,
         false},
        {"a diagonal gradient", doc(gradient("x1=\"0\" y1=\"0\" x2=\"1\" y2=\"1\"") + kFull + "fill=\"url(#g)\"/>"),
         false, false, true},
        {"a radial gradient", doc("<defs><radialGradient id=\"g\"><stop offset=\"0\" stop-color=\"#fff\"/>"
                                  "</radialGradient></defs>" + kFull + "fill=\"url(#g)\"/>"),
         false, false, true},
        {"a gradient turned by a transform",
         doc(gradient(kDown + " gradientTransform=\"rotate(30)\"") + kFull + "fill=\"url(#g)\"/>"),
         false, false, false},
        {"a gradient from elsewhere", doc(gradient(kDown + " href=\"#h\"") + kFull + "fill=\"url(#g)\"/>"),
         false, false, false},
        {"an unknown gradient", doc(kFull + "fill=\"url(#nope)\"/>"), false, false, false},
        {"short of the view", doc("<rect x=\"1\" width=\"199\" height=\"100\"/>"), false, false, false},
        {"rounded corners", doc(kFull + "rx=\"8\"/>"), false, false, false},
        {"a stroke", doc(kFull + "stroke=\"#000\"/>"), false, false, false},
        {"a transform", doc(kFull + "transform=\"rotate(10)\"/>"), false, false, false},
        {"a style attribute", doc(kFull + "style=\"fill:url(#g)\"/>"), false, false, false},
        {"a style sheet", doc("<style>rect{fill:red}</style>" + kFull + "/>"), false, false, false},
        {"in a group", doc("<g>" + kFull + "/></g>"), false, false, false},
        {"a tag left open", doc(kFull + "fill=\"#fff\""), false, false, false},
        {"text between tags", doc(kFull + "/>hello"), false, false, false},
        {"not an SVG", "<html></html>", false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const svg::Uniformity u = svg::uniformity(c.text);
        EXPECT_EQ(u.across, c.across);
        EXPECT_EQ(u.down, c.down);
        EXPECT_EQ(u.opaque, c.opaque);
    }
}

// Sprites drawn by the renderer into a picture of their own.
class StripTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the chosen name over the X's, so this must be a writable array and not a
        // pointer to a literal.
        char tmpl[] = "/tmp/roofhop-strip-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
        fs::create_directories(dir_ / "art");
    }
    void TearDown() override {
        // With an error code remove_all reports failure without throwing, so a failed cleanup does
        // not fail the test.
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    void art(const std::string& name, const std::string& svg) {
        // The temporary stream closes at the end of this statement, so the file is complete before
        // draw reads it. Opening truncates, so each case replaces the file of the one before.
        std::ofstream(dir_ / "art" / (name + ".svg")) << svg;
    }
    // Plain copies, because the engine, renderer and surface they come from are gone when draw
    // returns.
    struct Picture {
        std::vector<Uint32> pixels;
        int textureWidth = 0, textureHeight = 0;
        size_t bytes = 0;
    };
    // The sprite stretched over most of a 320 x 180 picture, over a grey background, as a
    // translucent layer too (its edge pixels and the blend count).
    Picture draw(const std::string& name, float alpha) {
        EngineOptions o;
        o.contentDir = dir_.string();
        Engine engine(o);
        SceneObject* cam = engine.create("Camera");
        cam->transform().setLocalPosition({0, 0, -10});
        cam->add<Camera>()->setBackground({0.5f, 0.5f, 0.5f, 1});
        SceneObject* s = engine.create("Sprite");
        auto* sr = s->add<SpriteRenderer>();
        sr->setSprite(name);
        // At 18 px a unit (180 px for a view 10 units high) this is about 246.6 by 113.4 px, so
        // the edges fall inside pixels and their blending is compared too.
        sr->setSize({13.7f, 6.3f});
        sr->setColor({1, 1, 1, alpha});
        auto backend = RasterBackend::offscreen(320, 180);
        // Taken before the move below, since the renderer then owns the backend; it is good only
        // while r lives.
        RasterBackend* out = backend.get();
        Renderer r(engine, std::move(backend));
        r.draw();
        Picture p;
        SDL_Surface* surface = out->surface();
        p.pixels.resize(size_t(surface->w) * size_t(surface->h));
        // The surface has its own pixel format and may pad its rows. Converting to ARGB rows of
        // exactly w * 4 bytes makes two pictures comparable word by word.
        SDL_ConvertPixels(surface->w, surface->h, surface->format->format, surface->pixels,
                          surface->pitch, SDL_PIXELFORMAT_ARGB8888, p.pixels.data(), surface->w * 4);
        // Commands without a texture are skipped. The scene has one sprite, so the size kept is
        // that of its texture.
        for (const DrawCommand& c : r.drawList().commands())
            if (c.texture) {
                p.textureWidth = c.texture->width();
                p.textureHeight = c.texture->height();
            }
        p.bytes = r.textures().bytes();
        return p;
    }
    fs::path dir_;
};

TEST_F(StripTest, AStripDrawsTheVeryPixelsOfTheFullTexture) {
    // Each picture beside the same with an empty circle after it: a document the reader
    // cannot call uniform, so its texture is made at full size.
    struct Case {
        const char* what;
        std::string body;
        bool across, down;
    };
    const Case cases[] = {
        {"a sky", gradient(kDown, "<stop offset=\"0\" stop-color=\"#1b2046\"/>"
                                  "<stop offset=\"0.6\" stop-color=\"#7cc8f5\"/>"
                                  "<stop offset=\"1\" stop-color=\"#d6f1ff\"/>") +
                      kFull + "fill=\"url(#g)\"/>",
         true, false},
        {"a band across", gradient("") + kFull + "fill=\"url(#g)\"/>", false, true},
        {"a flash", kFull + "fill=\"#fff6d0\"/>", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        art("strip", doc(c.body));
        // A circle with fill none paints nothing, so both documents look the same and only the
        // texture size may differ.
        art("full", doc(c.body + "<circle cx=\"5\" cy=\"5\" r=\"1\" fill=\"none\"/>"));
        for (const float alpha : {1.0f, 0.6f}) {
            SCOPED_TRACE(alpha);
            const Picture strip = draw("strip", alpha), full = draw("full", alpha);
            // Comparing the two truths also fails when a side that should keep its full size comes
            // out at 8.
            EXPECT_EQ(strip.textureWidth == 8, c.across);
            EXPECT_EQ(strip.textureHeight == 8, c.down);
            EXPECT_GT(full.textureWidth, 200);
            EXPECT_GT(full.textureHeight, 80);
            // Shrinking a side of over 80 px to 8 saves more than ten times, and one of over 200
            // px more than 25 times, so ten holds for the band as well.
            EXPECT_LT(strip.bytes * 10, full.bytes);
            ASSERT_EQ(strip.pixels.size(), full.pixels.size());
            // No tolerance: stretching 8 px over the sprite must give the same words, edges and
            // blending included.
            EXPECT_EQ(strip.pixels, full.pixels);
        }
    }
}

}  // namespace
}  // namespace eng
