#pragma once
// One frame of drawing as a list of commands, in the order they are drawn: clears, fills and
// batches of textured, coloured triangles. The scene's sprites and the interface both add to
// it, and a backend (draw_backend.h) then draws it in one go. Triangles added one after the
// other that share a texture, a blend mode, a sampling, a clip and the holes go into one
// batch, whoever added them.
//
// Positions are output pixels (origin top left); texture coordinates run 0..1 from the
// texture's top left. The textures a list names must stay alive until it has been drawn.
#include <SDL2/SDL.h>

#include <cstdint>
#include <vector>

namespace eng {

class Texture;

// How a batch's pixels combine with what is there, as SDL defines each mode.
enum class BlendMode { None, Blend, Add, Mod };

// How texels between their centres are read: blended from the four nearest (smooth when
// scaled), or the nearest alone (the same at 1:1, and cheaper for a rasteriser on the CPU).
// A backend that can only do one draws everything that way.
enum class Sampling { Linear, Nearest };

// The clip of no clip at all: larger than any output.
constexpr SDL_Rect kNoClip{-(1 << 24), -(1 << 24), 1 << 25, 1 << 25};

struct DrawCommand {
    enum class Kind {
        Clear,      // the whole output becomes `color`, whatever the clip
        Fill,       // the pixels of `rect` within `clip` become `color`
        Triangles,  // a batch
    };
    Kind kind = Kind::Triangles;
    SDL_Color color{};
    SDL_Rect rect{};
    SDL_Rect clip{};                   // output pixels that may be touched
    const Texture* texture = nullptr;  // null: vertex colours alone
    BlendMode blend = BlendMode::Blend;
    Sampling sampling = Sampling::Linear;
    // Every four vertices are one parallelogram, corners in order around it, drawn as the
    // triangles 0 1 2 and 0 2 3 (a backend may draw such a quad another way).
    bool quads = false;
    uint32_t firstVertex = 0, vertexCount = 0;
    uint32_t firstIndex = 0, indexCount = 0;  // indices count from firstVertex
    uint32_t firstHole = 0, holeCount = 0;
};

class DrawList {
public:
    // Empties the list: no commands, no clip (the whole output), no holes.
    void reset();

    void clear(SDL_Color color);
    void fill(const SDL_Rect& rect, SDL_Color color);
    // What is added from now on touches only these output pixels.
    void setClip(const SDL_Rect& clip);
    void clearClip();
    const SDL_Rect& clip() const { return clip_; }
    // Triangles added from now on leave out these rectangles, which something opaque drawn
    // later covers anyway. A backend for which skipping pixels saves nothing ignores them.
    void setHoles(const SDL_Rect* holes, int count);

    // A parallelogram given by its corners in order around it.
    void quad(const Texture* texture, BlendMode blend, Sampling sampling,
              const SDL_Vertex (&corners)[4]);
    // Any triangles: begin, add vertices (each returns the index to name it by), then the
    // triangles by those indices. The indices stay valid until the next begin or quad.
    void beginTriangles(const Texture* texture, BlendMode blend, Sampling sampling);
    int vertex(const SDL_Vertex& v);
    void triangle(int a, int b, int c);

    const std::vector<DrawCommand>& commands() const { return commands_; }
    const std::vector<SDL_Vertex>& vertices() const { return vertices_; }
    const std::vector<int>& indices() const { return indices_; }
    const std::vector<SDL_Rect>& holes() const { return holes_; }
    // How many batches of triangles the list holds.
    int batches() const { return batches_; }

private:
    // The batch to add to: the last command when it matches, else a new one.
    DrawCommand& batch(const Texture* texture, BlendMode blend, Sampling sampling, bool quads);

    std::vector<DrawCommand> commands_;
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
    std::vector<SDL_Rect> holes_;
    SDL_Rect clip_ = kNoClip;
    uint32_t firstHole_ = 0, holeCount_ = 0;  // the holes in effect
    int batches_ = 0;
};

}  // namespace eng
