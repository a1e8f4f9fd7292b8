// Sound: the synthesiser and its recipes, the game's clips, WAV files, the two backends and
// the AudioSource component.
#include "engine/audio/audio.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/audio/clip_table.h"
#include "engine/audio/synth.h"
#include "engine/core/content.h"
#include "engine/core/engine.h"
#include "support/spectrum.h"

using namespace eng;
using Json = nlohmann::json;

namespace {

const std::string kContent = ROOFHOP_CONTENT_DIR;

int peakOf(const AudioClip& c, size_t from = 0, size_t to = SIZE_MAX) {
    int peak = 0;
    to = std::min(to, c.samples.size());
    for (size_t i = from; i < to; ++i) peak = std::max(peak, std::abs(int(c.samples[i])));
    return peak;
}

double dbfs(int peak) {
    return 20 * std::log10(peak / 32768.0);
}

// Frequency of a tone from its upward zero crossings between two times.
double frequencyBetween(const AudioClip& c, double t0, double t1) {
    size_t a = size_t(t0 * c.sampleRate), b = std::min(c.samples.size(), size_t(t1 * c.sampleRate));
    int crossings = 0;
    size_t first = 0, last = 0;
    for (size_t i = a + 1; i < b; ++i)
        if (c.samples[i - 1] < 0 && c.samples[i] >= 0) {
            if (crossings == 0) first = i;
            last = i;
            ++crossings;
        }
    if (crossings < 2) return 0;
    return (crossings - 1) * double(c.sampleRate) / double(last - first);
}

Json sine(double freq, double length) {
    return Json{{"wave", "sine"},
                {"freq", freq},
                {"length", length},
                {"env", {{"attack", 0.005}, {"decay", 0}, {"sustain", 1}, {"release", 0.01}}}};
}

Json oneShot(std::vector<Json> voices, int seed = 1) {
    return Json{{"peak", -6}, {"seed", seed}, {"voices", voices}};
}

}  // namespace

// Writes a content folder whose clip table lists `names`, one line each.
void writeTable(const std::string& dir, const std::vector<std::string>& names) {
    Json clips = Json::array();
    for (const std::string& n : names) clips.push_back({{"name", n}, {"for", "a test"}});
    std::ofstream(dir + "/sound/clips.json") << Json{{"clips", clips}}.dump();
}

// ---- the content's clips --------------------------------------------------------------------

class AudioClipCheck : public ::testing::TestWithParam<std::string> {};

TEST_P(AudioClipCheck, SynthesisesCleanly) {
    const std::string name = GetParam();
    const AudioClip c = synthesiseFile(kContent + "/sound/" + name + ".json", name);
    ASSERT_EQ(c.sampleRate, 44100);
    ASSERT_FALSE(c.samples.empty());
    const int peak = peakOf(c);
    EXPECT_GE(dbfs(peak), -12.0) << "too quiet";
    EXPECT_LE(dbfs(peak), -0.5) << "too loud";
    const auto clipped = std::count_if(c.samples.begin(), c.samples.end(),
                                       [](int16_t s) { return s >= 32767 || s <= -32767; });
    EXPECT_EQ(clipped, 0);

    const size_t n = c.samples.size();
    if (name == "music") {
        EXPECT_GE(c.seconds(), 20.0f);
        EXPECT_LE(c.seconds(), 90.0f);
        // The wrap from the last sample to the first is no bigger a step than the music's
        // ordinary steps.
        std::vector<int> steps;
        for (size_t i = 1; i < n; ++i) steps.push_back(std::abs(c.samples[i] - c.samples[i - 1]));
        std::nth_element(steps.begin(), steps.begin() + steps.size() * 99 / 100, steps.end());
        const int p99 = steps[steps.size() * 99 / 100];
        const int wrap = std::abs(c.samples[0] - c.samples[n - 1]);
        EXPECT_LE(wrap, p99);
        EXPECT_LT(wrap, 0.02 * 32768);
    } else {
        EXPECT_GE(c.seconds(), 0.03f);
        EXPECT_LE(c.seconds(), 2.0f);
        // No click at either end: the edges start and end near zero and stay quiet for 2 ms.
        const size_t edge = size_t(0.002 * c.sampleRate);
        EXPECT_LT(std::abs(c.samples[0]), 100);
        EXPECT_LT(std::abs(c.samples[n - 1]), 100);
        EXPECT_LT(peakOf(c, 0, edge), 0.1 * 32768) << "onset";
        EXPECT_LT(peakOf(c, n - edge, n), 0.02 * 32768) << "tail";
    }
}

INSTANTIATE_TEST_SUITE_P(AudioClips, AudioClipCheck,
                         ::testing::ValuesIn(listClips(ROOFHOP_CONTENT_DIR)),
                         [](const auto& info) { return info.param; });

TEST(AudioClips, BarkVariantsDiffer) {
    const AudioClip a = synthesiseFile(kContent + "/sound/bark.json", "bark");
    const AudioClip b = synthesiseFile(kContent + "/sound/bark2.json", "bark2");
    const AudioClip c = synthesiseFile(kContent + "/sound/bark3.json", "bark3");
    EXPECT_NE(a.samples, b.samples);
    EXPECT_NE(a.samples, c.samples);
    EXPECT_NE(b.samples, c.samples);
}

// ---- the synthesiser ------------------------------------------------------------------------

