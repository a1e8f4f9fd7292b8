#pragma once
// Drawing of the user interface over the scene: every live canvas by sort order (then
// creation), each tree depth-first in child order, with group alpha, scale and rotation.
// A child named "Shadow" is drawn behind its parent's own image and text.
#include <SDL2/SDL.h>

#include "engine/render/renderer.h"
#include "engine/render/texture_cache.h"

namespace eng {

class Engine;

// What the last drawUi() did.
struct UiDrawStats {
    int images = 0;       // images drawn
    int texts = 0;        // text labels drawn
    int textRenders = 0;  // labels whose textures were (re)made this frame
    int culled = 0;       // elements outside the viewport
    int missing = 0;      // images naming a sprite that has no texture
};

void drawUi(Engine& engine, SDL_Renderer* renderer, TextureCache& textures,
            const Viewport& viewport);
const UiDrawStats& lastUiDrawStats();

// Call before destroying an SDL_Renderer the interface has drawn with: the text textures
// made for it are dropped, not destroyed a second time.
void forgetUiRenderer(SDL_Renderer* renderer);

}  // namespace eng
