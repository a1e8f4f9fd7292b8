// The game's rendered clips (`roofhop --render-sounds`): centred on zero, and the tap's
// rising sweep free of the whistles a sweeping wave folds back from above half the rate.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/audio/clip_table.h"
#include "engine/audio/synth.h"
#include "support/spectrum.h"
#include "tests/e2e/e2e_support.h"

namespace {

namespace fs = std::filesystem;

TEST(E2ESound, RenderedClipsAreCentredAndTheTapSweepsClean) {
    const fs::path sound = fs::path(ROOFHOP_CONTENT_DIR) / "sound";
    ASSERT_TRUE(fs::is_directory(sound)) << "no sound recipes in " << sound;
    e2e::TempDir dir;
    const std::string out = dir.file("wavs");
    const auto r = e2e::runRoofhop(dir, {"--render-sounds", out});
    ASSERT_EQ(r.exitCode, 0) << r.err;

    int clips = 0;
    for (const std::string& name : eng::listClips(ROOFHOP_CONTENT_DIR)) {
        SCOPED_TRACE(name);
        eng::AudioClip clip;
        ASSERT_TRUE(eng::readWav((fs::path(out) / (name + ".wav")).string(), clip));
        ASSERT_FALSE(clip.samples.empty());
        // A quarter-duty pulse used to sit at -0.07 to -0.11 of full scale.
        EXPECT_NEAR(spectrum::mean(clip.samples), 0, 0.004);
        ++clips;
    }
    EXPECT_GE(clips, 10);

    // The tap's voices sweep 520 to 980 Hz and 1040 to 1960 Hz. Above 17 kHz only the faint
    // top harmonics of the triangle voice belong; folded ones put four times more there.
    eng::AudioClip tap;
    ASSERT_TRUE(eng::readWav((fs::path(out) / "tap.wav").string(), tap));
    const std::vector<double> p = spectrum::average(tap.samples);
    const double fundamentals = spectrum::band(p, 400, 2100);
    const double above = spectrum::band(p, 17000, 22050);
    ASSERT_GT(fundamentals, 0);
    EXPECT_LT(above / fundamentals, 6e-7);
}

}  // namespace
