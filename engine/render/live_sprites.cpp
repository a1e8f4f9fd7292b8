/*
 * Keeps live sprites in an unordered array where each sprite stores its own slot, so removal needs
 * no search.
 */
#include "engine/render/live_sprites.h"

#include "engine/core/engine.h"
#include "engine/render/sprite_renderer.h"

namespace eng {

LiveSprites& LiveSprites::of(const Engine& engine) {
    return engine.part<LiveSprites>();
}

void LiveSprites::add(SpriteRenderer* sprite) {
    sprite->liveSlot_ = sprites_.size();
    sprites_.push_back(sprite);
}

void LiveSprites::remove(SpriteRenderer* sprite) {
    const size_t slot = sprite->liveSlot_;
    // A slot that doesn't hold this sprite means it isn't listed, so removing twice is harmless.
    if (slot >= sprites_.size() || sprites_[slot] != sprite) return;
    SpriteRenderer* last = sprites_.back();
    // The last sprite fills the gap: removing slot 1 of 4 moves slot 3 there.
    sprites_[slot] = last;
    last->liveSlot_ = slot;
    sprites_.pop_back();
}

}  // namespace eng