TEST(AudioSynth, NoteNames) {
    struct Case {
        const char* note;
        double hz;
    } cases[] = {{"A4", 440},       {"A5", 880},    {"C4", 261.6256}, {"C#5", 554.3653},
                 {"Bb3", 233.0819}, {"A-1", 13.75}, {"G9", 12543.85}, {"H4", 0},
                 {"A", 0},          {"a4", 0},      {"A44", 0},       {"C#", 0}};
    for (const Case& c : cases) EXPECT_NEAR(noteFrequency(c.note), c.hz, 0.01) << c.note;
}

TEST(AudioSynth, LengthFollowsNotesStepsAndRelease) {
    struct Case {
        const char* what;
        Json voice;
        double seconds;
    } cases[] = {
        {"one note: length + release", sine(440, 0.1), 0.11},
        {"delayed start",
         [] {
             Json v = sine(440, 0.1);
             v["at"] = 0.2;
             return v;
         }(),
         0.31},
        {"three notes 0.05 apart",
         [] {
             Json v = sine(440, 0.1);
             v.erase("freq");
             v["notes"] = {"A4", "C5", "E5"};
             v["step"] = 0.05;
             return v;
         }(),
         0.21},
    };
    for (const Case& c : cases) {
        const AudioClip clip = synthesise(oneShot({c.voice}), c.what);
        EXPECT_NEAR(clip.seconds(), c.seconds, 1.0 / 44100 + 1e-6) << c.what;
    }
}

TEST(AudioSynth, PitchSweepAndNotes) {
    // A plain tone has its pitch.
    const AudioClip tone = synthesise(oneShot({sine(440, 0.5)}), "tone");
    EXPECT_NEAR(frequencyBetween(tone, 0.05, 0.45), 440, 2);

    // An exponential sweep two octaves up over 0.4 s passes one octave up at 0.2 s.
    Json sweep = sine(200, 0.5);
    sweep["to"] = 800;
    sweep["sweep"] = 0.4;
    const AudioClip swept = synthesise(oneShot({sweep}), "sweep");
    EXPECT_NEAR(frequencyBetween(swept, 0.01, 0.03), 200 * std::pow(2.0, 0.1), 12);
    EXPECT_NEAR(frequencyBetween(swept, 0.19, 0.21), 400, 15);
    EXPECT_NEAR(frequencyBetween(swept, 0.42, 0.49), 800, 10);

    // A linear sweep is half way in Hz at half time.
    sweep["curve"] = "linear";
    const AudioClip linear = synthesise(oneShot({sweep}), "linear");
    EXPECT_NEAR(frequencyBetween(linear, 0.19, 0.21), 500, 15);

    // Notes with a step: the second sounds at its own pitch after the step.
    Json two = sine(0, 0.2);
    two.erase("freq");
    two["notes"] = {"A4", "A5"};
    two["step"] = 0.25;
    const AudioClip blip = synthesise(oneShot({two}), "two");
    EXPECT_NEAR(frequencyBetween(blip, 0.02, 0.18), 440, 3);
    EXPECT_NEAR(frequencyBetween(blip, 0.27, 0.43), 880, 5);
    // ... with silence between them.
    EXPECT_LT(peakOf(blip, size_t(0.215 * 44100), size_t(0.245 * 44100)), 30);
}

TEST(AudioSynth, DelayedVoiceIsSilentBeforeItStarts) {
    Json late = sine(440, 0.1);
    late["at"] = 0.1;
    const AudioClip c = synthesise(oneShot({late}), "late");
    EXPECT_EQ(peakOf(c, 0, 4410), 0);
    EXPECT_GT(peakOf(c, 4410 + 441), 10000);
}

TEST(AudioSynth, FiltersShapeTheSpectrum) {
    // A 200 Hz tone mixed with an 8 kHz one; a filter on one of them. The share of high
    // frequencies shows in the sample-to-sample steps (an 8 kHz sine steps ~40 times more
    // than a 200 Hz one of the same level).
    auto mix = [](Json lowFilter, Json highFilter) {
        Json low = sine(200, 0.3), high = sine(8000, 0.3);
        if (!lowFilter.is_null()) low["filter"] = lowFilter;
        if (!highFilter.is_null()) high["filter"] = highFilter;
        const AudioClip c = synthesise(oneShot({low, high}), "mix");
        double steps = 0, level = 0;
        for (size_t i = 1; i < c.samples.size(); ++i) {
            const double d = double(c.samples[i]) - c.samples[i - 1];
            steps += d * d;
            level += double(c.samples[i]) * c.samples[i];
        }
        return std::sqrt(steps / level);
    };
    const double plain = mix(nullptr, nullptr);
    const double lowPassed = mix(nullptr, Json{{"type", "lowpass"}, {"cutoff", 400}});
    const double highPassed = mix(Json{{"type", "highpass"}, {"cutoff", 4000}}, nullptr);
    EXPECT_NEAR(plain, 0.79, 0.05);  // both at the same level
    EXPECT_LT(lowPassed, 0.15);      // the 8 kHz tone mostly gone
    EXPECT_GT(highPassed, 1.05);     // the 200 Hz tone mostly gone
    // Stages run in order: low pass then high pass on the same voice leaves little.
    Json both = sine(1000, 0.3);
    both["filter"] = Json::array({Json{{"type", "lowpass"}, {"cutoff", 100}},
                                  Json{{"type", "highpass"}, {"cutoff", 10000}}});
    Json ref = sine(1000, 0.3);
    const AudioClip quiet = synthesise(oneShot({ref, both}), "both");
    const AudioClip alone = synthesise(oneShot({ref}), "alone");
    // The filtered voice adds under 2 % to the mix: peaks differ by normalisation only.
    EXPECT_NEAR(double(quiet.samples[4410]), double(alone.samples[4410]), 0.02 * 32768);
}

