#include "engine/render/raster_bands.h"

#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/core/engine.h"
#include "engine/render/job_runner.h"
#include "engine/render/raster_backend.h"
#include "engine/render/svg_text.h"
#include "engine/render/texture_cache.h"

namespace eng {
namespace {

const std::string kArt = std::string(ROOFHOP_CONTENT_DIR) + "/art/";

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

TEST(RasterBands, ABandIsTheWholeDocumentsRowsAtTheWholeScale) {
    struct Case {
        const char* what;
        const char* svg;
        int y0, y1;
        const char* viewBox;  // of the band; null: no band
    };
    const Case cases[] = {
        {"a viewBox", R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="20" )"
                      R"(viewBox="0 0 10 20"><rect width="10" height="20"/></svg>)",
         5, 10, "0 5 10 5"},
        {"a viewBox away from the origin, in single quotes",
         R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox='4,8, 10,40'><g/></svg>)", 0, 5,
         "4 8 10 10"},
        {"no viewBox: one user unit a pixel of the authored size",
         R"(<svg xmlns="http://www.w3.org/2000/svg" width="30" height="60"><g/></svg>)", 15, 20,
         "0 45 30 15"},
        {"rows past the picture", R"(<svg width="10" height="20"/>)", 15, 21, nullptr},
        {"no rows", R"(<svg width="10" height="20"/>)", 8, 8, nullptr},
        {"no size", R"(<svg><g/></svg>)", 0, 5, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string band = bands::rowsText(c.svg, 8, 20, c.y0, c.y1);
        if (!c.viewBox) {
            EXPECT_EQ(band, "");
            continue;
        }
        svg::RootTag root;
        ASSERT_TRUE(svg::findRoot(band, root)) << band;
        const std::string_view attrs =
            std::string_view(band).substr(root.attrsBegin, root.attrsEnd - root.attrsBegin);
        EXPECT_EQ(svg::attribute(attrs, "viewBox"), c.viewBox) << band;
        EXPECT_EQ(svg::attribute(attrs, "height"), std::to_string(c.y1 - c.y0));
        EXPECT_EQ(svg::attribute(attrs, "width"), "8");
        EXPECT_EQ(svg::attribute(attrs, "preserveAspectRatio"), "none");
    }
}

// The game's own art made whole and in bands: the same picture. The rows of a band are drawn
// from the same edges at the same scale, but the band's offset is folded into the viewBox, so
// each point lands a float's rounding error away from where the whole raster puts it. The
// rasteriser samples five lines a row: an edge that lies on a sample line (a flat roof, the
// top of a window) can fall on the other side of it and move that pixel's coverage by a
// fifth or more. Measured: at most 0.3 % of the channels differ, 0.065 levels (of 255) on
// average; a band one row off gives 1.2-8 % and 0.4-4.6 levels, a band missing far more.
TEST(RasterBands, BandsMakeTheWholeRastersPixels) {
    struct Case {
        const char* sprite;
        int w, h;
    };
    const Case cases[] = {
        {"world/wall", 512, 512},
        {"world/roof_b", 864, 432},
        {"sky/far_houses_day", 2048, 432},
        {"ui/loading_bg", 1024, 576},
        {"ui/menus/round_green", 368, 368},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sprite);
        const std::string text = readFile(kArt + c.sprite + ".svg");
        ASSERT_FALSE(text.empty());
        ASSERT_TRUE(bands::worthSplitting(c.w, c.h));
        const std::string sized = svg::resized(text, c.w, c.h);
        SDL_RWops* rw = SDL_RWFromConstMem(sized.data(), int(sized.size()));
        SDL_Surface* whole = IMG_LoadSizedSVG_RW(rw, c.w, c.h);
        SDL_RWclose(rw);
        ASSERT_NE(whole, nullptr);
        SDL_Surface* banded = nullptr;
        const int rows = bands::rowsPerBand(c.w);
        int count = 0;
        for (int y0 = 0; y0 < c.h; y0 += rows, ++count)
            ASSERT_TRUE(bands::rasteriseRows(text, c.w, c.h, y0, std::min(c.h, y0 + rows), banded));
        EXPECT_GT(count, 1);
        ASSERT_NE(banded, nullptr);
        ASSERT_EQ(banded->format->format, whole->format->format);
        long differing = 0, sum = 0;
        for (int y = 0; y < c.h; ++y) {
            const auto* a = static_cast<const Uint8*>(whole->pixels) + size_t(y) * whole->pitch;
            const auto* b = static_cast<const Uint8*>(banded->pixels) + size_t(y) * banded->pitch;
            for (int x = 0; x < c.w * 4; ++x) {
                const int d = std::abs(int(a[x]) - int(b[x]));
                differing += d != 0;
                sum += d;
            }
        }
        const double channels = 4.0 * c.w * c.h;
        EXPECT_LE(differing / channels, 0.005) << differing << " channels differ";
        EXPECT_LE(sum / channels, 0.1) << "levels of difference on average";
        SDL_FreeSurface(whole);
        SDL_FreeSurface(banded);
    }
}

