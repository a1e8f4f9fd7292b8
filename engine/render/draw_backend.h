#pragma once
// What draws a frame's draw list: SDL's accelerated renderer (OpenGL on the desktop, WebGL
// in the browser; sdl_backend.h) or our own rasteriser on the CPU (raster_backend.h). The
// backend makes the textures it draws, and owns whatever it draws into.
#include <SDL2/SDL.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace eng {

class DrawBackend;
class DrawList;

// Pixels a backend has taken for drawing. Whoever asked for it owns it (a texture cache
// entry, a text label) and frees it by destroying it. When the backend goes first, the
// texture is left without its pixels: backend() turns null and it can no longer be drawn.
class Texture {
public:
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;
    virtual ~Texture();

    int width() const { return width_; }
    int height() const { return height_; }
    // The backend that made it and draws it; null once that backend is gone.
    DrawBackend* backend() const { return backend_; }

protected:
    Texture(DrawBackend& backend, int width, int height);
    // The backend is going: free what it keeps for this texture. Called once, by the backend;
    // a texture freed first frees it in its own destructor instead.
    virtual void dropPixels() = 0;

private:
    friend class DrawBackend;
    DrawBackend* backend_;
    int width_, height_;
    size_t slot_ = 0;  // in the backend's list
};

class DrawBackend {
public:
    // What the drawing of the scene can leave to the backend or spare it.
    struct Traits {
        // Leaves out the holes of a batch (see DrawList::setHoles): worth finding them.
        bool cutsHoles = false;
        // Samples linearly unless told otherwise, and nearest-texel sampling is cheaper: worth
        // asking for it where a texture is drawn upright at its own size.
        bool nearestIsCheaper = false;
    };

    virtual ~DrawBackend();
    DrawBackend(const DrawBackend&) = delete;
    DrawBackend& operator=(const DrawBackend&) = delete;

    // The name of the renderer, as the run's report gives it ("software", "opengl", ...).
    virtual std::string name() const = 0;
    virtual Traits traits() const = 0;
    // The output's size in pixels; false when it has none now.
    virtual bool outputSize(int& w, int& h) = 0;
    // The pixel layout textures are best given in (32 bits, 8 bits a channel).
    virtual Uint32 textureFormat() const = 0;
    // A texture of a surface's pixels, drawn with alpha blending and smooth sampling
    // unless a batch asks otherwise. Null when it cannot be made.
    virtual std::unique_ptr<Texture> makeTexture(SDL_Surface* pixels) = 0;
    // The same for a surface the backend takes and frees (also when no texture can be made).
    // A backend that draws from memory of its own keeps the surface's pixels rather than a
    // copy of them, and may rewrite them in place into the layout it draws fastest; the
    // others copy them as makeTexture() does.
    virtual std::unique_ptr<Texture> adoptTexture(SDL_Surface* pixels);

    // Draws the list over what the output holds.
    virtual void draw(const DrawList& list) = 0;
    // Carries out what has been drawn so far, without showing it.
    virtual void finish() = 0;
    // Shows what has been drawn (a window); nothing for an off-screen output.
    virtual void present() = 0;
    // The output as it is now, into a surface of the output's size in SDL_PIXELFORMAT_RGB24.
    virtual bool readPixels(SDL_Surface* rgb) = 0;

    // A number no other backend of this run has, for telling backends apart after one
    // went and another took its place (and perhaps its address).
    uint64_t serial() const { return serial_; }
    // Textures of this backend still alive.
    size_t textureCount() const { return textures_.size(); }
    // True when the texture is one of this backend's and can be drawn by it.
    bool owns(const Texture* t) const { return t && t->backend_ == this; }

protected:
    DrawBackend();
    // The first thing a backend's destructor does: every texture still alive lets go of its
    // pixels (while the backend can still free them) and is left without a backend.
    void orphanTextures();

private:
    friend class Texture;
    void adopt(Texture& t);
    void forget(Texture& t);
    std::vector<Texture*> textures_;
    uint64_t serial_;
};

}  // namespace eng
