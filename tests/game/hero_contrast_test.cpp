// The hero stands out from its town: every one of the 38 characters, flown at its drawn size
// against each sky of its own style (day, noon and night, or the style's custom sky, under
// the style's colour filter), keeps a clear step of brightness along its silhouette.
//
// The measure: the luminance contrast ratio (as for graphics on screens: (L1 + 0.05) /
// (L2 + 0.05)) between the background just outside the silhouette (a ring 5 px wide) and
// the hero just inside it (its outer 3 px, or the 3 px under those, whichever stands out
// more), each the mean relative luminance of its pixels. On each sky the character is placed
// on a grid over the part of the view it flies in, and the median of those places is its
// score there; its score is the lowest over its skies. Set
// ROOFHOP_CONTRAST_TABLE=1 to print every character's score.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/render/sprite_renderer.h"
#include "game/world/flight_search.h"
#include "game/world/mode_manager.h"

namespace {

constexpr int kViewW = 1280, kViewH = 720;
constexpr int kHero = 77;          // one world unit on the 720 px high view of 9.4 units
constexpr float kEnough = 3.0f;    // the contrast a graphic needs to read against its ground

struct Pixels {
    int w = 0, h = 0;
    std::vector<float> r, g, b, a;  // 0..1, sRGB
};

Pixels raster(const std::string& sprite, int w, int h) {
    Pixels p;
    const std::string file = std::string(ROOFHOP_CONTENT_DIR) + "/art/" + sprite + ".svg";
    SDL_RWops* rw = SDL_RWFromFile(file.c_str(), "rb");
    EXPECT_NE(rw, nullptr) << file;
    if (!rw) return p;
    SDL_Surface* raw = IMG_LoadSizedSVG_RW(rw, w, h);
    SDL_RWclose(rw);
    EXPECT_NE(raw, nullptr) << file;
    if (!raw) return p;
    SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(raw);
    p.w = s->w, p.h = s->h;
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x) {
            const Uint8* px = static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * 4;
            p.r.push_back(px[0] / 255.0f), p.g.push_back(px[1] / 255.0f);
            p.b.push_back(px[2] / 255.0f), p.a.push_back(px[3] / 255.0f);
        }
    SDL_FreeSurface(s);
    return p;
}

float linear(float c) {
    return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}
float luminance(float r, float g, float b) {
    return 0.2126f * linear(r) + 0.7152f * linear(g) + 0.0722f * linear(b);
}
float contrast(float l1, float l2) {
    return (std::max(l1, l2) + 0.05f) / (std::min(l1, l2) + 0.05f);
}

// A sky as the hero sees it: the sky picture filling the view, the style's filter over it.
struct Ground {
    std::string name;
    Pixels sky;
    const Pixels* filter = nullptr;
    float filterAlpha = 0;
};

// Over the filter's colour by its alpha, as the filter covers the whole view.
void filtered(const Ground& g, int x, int y, float& r, float& gr, float& b) {
    if (!g.filter || g.filter->w == 0) return;
    const int i = y * g.filter->w + x;
    const float a = g.filter->a[size_t(i)] * g.filterAlpha;
    r += (g.filter->r[size_t(i)] - r) * a;
    gr += (g.filter->g[size_t(i)] - gr) * a;
    b += (g.filter->b[size_t(i)] - b) * a;
}

// The score of the hero with its top left at (x0, y0) of the view.
float scoreAt(const Pixels& hero, const Ground& g, int x0, int y0) {
    constexpr int kPad = 8;
    const int w = hero.w + 2 * kPad, h = hero.h + 2 * kPad;
    std::vector<float> lum(size_t(w * h));
    std::vector<char> in(size_t(w * h), 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int vx = std::clamp(x0 - kPad + x, 0, kViewW - 1);
            const int vy = std::clamp(y0 - kPad + y, 0, kViewH - 1);
            const size_t v = size_t(vy * kViewW + vx);
            float r = g.sky.r[v], gr = g.sky.g[v], b = g.sky.b[v];
            const int hx = x - kPad, hy = y - kPad;
            if (hx >= 0 && hy >= 0 && hx < hero.w && hy < hero.h) {
                const size_t k = size_t(hy * hero.w + hx);
                const float a = hero.a[k];
                r += (hero.r[k] - r) * a, gr += (hero.g[k] - gr) * a, b += (hero.b[k] - b) * a;
                in[size_t(y * w + x)] = a >= 0.5f;
            }
            filtered(g, vx, vy, r, gr, b);
            lum[size_t(y * w + x)] = luminance(r, gr, b);
        }
    // Steps (8-connected) from each pixel to the nearest pixel on the other side.
    auto distances = [&](bool inside) {
        std::vector<int> d(size_t(w * h), 1 << 20);
        std::vector<int> queue;
        for (int i = 0; i < w * h; ++i)
            if (bool(in[size_t(i)]) != inside) d[size_t(i)] = 0, queue.push_back(i);
        for (size_t q = 0; q < queue.size(); ++q) {
            const int i = queue[q], x = i % w, y = i / w;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const int nx = x + dx, ny = y + dy;
                    if (nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
                    const int n = ny * w + nx;
                    if (d[size_t(n)] > d[size_t(i)] + 1) d[size_t(n)] = d[size_t(i)] + 1, queue.push_back(n);
                }
        }
        return d;
    };
    const std::vector<int> inner = distances(true), outer = distances(false);
    double sum[3] = {0, 0, 0};
    int count[3] = {0, 0, 0};
    for (int i = 0; i < w * h; ++i) {
        int band = -1;
        if (in[size_t(i)] && inner[size_t(i)] <= 3) band = 0;
        else if (in[size_t(i)] && inner[size_t(i)] <= 6) band = 1;
        else if (!in[size_t(i)] && outer[size_t(i)] <= 5) band = 2;
        if (band < 0) continue;
        sum[band] += lum[size_t(i)];
        ++count[band];
    }
    if (!count[0] || !count[2]) return 0;
    const float ring = float(sum[2] / count[2]);

    float best = contrast(float(sum[0] / count[0]), ring);
    if (count[1]) best = std::max(best, contrast(float(sum[1] / count[1]), ring));
    return best;
}

