#pragma once
// The sprite renderers of one engine that are live (enabled, on an object active in its
// hierarchy), kept as they become live and stop being, so that drawing walks only them.
// In no particular order: drawing sorts them.
#include <vector>

namespace eng {

class Engine;
class SpriteRenderer;

class LiveSprites {
public:
    static LiveSprites& of(const Engine& engine);

    void add(SpriteRenderer* sprite);
    void remove(SpriteRenderer* sprite);
    const std::vector<SpriteRenderer*>& all() const { return sprites_; }

private:
    std::vector<SpriteRenderer*> sprites_;
};

}  // namespace eng
