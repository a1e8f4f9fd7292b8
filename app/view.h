#pragma once
// The picture of the game: the engine's renderer with the user interface drawn over it, in a
// window or off screen by our rasteriser (headless screenshots, --render).
#include <SDL2/SDL.h>

#include <memory>
#include <string>

#include "engine/core/math.h"
#include "engine/render/renderer.h"

namespace eng {
class Engine;
}

namespace app {

class View {
public:
    // An off-screen picture of w x h pixels drawn by our rasteriser; needs no display.
    static std::unique_ptr<View> offscreen(eng::Engine& engine, int w, int h);
    // Draws into a window with the renderer windowRendererChoice() picked (the setting
    // `Renderer`): SDL's accelerated one without vertical sync, or our rasteriser on the
    // window's surface (also when the accelerated one cannot be made).
    static std::unique_ptr<View> window(eng::Engine& engine, SDL_Window* window);
    ~View();

    // The output changed size (letterboxed 16:9 inside it).
    void resize(int w, int h);
    void resizeToOutput();
    void draw();
    // Queues off the frame the art of the scene as it would be drawn now: the sprites the
    // picture shows (and the layers a fading sky would show first) and the sprite of every
    // user-interface image that is shown; returns how many textures are still being made.
    // Called after each scene load, while the loading page is still shown.
    size_t warmScene();
    // Turns what was made off the frame into textures; returns how many are still being made.
    size_t pumpTextures();
    // For windows that show single frames (screenshots of a headless run): a sprite is
    // drawn on the frame it first shows, made on the spot, never a frame late.
    void drawWholeFrames();
    // The texture cache's memory budget for a picture of up to 1280 x 720 pixels (a larger
    // picture gets that much more for its pixels), and how many frames a texture not drawn
    // must wait before it may be freed; a window starts with 10 MB and 60 frames. 0: none.
    void setTextureBudget(size_t bytesPer1280x720, long idleFrames);
    // The budget in force for the picture as it is now drawn.
    size_t textureBudget() const;
    // Texture memory of the cache in bytes.
    size_t textureBytes() const;
    void present();
    // Draws the scene as it is now and has the drawing carried out, without showing it: what
    // a scene's first picture makes once (its labels' text, their textures) is then made
    // while the last picture is still up.
    void drawUnshown();
    bool screenshot(const std::string& pngFile);
    std::string name() const;
    // Window pixel coordinates to canvas coordinates (1280 x 720, origin bottom left).
    eng::Vec2 toCanvas(float px, float py) const;
    // The letterboxed 16:9 part of the output the game is drawn in (output pixels).
    eng::Viewport viewport() const;

    struct Impl;

private:
    explicit View(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace app
