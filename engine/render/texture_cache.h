#pragma once
// Sprite textures of one draw backend: each SVG is rasterised at the pixel size it is drawn
// at (rounded up to a multiple of 8 px, at most 2048; 8 px along a way its picture does not
// change, see svg_uniform.h) and kept, in its normal, gray or silhouette look. Textures not drawn for a while are freed when the cache is over its
// memory budget; in a window, a sprite drawn at a new size can be shown with one of its
// other sizes while the new one is rasterised off the frame (stand-ins). Work off the frame
// goes to a job runner (job_runner.h): a worker thread, or slices of the frames where there
// are no threads; the textures come out the same.
#include <SDL2/SDL.h>

#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "engine/render/assets.h"
#include "engine/render/draw_backend.h"
#include "engine/render/job_runner.h"
#include "engine/render/svg_uniform.h"

namespace eng {

class TextureCache {
public:
    static constexpr int kStep = 8;
    static constexpr int kMaxSize = 2048;
    // Over the budget, a size of a sprite that has not been asked for in this many frames
    // while another size of it has been goes before idle textures do. Short: a zoom's trail
    // of sizes (the sky's three at the start of a run, 18 MB) goes as soon as the next size
    // is shown rather than piling up first.
    static constexpr long kSupersededFrames = 2;
    // After freeing this much pixel memory the heap is asked to give its free pages back.
    static constexpr size_t kReleaseBytes = size_t(8) << 20;

    struct Entry {
        std::unique_ptr<Texture> texture;
        int width = 0, height = 0;
        SpriteVariant variant = SpriteVariant::Normal;
        bool opaque = false;  // every pixel fully opaque: it hides what is behind it
        // The picture is one colour along each row (across) or column (down): the texture is
        // then kStep texels that way, drawn stretched, whatever size it is drawn at.
        bool sameAcross = false, sameDown = false;
        long lastUsed = 0;    // the cache's frame when it was last asked for
        long scene = 0;       // the scene (see beginScene) it was last asked for in
        size_t bytes = 0;     // pixel memory (4 bytes a pixel)
    };

    // Jobs off the frame go to `jobs` (null: makeJobRunner()'s, a worker thread if the
    // program has threads). The backend must outlive the cache.
    TextureCache(DrawBackend& backend, const Assets& assets,
                 std::unique_ptr<JobRunner> jobs = nullptr);
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    DrawBackend& backend() const { return backend_; }

    // The texture of a sprite for a pixel size, rasterised on first use for its size bucket;
    // null for an unknown sprite or one that cannot be rasterised.
    const Texture* sprite(std::string_view name, int pixelWidth, int pixelHeight,
                          SpriteVariant variant = SpriteVariant::Normal);
    const Entry* entry(std::string_view name, int pixelWidth, int pixelHeight,
                       SpriteVariant variant = SpriteVariant::Normal);
    // For drawing a sprite at a size that may change every frame (animated scale): reuses
    // a cached texture up to 1.5 times larger, else rasterises: the first time at the size
    // bucket, later on a coarse ladder of sizes (about four a doubling) so a growing sprite
    // makes only a few textures.
    const Entry* forDraw(std::string_view name, float pixelWidth, float pixelHeight,
                         SpriteVariant variant);

    // With stand-ins on, forDraw() answers a miss of a sprite that has a texture of another
    // size with the nearest of those and rasterises the wanted size off the frame; only a
    // sprite with no texture at all is rasterised on the spot.
    void setStandIns(bool on) { standIns_ = on; }
    // With this on too, a sprite with no texture at all is made off the frame as well and
    // not drawn for the frames that takes (a panel or a puff first shown a frame or two
    // late), instead of stalling the frame while it is rasterised. Strips (pictures the same
    // along one way) are always made on the spot: a few thousand pixels.
    void setFirstOnWorker(bool on) { firstOnWorker_ = on; }
    // Queues the sprite's texture for the size drawn (as forDraw picks it) off the frame,
    // unless it is there or queued already. For sprites about to be shown.
    void warm(std::string_view name, float pixelWidth, float pixelHeight, SpriteVariant variant);

