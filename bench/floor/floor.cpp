// The floor of window frame cost on this machine: a plain SDL program that opens a window
// the size of the game's, and every frame clears, draws N opaque and M translucent
// full-screen layers and presents, paced to 60 frames a second like the game.
//   floor [--opaque N] [--translucent M] [--fills K] [--nearest] [--software] [--seconds S]
//         [--log FILE]
// --fills adds K translucent full-screen gradients of vertex colours (no texture); --nearest
// samples the layers nearest-texel instead of blending four texels; --software draws with
// SDL's software renderer into the window's surface (as the game's Renderer=software does)
// instead of the accelerated one.
// With --log it writes "frame ms" lines of the work of each frame (clear to present, without
// the pacing sleep), the same figure the game writes to ROOFHOP_FRAME_LOG.
#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

bool nearest = false;
bool software = false;

// A full-screen layer with some variation, so nothing can treat it as a flat fill.
SDL_Texture* makeLayer(SDL_Renderer* r, int w, int h, Uint8 alpha) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ABGR8888);
    if (!s) return nullptr;
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < w; ++x)
            row[x] = SDL_MapRGBA(s->format, Uint8(x * 255 / w), Uint8(y * 255 / h),
                                 Uint8((x ^ y) & 0xff), alpha);
    }
    SDL_Texture* t = SDL_CreateTextureFromSurface(r, s);
    SDL_FreeSurface(s);
    if (t) {
        SDL_SetTextureBlendMode(t, alpha == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(t, nearest ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
    }
    return t;
}

}  // namespace

int main(int argc, char** argv) {
    int opaque = 0, translucent = 0, fills = 0;
    double seconds = 60;
    std::string logPath;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const bool more = i + 1 < argc;
        if (a == "--opaque" && more) {
            opaque = std::max(0, std::atoi(argv[++i]));
        } else if (a == "--translucent" && more) {
            translucent = std::max(0, std::atoi(argv[++i]));
        } else if (a == "--seconds" && more) {
            seconds = std::atof(argv[++i]);
        } else if (a == "--nearest") {
            nearest = true;
        } else if (a == "--software") {
            software = true;
        } else if (a == "--fills" && more) {
            fills = std::max(0, std::atoi(argv[++i]));
        } else if (a == "--log" && more) {
            logPath = argv[++i];
        } else {
            std::fprintf(stderr,
                         "usage: floor [--opaque N] [--translucent M] [--fills K] [--nearest] "
                         "[--software] [--seconds S] [--log FILE]\n");
            return 2;
        }
    }
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "floor: cannot start SDL: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* window = SDL_CreateWindow("floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          1280, 720, SDL_WINDOW_SHOWN);
    // The window's own framebuffer, not a texture of an OpenGL renderer behind SDL's back.
    if (software) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_Renderer* r = window ? SDL_CreateRenderer(window, -1,
                                                  software ? SDL_RENDERER_SOFTWARE
                                                           : SDL_RENDERER_ACCELERATED)
                             : nullptr;
    if (!r) {
        std::fprintf(stderr, "floor: cannot open a window: %s\n", SDL_GetError());
        SDL_Quit();
        return 1;
    }
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(r, &w, &h);
    SDL_Texture* solid = makeLayer(r, w, h, 255);
    SDL_Texture* glass = makeLayer(r, w, h, 128);
    if (!solid || !glass) {
        std::fprintf(stderr, "floor: cannot make the layers: %s\n", SDL_GetError());
        return 1;
    }
    std::FILE* log = logPath.empty() ? nullptr : std::fopen(logPath.c_str(), "w");
    if (!logPath.empty() && !log) {
        std::fprintf(stderr, "floor: cannot write %s\n", logPath.c_str());
        return 1;
    }

    const Uint64 freq = SDL_GetPerformanceFrequency();
    const long frames = std::lround(seconds * 60);
    std::vector<double> work;
    work.reserve(size_t(std::max(0L, frames)));
    bool quit = false;
    for (long f = 0; f < frames && !quit; ++f) {
        const Uint64 start = SDL_GetPerformanceCounter();
        SDL_Event ev;
        while (SDL_PollEvent(&ev))
            if (ev.type == SDL_QUIT) quit = true;
        SDL_SetRenderDrawColor(r, 20, 30, 40, 255);
        SDL_RenderClear(r);
        for (int i = 0; i < opaque; ++i) SDL_RenderCopy(r, solid, nullptr, nullptr);
        for (int i = 0; i < translucent; ++i) SDL_RenderCopy(r, glass, nullptr, nullptr);
        for (int i = 0; i < fills; ++i) {
            // A translucent gradient without a texture, as vertex colours.
            const SDL_Vertex v[4] = {{{0, 0}, {90, 160, 230, 128}, {0, 0}},
                                     {{float(w), 0}, {90, 160, 230, 128}, {0, 0}},
                                     {{float(w), float(h)}, {200, 230, 250, 128}, {0, 0}},
                                     {{0, float(h)}, {200, 230, 250, 128}, {0, 0}}};
            const int idx[6] = {0, 1, 2, 0, 2, 3};
            SDL_RenderGeometry(r, nullptr, v, 4, idx, 6);
        }
        SDL_RenderPresent(r);
        const double ms = double(SDL_GetPerformanceCounter() - start) * 1000.0 / double(freq);
        work.push_back(ms);
        if (log) std::fprintf(log, "%ld %.3f\n", f, ms);
        // Pace to 60 frames a second from the start of the frame, sleeping (no spinning).
        const Uint64 next = start + freq / 60;
        const Uint64 now = SDL_GetPerformanceCounter();
        if (now < next) SDL_Delay(Uint32((next - now) * 1000 / freq));
    }
    if (log) std::fclose(log);
    std::sort(work.begin(), work.end());
    if (!work.empty()) {
        const auto at = [&](double q) { return work[std::min(work.size() - 1, size_t(q * work.size()))]; };
        std::printf("floor opaque=%d translucent=%d frames=%zu p50=%.2f p99=%.2f max=%.2f\n", opaque,
                    translucent, work.size(), at(0.5), at(0.99), work.back());
    }
    SDL_DestroyTexture(solid);
    SDL_DestroyTexture(glass);
    SDL_DestroyRenderer(r);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
