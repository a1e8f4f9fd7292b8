// The sound system: the clip cache, the record of what was played, the two backends
// (silent, and SDL2_mixer output) and the AudioSource component.
//
// Volumes. A one-shot is heard at source volume x volume scale, a loop at the source
// volume; both follow later changes of the source's volume or mute. A muted source (its
// "mute" flag) is not heard, but its plays are still recorded with the volume they would
// have had and `muted` set, so the record says what the game asked for. setMuted (the
// window lost focus) silences the whole output without stopping or forgetting anything.
#include "engine/audio/audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <optional>
#include <future>
#include <map>
#include <mutex>
#include <set>
#include <thread>

#include "engine/audio/clip_table.h"
#include "engine/audio/synth.h"
#include "engine/core/engine.h"
#include "engine/core/off_frame.h"
#include "engine/core/scene_object.h"
#include "engine/platform/install_paths.h"

namespace eng {

namespace {

float clamp01(float v) {
    return v < 0 ? 0 : v > 1 ? 1 : v;
}

// What the backends share: clips, the record, the clock and the loops in progress.
class AudioBase : public AudioSystem {
public:
    explicit AudioBase(std::string contentDir) : contentDir_(std::move(contentDir)) {
        if (contentDir_.empty()) contentDir_ = platform::defaultContentDir();
    }

    ~AudioBase() override {
        stopPreparing_ = true;
        if (preparer_.joinable()) preparer_.join();
    }

    const AudioClip* clip(std::string_view name) override {
        auto it = clips_.find(name);
        if (it != clips_.end()) return it->second.get();
        std::unique_ptr<AudioClip> made;
        if (hasClip(name)) {
            std::string n(name);
            try {
                if (auto p = prepared_.find(name); p != prepared_.end()) {
                    auto ready = std::move(p->second);
                    prepared_.erase(p);
                    made = ready.get();
                }
                if (!made) made = make(recipePath(name), n);
            } catch (const RecipeError& e) {
                throw ContentError(std::string("sound clip '") + n + "': " + e.what());
            }
        }
        const AudioClip* raw = made.get();
        clips_.emplace(std::string(name), std::move(made));
        return raw;
    }

    void prepareClips() override {
        if (preparer_.joinable() || queuedPrepare_) return;
        std::vector<std::pair<std::string, std::promise<std::unique_ptr<AudioClip>>>> work;
        const ClipTable* clips = tableOrNull();
        if (!clips) return;  // a broken table: the first use names it
        for (const std::string& name : clips->names) {  // sorted
            if (clips_.count(name) || prepared_.count(name)) continue;
            work.emplace_back(name, std::promise<std::unique_ptr<AudioClip>>());
        }
        if (!offframe::threaded()) {
            // No threads: each clip is a job of its own, made between frames.
            queuedPrepare_ = true;
            for (auto& w : work) {
                const std::string name = w.first, path = recipePath(name);
                prepared_.emplace(name, offframe::start([name, path] {
                    return std::make_unique<AudioClip>(synthesiseFile(path, name));
                }));
            }
            return;
        }
        std::vector<std::pair<std::string, std::promise<std::unique_ptr<AudioClip>>>> jobs;
        for (auto& [name, promise] : work) {
            prepared_.emplace(name,
                              offframe::Result<std::unique_ptr<AudioClip>>(promise.get_future()));
            jobs.emplace_back(name, std::move(promise));
        }
        if (jobs.empty()) return;
        std::vector<std::string> paths;
        for (auto& j : jobs) paths.push_back(recipePath(j.first));
        preparer_ = std::thread([this, jobs = std::move(jobs), paths = std::move(paths)]() mutable {
            for (size_t i = 0; i < jobs.size(); ++i) {
                auto& [name, promise] = jobs[i];
                if (stopPreparing_) {
                    promise.set_value(nullptr);  // made on use, as without preparing
                    continue;
                }
                try {
                    promise.set_value(make(paths[i], name));
                } catch (...) {
                    promise.set_exception(std::current_exception());
                }
            }
        });
    }

