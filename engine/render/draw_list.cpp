/*
 * Records a frame as commands that point into shared vertex, index and hole arrays. Clip and holes
 * are state: set once, they are copied into the batches that follow, and fills take the clip
 * alone. quad() and beginTriangles() both go through batch(), which extends the last command or
 * opens a new one.
 */
#include "engine/render/draw_list.h"

namespace eng {

void DrawList::reset() {
    commands_.clear();
    vertices_.clear();
    indices_.clear();
    holes_.clear();
    clip_ = kNoClip;
    firstHole_ = holeCount_ = 0;
    batches_ = 0;
}

void DrawList::clear(SDL_Color color) {
    DrawCommand c;
    c.kind = DrawCommand::Kind::Clear;
    c.color = color;
    commands_.push_back(c);
}

void DrawList::fill(const SDL_Rect& rect, SDL_Color color) {
    DrawCommand c;
    c.kind = DrawCommand::Kind::Fill;
    c.rect = rect;
    c.color = color;
    c.clip = clip_;
    commands_.push_back(c);
}

void DrawList::setClip(const SDL_Rect& clip) {
    clip_ = clip;
}

void DrawList::clearClip() {
    clip_ = kNoClip;
}

void DrawList::setHoles(const SDL_Rect* holes, int count) {
    // Each call appends, because earlier batches still refer to their own range. A count of zero
    // or less puts no holes in effect.
    firstHole_ = uint32_t(holes_.size());
    holeCount_ = count > 0 ? uint32_t(count) : 0;
    holes_.insert(holes_.end(), holes, holes + holeCount_);
}

DrawCommand& DrawList::batch(const Texture* texture, BlendMode blend, Sampling sampling,
                             bool quads) {
    if (!commands_.empty()) {
        // Only the last command is tried, since joining an older one would change the drawing
        // order. Holes are compared by position, so setting equal rectangles again still starts a
        // new batch.
        DrawCommand& last = commands_.back();
        const SDL_Rect& c = last.clip;
        if (last.kind == DrawCommand::Kind::Triangles && last.texture == texture &&
            last.blend == blend && last.sampling == sampling && last.quads == quads &&
            c.x == clip_.x && c.y == clip_.y && c.w == clip_.w && c.h == clip_.h &&
            last.holeCount == holeCount_ && (holeCount_ == 0 || last.firstHole == firstHole_))
            return last;
    }
    DrawCommand c;
    c.kind = DrawCommand::Kind::Triangles;
    c.texture = texture;
    c.blend = blend;
    c.sampling = sampling;
    c.quads = quads;
    c.clip = clip_;
    c.firstVertex = uint32_t(vertices_.size());
    c.firstIndex = uint32_t(indices_.size());
    c.firstHole = firstHole_;
    c.holeCount = holeCount_;
    ++batches_;
    commands_.push_back(c);
    return commands_.back();
}

void DrawList::quad(const Texture* texture, BlendMode blend, Sampling sampling,
                    const SDL_Vertex (&corners)[4]) {
    DrawCommand& b = batch(texture, blend, sampling, true);
    // Indices count from the batch's first vertex: a second quad has base 4 and adds 4 5 6 4 6 7.
    const int base = int(b.vertexCount);
    vertices_.insert(vertices_.end(), corners, corners + 4);
    for (int k : {0, 1, 2, 0, 2, 3}) indices_.push_back(base + k);
    b.vertexCount += 4;
    b.indexCount += 6;
}

void DrawList::beginTriangles(const Texture* texture, BlendMode blend, Sampling sampling) {
    batch(texture, blend, sampling, false);
}

int DrawList::vertex(const SDL_Vertex& v) {
    // Vertices before any beginTriangles() go into an untextured batch of their own.
    if (commands_.empty() || commands_.back().kind != DrawCommand::Kind::Triangles ||
        commands_.back().quads)
        beginTriangles(nullptr, BlendMode::Blend, Sampling::Linear);
    DrawCommand& b = commands_.back();
    vertices_.push_back(v);
    return int(b.vertexCount++);
}

void DrawList::triangle(int a, int b, int c) {
    indices_.insert(indices_.end(), {a, b, c});
    // Counts towards the last command, so the batch that gave these indices must still be the last
    // one.
    commands_.back().indexCount += 3;
}

}  // namespace eng
