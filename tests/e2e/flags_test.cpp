// Command-line flags: values, repeated flags, screenshot pairs and the errors that stop the
// program before it runs.
#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "app/options.h"
#include "app/report.h"

namespace {

using Args = std::vector<std::string>;

TEST(RunnerFlags, NoFlagsMeansTheWindowWithNoLimit) {
    // The list holds only what follows the program name: a bare word such as "stray" is an error
    // even in first place.
    const auto o = app::parseFlags({});
    EXPECT_FALSE(o.headless);
    // Here -1 stands for no limit; a run with --seconds gets a count of frames instead, as 2.5
    // gives 150 in the next test.
    EXPECT_EQ(o.frameLimit(), -1);
    EXPECT_FALSE(o.prefsFile.has_value());
    EXPECT_TRUE(o.screenshots.empty());
    // The window's launch seed comes from the clock: each launch flies a town of its own
    // (its replays keep the seed); a headless run keeps seed 1, the same run every time.
    EXPECT_NE(o.seed, app::parseFlags({}).seed);
    EXPECT_EQ(app::parseFlags({"--headless"}).seed, 1u);
    EXPECT_EQ(app::parseFlags({"--difficulty"}).seed, 1u);  // a table that can be compared
    EXPECT_EQ(app::parseFlags({"--seed", "7"}).seed, 7u);
    // The tools answer the same every time: the difficulty table flies with the seed.
    for (const Args& tool : {Args{"--difficulty"}, Args{"--validate-content"},
                             Args{"--render-sounds", "dir"}, Args{"--probe-gl"}})
        EXPECT_EQ(app::parseFlags(tool).seed, 1u) << tool.front();
    // A seed given by hand wins over the fixed 1 of the tools.
    EXPECT_EQ(app::parseFlags({"--difficulty", "--seed", "9"}).seed, 9u);
}

TEST(RunnerFlags, ReadsEveryValueFlag) {
    // One call takes all these flags together, so a flag that took too many or too few arguments
    // would upset the ones after it. The file name with a space is a single argument, since no
    // shell splits it.
    const auto o =
        app::parseFlags({"--headless", "--seconds", "2.5", "--input", "my moves.txt", "--autoplay",
                         "--seed", "18446744073709551615", "--prefs", "p.db", "--report", "r.json",
                         "--render", "--content", "c", "--render-sounds", "snd"});
    EXPECT_TRUE(o.headless);
    // 2.5 s at 60 frames a second make 150 frames.
    EXPECT_EQ(o.frameLimit(), 150);
    EXPECT_EQ(o.inputFile, "my moves.txt");
    EXPECT_TRUE(o.autoplay);
    // This is 2^64 - 1, the largest unsigned 64-bit value; reading it through a signed integer or
    // a double would lose it.
    EXPECT_EQ(o.seed, 18446744073709551615ull);
    EXPECT_EQ(o.prefsFile, "p.db");
    EXPECT_EQ(o.reportFile, "r.json");
    EXPECT_TRUE(o.render);
    EXPECT_EQ(o.contentDir, "c");
    EXPECT_EQ(o.renderSoundsDir, "snd");
    EXPECT_TRUE(app::parseFlags({"--validate-content"}).validateContent);
    const auto d = app::parseFlags({"--difficulty", "--flights", "30", "--reaction", "0.3",
                                    "--jitter", "0.06"});
    EXPECT_TRUE(d.difficulty);
    EXPECT_EQ(d.flights, 30);
    // The value is optional: if the flag were not read, value_or gives 0 and the comparison fails
    // instead of reading an empty optional.
    EXPECT_FLOAT_EQ(d.reaction.value_or(0), 0.3f);
    EXPECT_FLOAT_EQ(d.jitter.value_or(0), 0.06f);
    // The pilot's settings are in the help.
    for (const char* flag : {"--difficulty", "--flights", "--reaction", "--jitter"})
        EXPECT_NE(app::usageText().find(flag), std::string::npos) << flag;
    EXPECT_TRUE(app::parseFlags({"--help"}).help);
}

TEST(RunnerFlags, RepeatedPrefsKeepTheirOrderAndKinds) {
    // The quotes are part of the argument and decide the kind: a quoted value is a string, an
    // unquoted one must be an integer. Only the first '=' divides name from value, so Eq keeps
    // "a=b" whole.
    const auto o = app::parseFlags({"--pref", "Coins=5", "--pref", "Name=\"Bob Smith\"", "--pref",
                                    "Debt=-12", "--pref", "Empty=\"\"", "--pref", "Eq=\"a=b\"",
                                    "--pref", "Coins=6", "--pref", "Max=2147483647"});
    using V = eng::PrefStore::Value;
    // A list and not a map, because Coins appears twice and both entries must stay in the order
    // given, 5 before 6. Max is the largest 32-bit int and still accepted.
    const std::vector<std::pair<std::string, V>> expected = {{"Coins", V(5)},
                                                             {"Name", V(std::string("Bob Smith"))},
                                                             {"Debt", V(-12)},
                                                             {"Empty", V(std::string())},
                                                             {"Eq", V(std::string("a=b"))},
                                                             {"Coins", V(6)},
                                                             {"Max", V(2147483647)}};
    EXPECT_EQ(o.prefs, expected);
}

TEST(RunnerFlags, RepeatedSettingsKeepTheirOrderAndKinds) {
    // Unlike --pref, text needs no quotes here: true becomes a boolean, 2 a number and the URL a
    // string. The URL's own '=' stays in the value, as the split is at the first one.
    const auto o = app::parseFlags({"--setting", "net.offline=true", "--setting",
                                    "net.max_redirects=2", "--setting",
                                    "net.store_data_url=http://127.0.0.1:9/d?a=b", "--setting",
                                    "net.max_redirects=3"});
    const std::vector<std::pair<std::string, nlohmann::json>> expected{
        {"net.offline", true},
        {"net.max_redirects", 2},
        {"net.store_data_url", "http://127.0.0.1:9/d?a=b"},
        {"net.max_redirects", 3}};
    EXPECT_EQ(o.settings, expected);
}

TEST(RunnerFlags, ScreenshotsPairWithTheirTimes) {
    const auto o = app::parseFlags({"--screenshot", "a.png", "--at", "1", "--headless",
                                    "--screenshot", "b.png", "--at", "2.5"});
    // Stops the test on a wrong count, since the lines below index into the list.
    ASSERT_EQ(o.screenshots.size(), 2u);
    EXPECT_EQ(o.screenshots[0].file, "a.png");
    EXPECT_EQ(o.screenshots[0].at, 1.0);
    EXPECT_EQ(o.screenshots[1].file, "b.png");
    EXPECT_EQ(o.screenshots[1].at, 2.5);
    // Other flags may stand between a screenshot and its time.
    const auto p = app::parseFlags({"--screenshot", "c.png", "--headless", "--at", "3"});
    ASSERT_EQ(p.screenshots.size(), 1u);
    EXPECT_EQ(p.screenshots[0].at, 3.0);
}

TEST(RunnerFlags, BadFlagsAreErrorsNamingTheFlag) {
    struct Case {
        Args args;
        std::string mentions;
    };
    // Numbers must be used up whole ("2s" fails) and lie in range: --flights is a whole number
    // from 1, and --reaction refuses 3. Each --at closes the one screenshot waiting for it, so
    // with two in a row the error names a.png, the one left without a time. A --pref error names
    // the flag while no name can be read and the preference after that. The value of a single
    // quote mark counts as unclosed: one mark can't both open and close a string.
    const std::vector<Case> cases = {
        {{"--frobnicate"}, "--frobnicate"},
        {{"stray"}, "stray"},
        {{"--seconds"}, "--seconds"},
        {{"--seconds", "abc"}, "--seconds"},
        {{"--seconds", "-1"}, "--seconds"},
        {{"--seconds", "2s"}, "--seconds"},
        {{"--seed", "-3"}, "--seed"},
        {{"--seed", "1.5"}, "--seed"},
        {{"--input"}, "--input"},
        {{"--screenshot", "a.png"}, "--at"},
        {{"--at", "1"}, "--at"},
        {{"--screenshot", "a.png", "--screenshot", "b.png", "--at", "1"}, "a.png"},
        {{"--screenshot", "a.png", "--at", "1", "--at", "2"}, "--at"},
        {{"--screenshot", "a.png", "--at", "soon"}, "--at"},
        {{"--pref", "NoEquals"}, "--pref"},
        {{"--pref", "=1"}, "--pref"},
        {{"--pref", "A="}, "A"},
        {{"--pref", "A=1.5"}, "A"},
        {{"--pref", "A=abc"}, "A"},
        {{"--pref", "A=\"unclosed"}, "A"},
        {{"--pref", "A=\""}, "A"},
        {{"--pref", "A=99999999999"}, "A"},
        {{"--flights", "0"}, "--flights"},
        {{"--flights", "2.5"}, "--flights"},
        {{"--reaction", "fast"}, "--reaction"},
        {{"--reaction", "3"}, "--reaction"},
        {{"--jitter", "-0.1"}, "--jitter"},
        {{"--setting", "NoEquals"}, "--setting"},
        {{"--setting", "=1"}, "--setting"},
        {{"--setting"}, "--setting"},
    };
    for (const Case& c : cases) {
        std::string joined;
        for (auto& a : c.args) joined += a + " ";
        try {
            app::parseFlags(c.args);
            // Records the failure without leaving the loop, so the remaining cases still run.
            ADD_FAILURE() << "accepted: " << joined;
        } catch (const app::FlagError& e) {
            const std::string what = e.what();
            EXPECT_NE(what.find(c.mentions), std::string::npos) << joined << "-> " << what;
            EXPECT_EQ(what.find('\n'), std::string::npos) << "one line: " << what;
        }
    }
}

TEST(RunnerReport, FrameTimePercentilesUseTheNearestRank) {
    app::FrameTimes t;
    // With no samples the percentile is 0, not a read from an empty list.
    EXPECT_EQ(t.json()["p50"], 0.0);
    // 1..100 in a shuffled order: the p-th percentile is p.
    for (int i = 0; i < 100; ++i) t.add(double((i * 37) % 100 + 1));
    // 37 and 100 share no factor, so i * 37 % 100 meets each of 0 to 99 once: the samples begin 1,
    // 38, 75, 12. The nearest rank for 50 is the 50th of the 100 sorted samples, which is 50;
    // interpolating between neighbours would give 50.5.
    EXPECT_EQ(t.percentile(50), 50);
    EXPECT_EQ(t.percentile(95), 95);
    EXPECT_EQ(t.percentile(99), 99);
    EXPECT_EQ(t.max(), 100);
    app::FrameTimes one;
    one.add(4.5);
    // A single sample is every percentile and the maximum. Comparing the whole object also fixes
    // its set of keys.
    EXPECT_EQ(one.json(), (nlohmann::json{{"p50", 4.5}, {"p95", 4.5}, {"p99", 4.5}, {"max", 4.5}}));
}

}  // namespace
