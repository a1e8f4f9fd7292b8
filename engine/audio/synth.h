#pragma once
// The sound synthesiser: turns a recipe (content/sound/NAME.json) into a mono 44.1 kHz
// 16-bit clip. The recipe format is described at the top of synth.cpp.
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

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
