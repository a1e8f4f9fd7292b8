// The software path's triangle drawing: coverage (quads meet without seams or double
// blending), texel mapping, blending and modulation, the wide and the per-pixel loops
// agreeing byte for byte, clipping and bad geometry, and the same drawn in bands of rows
// on several threads. (The backend that draws draw lists with it: draw_backend_test.cpp.)
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "engine/render/soft_bands.h"
#include "engine/render/soft_raster.h"

namespace eng::soft {
namespace {

struct Buffer {
    std::vector<uint32_t> px;
    Image im;
    Buffer(int w, int h, uint32_t fill, int aShift = 24, int rShift = 16, int bShift = 0)
        : px(size_t(w) * h, fill) {
        im.pixels = px.data();
        im.width = w;
        im.height = h;
        im.pitch = w;
        im.rShift = rShift;
        im.gShift = 8;
        im.bShift = bShift;
        im.aShift = aShift;
    }
    uint32_t at(int x, int y) const { return px[size_t(y) * im.pitch + x]; }
};

int lane(uint32_t p, int shift) {
    return int((p >> shift) & 0xFF);
}

SDL_Vertex vert(float x, float y, SDL_Color c = {255, 255, 255, 255}, float u = 0, float v = 0) {
    return SDL_Vertex{{x, y}, c, {u, v}};
}

// Two triangles over x0..x1, y0..y1 with texture coordinates u0..u1, v0..v1.
std::vector<SDL_Vertex> quad(float x0, float y0, float x1, float y1, SDL_Color c,
                             float u0 = 0, float v0 = 0, float u1 = 1, float v1 = 1) {
    return {vert(x0, y0, c, u0, v0), vert(x1, y0, c, u1, v0), vert(x1, y1, c, u1, v1),
            vert(x0, y0, c, u0, v0), vert(x1, y1, c, u1, v1), vert(x0, y1, c, u0, v1)};
}

Counts draw(const Buffer& dst, const std::vector<SDL_Vertex>& v, const Image* tex = nullptr,
            Blend blend = Blend::Blend, Clip clip = {0, 0, 1 << 20, 1 << 20}) {
    return triangles(dst.im, clip, tex, blend, v.data(), int(v.size()), nullptr, 0);
}

TEST(SoftRaster, QuadsAndFansCoverEachPixelOnceWithoutSeams) {
    // Half-transparent white over black: a pixel blended once reads 128, twice 191.
    const SDL_Color half{255, 255, 255, 128};
    struct Case {
        const char* name;
        std::vector<SDL_Vertex> tris;
        long expected;  // covered pixels, when known exactly
    };
    const float c = std::cos(0.4f), s = std::sin(0.4f);
    auto turned = [&](float x, float y) {
        return vert(32 + c * x - s * y, 32 + s * x + c * y, half);
    };
    // A turned square split into a fan of four around its centre, as big quads are drawn.
    std::vector<SDL_Vertex> fan;
    const SDL_Vertex corners[4] = {turned(-20, -20), turned(20, -20), turned(20, 20),
                                   turned(-20, 20)};
    for (int k = 0; k < 4; ++k) {
        fan.push_back(corners[k]);
        fan.push_back(corners[(k + 1) % 4]);
        fan.push_back(turned(0, 0));
    }
    const Case cases[] = {
        {"whole pixels", quad(10, 5, 20, 15, half), 100},
        {"half pixels", quad(10.5f, 5.5f, 20.5f, 15.5f, half), 100},
        {"fractions", quad(3.3f, 2.7f, 40.1f, 9.2f, half), -1},
        {"turned fan", fan, -1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Buffer b(64, 64, 0xFF000000u);
        const Counts n = draw(b, k.tris);
        long covered = 0;
        for (uint32_t p : b.px) {
            const int r = lane(p, 16);
            ASSERT_TRUE(r == 0 || r == 128) << "a pixel blended " << (r > 128 ? "twice" : "oddly");
            covered += r == 128;
        }
        EXPECT_EQ(covered, n.pixels);
        if (k.expected >= 0) EXPECT_EQ(covered, k.expected);
    }
    // The area decides the count within the perimeter's pixels.
    Buffer b(64, 64, 0xFF000000u);
    draw(b, fan);
    long covered = 0;
    for (uint32_t p : b.px) covered += lane(p, 16) == 128;
    EXPECT_NEAR(double(covered), 40.0 * 40.0, 4 * 40.0);
}

TEST(SoftRaster, TexelsLandWhereTheCoordinatesSay) {
    Buffer tex(8, 4, 0);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x) tex.px[size_t(y) * 8 + x] = 0xFF000000u | (x << 16) | (y << 8);
    const SDL_Color white{255, 255, 255, 255};
    struct Case {
        const char* name;
        std::vector<SDL_Vertex> tris;
        int scale;  // destination pixels per texel
        bool mirrored;
    };
    const Case cases[] = {
        {"1:1", quad(3, 2, 11, 6, white), 1, false},
        {"mirrored", quad(3, 2, 11, 6, white, 1, 0, 0, 1), 1, true},
        {"twice", quad(3, 2, 19, 10, white), 2, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Buffer b(32, 16, 0xFF0000FFu);
        draw(b, k.tris, &tex.im);
        for (int y = 0; y < 4 * k.scale; ++y)
            for (int x = 0; x < 8 * k.scale; ++x) {
                int tx = x / k.scale;
                if (k.mirrored) tx = 7 - tx;
                const uint32_t got = b.at(3 + x, 2 + y);
                ASSERT_EQ(lane(got, 16), tx) << x << "," << y;
                ASSERT_EQ(lane(got, 8), y / k.scale) << x << "," << y;
            }
        EXPECT_EQ(b.at(2, 2), 0xFF0000FFu);  // outside is untouched
        EXPECT_EQ(b.at(3 + 8 * k.scale, 2), 0xFF0000FFu);
    }
}

TEST(SoftRaster, BlendsAndModulatesAsTheModesSay) {
    const uint32_t dst = 0xFF604020u;  // r 0x60, g 0x40, b 0x20
    auto expect = [](double v) { return int(std::lround(v)); };
    struct Case {
        const char* name;
        uint32_t texel;  // ARGB
        SDL_Color color;
        Blend blend;
        int r, g, b, a;  // expected
    };
    const double a128 = 128 / 255.0;
    const Case cases[] = {
        {"clear texel keeps the target", 0x00FFFFFFu, {255, 255, 255, 255}, Blend::Blend, 0x60, 0x40, 0x20, 255},
        {"opaque texel replaces it", 0xFF102030u, {255, 255, 255, 255}, Blend::Blend, 0x10, 0x20, 0x30, 255},
        {"half texel blends", 0x80FF0000u, {255, 255, 255, 255}, Blend::Blend,
         expect(255 * a128 + 0x60 * (1 - a128)), expect(0x40 * (1 - a128)), expect(0x20 * (1 - a128)), 255},
        {"vertex alpha fades", 0xFFFF0000u, {255, 255, 255, 128}, Blend::Blend,
         expect(255 * a128 + 0x60 * (1 - a128)), expect(0x40 * (1 - a128)), expect(0x20 * (1 - a128)), 255},
        {"vertex colour tints", 0xFFFFFFFFu, {255, 128, 0, 255}, Blend::Blend, 255, 128, 0, 255},
        {"none copies alpha too", 0x80112233u, {255, 255, 255, 255}, Blend::None, 0x11, 0x22, 0x33, 0x80},
        {"add saturates", 0xFFC0C0C0u, {255, 255, 255, 255}, Blend::Add, 255, 255, expect(0x20 + 0xC0), 255},
        {"mod multiplies", 0xFF808080u, {255, 255, 255, 255}, Blend::Mod,
         expect(0x60 * a128), expect(0x40 * a128), expect(0x20 * a128), 255},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Buffer tex(1, 1, k.texel);
        Buffer b(4, 4, dst);
        draw(b, quad(0, 0, 4, 4, k.color), &tex.im, k.blend);
        const uint32_t got = b.at(1, 1);
        EXPECT_NEAR(lane(got, 16), k.r, 1);
        EXPECT_NEAR(lane(got, 8), k.g, 1);
        EXPECT_NEAR(lane(got, 0), k.b, 1);
        EXPECT_NEAR(lane(got, 24), k.a, 1);
    }
    // Over a half-transparent target the alpha becomes that of one layer over another.
    Buffer tex(1, 1, 0x80FFFFFFu);
    Buffer b(4, 4, 0x80000000u);
    draw(b, quad(0, 0, 4, 4, {255, 255, 255, 255}), &tex.im);
    EXPECT_NEAR(lane(b.at(1, 1), 24), expect(128 + 128 * (1 - a128)), 1);
}

TEST(SoftRaster, TheWideLoopAndThePixelLoopAgreeByteForByte) {
    // Texels of every alpha, drawn as one span of each length (the wide loop and its tail)
    // and pixel by pixel (the tail alone), faded and tinted and not, scaled and not.
    Buffer tex(16, 1, 0);
    for (int x = 0; x < 16; ++x)
        tex.px[size_t(x)] = (uint32_t(x * 17) << 24) | (uint32_t(255 - x * 13) << 16) |
                            (uint32_t(x * 7) << 8) | 0x33u;
    const SDL_Color colours[] = {{255, 255, 255, 255}, {255, 255, 255, 100}, {90, 200, 255, 220}};
    for (const SDL_Color& col : colours)
        for (int len = 1; len <= 16; ++len)
            for (float texels : {float(len), len * 0.75f}) {
                SCOPED_TRACE(testing::Message() << "length " << len << " texels " << texels
                                                << " alpha " << int(col.a));
                Buffer wide(16, 1, 0xFF406080u), narrow(16, 1, 0xFF406080u);
                draw(wide, quad(0, 0, float(len), 1, col, 0, 0, texels / 16, 1), &tex.im);
                for (int x = 0; x < len; ++x)
                    draw(narrow, quad(float(x), 0, float(x + 1), 1, col, texels * x / len / 16, 0,
                                      texels * (x + 1) / len / 16, 1),
                         &tex.im);
                ASSERT_EQ(wide.px, narrow.px);
            }
}

TEST(SoftRaster, HolesLeaveTheirPixelsAndTheRestExactlyAsWithout) {
    // A turned, tinted, scaled layer with three holes, one overlapping another and one
    // beyond the edge: inside a hole nothing is written, elsewhere the same bytes.
    Buffer tex(16, 16, 0);
    for (int i = 0; i < 256; ++i) tex.px[size_t(i)] = (uint32_t(i) << 24) | uint32_t(i * 977);
    std::vector<SDL_Vertex> tris;
    const SDL_Color tint{200, 255, 120, 230};
    tris.push_back(vert(-3, 2, tint, 0, 0));
    tris.push_back(vert(60, 8, tint, 1, 0));
    tris.push_back(vert(50, 63, tint, 1, 1));
    tris.push_back(vert(-3, 2, tint, 0, 0));
    tris.push_back(vert(50, 63, tint, 1, 1));
    tris.push_back(vert(2, 55, tint, 0, 1));
    const Clip holes[] = {{10, 10, 30, 20}, {25, 15, 40, 40}, {50, 0, 90, 64}};
    Buffer plain(64, 64, 0xFF336699u), holed(64, 64, 0xFF336699u);
    const Counts all = draw(plain, tris, &tex.im);
    const Counts cut = triangles(holed.im, {0, 0, 64, 64}, &tex.im, Blend::Blend, tris.data(),
                                 int(tris.size()), nullptr, 0, holes, 3);
    long inHoles = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            bool hole = false;
            for (const Clip& h : holes) hole = hole || (x >= h.x0 && x < h.x1 && y >= h.y0 && y < h.y1);
            if (hole) {
                ASSERT_EQ(holed.at(x, y), 0xFF336699u) << x << "," << y;
                inHoles += plain.at(x, y) != 0xFF336699u;
            } else {
                ASSERT_EQ(holed.at(x, y), plain.at(x, y)) << x << "," << y;
            }
        }
    EXPECT_GT(inHoles, 0);
    EXPECT_LT(cut.pixels, all.pixels);
}

TEST(SoftRaster, ClearMarginsAreSkippedWithoutChangingAPixel) {
    // A texture whose rows show only in the middle (one row clear, one touching an edge),
    // drawn at several scales, past its edges (texels clamp there) and faded: the row
    // extents only save work.
    Buffer tex(12, 6, 0);
    std::vector<int16_t> first(6), last(6);
    const int spans[6][2] = {{3, 7}, {0, 4}, {5, 11}, {12, -1}, {6, 6}, {1, 10}};
    for (int y = 0; y < 6; ++y) {
        first[size_t(y)] = int16_t(spans[y][0]);
        last[size_t(y)] = int16_t(spans[y][1]);
        for (int x = spans[y][0]; x <= spans[y][1]; ++x)
            tex.px[size_t(y) * 12 + x] = 0xC0000000u | uint32_t(x * 20 << 16) | uint32_t(y * 40);
    }
    Image trimmed = tex.im;
    trimmed.rowFirst = first.data();
    trimmed.rowLast = last.data();
    struct Case {
        const char* name;
        float x0, x1, u0, u1;
        SDL_Color color;
    };
    const Case cases[] = {
        {"1:1", 2, 14, 0, 1, {255, 255, 255, 255}},
        {"smaller", 2, 9.5f, 0, 1, {255, 255, 255, 255}},
        {"larger", 1, 40, 0, 1, {255, 255, 255, 255}},
        {"past both edges", 0, 40, -0.3f, 1.4f, {255, 255, 255, 255}},
        {"faded and tinted", 3, 33, 0.1f, 0.9f, {250, 120, 60, 140}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Buffer plain(48, 24, 0xFF204060u), fast(48, 24, 0xFF204060u);
        const auto tris = quad(k.x0, 1, k.x1, 19, k.color, k.u0, 0, k.u1, 1);
        draw(plain, tris, &tex.im);
        draw(fast, tris, &trimmed);
        ASSERT_EQ(plain.px, fast.px);
    }
}

TEST(SoftRaster, LayoutsOfTargetAndTextureMeet) {
    // A texture with red in the low byte (as OpenGL keeps it) over a target without alpha.
    Buffer tex(1, 1, 0xFF3020F0u, 24, 0, 16);  // ABGR: r 0xF0, g 0x20, b 0x30
    Buffer b(2, 2, 0x00000000u, -1);           // XRGB
    draw(b, quad(0, 0, 2, 2, {255, 255, 255, 255}), &tex.im);
    EXPECT_EQ(lane(b.at(0, 0), 16), 0xF0);
    EXPECT_EQ(lane(b.at(0, 0), 8), 0x20);
    EXPECT_EQ(lane(b.at(0, 0), 0), 0x30);
    // Interpolated colours without a texture run from one end to the other.
    Buffer g(64, 1, 0xFF000000u);
    const SDL_Color black{0, 0, 0, 255}, white{255, 255, 255, 255};
    std::vector<SDL_Vertex> grad = {vert(0, 0, black), vert(64, 0, white), vert(64, 1, white),
                                    vert(0, 0, black), vert(64, 1, white), vert(0, 1, black)};
    draw(g, grad);
    EXPECT_LE(lane(g.at(0, 0), 16), 4);
    EXPECT_GE(lane(g.at(63, 0), 16), 251);
    for (int x = 1; x < 64; ++x) EXPECT_GE(lane(g.at(x, 0), 16), lane(g.at(x - 1, 0), 16));
}

TEST(SoftRaster, NothingIsWrittenOutsideTheClipWhateverTheGeometry) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const SDL_Color red{255, 0, 0, 255};
    struct Case {
        const char* name;
        std::vector<SDL_Vertex> tris;
        bool drawsInside;
    };
    const Case cases[] = {
        {"huge", {vert(-1e7f, -1e7f, red), vert(1e7f, -1e6f, red), vert(0, 1e7f, red)}, true},
        {"infinite", {vert(0, 0, red), vert(inf, 0, red), vert(0, 10, red)}, false},
        {"not a number", {vert(0, 0, red), vert(nan, 5, red), vert(0, 10, red)}, false},
        {"a line", {vert(0, 0, red), vert(10, 10, red), vert(20, 20, red)}, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Buffer b(32, 32, 0xFF000000u);
        draw(b, k.tris, nullptr, Blend::Blend, {8, 8, 24, 24});
        long inside = 0;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
                const bool in = x >= 8 && x < 24 && y >= 8 && y < 24;
                if (!in) ASSERT_EQ(b.at(x, y), 0xFF000000u) << x << "," << y;
                inside += b.at(x, y) != 0xFF000000u;
            }
        EXPECT_EQ(inside > 0, k.drawsInside);
    }
    // Indices out of range skip their triangle; the others still draw.
    Buffer b(8, 8, 0xFF000000u);
    const std::vector<SDL_Vertex> v = quad(0, 0, 8, 8, red);
    const int idx[6] = {0, 1, 99, 3, 4, 5};
    const Counts n = triangles(b.im, {0, 0, 8, 8}, nullptr, Blend::Blend, v.data(), 6, idx, 6);
    EXPECT_EQ(n.triangles, 1);
}

TEST(SoftBands, DrawsTheSameBytesOnAnyNumberOfThreadsInTheOrderRecorded) {
    // Overlapping layers whose order shows (half-transparent over each other), a turned one
    // crossing every band edge, one with holes, one clipped: recorded, then run in bands.
    Buffer tex(8, 8, 0);
    for (int i = 0; i < 64; ++i) tex.px[size_t(i)] = (uint32_t(40 + i * 3) << 24) | uint32_t(i * 40503);
    std::vector<std::vector<SDL_Vertex>> layers;
    layers.push_back(quad(0, 0, 50, 37, {255, 255, 255, 255}));
    layers.push_back(quad(5, 3, 45, 30, {255, 0, 0, 128}));
    std::vector<SDL_Vertex> turned = {vert(25, -5, {0, 255, 0, 200}, 0, 0), vert(55, 18, {0, 255, 0, 200}, 1, 0),
                                      vert(20, 42, {0, 255, 0, 200}, 0.5f, 1)};
    layers.push_back(turned);
    layers.push_back(quad(10, 10, 40, 20, {200, 200, 255, 180}, -0.2f, 0, 1.3f, 1));
    const Clip holes[] = {{12, 12, 20, 30}};
    auto paint = [&](const Image& dst, Bands* bands) {
        for (size_t k = 0; k < layers.size(); ++k) {
            const Clip clip = k == 3 ? Clip{0, 8, 50, 29} : Clip{0, 0, 50, 37};
            const Clip* h = k == 0 ? holes : nullptr;
            const Image* t = k == 1 ? nullptr : &tex.im;
            if (bands)
                bands->record(dst, clip, t, Blend::Blend, layers[k].data(), int(layers[k].size()),
                              nullptr, 0, h, h ? 1 : 0);
            else
                triangles(dst, clip, t, Blend::Blend, layers[k].data(), int(layers[k].size()),
                          nullptr, 0, h, h ? 1 : 0);
        }
    };
    Buffer once(50, 37, 0xFF102030u);
    paint(once.im, nullptr);
    for (int threads : {1, 2, 3, 4, 7}) {
        SCOPED_TRACE(testing::Message() << threads << " threads");
        Bands bands(threads);
        for (int frame = 0; frame < 3; ++frame) {  // the same workers, frame after frame
            Buffer b(50, 37, 0xFF102030u);
            paint(b.im, &bands);
            EXPECT_FALSE(bands.empty());
            EXPECT_EQ(b.px, Buffer(50, 37, 0xFF102030u).px);  // nothing drawn before run()
            bands.run();
            EXPECT_TRUE(bands.empty());
            ASSERT_EQ(b.px, once.px);
        }
    }
}

}  // namespace
}  // namespace eng::soft
