#pragma once
// Sprite textures for one SDL_Renderer: each SVG is rasterised at the pixel size it is drawn
// at (rounded up to a multiple of 8 px, at most 2048) and kept, in its normal, gray or
// silhouette look.
#include <SDL2/SDL.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/render/assets.h"

namespace eng {

class TextureCache {
public:
    static constexpr int kStep = 8;
    static constexpr int kMaxSize = 2048;

    struct Entry {
        SDL_Texture* texture = nullptr;
        int width = 0, height = 0;
        SpriteVariant variant = SpriteVariant::Normal;
        bool opaque = false;  // every pixel fully opaque: it hides what is behind it
    };

    TextureCache(SDL_Renderer* renderer, const Assets& assets);
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    SDL_Renderer* renderer() const { return renderer_; }

    // The texture of a sprite for a pixel size, rasterised on first use for its size bucket;
    // null for an unknown sprite or one that cannot be rasterised.
    SDL_Texture* sprite(std::string_view name, int pixelWidth, int pixelHeight,
                        SpriteVariant variant = SpriteVariant::Normal);
    const Entry* entry(std::string_view name, int pixelWidth, int pixelHeight,
                       SpriteVariant variant = SpriteVariant::Normal);
    // For drawing a sprite at a size that may change every frame (animated scale): reuses
    // a cached texture up to 1.5 times larger, else rasterises: the first time at the size
    // bucket, later on a coarse ladder of sizes (about four a doubling) so a growing sprite
    // makes only a few textures.
    const Entry* forDraw(std::string_view name, float pixelWidth, float pixelHeight,
                         SpriteVariant variant);

    // Rasterises the named sprites at their natural size for that many pixels per world
    // unit, so the first frames that show them do not wait.
    void prewarm(const std::vector<std::string>& names, float pixelsPerUnit,
                 SpriteVariant variant = SpriteVariant::Normal);

    // The same on a worker thread: returns at once; pump() (called by every draw) turns
    // what is done into textures on this thread. Sprites drawn before their turn are
    // rasterised on the spot as usual. One batch at a time: a new call waits for the last.
    void prewarmAsync(const std::vector<std::string>& names, float pixelsPerUnit,
                      SpriteVariant variant = SpriteVariant::Normal);
    // Makes textures of what the worker has finished; returns how many.
    size_t pump();
    // Sprites of the last prewarmAsync() not yet turned into textures.
    size_t warming() const;
    // Waits for the worker, then pumps everything.
    void finishPrewarm();

    // The size bucket of a pixel length: rounded up to a multiple of 8, within [8, 2048].
    static int bucket(float pixels);

    size_t textureCount() const;
    // How many times an SVG has been rasterised (each miss once).
    size_t rasterCount() const { return rasterCount_; }
    void clear();

private:
    struct Record {
        bool loaded = false;
        bool failed = false;
        std::string text;           // the SVG, read once
        std::deque<Entry> entries;  // stable addresses
    };
    struct Job {
        std::string name;
        std::string text;
        int width = 0, height = 0;
        SpriteVariant variant = SpriteVariant::Normal;
        SDL_Surface* surface = nullptr;  // the result (null: failed)
        bool opaque = false;
    };
    Record* record(std::string_view name);
    const Entry* find(const Record& rec, int w, int h, SpriteVariant v) const;
    const Entry* rasterise(std::string_view name, Record& rec, int w, int h, SpriteVariant v);
    const Entry* upload(std::string_view name, Record& rec, SDL_Surface* s, int w, int h,
                        SpriteVariant v, bool opaque);
    void stopWorker();

    SDL_Renderer* renderer_;
    const Assets& assets_;
    std::map<std::string, Record, std::less<>> records_;
    size_t rasterCount_ = 0;

    // Background warming: the worker takes jobs_ in order and moves them to done_.
    mutable std::mutex mutex_;
    std::condition_variable doneChanged_;
    std::vector<Job> jobs_;
    std::vector<Job> done_;
    size_t outstanding_ = 0;  // jobs not yet pumped
    std::atomic<bool> stop_{false};
    std::thread worker_;
};

}  // namespace eng
