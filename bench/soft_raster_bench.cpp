// The software path's triangle drawing, per full-screen layer at 1280 x 720: CPU time of
// one quad (two triangles) of a texture with some transparent texels, drawn 1:1 opaque,
// blended, faded by the vertex alpha, tinted, scaled up by half and turned.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "engine/render/soft_raster.h"

namespace {

using eng::soft::Image;

constexpr int kW = 1280, kH = 720;

// The images point into this object's own vectors, so a copied Layer would still draw from and to
// the buffers of the first one.
struct Layer {
    std::vector<uint32_t> target, texels;
    Image dst, tex;
    explicit Layer(bool translucent) : target(size_t(kW) * kH, 0xFF203040u),
                                       texels(size_t(kW) * kH) {
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                // Clouds over a sky: a quarter of the texels transparent, some half.
                uint32_t a = 255;
                // Blocks of 64 texels: x = 0, y = 0 gives sum 0 and alpha 0; x = 64, y = 0 gives
                // an odd sum and 128; x = 128, y = 0 gives 2 and 255.
                if (translucent) a = ((x / 64 + y / 64) % 4 == 0) ? 0 : ((x ^ y) & 64) ? 128 : 255;
                texels[size_t(y) * kW + x] = (a << 24) | (uint32_t(x & 255) << 16) |
                                             (uint32_t(y & 255) << 8) | 0x80u;
            }
        dst.pixels = target.data();
        dst.width = kW;
        dst.height = kH;
        dst.pitch = kW;
        dst.aShift = -1;  // a window surface: no alpha channel
        // The copy takes over size and pitch, so it has to come before the texture's own pixels
        // and alpha shift are set.
        tex = dst;
        tex.pixels = texels.data();
        tex.aShift = 24;
    }
};

void drawQuad(benchmark::State& state, bool translucent, SDL_Color color, float scale,
              float turn) {
    Layer l(translucent);
    const float cx = kW / 2.0f, cy = kH / 2.0f, c = std::cos(turn), s = std::sin(turn);
    // Maps a texture corner to the screen: centred, scaled, turned about the middle. At scale 1
    // without a turn (0, 0) lands on (0, 0); at 1.5 it lands on (-320, -180), outside the clip
    // rectangle.
    auto corner = [&](float u, float v) {
        const float x = (u - 0.5f) * kW * scale, y = (v - 0.5f) * kH * scale;
        return SDL_Vertex{{cx + c * x - s * y, cy + s * x + c * y}, color, {u, v}};
    };
    const SDL_Vertex quad[4] = {corner(0, 0), corner(1, 0), corner(1, 1), corner(0, 1)};
    const int idx[6] = {0, 1, 2, 0, 2, 3};
    long pixels = 0;
    for (auto _ : state) {
        // The target is not cleared between passes, so each layer is drawn over the result of the
        // one before.
        pixels += eng::soft::triangles(l.dst, {0, 0, kW, kH}, &l.tex, eng::soft::Blend::Blend,
                                       quad, 4, idx, 6)
                      .pixels;
        benchmark::DoNotOptimize(l.target.data());
    }
    // Rate and invert together give seconds per pixel: 921600 pixels in 1 ms make about 1.09e-9,
    // which the console prints with an n suffix.
    state.counters["ns_per_pixel"] = benchmark::Counter(
        double(pixels), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

constexpr SDL_Color kWhite{255, 255, 255, 255};

void BM_LayerOpaque(benchmark::State& s) { drawQuad(s, false, kWhite, 1, 0); }
void BM_LayerBlended(benchmark::State& s) { drawQuad(s, true, kWhite, 1, 0); }
void BM_LayerFaded(benchmark::State& s) { drawQuad(s, true, {255, 255, 255, 160}, 1, 0); }
void BM_LayerTinted(benchmark::State& s) { drawQuad(s, true, {255, 200, 160, 255}, 1, 0); }
void BM_LayerScaled(benchmark::State& s) { drawQuad(s, true, kWhite, 1.5f, 0); }
void BM_LayerTurned(benchmark::State& s) { drawQuad(s, true, kWhite, 1.2f, 0.3f); }
BENCHMARK(BM_LayerOpaque)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LayerBlended)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LayerFaded)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LayerTinted)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LayerScaled)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LayerTurned)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