TEST(AudioSynth, PeakIsNormalisedToTheRecipe) {
    for (double db : {-1.0, -6.0, -12.0}) {
        Json r = oneShot({sine(440, 0.2)});
        r["peak"] = db;
        EXPECT_NEAR(dbfs(peakOf(synthesise(r, "p"))), db, 0.05) << db;
    }
}

TEST(AudioSynth, SameRecipeSameSamplesAndTheSeedMatters) {
    Json noise = {
        {"wave", "noise"},
        {"length", 0.1},
        {"env", {{"attack", 0.005}, {"decay", 0.05}, {"sustain", 0.5}, {"release", 0.05}}}};
    const AudioClip a = synthesise(oneShot({noise, sine(300, 0.1)}, 7), "a");
    const AudioClip b = synthesise(oneShot({noise, sine(300, 0.1)}, 7), "b");
    const AudioClip c = synthesise(oneShot({noise, sine(300, 0.1)}, 8), "c");
    EXPECT_EQ(a.samples, b.samples);
    EXPECT_NE(a.samples, c.samples);
    // And a content recipe gives the same samples each time.
    const std::string path = kContent + "/sound/tnt.json";
    EXPECT_EQ(synthesiseFile(path, "tnt").samples, synthesiseFile(path, "tnt").samples);
}

// Recipes that cannot be made, and what the message must mention.
struct BadRecipe {
    const char* json;
    const char* mentions;
};
const BadRecipe kBadRecipes[] = {
    {R"({"voices": []})", "voices"},
    {R"({"voices": [{"wave": "sqare", "freq": 440}]})", "sqare"},
    {R"({"voices": [{"wave": "sine", "freq": 440, "lenght": 0.1}]})", "lenght"},
    {R"({"voices": [{"wave": "sine"}]})", "freq"},
    {R"({"voices": [{"wave": "sine", "freq": "H4"}]})", "H4"},
    {R"({"voices": [{"freq": 440, "env": {"sustain": 2}}]})", "sustain"},
    // Stages too short for their slope to be a number (NaN samples once).
    {R"({"voices": [{"freq": 440, "env": {"attack": 1e-310}}]})",
     "voices[0].env.attack: value 1e-310 out of range"},
    {R"({"voices": [{"freq": 440, "env": {"release": 5e-324}}]})", "env.release"},
    {R"({"kind": "music", "tempo": 120,
        "instruments": {"b": {"wave": "saw", "env": {"decay": 1e-300}}},
        "patterns": {"p": {"instrument": "b", "steps": "C2"}}, "song": [{"play": ["p"]}]})",
     "env.decay"},
    {R"({"voices": [{"freq": 440, "filter": {"type": "bandpass"}}]})", "type"},
    {R"({"voices": [{"freq": 440, "filter": [{"type": "lowpass"}, {"type": "lowpass"},
        {"type": "lowpass"}, {"type": "lowpass"}, {"type": "lowpass"}]}]})",
     "at most 4"},
    {R"({"kind": "song"})", "kind"},
    {R"({"kind": "music", "tempo": 120, "instruments": {"b": {"wave": "saw"}},
        "patterns": {"p": {"instrument": "b", "steps": "C2 . - ."}}, "song": [{"play": ["p"]}]})",
     "holds no note"},
    {R"({"kind": "music", "tempo": 120, "instruments": {"b": {"wave": "saw"}},
        "patterns": {"p": {"instrument": "b", "steps": "C2 Q2"}}, "song": [{"play": ["p"]}]})",
     "Q2"},
    {R"({"kind": "music", "tempo": 120, "instruments": {"b": {"wave": "saw"}},
        "patterns": {"p": {"instrument": "b", "steps": "C2"}}, "song": [{"play": ["q"]}]})",
     "no pattern 'q'"},
    {R"({"kind": "music", "tempo": 120, "instruments": {"b": {"wave": "saw"}},
        "patterns": {"p": {"instrument": "c", "steps": "C2"}}, "song": [{"play": ["p"]}]})",
     "no instrument 'c'"},
};

TEST(AudioSynth, BadRecipesNameTheFault) {
    for (const BadRecipe& c : kBadRecipes) {
        try {
            synthesise(Json::parse(c.json), "bad");
            ADD_FAILURE() << "accepted: " << c.json;
        } catch (const RecipeError& e) {
            EXPECT_NE(std::string(e.what()).find(c.mentions), std::string::npos)
                << e.what() << " should mention " << c.mentions;
        }
    }
}

TEST(AudioSynth, UnreadableRecipeFileNamesTheFile) {
    const std::string path = testing::TempDir() + "/broken_recipe.json";
    std::ofstream(path) << "{ not json";
    try {
        synthesiseFile(path, "broken");
        ADD_FAILURE() << "accepted broken JSON";
    } catch (const RecipeError& e) {
        EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
    }
    EXPECT_THROW(synthesiseFile(testing::TempDir() + "/no_such_recipe.json", "x"), RecipeError);
}

