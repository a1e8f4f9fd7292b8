#include "app/view.h"

#include "app/renderer_choice.h"

#include "engine/core/engine.h"
#include "engine/render/assets.h"
#include "engine/render/job_runner.h"
#include "engine/render/raster_backend.h"
#include "engine/render/renderer.h"
#include "engine/render/sdl_backend.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_draw.h"
#include "engine/ui/ui_rect.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <thread>

namespace app {

// The renderer owns its draw backend, which owns what it draws into (its surface, or the
// window's SDL_Renderer); the renderer's textures go before the backend, the backend's
// before the window it was made for.
struct View::Impl {
    eng::Engine& engine;
    SDL_Window* window = nullptr;
    std::unique_ptr<eng::Renderer> renderer;

    Impl(eng::Engine& e, SDL_Window* w, std::unique_ptr<eng::DrawBackend> backend)
        : engine(e), window(w),
          renderer(std::make_unique<eng::Renderer>(e, std::move(backend))) {
        renderer->overlay = [&e](eng::DrawList& list, eng::TextureCache& tc,
                                 const eng::Viewport& vp) { eng::drawUi(e, list, tc, vp); };
    }
};

namespace {

// Our rasteriser draws a frame on a few threads, a band of rows each: the frame's wall time
// shrinks, its CPU time hardly grows. Half the cores, at most four; one where the build has
// no threads.
std::unique_ptr<eng::DrawBackend> withBands(std::unique_ptr<eng::RasterBackend> b) {
    if (b && eng::threadsAvailable())
        b->setThreads(std::clamp(int(std::thread::hardware_concurrency()) / 2, 1, 4));
    return b;
}

}  // namespace

View::View(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
View::~View() = default;

std::unique_ptr<View> View::offscreen(eng::Engine& engine, int w, int h) {
    auto backend = withBands(eng::RasterBackend::offscreen(w, h));
    if (!backend)
        throw std::runtime_error(std::string("cannot make an off-screen picture: ") +
                                 SDL_GetError());
    return std::unique_ptr<View>(new View(std::make_unique<Impl>(engine, nullptr, std::move(backend))));
}

std::unique_ptr<View> View::window(eng::Engine& engine, SDL_Window* window) {
    const RendererChoice& choice = windowRendererChoice(engine.settings());
    std::unique_ptr<eng::DrawBackend> backend;
    if (!choice.software) {
        backend = eng::SdlBackend::window(window);
        static bool told = false;
        if (!backend && !told) {
            told = true;
            std::fprintf(stderr, "renderer: no accelerated renderer (%s), software instead\n",
                         SDL_GetError());
        }
    }
    // Our rasteriser, straight into the window's surface.
    if (!backend) backend = withBands(eng::RasterBackend::window(window));
    if (!backend)
        throw std::runtime_error(std::string("cannot draw into the window: ") + SDL_GetError());
    auto impl = std::make_unique<Impl>(engine, window, std::move(backend));
    // In a window, a sprite drawn at a new size shows its nearest texture for the frames
    // its own takes off the frame, and textures not drawn for 1 s go when the cache holds
    // more than 10 MB for each 1280 x 720 pixels of the picture (at least 10 MB): about what
    // a style's play draws, its sky's fade layers included (a panel shown again, or a sky
    // fade after a long flight, waits a frame or two for its art instead of keeping every
    // panel's pixels resident). A larger picture draws every sprite larger, so its budget
    // grows with it (the renderer tells the cache its picture's size as it changes).
    eng::TextureCache& tc = impl->renderer->textures();
    tc.setStandIns(true);
    tc.setFirstOnWorker(true);
    auto view = std::unique_ptr<View>(new View(std::move(impl)));
    view->setTextureBudget(size_t(10) << 20, 60);
    view->resizeToOutput();
    return view;
}

void View::resize(int w, int h) {
    impl_->renderer->resize(w, h);
}

void View::resizeToOutput() {
    if (!impl_->window) return;
    int ww = 0, wh = 0;
    SDL_GetWindowSize(impl_->window, &ww, &wh);
    impl_->renderer->resizeToOutput();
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
        // shown, off the frame: warming them all here held ~30 MB the budget then freed.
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

void View::setTextureBudget(size_t bytesPer1280x720, long idleFrames) {
    impl_->renderer->textures().setBudget(bytesPer1280x720, idleFrames);
}

size_t View::textureBudget() const {
    return impl_->renderer->textures().budget();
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
    impl_->renderer->backend().finish();
}

void View::present() {
    if (impl_->window) impl_->renderer->backend().present();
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
