#pragma once
// Draws of the software path recorded during a frame and then run on several threads at
// once, each over its own band of the target's rows and in the order they were recorded:
// every pixel comes out as if drawn on one thread, in less time.
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/render/soft_raster.h"

namespace eng::soft {

class Bands {
public:
    // threads 1: run() draws on the calling thread alone.
    explicit Bands(int threads);
    ~Bands();
    Bands(const Bands&) = delete;
    Bands& operator=(const Bands&) = delete;

    // Keeps a copy of the geometry; the images' pixels must stay as they are until run().
    void record(const Image& dst, Clip clip, const Image* tex, Blend blend,
                const SDL_Vertex* vertices, int vertexCount, const int* indices, int indexCount,
                const Clip* holes, int holeCount);
    // Draws everything recorded, then forgets it.
    void run();
    bool empty() const { return commands_.empty(); }
    int threads() const { return threads_; }

private:
    struct Command {
        Image dst, tex;
        bool textured = false;
        Blend blend = Blend::Blend;
        Clip clip;
        size_t vertex = 0, vertexCount = 0, index = 0, indexCount = 0, hole = 0, holeCount = 0;
    };
    void band(int k);
    void work(int k);

    int threads_;
    std::vector<Command> commands_;
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
    std::vector<Clip> holes_;
    int rows_ = 0;  // the tallest target recorded

    std::mutex mutex_;
    std::condition_variable start_, done_;
    long generation_ = 0;
    int pending_ = 0;
    bool stop_ = false;
    std::vector<std::thread> workers_;
};

}  // namespace eng::soft
