/*
 * Ties the lifetimes of textures and their backend together, whichever goes first. A texture joins
 * its backend's list when built and leaves it when destroyed. A backend going first must call
 * orphanTextures(), which cuts the links so that later texture destructors leave it alone.
 */
#include "engine/render/draw_backend.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace eng {

Texture::Texture(DrawBackend& backend, int width, int height)
    : backend_(&backend), width_(width), height_(height) {
    backend.adopt(*this);
}

Texture::~Texture() {
    if (backend_) backend_->forget(*this);
}

DrawBackend::DrawBackend() {
    static std::atomic<uint64_t> last{0};
    serial_ = ++last;
}

DrawBackend::~DrawBackend() {
    // A backend that skipped orphanTextures() would leave textures pointing at nothing.
    if (!textures_.empty()) {
        std::fprintf(stderr, "roofhop: a draw backend went with %zu textures still bound\n",
                     textures_.size());
        std::abort();
    }
}

std::unique_ptr<Texture> DrawBackend::adoptTexture(SDL_Surface* pixels) {
    std::unique_ptr<Texture> t = makeTexture(pixels);
    if (pixels) SDL_FreeSurface(pixels);
    return t;
}

void DrawBackend::adopt(Texture& t) {
    t.slot_ = textures_.size();
    textures_.push_back(&t);
}

// Removes in constant time by moving the last texture into the freed slot, so its slot_ must be
// updated too; the list's order is not kept.
void DrawBackend::forget(Texture& t) {
    Texture* last = textures_.back();
    textures_[t.slot_] = last;
    last->slot_ = t.slot_;
    textures_.pop_back();
}

void DrawBackend::orphanTextures() {
    for (Texture* t : textures_) {
        t->dropPixels();
        t->backend_ = nullptr;
    }
    textures_.clear();
}

}  // namespace eng