    bool hasClip(std::string_view name) const override { return table().has(name); }

    void playOneShot(AudioSource& source, const AudioClip& clip, float volumeScale) override {
        record(source, clip, source.volume() * volumeScale, false);
        startOutput(source, clip, volumeScale, false);
    }

    void playLoop(AudioSource& source, const AudioClip& clip) override {
        record(source, clip, source.volume(), true);
        loops_[&source] = clip.name;
        startOutput(source, clip, 1, true);
    }

    void stop(AudioSource& source) override {
        loops_.erase(&source);
        stopOutput(source);
    }

    void sourceVolumeChanged(AudioSource& source) override { volumeOutput(source); }

    void setMuted(bool muted) override {
        if (muted == muted_) return;
        muted_ = muted;
        mutedOutput();
    }
    bool muted() const override { return muted_; }

    const std::vector<Played>& played() const override { return played_; }
    void clearPlayed() override { played_.clear(); }
    bool isLooping(const AudioSource& source) const override { return loops_.count(&source) > 0; }
    int loopCount() const override { return int(loops_.size()); }
    void setClock(const double* gameTime) override { clock_ = gameTime; }

protected:
    // Makes the clip of a recipe (on the preparing worker too): its whole samples here.
    virtual std::unique_ptr<AudioClip> make(const std::string& path, const std::string& name) const {
        return std::make_unique<AudioClip>(synthesiseFile(path, name));
    }
    // What a backend does with sound; the silent one does nothing.
    virtual void startOutput(AudioSource&, const AudioClip&, float /*scale*/, bool /*loop*/) {}
    virtual void stopOutput(AudioSource&) {}
    virtual void volumeOutput(AudioSource&) {}
    virtual void mutedOutput() {}

    // The level a source's sound is heard at before the scale of a one-shot.
    static float audibleVolume(const AudioSource& s) { return s.mute() ? 0 : s.volume(); }

    // A clip already made by clip() (or taken from the preparing worker by it), or null.
    const AudioClip* madeClip(std::string_view name) const {
        auto it = clips_.find(name);
        return it == clips_.end() ? nullptr : it->second.get();
    }
    std::string recipePath(std::string_view name) const {
        return contentDir_ + "/sound/" + std::string(name) + ".json";
    }

private:
    // The content folder's clip table, read on first use; a broken one throws its
    // ContentError, the same each time it is asked for.
    const ClipTable& table() const {
        if (!table_ && !tableError_) {
            try {
                table_ = ClipTable::read(contentDir_);
            } catch (const ContentError& e) {
                tableError_ = e.what();
            }
        }
        if (tableError_) throw ContentError(*tableError_);
        return *table_;
    }
    const ClipTable* tableOrNull() const {
        try {
            return &table();
        } catch (const ContentError&) {
            return nullptr;
        }
    }
    void record(const AudioSource& source, const AudioClip& clip, float volume, bool loop) {
        Played p{clock_ ? *clock_ : 0.0, clip.name,
                 source.object() ? source.object()->name() : std::string(), volume};
        p.muted = source.mute();
        p.loop = loop;
        if (played_.size() >= 2 * kPlayedKept)
            played_.erase(played_.begin(), played_.begin() + ptrdiff_t(played_.size() - kPlayedKept));
        played_.push_back(std::move(p));
    }

    std::string contentDir_;
    mutable std::optional<ClipTable> table_;
    mutable std::optional<std::string> tableError_;
    std::map<std::string, std::unique_ptr<AudioClip>, std::less<>> clips_;
    // Clips being made by prepareClips' worker (or as queued jobs), taken into clips_ on first
    // use.
    std::map<std::string, offframe::Result<std::unique_ptr<AudioClip>>, std::less<>> prepared_;
    std::thread preparer_;
    bool queuedPrepare_ = false;  // the clips were queued as jobs (no threads)
    std::atomic<bool> stopPreparing_{false};
    std::map<const AudioSource*, std::string> loops_;
    std::vector<Played> played_;
    const double* clock_ = nullptr;
    bool muted_ = false;
};

class SilentAudio : public AudioBase {
public:
    using AudioBase::AudioBase;
    std::string backendName() const override { return "silent"; }
    bool playNeedsSamples() const override { return false; }

