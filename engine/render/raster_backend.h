#pragma once
// Drawing on the CPU with our own rasteriser (soft_raster.h), into 32-bit pixels: a surface
// of its own (headless screenshots, --render, tests) or a window's surface (the window's
// software renderer). Textures keep their pixels here (a copy, or the very surface the
// rasterised art came in), where the rasteriser reads them, with the extent of each row's
// visible texels beside them. Batches are recorded and drawn at the end of each draw() on a
// few threads, a band of rows each (soft_bands.h): the same pixels, sooner. No SDL_Renderer
// is involved.
#include <SDL2/SDL.h>

#include <memory>

#include "engine/render/draw_backend.h"
#include "engine/render/soft_bands.h"

namespace eng {

class RasterBackend final : public DrawBackend {
public:
    // An off-screen output of w x h pixels; needs no display. Null when w or h is not
    // positive (or the pixels cannot be had).
    static std::unique_ptr<RasterBackend> offscreen(int w, int h);
    // Draws into the window's surface and shows it with SDL_UpdateWindowSurface. Null (with
    // SDL's error set) when the window has no surface.
    static std::unique_ptr<RasterBackend> window(SDL_Window* window);
    ~RasterBackend() override;

    // Batches drawn on this many threads (1: on the calling thread, as they come).
    void setThreads(int threads);

    std::string name() const override { return "software"; }
    Traits traits() const override { return {true, false}; }
    bool outputSize(int& w, int& h) override;
    Uint32 textureFormat() const override { return SDL_PIXELFORMAT_ARGB8888; }
    std::unique_ptr<Texture> makeTexture(SDL_Surface* pixels) override;
    // Keeps the surface's pixels, put into textureFormat()'s layout in place.
    std::unique_ptr<Texture> adoptTexture(SDL_Surface* pixels) override;
    void draw(const DrawList& list) override;
    void finish() override {}
    void present() override;
    bool readPixels(SDL_Surface* rgb) override;

    struct Pixel {
        uint8_t r = 0, g = 0, b = 0, a = 0;
    };
    // A pixel of the output, its position clamped to the output (for tests).
    Pixel pixel(int x, int y);
    // The surface drawn into, with everything drawn so far in it.
    SDL_Surface* surface();

    // Draws recorded batches still waiting; before texture pixels they read go.
    void runPending();

private:
    RasterBackend() = default;
    // The surface drawn into now (a window's surface is made again after a resize).
    SDL_Surface* target();

    SDL_Surface* own_ = nullptr;    // the off-screen output
    SDL_Window* window_ = nullptr;  // or the window whose surface is drawn into
    std::unique_ptr<soft::Bands> bands_;
};

}  // namespace eng
