/*
 * Turns the argument list into a RunnerOptions in one pass from left to right, then applies the
 * rules that need the whole list. Numbers and preferences go through toSeconds, toSeed and
 * parsePref, which throw FlagError for text they cannot use, so parsing ends in a full set of
 * options or in a message. Two local flags carry state through the pass: whether a screenshot
 * still lacks its time, and whether a seed was given. The files named are not opened here.
 */
#include "app/options.h"

#include <charconv>
#include <cmath>
#include <chrono>
#include <filesystem>

#include "app/script.h"
#include "engine/platform/number_text.h"
#include "engine/platform/settings.h"

namespace app {

// Rounds to the nearest frame: at 60 frames a second, 0.51 s is 30.6 and gives 31. A given 0 is a
// limit of no frames, which is not the same as -1.
long RunnerOptions::frameLimit() const {
    if (!seconds) return -1;
    return std::lround(*seconds * kFrameRate);
}

namespace {

// Shared by the flags that take a time and by --flights; `flag` serves only the message. Text that
// does not parse counts as -1, and both ends of the range, 0 and kMaxSeconds, are accepted.
double toSeconds(const std::string& flag, const std::string& s) {
    const std::optional<double> parsed = eng::parseDouble(s);
    const double v = parsed.value_or(-1);
    if (!parsed || v < 0 || v > kMaxSeconds)
        throw FlagError(flag + ": expected a number of seconds from 0 to " +
                        std::to_string(long(kMaxSeconds)) + ", found '" + s + "'");
    return v;
}

uint64_t toSeed(const std::string& s) {
    uint64_t v = 0;
    const char* end = s.data() + s.size();
    // from_chars accepts no sign or space for an unsigned number and stops at the first character
    // it cannot use. So "-1" fails at once, "12x" stops before the end, and 18446744073709551616
    // is out of range; the test below refuses all three.
    auto [p, ec] = std::from_chars(s.data(), end, v);
    if (s.empty() || ec != std::errc() || p != end)
        throw FlagError("--seed: expected a whole number from 0 to 2^64-1, found '" + s + "'");
    return v;
}

}  // namespace

std::pair<std::string, eng::PrefStore::Value> parsePref(const std::string& keyValue) {
    // Splits at the first '=', so a text may hold more of them: a="b=c" gives the key a and the
    // text b=c.
    const size_t eq = keyValue.find('=');
    if (eq == std::string::npos || eq == 0)
        throw FlagError("--pref: expected KEY=VALUE, found '" + keyValue + "'");
    std::string key = keyValue.substr(0, eq);
    const std::string value = keyValue.substr(eq + 1);
    // The size test keeps a lone quote from counting as both the opening and the closing one.
    // KEY="" stores an empty text and KEY="12" a text, not the integer; quotes and backslashes
    // inside are kept as typed.
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
        return {key, eng::PrefStore::Value(value.substr(1, value.size() - 2))};
    int32_t n = 0;
    const char* end = value.data() + value.size();
    // The whole value must be a decimal integer that fits in 32 bits: -5 is taken, while +5, 1.5
    // and 2147483648 are refused.
    auto [p, ec] = std::from_chars(value.data(), end, n);
    if (value.empty() || ec != std::errc() || p != end)
        throw FlagError("--pref " + key + ": the value must be an integer or a text in double " +
                        "quotes (KEY=\"text\"), found '" + value + "'");
    return {key, eng::PrefStore::Value(n)};
}

// Flags may come in any order, except that an --at follows its --screenshot. When a flag with a
// single value is repeated the last one wins, while --pref, --setting and --screenshot add to
// their lists.
RunnerOptions parseFlags(const std::vector<std::string>& args) {
    RunnerOptions o;
    bool shotWaitsForAt = false;
    bool seedGiven = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Hands over the next argument and moves i past it, so the loop does not read it as a
        // flag. It is taken whatever it looks like: after --input, even --render is a file name.
        // `a` still names the flag afterwards, as it was bound before i moved.
        auto value = [&]() -> const std::string& {
            if (i + 1 >= args.size()) throw FlagError(a + ": missing its value");
            return args[++i];
        };
        // Tested before the new file is added, so the last entry in the list is still the one
        // without a time. Other flags may stand between a --screenshot and its --at.
        if (shotWaitsForAt && a == "--screenshot")
            throw FlagError("--screenshot " + o.screenshots.back().file +
                            ": missing its --at T before the next --screenshot");

        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--seconds") {
            o.seconds = toSeconds(a, value());
        } else if (a == "--input") {
            o.inputFile = value();
        } else if (a == "--autoplay") {
            o.autoplay = true;
            // "--autoplay human": the pilot that flies as a person would.
            if (i + 1 < args.size() && args[i + 1] == "human") {
                // The word is consumed only when it is exactly "human"; in "--autoplay --seed 5"
                // the next argument is left for the loop.
                o.humanPilot = true;
                ++i;
            }
        } else if (a == "--seed") {
            o.seed = toSeed(value());
            seedGiven = true;
        } else if (a == "--prefs") {
            o.prefsFile = value();
        } else if (a == "--pref") {
            o.prefs.push_back(parsePref(value()));
        } else if (a == "--setting") {
            try {
                // Only std::invalid_argument is reworded below. A missing value throws FlagError,
                // a std::runtime_error, which passes this catch with its own message.
                o.settings.push_back(eng::Settings::parseAssignment(value()));
            } catch (const std::invalid_argument& e) {
                throw FlagError(std::string("--setting: ") + e.what());
            }
        } else if (a == "--report") {
            o.reportFile = value();
        } else if (a == "--screenshot") {
            // The time starts at 0, but parsing cannot succeed until an --at has overwritten it.
            o.screenshots.push_back({value(), 0});
            shotWaitsForAt = true;
        } else if (a == "--at") {
            if (!shotWaitsForAt) throw FlagError("--at: must follow a --screenshot FILE.png");
            o.screenshots.back().at = toSeconds(a, value());
            shotWaitsForAt = false;
        } else if (a == "--render") {
            o.render = true;
        } else if (a == "--render-window") {
            o.renderWindow = true;
        } else if (a == "--validate-content") {
            o.validateContent = true;
        } else if (a == "--render-sounds") {
            o.renderSoundsDir = value();
        } else if (a == "--difficulty") {
            o.difficulty = true;
        } else if (a == "--flights") {
            // Read as a decimal number, then held to whole values: 2.5 differs from its floor and
            // is refused. The range test comes before the cast, so int(n) fits.
            const double n = toSeconds(a, value());
            if (n < 1 || n > 10000 || n != std::floor(n))
                throw FlagError("--flights: expected a whole number from 1 to 10000");
            o.flights = int(n);
        } else if (a == "--reaction") {
            o.reaction = float(toSeconds(a, value()));
            // toSeconds has already refused negative numbers, so only the upper limit is left to
            // test; exactly 2 passes.
            if (*o.reaction > 2) throw FlagError("--reaction: at most 2 seconds");
        } else if (a == "--jitter") {
            o.jitter = float(toSeconds(a, value()));
            if (*o.jitter > 1) throw FlagError("--jitter: at most 1 second");
        } else if (a == "--content") {
            o.contentDir = value();
        } else if (a == "--record") {
            o.recordFile = value();
        } else if (a == "--replay") {
            o.replayFile = value();
        } else if (a == "--verify") {
            o.verifyFile = value();
        } else if (a == "--ghost") {
            o.ghostFile = value();
        } else if (a == "--open") {
            o.openLink = value();
        } else if (a == "--link") {
            o.linkFile = value();
        } else if (a == "--daily") {
            o.daily = true;
        } else if (a == "--battery-saver") {
            o.batterySaver = true;
        } else if (a == "--help" || a == "-h") {
            // Parsing goes on after this flag, so a bad argument later in the list still throws.
            o.help = true;
        } else if (a == "--version") {
            o.version = true;
        } else if (a == "--probe-gl") {
            o.probeGl = true;
        } else {
            throw FlagError("unknown argument '" + a + "'");
        }
    }
    // Covers a --screenshot with no --at before the list ends; the test in the loop sees only one
    // followed by another --screenshot.
    if (shotWaitsForAt)
        throw FlagError("--screenshot " + o.screenshots.back().file + ": missing its --at T");
    // Tests seedGiven and not the seed itself, because --seed 1 leaves the same value as the
    // default.
    if (o.daily && seedGiven)
        throw FlagError("--daily: takes the day's seed; it cannot be used with --seed");
    // Only a game played in a window flies a town of its own; the tools (the difficulty
    // table above all, which flies with the seed) answer the same every time, like a headless run.
    const bool tool = o.difficulty || o.validateContent || !o.renderSoundsDir.empty() || o.probeGl;
    // Has to wait for the end of the loop, since --headless or a tool's flag may come last. In
    // those cases the seed stays at the 1 that RunnerOptions starts with, and a given --seed is
    // kept in every mode.
    if (!seedGiven && !o.headless && !tool)
        o.seed = uint64_t(std::chrono::system_clock::now().time_since_epoch().count());
    if (!o.replayFile.empty() && !o.verifyFile.empty())
        throw FlagError("--replay and --verify: use one of them");
    for (const auto& [key, v] : o.prefs)
        if (key.empty()) throw FlagError("--pref: empty key");
    // Found out now rather than after a long run that the report cannot be written there.
    std::error_code ec;
    // With an error code passed in, is_directory returns false instead of throwing for a path that
    // does not exist yet, so the name of a new report file is accepted.
    if (!o.reportFile.empty() && std::filesystem::is_directory(o.reportFile, ec))
        throw FlagError("--report " + o.reportFile + ": is a directory, not a file");
    return o;
}

