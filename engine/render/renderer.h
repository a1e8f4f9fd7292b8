#pragma once
// Draws the scene through the main camera into a letterboxed 16:9 viewport of a draw
// backend's output: every live sprite renderer, back to front, then the interface overlay,
// all in one draw list.
#include <SDL2/SDL.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/draw_backend.h"
#include "engine/render/draw_list.h"
#include "engine/render/texture_cache.h"

namespace eng {

class Camera;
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

class Renderer {
public:
    // What the last draw() did, so skipping can be checked.
    struct Stats {
        int drawn = 0;        // sprites drawn
        int pieces = 0;       // quads added (wrapped materials draw several)
        int transparent = 0;  // skipped: alpha 0
        int offscreen = 0;    // skipped: outside the view
        int hidden = 0;       // skipped: behind an opaque layer covering the view
        int missing = 0;      // skipped: no such sprite (or it failed to rasterise)
        int batches = 0;      // batches of the frame's draw list, the interface's included
        int holes = 0;        // opaque layers cut out of those behind (backends that cut)
    };

    // Draws with the backend, which it owns from now on.
    Renderer(Engine& engine, std::unique_ptr<DrawBackend> backend);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // The output changed size (output pixels; see setWindowSize for high-density screens).
    void resize(int outputW, int outputH);
    // The output's size as the backend has it now.
    void resizeToOutput();
    // Window size in window coordinates when it differs from the output in pixels, so
    // toCanvas() can take event coordinates. Defaults to the output size.
    void setWindowSize(int w, int h);
    const Viewport& viewport() const { return viewport_; }

    // The frame: clears to black, fills the viewport with the camera background, adds the
    // sprites back to front, then the overlay, to one draw list, and has the backend draw
    // it. Does not present.
    void draw();
    // Adds the interface over the scene, clipped to the viewport.
    std::function<void(DrawList&, TextureCache&, const Viewport&)> overlay;

    // Writes what has been drawn (the whole output) to a PNG. Call before presenting.
    bool screenshot(const std::string& path);
    std::string name() const { return backend_->name(); }
    // Window coordinates to canvas coordinates (1280 × 720, origin bottom-left); points
    // outside the viewport clamp to its edge.
    Vec2 toCanvas(float px, float py) const;

    DrawBackend& backend() { return *backend_; }
    TextureCache& textures() { return cache_; }
    const Stats& stats() const { return stats_; }
    // The last frame's draw list.
    const DrawList& drawList() const { return list_; }
    // Output pixels per world unit for the main camera (0 without one).
    float pixelsPerUnit() const;

    // Queues off the frame the textures the scene's picture would draw now, at their drawn
    // sizes, and those of the layers just behind a layer that covers the view (what its fade
    // would show first); returns how many are still being made. Sprites at alpha 0, out of
    // view or further back are warmed later, when they come near.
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
    static constexpr long kWarmEvery = 10;  // frames between warming what is about to show

    // Calls fn(item, transparent, inView, worldBounds) for every live sprite with a quad.
    template <typename Fn>
    void collect(const Rect2& view, Fn&& fn);
    // Back to front.
    void sortItems();
    bool covers(const Item& it) const;
    // The pixels an upright quad surely covers (their centres strictly inside), in the view.
    SDL_Rect innerPixels(const Item& it) const;
    void emit(const Item& it, const TextureCache::Entry& tex);
    void drawSprites(const Camera& cam);
    // Warms the layers just behind the one at sorted_[cover] that hides them, down to the
    // next that covers the view opaquely: what that cover shows first when it fades.
    void warmBehind(size_t cover);

    Engine& engine_;
    std::unique_ptr<DrawBackend> backend_;  // before the cache: its textures go first
    TextureCache cache_;
    Viewport viewport_;
    int outputW_ = 0, outputH_ = 0, windowW_ = 0, windowH_ = 0;
    Stats stats_;
    // Reused every frame.
    DrawList list_;
    std::vector<Item> items_;
    std::vector<uint32_t> sorted_;
    // Opaque upright layers of this frame, by draw position: what each hides of the layers
    // behind it is left out of those (on backends that cut holes).
    std::vector<size_t> holeItems_;
    std::vector<SDL_Rect> holes_;
};

}  // namespace eng
