#pragma once
// The sound synthesiser: turns a recipe (content/sound/NAME.json) into a mono 44.1 kHz
// 16-bit clip. The recipe format is described at the top of synth.cpp.
#include <nlohmann/json.hpp>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/audio/audio.h"

namespace eng {

// A recipe that cannot be made into sound: the message names the field at fault.
class RecipeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

constexpr int kSynthRate = 44100;

// Synthesises a parsed recipe. Throws RecipeError on a malformed recipe.
AudioClip synthesise(const nlohmann::json& recipe, const std::string& name);
// Reads and synthesises a recipe file. Throws RecipeError naming the file on any fault.
AudioClip synthesiseFile(const std::string& path, const std::string& name);
// The same for playing on a device: a music recipe comes back as a stream (MusicStream
// below; no samples) rather than a minute of samples, anything else as synthesiseFile's.
AudioClip synthesiseFileToPlay(const std::string& path, const std::string& name);

// Music made while it plays: the song laid out as its notes and rendered a block at a time,
// into the very samples synthesise() makes of it whole (the same notes, the same order of
// sums, the same normalisation), so a loop of a minute keeps a third of a second of samples.
// One reader at a time (the sound device's thread).
class MusicStream {
public:
    static constexpr size_t kBlock = 16384;  // samples rendered at a time
    struct Score;
    explicit MusicStream(std::unique_ptr<Score> score);
    ~MusicStream();
    MusicStream(const MusicStream&) = delete;
    MusicStream& operator=(const MusicStream&) = delete;

    // Samples in one loop.
    size_t frames() const;
    // `count` samples from `from` on, going round the loop.
    void read(size_t from, int16_t* out, size_t count);

private:
    std::unique_ptr<Score> score_;
    std::vector<int16_t> block_;
    long blockStart_ = -1;
};

// Reads and checks a recipe file as synthesiseFile does, without making its samples: the
// clip comes back named, at the rate, and empty. (Only a fault that shows in the samples
// themselves, a recipe that makes samples that are not numbers, is left for synthesis.)
AudioClip checkRecipeFile(const std::string& path, const std::string& name);

// Frequency in Hz of a note name such as "A4", "C#5", "Bb3" (A4 = 440 Hz); 0 if the text
// is not a note name.
double noteFrequency(const std::string& note);

// Reads a 16-bit PCM mono WAV file (as writeWav writes them). False on any other format.
bool readWav(const std::string& path, AudioClip& out);

}  // namespace eng
