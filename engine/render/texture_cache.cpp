#include "engine/render/texture_cache.h"

#include <SDL2/SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "engine/platform/heap.h"
#include "engine/render/svg_text.h"
#include "engine/render/svg_uniform.h"

namespace eng {
namespace {

// Turns the rasterised pixels into the requested look and tells whether all are opaque.
// The surface is 32-bit with 8-bit channels; the masks say where each channel sits.
bool applyVariant(SDL_Surface* s, SpriteVariant v) {
    const SDL_PixelFormat* f = s->format;
    if (v == SpriteVariant::Normal) {
        // The pixels stay as they are: only whether all are opaque is asked, and the first
        // one that is not answers it.
        if (f->Amask == 0) return false;
        for (int y = 0; y < s->h; ++y) {
            const auto* row =
                reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
            for (int x = 0; x < s->w; ++x)
                if ((row[x] & f->Amask) != f->Amask) return false;
        }
        return true;
    }
    bool opaque = true;
    for (int y = 0; y < s->h; ++y) {
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < s->w; ++x) {
            Uint32& px = row[x];
            const Uint8 a = Uint8((px & f->Amask) >> f->Ashift);
            if (a != 255) opaque = false;
            Uint8 l = 0;
            if (v == SpriteVariant::Gray) {
                const int r = int((px & f->Rmask) >> f->Rshift);
                const int g = int((px & f->Gmask) >> f->Gshift);
                const int b = int((px & f->Bmask) >> f->Bshift);
                l = Uint8((r * 77 + g * 150 + b * 29 + 128) >> 8);  // Rec. 601 luma
            }
            px = (Uint32(l) << f->Rshift) | (Uint32(l) << f->Gshift) | (Uint32(l) << f->Bshift) |
                 (Uint32(a) << f->Ashift);
        }
    }
    return opaque;
}

int ladder(float pixels) {
    // Sizes 64 · 2^(k/4): about 19 % apart, so a sprite growing across the screen makes a
    // handful of textures rather than one per 8 px.
    if (pixels <= 64) return TextureCache::bucket(pixels);
    const float k = std::ceil(4.0f * std::log2(pixels / 64.0f) - 1e-4f);
    return TextureCache::bucket(64.0f * std::exp2(k / 4.0f));
}

// Rasterises SVG text at exactly w × h in a look, in the rasteriser's own pixel layout (the
// backend that takes the surface puts it in its own). Touches no shared state, so a job off
// the frame can call it.
SDL_Surface* rasteriseSurface(const std::string& text, int w, int h, SpriteVariant v,
                              bool& opaque) {
    const std::string sized = svg::resized(text, w, h);
    SDL_Surface* s = nullptr;
    if (!sized.empty()) {
        SDL_RWops* rw = SDL_RWFromConstMem(sized.data(), int(sized.size()));
        s = IMG_LoadSizedSVG_RW(rw, w, h);
        SDL_RWclose(rw);
    }
    if (s && (s->format->BytesPerPixel != 4 || SDL_MUSTLOCK(s))) {
        // Not what SDL_image gives today; made 32-bit so the looks below can be applied.
        SDL_Surface* converted = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(s);
        s = converted;
    }
    if (s) opaque = applyVariant(s, v);
    return s;
}

}  // namespace

TextureCache::TextureCache(DrawBackend& backend, const Assets& assets,
                           std::unique_ptr<JobRunner> jobs)
    : backend_(backend),
      assets_(assets),
      jobs_(jobs ? std::move(jobs) : makeJobRunner()) {}

TextureCache::~TextureCache() {
    jobs_.reset();  // a job still running writes to done_
    for (Job& j : done_)
        if (j.surface) SDL_FreeSurface(j.surface);
    clear();
}

void TextureCache::clear() {
    records_.clear();
    bytes_ = 0;
}

size_t TextureCache::textureCount() const {
    size_t n = 0;
    for (auto& [name, rec] : records_) n += rec.entries.size();
    return n;
}

int TextureCache::bucket(float pixels) {
    if (!(pixels > kStep)) return kStep;  // also catches NaN
    if (pixels >= kMaxSize) return kMaxSize;
    const int n = int(std::ceil(pixels - 1e-3f));
    return std::min(kMaxSize, (n + kStep - 1) / kStep * kStep);
}