// Through the texture cache: where jobs run on the frame's thread a large sprite is made a
// band a frame (slices with no time to spare run one job a frame), while small ones and a
// worker thread's stay whole; each comes out at its size and look.
TEST(RasterBands, TheCacheMakesALargeSpriteABandAFrameOnlyOnTheFramesThread) {
    EngineOptions o;
    o.contentDir = ROOFHOP_CONTENT_DIR;
    Engine engine(o);
    struct Case {
        const char* what;
        bool slices;
        const char* sprite;
        int w, h;
        int frames;  // pumps until it is made (a worker's is waited for: 0)
    };
    const int wallBands = (512 + bands::rowsPerBand(512) - 1) / bands::rowsPerBand(512);
    const Case cases[] = {
        {"a large sprite in slices", true, "world/wall", 512, 512, wallBands},
        {"a small sprite in slices", true, "ui/icon_play", 80, 80, 1},
        {"a large sprite on a worker", false, "world/wall", 512, 512, 0},
    };
    ASSERT_GT(wallBands, 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto backend = RasterBackend::offscreen(64, 64);
        std::unique_ptr<JobRunner> jobs;
        if (c.slices) jobs = std::make_unique<FrameSlices>(std::chrono::microseconds(0));
        else jobs = std::make_unique<WorkerThread>();
        TextureCache tc(*backend, engine.assets(), std::move(jobs));
        tc.warm(c.sprite, float(c.w), float(c.h), SpriteVariant::Gray);
        ASSERT_EQ(tc.warming(), 1u);
        int frames = 0;
        if (!c.slices) tc.finishPrewarm();
        while (tc.warming() > 0 && frames < 1000) {
            tc.pump();
            ++frames;
        }
        EXPECT_EQ(frames, c.frames);
        EXPECT_EQ(tc.rasterCount(), 1u);
        const TextureCache::Entry* e = tc.entry(c.sprite, c.w, c.h, SpriteVariant::Gray);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(tc.rasterCount(), 1u);  // the one made off the frame
        EXPECT_EQ(e->width, c.w);
        EXPECT_EQ(e->height, c.h);
        EXPECT_EQ(e->variant, SpriteVariant::Gray);
        EXPECT_NE(e->texture, nullptr);
    }
}

TEST(RasterBands, ABandThatCannotBeMadeLeavesThePictureAsItWas) {
    SDL_Surface* into = nullptr;
    EXPECT_FALSE(bands::rasteriseRows("<svg><g/></svg>", 64, 64, 0, 8, into));
    EXPECT_EQ(into, nullptr);
    EXPECT_FALSE(bands::rasteriseRows("<svg width='8' height='8'/>", 64, 64, 60, 72, into));
    EXPECT_EQ(into, nullptr);
}

}  // namespace
}  // namespace eng
