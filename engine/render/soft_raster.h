#pragma once
// Textured, coloured triangles drawn on the CPU into 32-bit pixels: what the software path
// draws every sprite and interface piece with. Pixel centres decide coverage with a tie
// rule for edges, so triangles that share an edge (the two halves of a quad) never draw a
// pixel twice nor leave one out; texture coordinates and colours are interpolated along
// the triangle and textures are sampled at the nearest texel, clamped to the edge.
#include <SDL2/SDL.h>

#include <cstdint>

namespace eng::soft {

// 32-bit pixels of any 8888 channel order (the shifts name where each channel sits).
struct Image {
    uint32_t* pixels = nullptr;
    int width = 0, height = 0;
    int pitch = 0;  // in pixels
    int rShift = 16, gShift = 8, bShift = 0, aShift = 24;  // aShift < 0: no alpha channel
    // Optional, for textures: per row the first and last texel that is not fully
    // transparent (first > last: the row is clear), so blended spans skip clear margins.
    const int16_t* rowFirst = nullptr;
    const int16_t* rowLast = nullptr;

    // The image of a 32-bit surface of an 8888 format; an empty image for anything else.
    static Image of(SDL_Surface* s);
    // The same for pixels of a known SDL pixel format.
    static Image of(void* pixels, int w, int h, int pitchBytes, Uint32 format);
    bool valid() const { return pixels && width > 0 && height > 0 && pitch >= width; }
};

enum class Blend { None, Blend, Add, Mod };

// The pixels the triangles may touch, half open: x0 <= x < x1, y0 <= y < y1.
struct Clip {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

// What a draw did, for tests and the frame statistics.
struct Counts {
    long triangles = 0;  // drawn (degenerate and fully clipped ones are skipped)
    long pixels = 0;     // pixels written
};

// Draws triangles of vertices (by three indices each, or three consecutive vertices when
// indices is null) into dst within clip, leaving out the holes: rectangles that something
// opaque drawn later covers anyway. tex null: vertex colours only. Colours modulate the
// texture; the blend is SDL's meaning of each mode. Returns what was drawn.
Counts triangles(const Image& dst, Clip clip, const Image* tex, Blend blend,
                 const SDL_Vertex* vertices, int vertexCount, const int* indices, int indexCount,
                 const Clip* holes = nullptr, int holeCount = 0);

}  // namespace eng::soft