    // While the pixel memory of the cache is over the budget (0: no budget), frees textures
    // not asked for since the last beginScene(), then sizes of a sprite replaced by a size
    // asked for later (idle kSupersededFrames), then textures not asked for in the last
    // idleFrames frames; least recently used first. A texture asked for in the last frame
    // is never freed. After freeing kReleaseBytes the heap hands its free pages back.
    // `bytes` is the budget of a picture of kBudgetPixels (1280 x 720) or fewer pixels: a
    // larger picture draws every sprite larger, and its budget grows with its pixel count
    // (see setPicturePixels).
    void setBudget(size_t bytes, long idleFrames);
    static constexpr size_t kBudgetPixels = size_t(1280) * 720;
    // The pixel count of the picture the textures are drawn into (the renderer's viewport;
    // kept up to date as it changes size): the budget is then
    // bytes x max(1, pixels / kBudgetPixels).
    void setPicturePixels(size_t pixels) { picturePixels_ = pixels; }
    // The budget in force (0: none).
    size_t budget() const;
    size_t bytes() const { return bytes_; }
    // A new scene replaced the last one: over the budget, textures not asked for since
    // (neither drawn nor warmed) go first and at once, without waiting to be idle.
    void beginScene() { ++scene_; }
    // Frames as counted by pump() (one a draw).
    long frame() const { return frame_; }

    // Rasterises the named sprites at their natural size for that many pixels per world
    // unit, so the first frames that show them do not wait.
    void prewarm(const std::vector<std::string>& names, float pixelsPerUnit,
                 SpriteVariant variant = SpriteVariant::Normal);

    // The same off the frame: returns at once; pump() (called by every draw) turns what is
    // done into textures on this thread. Sprites drawn before their turn are
    // rasterised on the spot as usual. A new call queues behind what still waits.
    void prewarmAsync(const std::vector<std::string>& names, float pixelsPerUnit,
                      SpriteVariant variant = SpriteVariant::Normal);
    // Makes textures of what the jobs have finished, counts a frame and frees what the
    // budget asks for; returns how many textures were made.
    size_t pump();
    // Sprites queued off the frame not yet turned into textures.
    size_t warming() const;
    // Waits for the jobs (or runs them now, without threads), then pumps everything.
    void finishPrewarm();
    // How many textures the budget has freed.
    size_t evictions() const { return evictions_; }

    // Whether the sprite's textures are (or, none made yet, its art says they will be) opaque
    // everywhere; false for an unknown sprite.
    bool opaque(std::string_view name);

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
        std::string text;          // the SVG, read once
        svg::Uniformity same;      // which way its picture stays the same
        std::list<Entry> entries;  // stable addresses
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
    // A size bucket for the record's texture: kStep along a way its picture stays the same.
    static void narrow(const Record& rec, int& w, int& h);
    const Entry* find(const Record& rec, int w, int h, SpriteVariant v) const;
    const Entry* rasterise(std::string_view name, Record& rec, int w, int h, SpriteVariant v);
    const Entry* upload(std::string_view name, Record& rec, SDL_Surface* s, int w, int h,
                        SpriteVariant v, bool opaque);
    void enqueue(std::string_view name, const Record& rec, int w, int h, SpriteVariant v);
    void trim();
    const Entry* touch(const Entry* e);

    DrawBackend& backend_;
    const Assets& assets_;
    std::map<std::string, Record, std::less<>> records_;
    size_t rasterCount_ = 0;
    bool standIns_ = false;
    bool firstOnWorker_ = false;
    size_t budget_ = 0, bytes_ = 0, evictions_ = 0;
    size_t picturePixels_ = kBudgetPixels;
    long idleFrames_ = 0, frame_ = 0, scene_ = 0;
    size_t freedSinceRelease_ = 0;  // bytes freed since the heap last gave pages back

    // Warming off the frame: each job rasterises one texture into done_.
    mutable std::mutex mutex_;  // guards done_
    std::vector<Job> done_;
    std::set<std::tuple<std::string, int, int, int>, std::less<>> queued_;  // not yet pumped
    size_t outstanding_ = 0;  // jobs not yet pumped
    std::unique_ptr<JobRunner> jobs_;  // last: stopped before what its jobs write to
};

}  // namespace eng
