#pragma once
// Draws the scene through the main camera into a letterboxed 16:9 viewport of an
// SDL_Renderer: every live sprite renderer, back to front, then the interface overlay.
#include <SDL2/SDL.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/texture_cache.h"

namespace eng {

class Engine;
struct Rect2;
class SpriteRenderer;
struct Material;

// The canvas the interface is laid out on, and the part of the output that shows the game.
constexpr float kCanvasWidth = 1280;
constexpr float kCanvasHeight = 720;

// The 16:9 rectangle of the output that shows the game, in output pixels.
struct Viewport {
    int x = 0, y = 0, w = 1280, h = 720;

    // Centred in an output of that size with black bars on the long sides.
    static Viewport letterbox(int outputW, int outputH);
    // Output pixels per canvas unit.
    float scale() const { return float(w) / kCanvasWidth; }
    // Canvas coordinates (origin bottom-left) to output pixels (origin top-left).
    SDL_FPoint fromCanvas(float cx, float cy) const {
        return {x + cx * float(w) / kCanvasWidth,
                y + (kCanvasHeight - cy) * float(h) / kCanvasHeight};
    }
    SDL_Rect rect() const { return {x, y, w, h}; }
};

// An off-screen software target: no window, no display, no SDL_Init needed.
struct HeadlessTarget {
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    HeadlessTarget() = default;
    HeadlessTarget(const HeadlessTarget&) = delete;
    HeadlessTarget& operator=(const HeadlessTarget&) = delete;
    ~HeadlessTarget();
    struct Pixel {
        uint8_t r = 0, g = 0, b = 0, a = 0;
    };
    Pixel pixel(int x, int y) const;  // of the surface, clamped to its size
};

class Renderer {
public:
    // What the last draw() did, so skipping can be checked.
    struct Stats {
        int drawn = 0;        // sprites drawn
        int pieces = 0;       // quads submitted (wrapped materials draw several)
        int transparent = 0;  // skipped: alpha 0
        int offscreen = 0;    // skipped: outside the view
        int hidden = 0;       // skipped: behind an opaque layer covering the view
        int missing = 0;      // skipped: no such sprite (or it failed to rasterise)
        int batches = 0;      // SDL_RenderGeometry calls
        int holes = 0;        // opaque layers cut out of those behind (software path)
    };

    // The renderer must outlive this object; textures are made for it.
    Renderer(Engine& engine, SDL_Renderer* renderer);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // The output changed size (output pixels; see setWindowSize for high-density screens).
    void resize(int outputW, int outputH);
    // Window size in window coordinates when it differs from the output in pixels, so
    // toCanvas() can take event coordinates. Defaults to the output size.
    void setWindowSize(int w, int h);
    const Viewport& viewport() const { return viewport_; }

    // Clears to black, fills the viewport with the camera background, draws the sprites,
    // then the overlay. Does not present.
    void draw();
    // Draws the interface over the scene, clipped to the viewport.
    std::function<void(SDL_Renderer*, TextureCache&, const Viewport&)> overlay;

    // Writes what has been drawn (the whole output) to a PNG. Call before presenting.
    bool screenshot(const std::string& path) const;
    std::string name() const;
    // Window coordinates to canvas coordinates (1280 × 720, origin bottom-left); points
    // outside the viewport clamp to its edge.
    Vec2 toCanvas(float px, float py) const;

    TextureCache& textures() { return cache_; }
    SDL_Renderer* sdl() const { return sdl_; }
    const Stats& stats() const { return stats_; }
    // Output pixels per world unit for the main camera (0 without one).
    float pixelsPerUnit() const;

    static std::unique_ptr<HeadlessTarget> makeHeadless(int w, int h);

    // Queues on the cache's worker the texture of every live sprite of the scene at the size
    // it would be drawn now (shown or not); returns how many are still being made.
    size_t warmScene();

private:
    struct Item {
        float z;
        int order;
        unsigned id;
        const SpriteRenderer* sprite;
        const SpriteInfo* info;  // the texture's sprite
        const Material* material;
        Vec2 origin, axisX, axisY;  // screen space, flips applied
        SDL_Color color;
        float pixelW, pixelH;
    };
    // A part of a sprite's quad within one repeat of its texture: the quad's edge fractions
    // s (along x) and t (along y) and the texture coordinates there (v as SDL's, from the top).
    struct Piece {
        float s0, s1, t0, t1, u0, u1, v0, v1;
    };
    static constexpr float kMaxCell = 256;  // px; see copy()
    static constexpr long kWarmEvery = 10;  // frames between warming what is about to show

    // Calls fn(item, transparent, inView, worldBounds) for every live sprite with a quad.
    template <typename Fn>
    void collect(const Rect2& view, Fn&& fn);
    bool covers(const Item& it) const;
    // The pixels an upright quad surely covers (their centres strictly inside), in the view.
    SDL_Rect innerPixels(const Item& it) const;
    void emit(const Item& it, const TextureCache::Entry& tex);
    void quad(Vec2 origin, Vec2 ax, Vec2 ay, const Piece& p, SDL_Color color);
    void copy(Vec2 origin, Vec2 ax, Vec2 ay, const Piece& p, SDL_Color color,
              const TextureCache::Entry& tex);
    void tessellate(Vec2 origin, Vec2 ax, Vec2 ay, const Piece& p, SDL_Color color);
    void flush();

    Engine& engine_;
    SDL_Renderer* sdl_;
    TextureCache cache_;
    Viewport viewport_;
    int outputW_ = 0, outputH_ = 0, windowW_ = 0, windowH_ = 0;
    Stats stats_;
    // Reused every frame.
    std::vector<Item> items_;
    std::vector<uint32_t> sorted_;
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
    SDL_Texture* batchTexture_ = nullptr;
    // Opaque upright layers of this frame, by draw position: what each hides of the layers
    // behind it is left out of those on the software path.
    std::vector<size_t> holeItems_;
    std::vector<SDL_Rect> holes_;
    size_t activeHole_ = 0;  // holes_[activeHole_..] lie in front of what is being drawn
    bool software_ = false;
    bool softDraw_ = false;  // software, drawing its batches itself (see soft_canvas.h)
};

}  // namespace eng