TextureCache::Record* TextureCache::record(std::string_view name) {
    auto it = records_.find(name);
    if (it == records_.end()) it = records_.emplace(std::string(name), Record{}).first;
    Record& rec = it->second;
    if (!rec.loaded) {
        rec.loaded = true;
        const SpriteInfo* info = assets_.sprite(name);
        std::ifstream in(info ? info->file : std::string(), std::ios::binary);
        if (!info || !in) {
            rec.failed = true;
        } else {
            std::ostringstream ss;
            ss << in.rdbuf();
            rec.text = ss.str();
            rec.same = svg::uniformity(rec.text);
        }
    }
    return rec.failed ? nullptr : &rec;
}

bool TextureCache::opaque(std::string_view name) {
    const Record* rec = record(name);
    if (!rec) return false;
    if (!rec->entries.empty()) return rec->entries.front().opaque;
    return rec->same.opaque;
}

void TextureCache::narrow(const Record& rec, int& w, int& h) {
    if (rec.same.across) w = kStep;
    if (rec.same.down) h = kStep;
}

const TextureCache::Entry* TextureCache::find(const Record& rec, int w, int h,
                                              SpriteVariant v) const {
    for (const Entry& e : rec.entries)
        if (e.variant == v && e.width == w && e.height == h) return &e;
    return nullptr;
}

const TextureCache::Entry* TextureCache::rasterise(std::string_view name, Record& rec, int w, int h,
                                                   SpriteVariant v) {
    ++rasterCount_;
    bool opaque = false;
    SDL_Surface* s = rasteriseSurface(rec.text, w, h, v, opaque);
    if (!s) {
        std::fprintf(stderr, "roofhop: sprite '%.*s' cannot be rasterised: %s\n", int(name.size()),
                     name.data(), SDL_GetError());
        rec.failed = true;
        return nullptr;
    }
    return upload(name, rec, s, w, h, v, opaque);
}

const TextureCache::Entry* TextureCache::upload(std::string_view name, Record& rec, SDL_Surface* s,
                                                int w, int h, SpriteVariant v, bool opaque) {
    Entry e;
    e.variant = v;
    e.width = w;
    e.height = h;
    e.opaque = opaque;
    e.sameAcross = rec.same.across;
    e.sameDown = rec.same.down;
    e.texture = backend_.adoptTexture(s);
    if (!e.texture) {
        std::fprintf(stderr, "roofhop: no texture for sprite '%.*s': %s\n", int(name.size()),
                     name.data(), SDL_GetError());
        return nullptr;
    }
    e.bytes = size_t(w) * size_t(h) * 4;
    e.lastUsed = frame_;
    e.scene = scene_;
    bytes_ += e.bytes;
    rec.entries.push_back(std::move(e));
    return &rec.entries.back();
}

const TextureCache::Entry* TextureCache::entry(std::string_view name, int pixelWidth,
                                               int pixelHeight, SpriteVariant variant) {
    Record* rec = record(name);
    if (!rec) return nullptr;
    int w = bucket(float(pixelWidth)), h = bucket(float(pixelHeight));
    narrow(*rec, w, h);
    if (const Entry* e = find(*rec, w, h, variant)) return touch(e);
    return rasterise(name, *rec, w, h, variant);
}

const TextureCache::Entry* TextureCache::touch(const Entry* e) {
    const_cast<Entry*>(e)->lastUsed = frame_;
    const_cast<Entry*>(e)->scene = scene_;
    return e;
}

const Texture* TextureCache::sprite(std::string_view name, int pixelWidth, int pixelHeight,
                                    SpriteVariant variant) {
    const Entry* e = entry(name, pixelWidth, pixelHeight, variant);
    return e ? e->texture.get() : nullptr;
}

// A texture can be drawn for a size bucket when it is large enough (or already at the cap)
// and not wastefully large.
static bool servesBucket(const TextureCache::Entry& e, int bw, int bh) {
    constexpr int kMax = TextureCache::kMaxSize, kStep = TextureCache::kStep;
    const bool wideEnough = e.width >= bw || e.width == kMax;
    const bool tallEnough = e.height >= bh || e.height == kMax;
    return wideEnough && tallEnough && e.width <= bw * 3 / 2 + kStep &&
           e.height <= bh * 3 / 2 + kStep;
}

