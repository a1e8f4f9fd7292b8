#pragma once
// Sound: clips synthesised at load from recipes in content/sound (the clips its table
// lists, clip_table.h), sound sources that play
// one-shots and music, and two backends: SDL2_mixer for real output and a silent one that
// only records what was played (headless runs and tests).
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/load_context.h"
#include "engine/core/type_registry.h"

namespace eng {

class Engine;

class MusicStream;

struct AudioClip {
    std::string name;
    int sampleRate = 44100;
    std::vector<int16_t> samples;  // mono
    // Music played on a device is made while it plays (synth.h): then no samples here.
    std::shared_ptr<MusicStream> stream;
    size_t streamFrames = 0;
    size_t frames() const { return stream ? streamFrames : samples.size(); }
    float seconds() const { return sampleRate ? float(frames()) / sampleRate : 0; }
};

class AudioSource;

class AudioSystem {
public:
    // real: SDL2_mixer output (falls back to silent when no device opens).
    static std::unique_ptr<AudioSystem> create(bool real, const std::string& contentDir);
    virtual ~AudioSystem() = default;

    // The clip of that name (content/sound/NAME.json), synthesised on first use; null if
    // the clip table has no such clip. A recipe that cannot be synthesised, or a broken
    // table, throws ContentError.
    virtual const AudioClip* clip(std::string_view name) = 0;
    // The clip as playing it needs it: the same as clip() where sound is heard; the silent
    // backend only records what plays, so it checks the recipe (the same faults throw) and
    // makes no samples, unless the clip was made already.
    virtual const AudioClip* clipToPlay(std::string_view name) { return clip(name); }
    // The clip table lists the name. A broken table throws ContentError.
    virtual bool hasClip(std::string_view name) const = 0;
    // Synthesises every clip of the table on a worker thread, one after the other, so
    // that a later first use takes it ready made (or waits only for the rest of it). The
    // clips are the same as when made on first use; an error waits for that use.
    virtual void prepareClips() {}
    // Whether playing a clip needs its samples (not for the silent backend): only then does
    // making them ahead pay.
    virtual bool playNeedsSamples() const { return true; }

    virtual void playOneShot(AudioSource& source, const AudioClip& clip, float volumeScale) = 0;
    virtual void playLoop(AudioSource& source, const AudioClip& clip) = 0;
    virtual void stop(AudioSource& source) = 0;
    virtual void sourceVolumeChanged(AudioSource& source) = 0;
    // Silences everything (window lost focus) without forgetting what plays.
    virtual void setMuted(bool muted) = 0;
    virtual bool muted() const = 0;

    struct Played {
        double time;
        std::string clip;
        std::string source;  // the source's object name
        float volume;        // source volume x volume scale
        // The source was muted when it started: nothing was heard, but the play is kept
        // (with the volume it would have had) so callers can still see it was asked for.
        bool muted = false;
        bool loop = false;  // started by playLoop
    };
    // The one-shots and loops started, in order: every one of the last kPlayedKept, and
    // up to as many before them (the oldest half goes when twice that is reached, so a game
    // left running for hours keeps a bounded record).
    static constexpr size_t kPlayedKept = 4096;
    virtual const std::vector<Played>& played() const = 0;
    virtual void clearPlayed() = 0;
    // The source has a loop playing (started by playLoop and not stopped).
    virtual bool isLooping(const AudioSource& source) const = 0;
    virtual int loopCount() const = 0;  // loops playing now
    virtual void setClock(const double* gameTime) = 0;
    virtual std::string backendName() const = 0;
};

// Writes a clip as a 16-bit PCM mono WAV file; false if the file cannot be written.
bool writeWav(const AudioClip& clip, const std::string& path);

class AudioSource : public Component {
public:
    static void describe(TypeBuilder<AudioSource>& t);

    // Plays a clip once over whatever plays. A source that is not live plays nothing; an
    // unknown clip is reported once on stderr and plays nothing.
    void playOneShot(const ClipName& clip, float volumeScale = 1);
    void playOneShot(std::string_view clip, float volumeScale = 1);
    void play();  // the source's own clip (looping if loop_)
    void stop();
    float volume() const { return volume_; }
    void setVolume(float v);
    bool mute() const { return mute_; }
    void setMute(bool m);

    ClipName clip_;
    float volume_ = 1;
    bool loop_ = false;
    bool playOnStart_ = false;
    bool mute_ = false;

private:
    void onCreated() override;
    void onLive() override;
    void onUnlive() override;
    void onRemoved() override;
    bool created_ = false;
};

}  // namespace eng
