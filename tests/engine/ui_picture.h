#pragma once
// Interface pictures for tests: one frame of the interface over black, drawn by our
// rasteriser as the game's frame draws it.
#include "engine/render/draw_list.h"
#include "engine/render/raster_backend.h"
#include "engine/render/texture_cache.h"
#include "engine/ui/ui_draw.h"

namespace eng {

inline UiDrawStats drawUiFrame(Engine& engine, RasterBackend& backend, TextureCache& textures,
                               const Viewport& viewport) {
    DrawList list;
    list.clear({0, 0, 0, 255});
    const UiDrawStats stats = drawUi(engine, list, textures, viewport);
    backend.draw(list);
    return stats;
}

}  // namespace eng
