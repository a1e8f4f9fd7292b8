#pragma once
// The software renderer's own drawing: geometry batches of a software SDL_Renderer go
// straight into its target surface through soft_raster, which is several times faster
// than SDL's triangle filler and has none of its faults on large triangles. Textures made
// by makeTexture() can be read there; a batch that cannot be drawn this way (a texture of
// another kind, a blend mode it does not know, no known target) is left to SDL.
#include <SDL2/SDL.h>

namespace eng {

// Names the surface a software renderer draws into, for renderers made with
// SDL_CreateSoftwareRenderer (a window's software renderer draws into the window surface,
// found without this). Null forgets it.
void setSoftTarget(SDL_Renderer* renderer, SDL_Surface* target);

// True for SDL's software renderer.
bool isSoftwareRenderer(SDL_Renderer* renderer);

// The surface this software renderer draws into, or null when it is not known.
SDL_Surface* softTarget(SDL_Renderer* renderer);

// Draws a batch like SDL_RenderGeometry, clipped to clip (output pixels), into the target
// of a software renderer, after what SDL has queued, leaving out the holes (rectangles an
// opaque layer drawn later covers). False when it cannot: the caller then draws it through
// SDL (holes and all).
bool softGeometry(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Vertex* vertices,
                  int vertexCount, const int* indices, int indexCount, const SDL_Rect& clip,
                  const SDL_Rect* holes = nullptr, int holeCount = 0);

// With threads > 1, the renderer's batches are recorded and drawn at softFinish() on that
// many threads, each over a band of rows (the same pixels, sooner). 1: drawn at once.
void setSoftThreads(SDL_Renderer* renderer, int threads);
// Draws what is recorded. Before SDL draws anything over it, and before the target is read
// or shown.
void softFinish(SDL_Renderer* renderer);

// A texture of the surface's pixels; on a software renderer one whose pixels softGeometry
// can read (SDL keeps them as they are, no second copy), with the extent of the visible
// texels of each row beside it. Free it with destroyTexture().
SDL_Texture* makeTexture(SDL_Renderer* renderer, SDL_Surface* surface);
// Destroys a texture of makeTexture() (or any other) and what was kept beside it.
void destroyTexture(SDL_Texture* texture);
// Before a renderer is destroyed: forgets its target and frees what was kept beside its
// textures (those SDL destroys with it included).
void forgetSoftRenderer(SDL_Renderer* renderer);

}  // namespace eng
