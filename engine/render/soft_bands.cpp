/*
 * Draws are queued as commands over shared vertex, index and hole arrays, then replayed once per
 * band of rows. record() appends, run() wakes the workers by raising a generation number, draws
 * band 0 itself, waits for the others and empties the queue. The mutex covers only the wake-up and
 * completion state, so record() must not overlap run(): the workers read the arrays without it.
 */
#include "engine/render/soft_bands.h"

#include <algorithm>

namespace eng::soft {

// Workers start at 1 because the thread calling run() takes band 0; 4 threads means three workers.
Bands::Bands(int threads) : threads_(std::clamp(threads, 1, 16)) {
    for (int k = 1; k < threads_; ++k) workers_.emplace_back([this, k] { work(k); });
}

Bands::~Bands() {
    {
        // Set under the mutex so a worker about to sleep cannot miss it.
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    start_.notify_all();
    for (std::thread& t : workers_) t.join();
}

void Bands::record(const Image& dst, Clip clip, const Image* tex, Blend blend,
                   const SDL_Vertex* vertices, int vertexCount, const int* indices,
                   int indexCount, const Clip* holes, int holeCount) {
    if (!vertices || vertexCount <= 0) return;
    Command c;
    c.dst = dst;
    c.textured = tex != nullptr;
    if (tex) c.tex = *tex;
    c.blend = blend;
    c.clip = clip;
    // An offset, not a pointer: the arrays may move as later commands are added. Indices stay
    // relative to the command's own first vertex.
    c.vertex = vertices_.size();
    c.vertexCount = size_t(vertexCount);
    vertices_.insert(vertices_.end(), vertices, vertices + vertexCount);
    c.index = indices_.size();
    if (indices && indexCount > 0) {
        c.indexCount = size_t(indexCount);
        indices_.insert(indices_.end(), indices, indices + indexCount);
    }
    c.hole = holes_.size();
    if (holes && holeCount > 0) {
        c.holeCount = size_t(holeCount);
        holes_.insert(holes_.end(), holes, holes + holeCount);
    }
    rows_ = std::max(rows_, dst.height);
    commands_.push_back(c);
}

void Bands::band(int k) {
    // Neighbouring bands share the same boundary formula, so no row is skipped or drawn twice: 10
    // rows on 3 threads give 0-3, 3-6 and 6-10.
    const int y0 = rows_ * k / threads_, y1 = rows_ * (k + 1) / threads_;
    for (const Command& c : commands_) {
        Clip clip = c.clip;
        clip.y0 = std::max(clip.y0, y0);
        clip.y1 = std::min(clip.y1, y1);
        if (clip.y0 >= clip.y1) continue;
        triangles(c.dst, clip, c.textured ? &c.tex : nullptr, c.blend, vertices_.data() + c.vertex,
                  int(c.vertexCount), c.indexCount ? indices_.data() + c.index : nullptr,
                  int(c.indexCount), c.holeCount ? holes_.data() + c.hole : nullptr,
                  int(c.holeCount));
    }
}

void Bands::work(int k) {
    long seen = 0;
    for (;;) {
        {
            std::unique_lock lock(mutex_);
            // Comparing generations ignores spurious wake-ups and lets a thread that starts late
            // still find its first job.
            start_.wait(lock, [&] { return stop_ || generation_ != seen; });
            if (stop_) return;
            seen = generation_;
        }
        band(k);
        std::lock_guard lock(mutex_);
        if (--pending_ == 0) done_.notify_one();
    }
}

void Bands::run() {
    if (commands_.empty()) return;
    if (threads_ > 1) {
        {
            std::lock_guard lock(mutex_);
            // Set together with the generation, so no worker can count down before the total is in
            // place.
            pending_ = threads_ - 1;
            ++generation_;
        }
        start_.notify_all();
    }
    band(0);
    if (threads_ > 1) {
        std::unique_lock lock(mutex_);
        done_.wait(lock, [&] { return pending_ == 0; });
    }
    // Reached only once no worker is reading the arrays.
    commands_.clear();
    vertices_.clear();
    indices_.clear();
    holes_.clear();
    rows_ = 0;
}

}  // namespace eng::soft