    const AudioClip* clipToPlay(std::string_view name) override {
        if (const AudioClip* made = madeClip(name)) return made;
        auto it = checked_.find(name);
        if (it != checked_.end()) return it->second.get();
        std::unique_ptr<AudioClip> c;
        if (hasClip(name)) {
            try {
                c = std::make_unique<AudioClip>(checkRecipeFile(recipePath(name), std::string(name)));
            } catch (const RecipeError& e) {
                throw ContentError(std::string("sound clip '") + std::string(name) + "': " +
                                   e.what());
            }
        }
        const AudioClip* raw = c.get();
        checked_.emplace(std::string(name), std::move(c));
        return raw;
    }

private:
    // Recipes checked for playing, without samples (null: no such recipe).
    std::map<std::string, std::unique_ptr<AudioClip>, std::less<>> checked_;
};

// Real output through SDL2_mixer: mono 44.1 kHz 16-bit, the format the clips are made in,
// so a clip's samples are played in place. Channels are handed out here rather than by the
// mixer so that a looping source keeps its channel for as long as it loops and one-shots
// never take it. Music is made while it plays (a MusicStream, not a minute of samples) and
// fed through the mixer's music hook, at the source's volume as a channel would play it.
class MixerAudio : public AudioBase {
public:
    static constexpr int kChannels = 16;

    MixerAudio(std::string contentDir, std::string& error) : AudioBase(std::move(contentDir)) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            error = SDL_GetError();
            return;
        }
        sdlAudio_ = true;
        if (Mix_OpenAudioDevice(kSynthRate, AUDIO_S16SYS, 1, 1024, nullptr, 0) != 0) {
            error = Mix_GetError();
            return;
        }
        open_ = true;
        channels_.resize(size_t(Mix_AllocateChannels(kChannels)));
    }