// Checking a recipe without making its samples refuses what making it refuses, with the
// same message, and accepts every recipe of the game.
TEST(AudioSynth, CheckingARecipeRefusesWhatMakingItRefuses) {
    const std::string path = testing::TempDir() + "/checked_recipe.json";
    for (const BadRecipe& c : kBadRecipes) {
        SCOPED_TRACE(c.json);
        std::ofstream(path) << c.json;
        std::string made, checked;
        try {
            synthesiseFile(path, "bad");
        } catch (const RecipeError& e) {
            made = e.what();
        }
        try {
            checkRecipeFile(path, "bad");
        } catch (const RecipeError& e) {
            checked = e.what();
        }
        EXPECT_FALSE(made.empty());
        EXPECT_EQ(checked, made);
    }
    std::filesystem::remove(path);
    EXPECT_THROW(checkRecipeFile(testing::TempDir() + "/no_such_recipe.json", "x"), RecipeError);
    for (const std::string& name : listClips(kContent)) {
        SCOPED_TRACE(name);
        const AudioClip c = checkRecipeFile(std::string(kContent) + "/sound/" + name + ".json", name);
        EXPECT_EQ(c.name, name);
        EXPECT_EQ(c.sampleRate, kSynthRate);
        EXPECT_TRUE(c.samples.empty());
    }
}

// A two-bar loop at 120 bpm, four steps a beat: 0.125 s a step, 4 s in all.
Json miniSong(const std::string& lead, const std::string& beat = "X . . . x . . .") {
    return Json{
        {"kind", "music"},
        {"tempo", 120},
        {"peak", -6},
        {"instruments",
         {{"pad",
           {{"wave", "sine"},
            {"gate", 1},
            {"env", {{"attack", 0.01}, {"decay", 0}, {"sustain", 1}, {"release", 0.5}}}}},
          {"tick",
           {{"wave", "noise"},
            {"gate", 1},
            {"env", {{"attack", 0.001}, {"decay", 0.02}, {"sustain", 0}, {"release", 0.01}}}}}}},
        {"patterns",
         {{"lead", {{"instrument", "pad"}, {"steps", lead}}},
          {"beat", {{"instrument", "tick"}, {"steps", beat}}}}},
        {"song", {{{"play", {"lead", "beat"}}, {"repeat", 2}}}}};
}

TEST(AudioSynth, MusicLengthAndPatternRepeats) {
    // The lead is 16 steps, the beat 8: the beat repeats to fill, the section plays twice.
    const AudioClip c = synthesise(miniSong("A4 - - - . . . . | . . . . . . . . "), "song");
    EXPECT_EQ(c.samples.size(), size_t(4 * 44100));
    // The lead sounds over steps 0-3 of each pass (0 s and 2 s) at its pitch...
    EXPECT_NEAR(frequencyBetween(c, 0.1, 0.45), 440, 4);
    EXPECT_NEAR(frequencyBetween(c, 2.1, 2.45), 440, 4);
    // ...and the beat's hits land every half second (its 8 steps repeat four times).
    for (double t : {1.0, 1.5, 3.0, 3.5}) {
        const size_t at = size_t(t * 44100);
        EXPECT_GT(peakOf(c, at, at + 200), 1000) << t;
        EXPECT_LT(peakOf(c, at - 600, at - 100), 200) << t;
    }
}

TEST(AudioSynth, MusicTailsWrapToTheStart) {
    // A chord on the very last step rings on past the end of the loop: its release is heard
    // at the start, so the loop joins up without a jump.
    const AudioClip c =
        synthesise(miniSong(". . . . . . . . . . . . . . . A4+E5", ". . . ."), "wrap");
    ASSERT_EQ(c.samples.size(), size_t(4 * 44100));
    EXPECT_GT(peakOf(c, 0, 4410), 2000);  // the tail, in the first 0.1 s
    // The step across the wrap is like the steps on either side of it.
    const size_t n = c.samples.size();
    const int wrap = std::abs(c.samples[0] - c.samples[n - 1]);
    const int before = std::abs(c.samples[n - 1] - c.samples[n - 2]);
    const int after = std::abs(c.samples[1] - c.samples[0]);
    EXPECT_GT(std::abs(c.samples[n - 1]), 2000);  // loud there, so a jump would show
    EXPECT_LE(wrap, 1.5 * std::max(before, after) + 50);
}