std::string usageText() {
    // A raw literal: line breaks, quotes and indentation are printed as typed, and a closing
    // parenthesis directly before a double quote would end it. The limits and defaults quoted in
    // it are plain text, not taken from the constants, so a change to one of those has to be
    // repeated here by hand.
    return R"(Usage: roofhop [options]
  or:  roofhop --headless [options]
  or:  roofhop --validate-content [--content DIR]
  or:  roofhop --verify FILE|LINK
Roofhop, a one-touch arcade game: plays in a window; --headless runs it without a window
or sound device, --validate-content checks every content file (exit 0 when all load) and
--verify checks the score a replay claims.

Options:
  --headless             no window, no sound device; every frame is exactly 1/60 s
  --seconds S            run S x 60 frames, then exit (in a window too)
  --input FILE           play an input script (one event a line, '#' comments):
                           T tap | T press X Y | T press PATH (the control of that
                           object path) | T key KEY (escape, left, right, up,
                           down, space, enter, tab, s, t)
                           T drag X0 Y0 X1 Y1 D | T send OBJECT MESSAGE [INT]
                         T is seconds of frame time since launch (frame n at n/60 s)
  --autoplay [human]     let the game fly the hero by itself; with "human", the pilot
                         that flies as a person would (it looks 5 times a second and its
                         taps land a reaction time late, a little early or late)
  --seed N               seed of the random draws (default: from the clock for a game in
                         a window, 1 headless and for the tools)
  --prefs FILE           the preference store file (window default: the user's store;
                         headless default: an in-memory store)
  --pref KEY=VALUE       write a preference before start-up; repeatable;
                         KEY="text" stores a text, KEY=12 an integer
  --setting KEY=VALUE    override a game setting (content/settings.json) for this run;
                         repeatable; VALUE is true, false, an integer or a text.
                         Renderer=auto|gpu|software picks what draws in the window:
                         gpu is SDL's accelerated (OpenGL) renderer, software draws into
                         the window's surface; auto (the default) is software where
                         OpenGL would run on the CPU (no GPU device, or llvmpipe & co.)
  --report FILE          write a JSON report at exit
  --screenshot FILE.png  save a 1280x720 picture of the frame at --at T; repeatable
  --at T                   (each --screenshot takes its own --at)
  --daily                the daily run: the town of today's UTC date, its own best
  --record FILE          also write the replay of this launch's last run to FILE
  --replay FILE          play a replay back (in the window, or with --headless) and
                         print the score it reaches
  --verify FILE|LINK     re-simulate a replay headless; exit 0 only when it reaches the
                         score it claims. It says what the run started from and who
                         flew it; it cannot tell whose hands gave the inputs
  --link FILE            print the link that shares a replay file (its address the setting
                         share.base_url), then exit
  --open LINK            start the game with a shared run's link: it is verified, then
                         its card offers to watch it or to beat it (BEAT IT: its town,
                         your characters and stock, the run beside you as a ghost).
                         In a window, --replay LINK does the same
  --ghost FILE|LINK      fly this replay (a file, or a shared run's link) as a ghost
                         beside every run: it follows its own taps in a world of its
                         own and changes nothing of the run played
  --battery-saver        draw 30 frames a second (the game still steps 60 times); also
                         the stored setting BatterySaver=1
  --render               headless: draw every frame with the software renderer and
                         report frame times
  --render-window        headless: draw the screenshots in a window with the window's
                         renderer (needs a display), to compare it with the software one
  --validate-content     check every content file (scenes, templates, sounds,
                         animations) and that every stage can be flown through
  --render-sounds DIR    write every sound clip to DIR/NAME.wav, then exit
  --content DIR          read the game's content (scenes, templates, art, sound) from
                         DIR instead of the built-in folder: for mods, and for checking a
                         changed copy with --validate-content
  --difficulty           fly every chunk of the opening sequence and of stages 1 to 6
                         with the human-like pilot and print, per stage set, the share
                         of flights that come through; then exit. The pilot looks at the
                         scene 5 times a second, plans 1 s ahead, and each tap lands a
                         reaction time after it was decided, early or late by the jitter:
  --flights N              flights per chunk (default 24), entry heights 0 to 3
  --reaction S             reaction time in seconds (default 0.22)
  --jitter S               standard deviation of the reaction time (default 0.045)
  --probe-gl             print the name of the OpenGL renderer a window would get
                         (what Renderer=auto asks on a machine with a GPU device)
  --version              print the game's version
  -h, --help             this text
)";
}

}  // namespace app