const TextureCache::Entry* TextureCache::forDraw(std::string_view name, float pixelWidth,
                                                 float pixelHeight, SpriteVariant variant) {
    Record* rec = record(name);
    if (!rec) return nullptr;
    int bw = bucket(pixelWidth), bh = bucket(pixelHeight);
    narrow(*rec, bw, bh);
    const Entry* best = nullptr;
    bool any = false;
    for (const Entry& e : rec->entries) {
        if (e.variant != variant) continue;
        any = true;
        if (!servesBucket(e, bw, bh)) continue;
        if (!best || e.width * e.height < best->width * best->height) best = &e;
    }
    if (best) return touch(best);
    // The first texture of a sprite is made at its exact bucket (drawn 1:1, which the
    // rasteriser copies fastest); a sprite whose size changes moves up the ladder.
    int w = any ? ladder(pixelWidth) : bw, h = any ? ladder(pixelHeight) : bh;
    narrow(*rec, w, h);
    if (const Entry* e = find(*rec, w, h, variant)) return touch(e);
    // A strip (a picture the same along one way) costs next to nothing to make: made now.
    const bool strip = rec->same.across || rec->same.down;
    if (standIns_ && any && !strip) {
        // Show the nearest size there is (by area) while the wanted one is made.
        const Entry* near = nullptr;
        const double want = double(w) * h;
        for (const Entry& e : rec->entries) {
            if (e.variant != variant) continue;
            const double d = std::fabs(std::log(double(e.width) * e.height / want));
            if (!near || d < std::fabs(std::log(double(near->width) * near->height / want)))
                near = &e;
        }
        enqueue(name, *rec, w, h, variant);
        return touch(near);
    }
    if (standIns_ && firstOnWorker_ && !strip) {
        enqueue(name, *rec, w, h, variant);
        return nullptr;
    }
    return rasterise(name, *rec, w, h, variant);
}

void TextureCache::warm(std::string_view name, float pixelWidth, float pixelHeight,
                        SpriteVariant variant) {
    Record* rec = record(name);
    if (!rec) return;
    int bw = bucket(pixelWidth), bh = bucket(pixelHeight);
    narrow(*rec, bw, bh);
    bool any = false;
    for (const Entry& e : rec->entries) {
        if (e.variant != variant) continue;
        any = true;
        if (servesBucket(e, bw, bh)) {
            touch(&e);  // about to be drawn: not a candidate for freeing
            return;
        }
    }
    int w = any ? ladder(pixelWidth) : bw, h = any ? ladder(pixelHeight) : bh;
    narrow(*rec, w, h);
    if (!find(*rec, w, h, variant)) enqueue(name, *rec, w, h, variant);
}

void TextureCache::setBudget(size_t bytes, long idleFrames) {
    budget_ = bytes;
    idleFrames_ = std::max(0L, idleFrames);
}

size_t TextureCache::budget() const {
    if (picturePixels_ <= kBudgetPixels) return budget_;
    return size_t(double(budget_) * double(picturePixels_) / double(kBudgetPixels));
}

void TextureCache::trim() {
    const size_t budget = this->budget();
    if (budget == 0 || bytes_ <= budget) return;
    // Candidates, in this order and oldest first within each: what the scene before this
    // one used and this one has not asked for; other sizes of a sprite drawn more recently
    // at a new size (a zoom leaves a trail of them), once idle for a moment; and what has
    // been idle for the budget's idle time.
    struct Idle {
        int rank;
        long used;
        Record* rec;
        std::list<Entry>::iterator it;
    };
    std::vector<Idle> idle;
    for (auto& [name, rec] : records_) {
        long newest[3] = {-1, -1, -1};  // per look, the last frame any size was asked for
        for (const Entry& e : rec.entries) {
            long& n = newest[size_t(e.variant) % 3];
            n = std::max(n, e.lastUsed);
        }
        for (auto it = rec.entries.begin(); it != rec.entries.end(); ++it) {
            const long age = frame_ - it->lastUsed;
            int rank = -1;
            if (it->scene != scene_)
                rank = 0;
            else if (it->lastUsed < newest[size_t(it->variant) % 3] && age > kSupersededFrames)
                rank = 1;
            else if (age > idleFrames_)
                rank = 2;
            if (rank >= 0) idle.push_back({rank, it->lastUsed, &rec, it});
        }
    }
    std::sort(idle.begin(), idle.end(), [](const Idle& a, const Idle& b) {
        return a.rank != b.rank ? a.rank < b.rank : a.used < b.used;
    });
    for (Idle& i : idle) {
        if (bytes_ <= budget) break;
        bytes_ -= i.it->bytes;
        freedSinceRelease_ += i.it->bytes;
        i.rec->entries.erase(i.it);
        ++evictions_;
    }
    // Freed pixels below the heap's own-mapping size stay resident until handed back.
    if (freedSinceRelease_ >= kReleaseBytes) {
        freedSinceRelease_ = 0;
        heap::releaseFree();
    }
}

