#pragma once
// Drawing of the user interface over the scene: every live canvas by sort order (then
// creation), each tree depth-first in child order, with group alpha, scale and rotation.
// A child named "Shadow" is drawn behind its parent's own image and text. It goes into the
// frame's draw list, after the scene's sprites.
#include "engine/render/draw_list.h"
#include "engine/render/renderer.h"
#include "engine/render/texture_cache.h"

namespace eng {

class Engine;

// What one drawUi() did.
struct UiDrawStats {
    int images = 0;       // images drawn
    int texts = 0;        // text labels drawn
    int textRenders = 0;  // labels whose textures were (re)made this frame
    int culled = 0;       // elements outside the viewport
    int missing = 0;      // images naming a sprite that has no texture
};

// Adds the interface to the list, clipped to the viewport, with textures of the cache's
// backend (text labels too).
UiDrawStats drawUi(Engine& engine, DrawList& list, TextureCache& textures,
                   const Viewport& viewport);

}  // namespace eng