    ~MixerAudio() override {
        if (open_) {
            Mix_HookMusic(nullptr, nullptr);
            Mix_HaltChannel(-1);
            Mix_CloseAudio();
            for (auto& [clip, chunk] : chunks_) Mix_FreeChunk(chunk);
        }
        if (sdlAudio_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    bool ok() const { return open_; }
    std::string backendName() const override { return "sdl_mixer"; }

protected:
    std::unique_ptr<AudioClip> make(const std::string& path, const std::string& name) const override {
        return std::make_unique<AudioClip>(synthesiseFileToPlay(path, name));
    }

    void startOutput(AudioSource& source, const AudioClip& clip, float scale, bool loop) override {
        if (clip.stream) {
            startStream(source, clip, scale, loop);
            return;
        }
        if (clip.samples.empty()) return;
        Mix_Chunk* chunk = chunkFor(clip);
        if (!chunk) return;
        int ch = loop ? loopChannelOf(&source) : -1;
        if (ch >= 0) Mix_HaltChannel(ch);
        if (ch < 0) ch = freeChannel(loop);
        Channel& c = channels_[size_t(ch)];
        c = Channel{&source, audibleVolume(source), scale, loop, ++serial_};
        applyVolume(ch);
        if (Mix_PlayChannel(ch, chunk, loop ? -1 : 0) < 0) c = Channel{};
    }

    void stopOutput(AudioSource& source) override {
        {
            std::lock_guard lock(streamed_.mutex);
            if (streamed_.owner == &source) streamed_.clear();
        }
        for (size_t i = 0; i < channels_.size(); ++i) {
            if (channels_[i].owner != &source) continue;
            Mix_HaltChannel(int(i));
            channels_[i] = Channel{};
        }
    }

    void volumeOutput(AudioSource& source) override {
        {
            std::lock_guard lock(streamed_.mutex);
            if (streamed_.owner == &source) {
                streamed_.sourceVolume = audibleVolume(source);
                streamVolume();
            }
        }
        for (size_t i = 0; i < channels_.size(); ++i)
            if (channels_[i].owner == &source) {
                channels_[i].sourceVolume = audibleVolume(source);
                applyVolume(int(i));
            }
    }

    void mutedOutput() override {
        for (size_t i = 0; i < channels_.size(); ++i) applyVolume(int(i));
        std::lock_guard lock(streamed_.mutex);
        streamVolume();
    }

private:
    // The music playing through the hook; read by the device's thread under the mutex.
    struct Streamed {
        std::mutex mutex;
        std::shared_ptr<MusicStream> stream;
        size_t pos = 0;
        bool loop = false;
        const AudioSource* owner = nullptr;  // compared only, never followed
        float sourceVolume = 0, scale = 1;
        int volume = 0;  // as Mix_Volume takes it
        Streamed& operator=(const Streamed&) = delete;
        void clear() {
            stream.reset();
            pos = 0;
            loop = false;
            owner = nullptr;
            volume = 0;
        }
    };

    void startStream(AudioSource& source, const AudioClip& clip, float scale, bool loop) {
        std::lock_guard lock(streamed_.mutex);
        streamed_.stream = clip.stream;
        streamed_.pos = 0;
        streamed_.loop = loop;
        streamed_.owner = &source;
        streamed_.sourceVolume = audibleVolume(source);
        streamed_.scale = scale;
        streamVolume();
        Mix_HookMusic(&MixerAudio::feed, this);
    }
    // Under the mutex.
    void streamVolume() {
        float v = 0;
        if (streamed_.owner && !muted()) v = clamp01(streamed_.sourceVolume * streamed_.scale);
        streamed_.volume = int(v * MIX_MAX_VOLUME + 0.5f);
    }
    // The mixer's music hook (its thread): the music's samples at the volume a channel would
    // give them (SDL_MixAudioFormat's sum), before the channels are mixed over them.
    static void SDLCALL feed(void* self, Uint8* bytes, int len) {
        auto& st = static_cast<MixerAudio*>(self)->streamed_;
        auto* out = reinterpret_cast<int16_t*>(bytes);
        const size_t n = size_t(len) / 2;
        std::lock_guard lock(st.mutex);
        if (!st.stream) return;
        const size_t total = st.stream->frames();
        size_t count = n;
        if (!st.loop) count = st.pos >= total ? 0 : std::min(n, total - st.pos);
        st.stream->read(st.pos, out, count);
        st.pos = (st.pos + count) % (total ? total : 1);
        for (size_t i = 0; i < count; ++i) out[i] = int16_t(int(out[i]) * st.volume / MIX_MAX_VOLUME);
        std::fill(out + count, out + n, int16_t(0));
        if (!st.loop && count < n) st.clear();
    }

    struct Channel {
        const AudioSource* owner = nullptr;  // compared only, never followed
        float sourceVolume = 0;              // the owner's audible volume, kept up to date
        float scale = 1;
        bool loop = false;
        uint64_t serial = 0;  // start order, to find the oldest one-shot
    };

    Mix_Chunk* chunkFor(const AudioClip& clip) {
        auto it = chunks_.find(&clip);
        if (it != chunks_.end()) return it->second;
        // Clips live as long as the system, so the chunk may point into their samples.
        auto* bytes = reinterpret_cast<Uint8*>(const_cast<int16_t*>(clip.samples.data()));
        Mix_Chunk* chunk = Mix_QuickLoad_RAW(bytes, Uint32(clip.samples.size() * 2));
        chunks_[&clip] = chunk;
        return chunk;
    }

    int loopChannelOf(const AudioSource* s) const {
        for (size_t i = 0; i < channels_.size(); ++i)
            if (channels_[i].owner == s && channels_[i].loop) return int(i);
        return -1;
    }

    int freeChannel(bool loop) {
        int oldest = -1;
        for (size_t i = 0; i < channels_.size(); ++i) {
            const Channel& c = channels_[i];
            if (c.loop) continue;  // held by a looping source
            if (!Mix_Playing(int(i))) return int(i);
            if (oldest < 0 || c.serial < channels_[size_t(oldest)].serial) oldest = int(i);
        }
        if (oldest >= 0 && !loop) {
            Mix_HaltChannel(oldest);  // every channel busy: the oldest one-shot gives way
            return oldest;
        }
        // Only loops (or a loop asking while all are busy): grow the mixer.
        const int n = int(channels_.size());
        channels_.resize(size_t(Mix_AllocateChannels(n + 4)));
        return n;
    }

    void applyVolume(int ch) {
        const Channel& c = channels_[size_t(ch)];
        float v = 0;
        if (c.owner && !muted()) v = clamp01(c.sourceVolume * c.scale);
        Mix_Volume(ch, int(v * MIX_MAX_VOLUME + 0.5f));
    }

    std::vector<Channel> channels_;
    std::map<const AudioClip*, Mix_Chunk*> chunks_;
    Streamed streamed_;
    uint64_t serial_ = 0;
    bool sdlAudio_ = false;
    bool open_ = false;
};

}  // namespace

std::unique_ptr<AudioSystem> AudioSystem::create(bool real, const std::string& contentDir) {
    if (real) {
        std::string error;
        auto mixer = std::make_unique<MixerAudio>(contentDir, error);
        if (mixer->ok()) return mixer;
        mixer.reset();
        static bool told = false;
        if (!told) {
            std::fprintf(stderr, "roofhop: no audio device (%s); sound is off\n", error.c_str());
            told = true;
        }
    }
    return std::make_unique<SilentAudio>(contentDir);
}

// ---- AudioSource ------------------------------------------------------------------------------

void AudioSource::describe(TypeBuilder<AudioSource>& t) {
    t.field("clip", &AudioSource::clip_)
        .field("volume", &AudioSource::volume_)
        .field("loop", &AudioSource::loop_)
        .field("playOnStart", &AudioSource::playOnStart_)
        .field("mute", &AudioSource::mute_)
        .op("Play", &AudioSource::play)
        .op("Stop", &AudioSource::stop);
}
ROOFHOP_COMPONENT(AudioSource);

void AudioSource::playOneShot(const ClipName& clip, float volumeScale) {
    playOneShot(std::string_view(clip.name), volumeScale);
}

void AudioSource::playOneShot(std::string_view name, float volumeScale) {
    // Like a switched-off speaker, a source that is not live plays nothing.
    if (!isLive() || name.empty()) return;
    AudioSystem& audio = engine().audio();
    const AudioClip* c = audio.clipToPlay(name);
    if (!c) {
        static std::set<std::string, std::less<>> told;
        if (told.insert(std::string(name)).second)
            std::fprintf(stderr, "roofhop: no sound clip named '%.*s'\n", int(name.size()),
                         name.data());
        return;
    }
    audio.playOneShot(*this, *c, volumeScale);
}

void AudioSource::play() {
    if (!isLive() || clip_.empty()) return;
    if (!loop_) {
        playOneShot(clip_, 1);
        return;
    }
    AudioSystem& audio = engine().audio();
    if (const AudioClip* c = audio.clipToPlay(clip_.name)) audio.playLoop(*this, *c);
}

void AudioSource::stop() {
    if (object()) engine().audio().stop(*this);
}

void AudioSource::setVolume(float v) {
    if (v == volume_) return;
    volume_ = v;
    if (object()) engine().audio().sourceVolumeChanged(*this);
}

void AudioSource::setMute(bool m) {
    if (m == mute_) return;
    mute_ = m;
    if (object()) engine().audio().sourceVolumeChanged(*this);
}

void AudioSource::onCreated() {
    created_ = true;
}

void AudioSource::onLive() {
    if (created_ && playOnStart_) play();
}

void AudioSource::onUnlive() {
    stop();
}

void AudioSource::onRemoved() {
    stop();
}

}  // namespace eng
