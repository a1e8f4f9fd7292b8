#pragma once
// Drawing through an SDL_Renderer: the accelerated one of a window (OpenGL on the desktop,
// OpenGL ES 2 on WebGL in the browser). Each batch is one SDL_RenderGeometry call; textures
// are SDL's. Should SDL hand over its software renderer instead (say SDL_RENDER_DRIVER asks
// for it), its faults with large and turned quads are worked around here.
#include <SDL2/SDL.h>

#include <memory>

#include "engine/render/draw_backend.h"

namespace eng {

class SdlBackend final : public DrawBackend {
public:
    // An accelerated renderer for the window without vertical sync; null (SDL's error set)
    // when none can be made.
    static std::unique_ptr<SdlBackend> window(SDL_Window* window);
    // Takes over a renderer made elsewhere; it is destroyed with the backend.
    explicit SdlBackend(SDL_Renderer* renderer);
    ~SdlBackend() override;

    std::string name() const override;
    Traits traits() const override { return {false, !software_}; }
    bool outputSize(int& w, int& h) override;
    Uint32 textureFormat() const override;
    std::unique_ptr<Texture> makeTexture(SDL_Surface* pixels) override;
    void draw(const DrawList& list) override;
    void finish() override;
    void present() override;
    bool readPixels(SDL_Surface* rgb) override;

    SDL_Renderer* renderer() const { return renderer_; }

private:
    void applyClip(const SDL_Rect& clip);
    // SDL's software renderer: quads as copies or as fans of small triangles.
    void drawQuadsSafely(const SDL_Vertex* v, int count, SDL_Texture* tex);

    SDL_Renderer* renderer_;
    bool software_ = false;
    SDL_Rect clip_{};
    bool clipSet_ = false;
};

}  // namespace eng