// Music made while it plays gives the very samples of the whole clip, read in any pieces,
// from anywhere, round the loop: the game's own music, and songs with noise (its generator
// shared note after note) and with tails that wrap to the start.
TEST(AudioSynth, StreamedMusicIsTheWholeClipSampleForSample) {
    char tmpl[] = "/tmp/roofhop-stream-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    const std::string dir = tmpl;
    struct Case {
        const char* what;
        std::string path;
    };
    const auto write = [&](const char* name, const Json& recipe) {
        const std::string path = dir + "/" + name + ".json";
        std::ofstream(path) << recipe.dump();
        return path;
    };
    const Case cases[] = {
        {"the game's music", kContent + "/sound/music.json"},
        {"noise hits and a wrapping chord",
         write("wrap", miniSong(". . . . . . . . . . . . . . . A4+E5", "X x X x . x X x"))},
        {"held notes", write("held", miniSong("A4 - - - C5 - - - E5 - - - - - - -"))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const AudioClip whole = synthesiseFile(c.path, "m");
        const AudioClip played = synthesiseFileToPlay(c.path, "m");
        ASSERT_TRUE(played.stream);
        EXPECT_TRUE(played.samples.empty());
        ASSERT_EQ(played.frames(), whole.samples.size());
        EXPECT_FLOAT_EQ(played.seconds(), whole.seconds());
        const size_t n = whole.samples.size();
        // Read as a sound device would, in buffers of an odd size, twice round the loop.
        std::vector<int16_t> got(2 * n);
        for (size_t at = 0; at < got.size(); at += 1000)
            played.stream->read(at, got.data() + at, std::min<size_t>(1000, got.size() - at));
        for (size_t i = 0; i < got.size(); ++i)
            ASSERT_EQ(got[i], whole.samples[i % n]) << "sample " << i;
        // And from places out of order, across block ends and the loop's end.
        for (size_t from : {n - 7, size_t(MusicStream::kBlock) - 3, size_t(0), n / 2, 3 * n + 5}) {
            int16_t piece[20];
            played.stream->read(from, piece, 20);
            for (size_t i = 0; i < 20; ++i) ASSERT_EQ(piece[i], whole.samples[(from + i) % n]);
        }
    }
    // A one-shot recipe comes whole, as synthesiseFile makes it.
    const AudioClip tap = synthesiseFileToPlay(kContent + "/sound/tap.json", "tap");
    EXPECT_FALSE(tap.stream);
    EXPECT_EQ(tap.samples, synthesiseFile(kContent + "/sound/tap.json", "tap").samples);
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}

// ---- WAV files -------------------------------------------------------------------------------

TEST(AudioWav, WrittenFileHasTheHeaderAndTheSamples) {
    AudioClip clip;
    clip.name = "ramp";
    for (int i = 0; i < 1001; ++i) clip.samples.push_back(int16_t(i * 64 - 32000));
    const std::string path = testing::TempDir() + "/audio_test_ramp.wav";
    ASSERT_TRUE(writeWav(clip, path));

    std::ifstream in(path, std::ios::binary);
    std::string b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_EQ(b.size(), 44u + 2 * 1001);
    auto u32 = [&](size_t at) {
        return uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8 |
               uint32_t(uint8_t(b[at + 2])) << 16 | uint32_t(uint8_t(b[at + 3])) << 24;
    };
    auto u16 = [&](size_t at) { return uint16_t(uint8_t(b[at]) | uint8_t(b[at + 1]) << 8); };
    EXPECT_EQ(b.substr(0, 4), "RIFF");
    EXPECT_EQ(u32(4), 36u + 2 * 1001);
    EXPECT_EQ(b.substr(8, 8), "WAVEfmt ");
    EXPECT_EQ(u32(16), 16u);     // fmt size
    EXPECT_EQ(u16(20), 1);       // PCM
    EXPECT_EQ(u16(22), 1);       // mono
    EXPECT_EQ(u32(24), 44100u);  // rate
    EXPECT_EQ(u32(28), 88200u);  // bytes a second
    EXPECT_EQ(u16(32), 2);       // block
    EXPECT_EQ(u16(34), 16);      // bits
    EXPECT_EQ(b.substr(36, 4), "data");
    EXPECT_EQ(u32(40), 2u * 1001);
    EXPECT_EQ(int16_t(u16(44)), -32000);  // little-endian, signed

    AudioClip back;
    ASSERT_TRUE(readWav(path, back));
    EXPECT_EQ(back.sampleRate, 44100);
    EXPECT_EQ(back.samples, clip.samples);
    std::filesystem::remove(path);
}

TEST(AudioWav, Failures) {
    AudioClip clip;
    clip.samples = {1, 2, 3};
    EXPECT_FALSE(writeWav(clip, "/nonexistent-dir/x.wav"));
    const std::string path = testing::TempDir() + "/audio_test_not_a.wav";
    std::ofstream(path) << "RIFF....WAVEjunk";
    AudioClip back;
    EXPECT_FALSE(readWav(path, back));
    EXPECT_FALSE(readWav(testing::TempDir() + "/audio_test_missing.wav", back));
    std::filesystem::remove(path);
}

// ---- the sound system --------------------------------------------------------------------------

TEST(AudioSystem, ClipsAreMadeOnceAndUnknownNamesGiveNull) {
    auto audio = AudioSystem::create(false, kContent);
    EXPECT_EQ(audio->backendName(), "silent");
    EXPECT_TRUE(audio->hasClip("tap"));
    const AudioClip* tap = audio->clip("tap");
    ASSERT_NE(tap, nullptr);
    EXPECT_EQ(tap->name, "tap");
    EXPECT_EQ(audio->clip("tap"), tap);  // cached
    for (const char* bad : {"", "nope", "../sound/tap", "sound/tap", "tap.json", "TAP "}) {
        EXPECT_FALSE(audio->hasClip(bad)) << bad;
        EXPECT_EQ(audio->clip(bad), nullptr) << bad;
    }
}

TEST(AudioSystem, BrokenRecipeIsAContentError) {
    const std::string dir = testing::TempDir() + "/audio_test_content";
    std::filesystem::create_directories(dir + "/sound");
    std::ofstream(dir + "/sound/bad.json") << R"({"voices": [{"wave": "buzz", "freq": 1}]})";
    writeTable(dir, {"bad"});
    auto audio = AudioSystem::create(false, dir);
    EXPECT_TRUE(audio->hasClip("bad"));
    EXPECT_THROW(audio->clip("bad"), ContentError);
    EXPECT_EQ(listClips(dir), std::vector<std::string>{"bad"});
    std::filesystem::remove_all(dir);
}

// Clips made ahead on the worker are the clips made on first use, sample for sample; a
// broken recipe made ahead is still refused by name when it is used; a system closed while
// its worker runs closes cleanly.
TEST(AudioSystem, ClipsMadeAheadAreTheClipsMadeOnUse) {
    auto ahead = AudioSystem::create(false, kContent);
    ahead->prepareClips();
    ahead->prepareClips();  // once is enough; a second call changes nothing
    auto onUse = AudioSystem::create(false, kContent);
    for (const std::string& name : listClips(kContent)) {
        SCOPED_TRACE(name);
        const AudioClip* a = ahead->clip(name);
        const AudioClip* b = onUse->clip(name);
        ASSERT_NE(a, nullptr);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(a->name, name);
        EXPECT_EQ(a->sampleRate, b->sampleRate);
        EXPECT_EQ(a->samples, b->samples);
        EXPECT_EQ(ahead->clip(name), a);  // kept
    }

    const std::string dir = testing::TempDir() + "/audio_ahead_content";
    std::filesystem::create_directories(dir + "/sound");
    std::ofstream(dir + "/sound/bad.json") << R"({"voices": [{"wave": "buzz", "freq": 1}]})";
    std::filesystem::copy_file(std::string(kContent) + "/sound/tap.json", dir + "/sound/fine.json",
                               std::filesystem::copy_options::overwrite_existing);
    writeTable(dir, {"bad", "fine"});
    auto errorOf = [&](bool madeAhead) {
        auto audio = AudioSystem::create(false, dir);
        if (madeAhead) audio->prepareClips();
        try {
            audio->clip("bad");
        } catch (const ContentError& e) {
            return std::string(e.what());
        }
        return std::string("served");
    };
    const std::string ahead1 = errorOf(true);
    EXPECT_NE(ahead1.find("'bad'"), std::string::npos) << ahead1;
    EXPECT_EQ(ahead1, errorOf(false));  // the same refusal either way
    auto broken = AudioSystem::create(false, dir);
    broken->prepareClips();
    EXPECT_NE(broken->clip("fine"), nullptr);
    std::filesystem::remove_all(dir);

    auto closing = AudioSystem::create(false, kContent);
    closing->prepareClips();
    closing.reset();  // the worker is stopped and joined, nothing left running
}

struct AudioSourceTest : ::testing::Test {
    Engine engine;
    AudioSystem& audio = engine.audio();

    AudioSource* makeSource(const std::string& name, float volume = 1) {
        SceneObject* o = engine.create(name);
        auto* s = o->add<AudioSource>();
        s->setVolume(volume);
        return s;
    }
};

TEST_F(AudioSourceTest, OneShotsAreRecordedAtSourceVolumeTimesScale) {
    struct Case {
        float volume, scale;
        bool mute;
        float heard;
    } cases[] = {
        {1, 0.3f, false, 0.3f},                          // the hero's tap
        {1, 0.7f, false, 0.7f},                          // a burger
        {0.5f, 0.8f, false, 0.4f}, {0, 0.5f, false, 0},  // sound switched off in the settings
        {1, 0.5f, true, 0.5f},  // muted source: recorded as it would be, flagged
    };
    AudioSource* s = makeSource("AudioManager");
    engine.frame(0.25f);
    for (const Case& c : cases) {
        audio.clearPlayed();
        s->setVolume(c.volume);
        s->setMute(c.mute);
        s->playOneShot("burger", c.scale);
        ASSERT_EQ(audio.played().size(), 1u);
        const auto& p = audio.played()[0];
        EXPECT_EQ(p.clip, "burger");
        EXPECT_EQ(p.source, "AudioManager");
        EXPECT_FLOAT_EQ(p.volume, c.heard);
        EXPECT_EQ(p.muted, c.mute);
        EXPECT_FALSE(p.loop);
        EXPECT_DOUBLE_EQ(p.time, engine.time());
        EXPECT_GT(p.time, 0.2);
    }
}

TEST_F(AudioSourceTest, TheRecordOfPlaysStaysBoundedAndKeepsTheLatest) {
    // A game left running plays a sound every few frames for hours: the record keeps the
    // last kPlayedKept at least, in order, and never more than twice that.
    AudioSource* s = makeSource("AudioManager");
    constexpr size_t kept = AudioSystem::kPlayedKept;
    size_t most = 0;
    for (size_t i = 0; i < 5 * kept + 7; ++i) {
        s->playOneShot(i % 2 ? "tap" : "burger", float(i % 100) / 100);
        most = std::max(most, audio.played().size());
    }
    EXPECT_LE(most, 2 * kept);
    const auto& record = audio.played();
    ASSERT_GE(record.size(), kept);
    const size_t last = 5 * kept + 6;
    for (size_t k = 0; k < kept; ++k) {
        const size_t i = last - k;
        const auto& p = record[record.size() - 1 - k];
        ASSERT_EQ(p.clip, i % 2 ? "tap" : "burger") << k;
        ASSERT_FLOAT_EQ(p.volume, float(i % 100) / 100) << k;
    }
}

TEST_F(AudioSourceTest, NothingPlaysForUnknownClipsOrSwitchedOffSources) {
    AudioSource* s = makeSource("Speaker");
    s->playOneShot("no_such_clip", 1);
    s->playOneShot(ClipName{""}, 1);
    EXPECT_TRUE(audio.played().empty());

    s->object()->setActive(false);
    s->playOneShot("tap", 1);
    EXPECT_TRUE(audio.played().empty());
    s->object()->setActive(true);
    s->setEnabled(false);
    s->playOneShot("tap", 1);
    EXPECT_TRUE(audio.played().empty());
    s->setEnabled(true);
    s->playOneShot(ClipName{"tap"}, 1);
    EXPECT_EQ(audio.played().size(), 1u);
}

// The silent backend records plays without making samples; a clip asked for whole later is
// made then, and plays use it from then on. A broken recipe still stops the play by name.
TEST_F(AudioSourceTest, SilentPlaysMakeNoSamplesButRefuseBrokenRecipes) {
    EXPECT_FALSE(audio.playNeedsSamples());
    AudioSource* s = makeSource("Speaker");
    s->playOneShot("tap", 1);
    s->playOneShot("tap", 0.5f);
    ASSERT_EQ(audio.played().size(), 2u);
    EXPECT_EQ(audio.played()[1].clip, "tap");
    EXPECT_FLOAT_EQ(audio.played()[1].volume, 0.5f);
    const AudioClip* played = audio.clipToPlay("tap");
    ASSERT_NE(played, nullptr);
    EXPECT_EQ(played->name, "tap");
    EXPECT_TRUE(played->samples.empty());
    const AudioClip* whole = audio.clip("tap");
    ASSERT_NE(whole, nullptr);
    EXPECT_FALSE(whole->samples.empty());
    EXPECT_EQ(audio.clipToPlay("tap"), whole);
    EXPECT_EQ(audio.clipToPlay("no_such_clip"), nullptr);

    const std::string dir = testing::TempDir() + "/audio_silent_content";
    std::filesystem::create_directories(dir + "/sound");
    std::ofstream(dir + "/sound/bad.json") << R"({"voices": [{"wave": "buzz", "freq": 1}]})";
    writeTable(dir, {"bad"});
    EngineOptions options;
    options.contentDir = dir;
    Engine other(options);
    AudioSource* speaker = other.create("Speaker")->add<AudioSource>();
    try {
        speaker->playOneShot("bad", 1);
        ADD_FAILURE() << "a broken recipe played";
    } catch (const ContentError& e) {
        EXPECT_NE(std::string(e.what()).find("sound clip 'bad'"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("buzz"), std::string::npos) << e.what();
    }
    EXPECT_TRUE(other.audio().played().empty());
    std::filesystem::remove_all(dir);
}

TEST_F(AudioSourceTest, AuthoredMusicSourceLoopsWhileLive) {
    Template t{"music_source", "test", Json::parse(R"({
        "name": "Camera",
        "components": [{"type": "AudioSource", "clip": "music", "volume": 0.3, "loop": true,
                        "playOnStart": true, "mute": false}]
    })")};
    SceneObject* cam = engine.content().instantiate(t, {}, nullptr);
    auto* s = cam->get<AudioSource>();
    ASSERT_NE(s, nullptr);
    EXPECT_FLOAT_EQ(s->volume(), 0.3f);
    ASSERT_EQ(audio.played().size(), 1u);
    EXPECT_EQ(audio.played()[0].clip, "music");
    EXPECT_EQ(audio.played()[0].source, "Camera");
    EXPECT_FLOAT_EQ(audio.played()[0].volume, 0.3f);
    EXPECT_TRUE(audio.played()[0].loop);
    EXPECT_TRUE(audio.isLooping(*s));

    cam->setActive(false);  // stops with its object...
    EXPECT_FALSE(audio.isLooping(*s));
    cam->setActive(true);  // ...and starts again with it
    EXPECT_TRUE(audio.isLooping(*s));
    EXPECT_EQ(audio.played().size(), 2u);
    s->stop();
    EXPECT_FALSE(audio.isLooping(*s));
    s->play();
    EXPECT_TRUE(audio.isLooping(*s));
    EXPECT_EQ(audio.loopCount(), 1);
    engine.destroy(cam);
    engine.frame(0.02f);
    EXPECT_EQ(audio.loopCount(), 0);
}

TEST_F(AudioSourceTest, SourceWithoutPlayOnStartStaysQuiet) {
    Template t{"quiet", "test", Json::parse(R"({
        "name": "Player",
        "components": [{"type": "AudioSource", "clip": "tap", "playOnStart": false}]
    })")};
    engine.content().instantiate(t, {}, nullptr);
    EXPECT_TRUE(audio.played().empty());
}

TEST_F(AudioSourceTest, UnknownAuthoredClipIsAContentError) {
    Template t{"bad", "test", Json::parse(R"({
        "name": "X", "components": [{"type": "AudioSource", "clip": "no_such_clip"}]
    })")};
    EXPECT_THROW(engine.content().instantiate(t, {}, nullptr), ContentError);
}

TEST_F(AudioSourceTest, MutingTheSystemKeepsPlaysAndLoops) {
    AudioSource* s = makeSource("Camera", 0.3f);
    s->clip_ = ClipName{"music"};
    s->loop_ = true;
    s->play();
    audio.setMuted(true);
    EXPECT_TRUE(audio.muted());
    EXPECT_TRUE(audio.isLooping(*s));
    s->playOneShot("tap", 1);
    EXPECT_EQ(audio.played().size(), 2u);
    audio.setMuted(false);
    EXPECT_FALSE(audio.muted());
    EXPECT_TRUE(audio.isLooping(*s));
}

// The SDL2_mixer backend, on SDL's dummy driver (no sound card needed), and its fallback.
struct AudioMixer : ::testing::Test {
    std::string saved;
    bool had = false;
    void SetUp() override {
        if (const char* v = std::getenv("SDL_AUDIODRIVER")) {
            saved = v;
            had = true;
        }
    }
    void TearDown() override {
        if (had)
            setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
        else
            unsetenv("SDL_AUDIODRIVER");
    }
};

TEST_F(AudioMixer, PlaysAndRecordsOnADevice) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    auto mixer = AudioSystem::create(true, kContent);
    if (mixer->backendName() != "sdl_mixer") GTEST_SKIP() << "SDL has no dummy audio driver";
    Engine engine;
    double now = 1.5;
    mixer->setClock(&now);
    SceneObject* o = engine.create("Camera");
    auto* music = o->add<AudioSource>();
    music->setVolume(0.3f);
    auto* fx = engine.create("AudioManager")->add<AudioSource>();

    const AudioClip* loop = mixer->clip("music");
    const AudioClip* tap = mixer->clip("tap");
    ASSERT_TRUE(loop && tap);
    // On a device the music is made while it plays: a stream, not a minute of samples.
    EXPECT_TRUE(loop->stream);
    EXPECT_TRUE(loop->samples.empty());
    EXPECT_GT(loop->seconds(), 30);
    EXPECT_FALSE(tap->samples.empty());
    mixer->playLoop(*music, *loop);
    // More one-shots than channels: the oldest give way, the loop keeps its channel.
    for (int i = 0; i < 40; ++i) mixer->playOneShot(*fx, *tap, 0.5f);
    EXPECT_TRUE(mixer->isLooping(*music));
    mixer->setMuted(true);
    mixer->sourceVolumeChanged(*music);
    mixer->setMuted(false);
    ASSERT_EQ(mixer->played().size(), 41u);
    EXPECT_TRUE(mixer->played()[0].loop);
    EXPECT_DOUBLE_EQ(mixer->played()[0].time, 1.5);
    EXPECT_FLOAT_EQ(mixer->played()[0].volume, 0.3f);
    EXPECT_FLOAT_EQ(mixer->played()[40].volume, 0.5f);
    mixer->stop(*music);
    EXPECT_FALSE(mixer->isLooping(*music));
}

TEST_F(AudioMixer, FallsBackToSilentWhenNoDeviceOpensAndSaysSoOnce) {
    setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
    testing::internal::CaptureStderr();
    auto a = AudioSystem::create(true, kContent);
    auto b = AudioSystem::create(true, kContent);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(a->backendName(), "silent");
    EXPECT_EQ(b->backendName(), "silent");
    // Said once a run: at most once here (an earlier fallback in this run may have said it).
    const auto first = err.find("no audio device");
    EXPECT_EQ(err.find("no audio device", first == std::string::npos ? 0 : first + 1),
              std::string::npos);
    EXPECT_NE(a->clip("tap"), nullptr);  // clips still work
}

// ---- band-limited oscillators ---------------------------------------------------------------

namespace {

// A steady tone exactly on a bin of a 4096-point spectrum, so its true harmonics are single
// bins and anything else is what folded back from above half the sample rate.
constexpr size_t kBins = 4096;
constexpr int kToneBin = 186;  // 2002.6 Hz
double toneHz() { return kToneBin * double(kSynthRate) / kBins; }

AudioClip steady(const std::string& wave, double duty = 0.5) {
    Json v{{"wave", wave},
           {"freq", toneHz()},
           {"length", 0.3},
           {"env", {{"attack", 0}, {"decay", 0}, {"sustain", 1}, {"release", 0}}}};
    if (wave == "square") v["duty"] = duty;
    return synthesise(oneShot({v}), wave);
}

}  // namespace

TEST(AudioSynth, OscillatorsFoldNoHarmonicsBack) {
    struct Case {
        const char* wave;
        double duty;
        double worst;  // inharmonic power over harmonic power
    };
    // Measured: a triangle with sharp corners 9.4e-5, with rounded ones 3.1e-6; squares and
    // saws with corrected edges 5e-4 to 1.1e-3 (a plain jump gives about ten times more).
    const Case cases[] = {{"triangle", 0.5, 1e-5}, {"square", 0.5, 2e-3}, {"square", 0.25, 2e-3},
                          {"saw", 0.5, 2e-3},      {"sine", 0.5, 1e-7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.wave) + " duty " + std::to_string(c.duty));
        const AudioClip clip = steady(c.wave, c.duty);
        const std::vector<double> p = spectrum::bins(clip.samples, 2000, kBins);
        double harmonic = 0, other = 0;
        for (size_t k = 1; k < p.size(); ++k) (k % kToneBin == 0 ? harmonic : other) += p[k];
        ASSERT_GT(harmonic, 0);
        EXPECT_LT(other / harmonic, c.worst);
    }
}

TEST(AudioSynth, NarrowPulsesCarryNoOffset) {
    for (double duty : {0.1, 0.25, 0.5, 0.75}) {
        SCOPED_TRACE(duty);
        const AudioClip clip = steady("square", duty);
        const std::vector<double> p = spectrum::bins(clip.samples, 2000, kBins);
        double total = 0;
        for (double v : p) total += v;
        EXPECT_LT(p[0] / total, 1e-4) << "power at 0 Hz";
        EXPECT_NEAR(spectrum::mean(clip.samples), 0, 0.01);
    }
}