class HeroContrast : public ::testing::Test {
protected:
    HeroContrast() : game(options()) { game.loadSceneNow(1); }
    static eng::EngineOptions options() {
        eng::EngineOptions o;
        o.contentDir = ROOFHOP_CONTENT_DIR;
        return o;
    }
    const Pixels& sky(const std::string& name) {
        auto it = skies.find(name);
        if (it == skies.end()) it = skies.emplace(name, raster(name, kViewW, kViewH)).first;
        return it->second;
    }
    game::flight::StaticsGuard guard;
    eng::Engine game;
    std::map<std::string, Pixels> skies;
};

TEST_F(HeroContrast, EveryCharacterStandsOutFromTheSkiesOfItsTown) {
    eng::SceneObject* o = game.findByName("ModeManager");
    ASSERT_NE(o, nullptr);
    const auto* modes = o->get<game::ModeManager>();
    ASSERT_NE(modes, nullptr);
    auto spriteOf = [](const eng::SceneObject* obj) {
        const auto* r = obj ? obj->get<eng::SpriteRenderer>() : nullptr;
        return r ? r->sprite() : std::string();
    };
    const bool table = std::getenv("ROOFHOP_CONTRAST_TABLE") != nullptr;
    int standing = 0;
    for (int n = 0; n < 38; ++n) {
        const auto& row = game::ModeManager::styleFor(n);
        std::vector<std::string> names;
        if (row.castomSky2) {
            names.push_back(spriteOf(modes->CastomSky2.get()));
        } else if (row.castomSky && row.skyTexture >= 0 &&
                   row.skyTexture < int(modes->SkyTextures.size())) {
            names.push_back(modes->SkyTextures[size_t(row.skyTexture)].name);
        } else {
            names = {"sky/day", "sky/night"};
            if (row.style != 1 && row.style != 2) names.push_back("sky/noon");  // winter: none
        }
        const Pixels* filter = nullptr;
        float filterAlpha = 0;
        for (int f : row.filters)
            if (f >= 0 && f < int(modes->Filters.size()) && modes->Filters[size_t(f)]) {
                const auto* r = modes->Filters[size_t(f)]->get<eng::SpriteRenderer>();
                ASSERT_NE(r, nullptr);
                filter = &sky(r->sprite());
                filterAlpha = r->color().a;
            }
        const Pixels hero = raster("hero/char" + std::string(n < 10 ? "0" : "") + std::to_string(n),
                                   kHero, kHero);
        ASSERT_GT(hero.w, 0);
        float worst = 1e9f;
        std::string where;
        for (const std::string& name : names) {
            ASSERT_FALSE(name.empty());
            const Ground g{name, sky(name), filter, filterAlpha};
            // The sky the hero flies in: the upper two thirds of the view. The typical place
            // counts (the median), not the moment it passes in front of the moon.
            std::vector<float> scores;
            for (int y : {60, 160, 260, 360})
                for (int x : {100, 350, 600, 850, 1100}) scores.push_back(scoreAt(hero, g, x, y));
            std::nth_element(scores.begin(), scores.begin() + scores.size() / 2, scores.end());
            const float typical = scores[scores.size() / 2];
            if (typical < worst) worst = typical, where = name;
        }
        if (table)
            std::printf("character %2d  style %2d  contrast %5.2f  (weakest on %s)\n", n,
                        row.style, worst, where.c_str());
        EXPECT_GE(worst, kEnough) << "character " << n << " on " << where;
        standing += worst >= kEnough;
    }
    if (table) std::printf("%d of 38 characters reach %.1f\n", standing, kEnough);
}

}  // namespace
