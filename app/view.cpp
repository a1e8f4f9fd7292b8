#include "app/view.h"

#include "app/renderer_choice.h"

#include "engine/core/engine.h"
#include "engine/render/assets.h"
#include "engine/render/renderer.h"
#include "engine/render/soft_canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_draw.h"
#include "engine/ui/ui_rect.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace app {

struct View::Impl {
    eng::Engine& engine;
    SDL_Window* window = nullptr;
    SDL_Renderer* sdl = nullptr;  // owned unless it belongs to the off-screen target
    std::unique_ptr<eng::HeadlessTarget> target;
    std::unique_ptr<eng::Renderer> renderer;

    explicit Impl(eng::Engine& e) : engine(e) {}
    ~Impl() {
        if (!sdl) return;
        eng::forgetUiRenderer(sdl);
        renderer.reset();
        if (!target) {
            eng::forgetSoftRenderer(sdl);
            SDL_DestroyRenderer(sdl);
        }
        target.reset();
    }
    void start() {
        renderer = std::make_unique<eng::Renderer>(engine, sdl);
        eng::Engine& e = engine;
        renderer->overlay = [&e](SDL_Renderer* r, eng::TextureCache& tc, const eng::Viewport& vp) {
            eng::drawUi(e, r, tc, vp);
        };
    }
};

View::View(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
View::~View() = default;

std::unique_ptr<View> View::offscreen(eng::Engine& engine, int w, int h) {
    auto impl = std::make_unique<Impl>(engine);
    impl->target = eng::Renderer::makeHeadless(w, h);
    if (!impl->target || !impl->target->renderer)
        throw std::runtime_error(std::string("cannot make an off-screen renderer: ") +
                                 SDL_GetError());
    impl->sdl = impl->target->renderer;
    impl->start();
    impl->renderer->resize(w, h);
    return std::unique_ptr<View>(new View(std::move(impl)));
}

std::unique_ptr<View> View::window(eng::Engine& engine, SDL_Window* window) {
    auto impl = std::make_unique<Impl>(engine);
    impl->window = window;
    const RendererChoice& choice = windowRendererChoice(engine.settings());
    if (!choice.software) {
        impl->sdl = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
        static bool told = false;
        if (!impl->sdl && !told) {
            told = true;
            std::fprintf(stderr, "renderer: no accelerated renderer (%s), software instead\n",
                         SDL_GetError());
        }
    }
    if (!impl->sdl) {
        // The software renderer draws into the window's surface. Left to itself, SDL would
        // make that surface a texture of an OpenGL renderer (its "texture framebuffer"),
        // which loads the GL driver and pays it for every frame: the hint keeps the plain
        // window framebuffer (shared memory on X11). SDL reads it once, at the first surface.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        impl->sdl = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!impl->sdl)
        throw std::runtime_error(std::string("cannot make a renderer for the window: ") +
                                 SDL_GetError());
    impl->start();
    // In a window, a sprite drawn at a new size shows its nearest texture for the frames
    // its own takes on the worker, and textures not drawn for 3 s go when the cache holds
    // more than 32 MB (what a style's play draws, its sky's fade layers included, is about
    // 20 MB; the rest keeps the panels shown last).
    eng::TextureCache& tc = impl->renderer->textures();
    tc.setStandIns(true);
    tc.setFirstOnWorker(true);
    tc.setBudget(size_t(32) << 20, 180);
    auto view = std::unique_ptr<View>(new View(std::move(impl)));
    view->resizeToOutput();
    return view;
}

void View::resize(int w, int h) {
    impl_->renderer->resize(w, h);
}

void View::resizeToOutput() {
    if (!impl_->window) return;
    int ow = 0, oh = 0, ww = 0, wh = 0;
    SDL_GetRendererOutputSize(impl_->sdl, &ow, &oh);
    SDL_GetWindowSize(impl_->window, &ww, &wh);
    impl_->renderer->resize(ow, oh);
    impl_->renderer->setWindowSize(ww, wh);
}

size_t View::warmScene() {
    eng::Renderer& r = *impl_->renderer;
    r.textures().beginScene();  // what only the last scene drew may go first
    const float k = float(r.viewport().h) / eng::kCanvasHeight;
    impl_->engine.forEachObject([&](eng::SceneObject& o) {
        const auto* img = o.get<eng::Image>();
        const auto* rect = o.get<eng::UIRect>();
        // Hidden panels (the store, the boards, the game over card) are made when first
        // shown, on the worker: warming them all here held ~30 MB the budget then freed.
        if (!img || !rect || img->sprite().empty() || !o.activeInHierarchy()) return;
        const eng::UiRectF box = rect->rect();
        const eng::Vec3 s = o.transform().lossyScale();
        if (box.w <= 0 || box.h <= 0) return;
        r.textures().warm(img->sprite(), std::max(1.0f, box.w * k * std::fabs(s.x)),
                          std::max(1.0f, box.h * k * std::fabs(s.y)),
                          img->gray() ? eng::SpriteVariant::Gray : eng::SpriteVariant::Normal);
    });
    return r.warmScene();
}

void View::drawWholeFrames() {
    impl_->renderer->textures().setFirstOnWorker(false);
}

size_t View::pumpTextures() {
    eng::TextureCache& tc = impl_->renderer->textures();
    tc.pump();
    return tc.warming();
}

size_t View::textureBytes() const {
    return impl_->renderer->textures().bytes();
}

void View::draw() {
    // The window's size is read again each frame: a size change that came without its
    // event (or before SDL knew it) must not leave the picture drawn for the old size.
    resizeToOutput();
    impl_->renderer->draw();
}

void View::drawUnshown() {
    draw();
    if (impl_->sdl) SDL_RenderFlush(impl_->sdl);
}

void View::present() {
    if (impl_->window) SDL_RenderPresent(impl_->sdl);
}

bool View::screenshot(const std::string& pngFile) {
    return impl_->renderer->screenshot(pngFile);
}

std::string View::name() const {
    return impl_->renderer->name();
}

eng::Viewport View::viewport() const {
    return impl_->renderer->viewport();
}

eng::Vec2 View::toCanvas(float px, float py) const {
    return impl_->renderer->toCanvas(px, py);
}

}  // namespace app