void TextureCache::prewarm(const std::vector<std::string>& names, float pixelsPerUnit,
                           SpriteVariant variant) {
    for (const std::string& n : names) {
        const SpriteInfo* info = assets_.sprite(n);
        if (!info) continue;
        entry(n, bucket(info->size.x * pixelsPerUnit), bucket(info->size.y * pixelsPerUnit),
              variant);
    }
}

void TextureCache::prewarmAsync(const std::vector<std::string>& names, float pixelsPerUnit,
                                SpriteVariant variant) {
    // The catalogue and the files are read here; the jobs only rasterise.
    for (const std::string& n : names) {
        const SpriteInfo* info = assets_.sprite(n);
        Record* rec = info ? record(n) : nullptr;
        if (!rec) continue;
        int w = bucket(std::ceil(info->size.x * pixelsPerUnit - 1e-3f));
        int h = bucket(std::ceil(info->size.y * pixelsPerUnit - 1e-3f));
        narrow(*rec, w, h);
        if (!find(*rec, w, h, variant)) enqueue(n, *rec, w, h, variant);
    }
}

void TextureCache::enqueue(std::string_view name, const Record& rec, int w, int h,
                           SpriteVariant v) {
    auto key = std::make_tuple(std::string(name), w, h, int(v));
    if (queued_.count(key)) return;
    queued_.insert(std::move(key));
    ++outstanding_;
    jobs_->post([this, job = Job{std::string(name), rec.text, w, h, v, nullptr, false}]() mutable {
        job.surface =
            rasteriseSurface(job.text, job.width, job.height, job.variant, job.opaque);
        job.text.clear();
        job.text.shrink_to_fit();
        std::lock_guard lock(mutex_);
        done_.push_back(std::move(job));
    });
}

size_t TextureCache::pump() {
    ++frame_;
    trim();
    jobs_->runDue();
    std::vector<Job> ready;
    {
        std::lock_guard lock(mutex_);
        if (done_.empty()) return 0;
        ready.swap(done_);
    }
    outstanding_ -= ready.size();
    for (const Job& j : ready)
        queued_.erase(std::make_tuple(j.name, j.width, j.height, int(j.variant)));
    size_t made = 0;
    for (Job& j : ready) {
        Record* rec = record(j.name);
        if (!j.surface && rec && !rec->failed) {
            // As when rasterised on the spot: said once, and not tried again.
            std::fprintf(stderr, "roofhop: sprite '%s' cannot be rasterised\n", j.name.c_str());
            rec->failed = true;
        }
        if (!j.surface || !rec || find(*rec, j.width, j.height, j.variant)) {
            if (j.surface) SDL_FreeSurface(j.surface);
            continue;  // failed (drawing will say so) or made meanwhile
        }
        ++rasterCount_;
        if (upload(j.name, *rec, j.surface, j.width, j.height, j.variant, j.opaque)) ++made;
    }
    // A new scene's art arrives in bursts: what it replaces goes now, not a frame later.
    if (made) trim();
    return made;
}

size_t TextureCache::warming() const {
    return outstanding_;
}

void TextureCache::finishPrewarm() {
    jobs_->runAll();
    const long frame = frame_;
    pump();
    frame_ = frame;  // waiting is not a frame
}

}  // namespace eng
