// The replay file: what is written reads back the same, and every broken, changed or foreign
// file is refused with one line naming it. The daily seed follows the UTC date.
#include <gtest/gtest.h>

#include <cmath>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <set>
#include <unistd.h>

#include "game/core/replay.h"

namespace {

using game::Replay;
using game::ReplayError;
using game::ReplayEvent;

// Checks the replay text by writing, reading and damaging it, and then the seeds that runs start
// from. One sample replay with awkward values feeds most tests: it is formatted, parsed and
// compared field by field. For the refusals the text is edited and usually signed again, so that
// the reader gets past the checksum and meets the fault itself. The seed tests compare timestamps
// with calendar dates around UTC midnight and look for repeats over a year.
constexpr const char* kVersion = "1.2.3";

Replay sample() {
    Replay r;
    r.version = kVersion;
    r.daily = true;
    r.seed = 18446744073709551615ull;  // the largest seed survives
    // The long fractions lose digits if they are written with default stream precision, so they
    // show whether the format keeps full doubles.
    r.clock = {123.45678901234567, 130.1, 0.0133333, 1.0f, 7421};
    r.now = "6/1/2026 12:00:01 PM";
    // The stored values cover a negative number, a text with quotes, a backslash and a line break,
    // and an empty text. The line break must be escaped somehow, as the file is read line by line.
    r.prefs = {{"BestScore", int32_t(-7)},
               {"Name with space", std::string("a \"quoted\" \\ text\nwith a line")},
               {"Empty", std::string()}};
    ReplayEvent down{3, ReplayEvent::Kind::Input, {eng::InputEvent::Kind::Down, {640.25f, 0.1f}, true}};
    // One third has no exact decimal or binary form, so it comes back equal only if enough digits
    // are written.
    ReplayEvent up{3, ReplayEvent::Kind::Input, {eng::InputEvent::Kind::Up, {1.0f / 3, 360}}};
    ReplayEvent move{4, ReplayEvent::Kind::Input, {eng::InputEvent::Kind::Move, {-5, 720}}};
    ReplayEvent key{9, ReplayEvent::Kind::Input,
                    {eng::InputEvent::Kind::KeyDown, {}, false, eng::Key::Escape}};
    ReplayEvent keyUp{10, ReplayEvent::Kind::Input,
                      {eng::InputEvent::Kind::KeyUp, {}, false, eng::Key::Right}};
    ReplayEvent send{12, ReplayEvent::Kind::Send, {}, "Menu Manager", "FocusLost", std::nullopt};
    // Two events share frame 12, as two share frame 3, so equal frames are legal and their order
    // must survive. One send has no argument and the other has -3, which keeps "none" apart from a
    // number.
    ReplayEvent sendArg{12, ReplayEvent::Kind::Send, {}, "Player", "Hit", -3};
    r.events = {down, up, move, key, keyUp, send, sendArg};
    // The end must not lie before the last event, here frame 12.
    r.end = 40;
    r.score = 123;
    r.ending = {1234.5678f, -3.25e-3f, 17};
    return r;
}

// Floating-point fields are compared with plain equality on purpose; a tolerance would hide lost
// digits.
void expectSame(const Replay& a, const Replay& b) {
    EXPECT_EQ(a.version, b.version);
    EXPECT_EQ(a.daily, b.daily);
    EXPECT_EQ(a.seed, b.seed);
    // The clock comes back bit for bit: the run's fixed steps depend on it.
    EXPECT_EQ(a.clock.time, b.clock.time);
    EXPECT_EQ(a.clock.realTime, b.clock.realTime);
    EXPECT_EQ(a.clock.accumulator, b.clock.accumulator);
    EXPECT_EQ(a.clock.scale, b.clock.scale);
    EXPECT_EQ(a.clock.frame, b.clock.frame);
    EXPECT_EQ(a.now, b.now);
    EXPECT_EQ(a.prefs, b.prefs);
    // A different count leaves this function at once, which keeps the index into b.events in range
    // below.
    ASSERT_EQ(a.events.size(), b.events.size());
    for (size_t i = 0; i < a.events.size(); ++i) {
        const ReplayEvent &x = a.events[i], &y = b.events[i];
        EXPECT_EQ(x.frame, y.frame) << i;
        EXPECT_EQ(x.kind, y.kind) << i;
        EXPECT_EQ(x.input.kind, y.input.kind) << i;
        EXPECT_EQ(x.input.pos.x, y.input.pos.x) << i;
        EXPECT_EQ(x.input.pos.y, y.input.pos.y) << i;
        EXPECT_EQ(x.input.throughUi, y.input.throughUi) << i;
        // The key is compared for key events alone; for pointer events and sends its value after
        // reading does not matter.
        if (x.kind == ReplayEvent::Kind::Input &&
            (x.input.kind == eng::InputEvent::Kind::KeyDown ||
             x.input.kind == eng::InputEvent::Kind::KeyUp))
            EXPECT_EQ(x.input.key, y.input.key) << i;
        EXPECT_EQ(x.object, y.object) << i;
        EXPECT_EQ(x.message, y.message) << i;
        EXPECT_EQ(x.arg, y.arg) << i;
    }
    EXPECT_EQ(a.end, b.end);
    EXPECT_EQ(a.score, b.score);
    EXPECT_EQ(a.ending, b.ending);
}

// The text of a replay with its checksum line taken off, to be changed and signed again.
std::string body(const std::string& text) {
    // Searching from the end finds the checksum line even if a stored text contains the same word
    // earlier.
    return text.substr(0, text.rfind("check "));
}

// Changes the first match only. If the text is not found, the test fails but goes on with the
// unchanged string, so an edit that no longer fits the sample is reported.
std::string replaced(std::string s, const std::string& from, const std::string& to) {
    const size_t at = s.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) s.replace(at, from.size(), to);
    return s;
}

TEST(ReplayFile, WhatIsWrittenReadsBackExactly) {
    const Replay r = sample();
    const std::string text = game::formatReplay(r);
    expectSame(game::parseReplay(text, "run.replay", kVersion), r);
    // Written again, the text is the same byte for byte.
    EXPECT_EQ(game::formatReplay(game::parseReplay(text, "run.replay", kVersion)), text);
}

TEST(ReplayFile, BrokenChangedOrForeignFilesAreRefusedWithOneLineNamingThem) {
    const std::string good = game::formatReplay(sample());
    const std::string b = body(good);
    struct Case {
        const char* what;
        std::string text;
        const char* mentions;
    };
    std::string flipped = good;
    // Flipping the lowest bit turns a digit into its neighbour, such as 1 into 0, so the line can
    // still look valid. The text is not signed again, so the checksum has to catch it.
    flipped[good.find("seed ") + 5] ^= 1;  // one byte of the header
    // Cases that are not signed again must stop at the checksum. The signed ones reach the rule
    // they break: "2 move" follows events of frame 3, "end 11" comes before the sends of frame 12,
    // and without its score line the reader meets the hero line too early. The last field is a
    // piece of the expected message, which shows that the file was refused for the right reason.
    const std::vector<Case> cases = {
        {"one changed byte of the header", flipped, "checksum"},
        {"another game version", game::signReplay(replaced(b, "version 1.2.3", "version 1.2.4")),
         "roofhop 1.2.4 cannot be played by roofhop 1.2.3"},
        {"another format", game::signReplay(replaced(b, "roofhop-replay 1", "roofhop-replay 2")),
         "format 2"},
        {"not a replay", game::signReplay("PNG\x89 binary\n"), "not a roofhop replay"},
        {"no checksum", b, "no checksum"},
        {"cut short", good.substr(0, good.size() / 2), "checksum"},
        {"empty", "", "checksum"},
        {"events out of order", game::signReplay(replaced(b, "4 move", "2 move")), "order"},
        {"an event after the end", game::signReplay(replaced(b, "end 40", "end 11")), "end"},
        {"a coordinate that is not a number", game::signReplay(replaced(b, "-5 720", "nan 720")),
         "unknown event"},
        {"a key outside the keys", game::signReplay(replaced(b, "keyup 2", "keyup 99")),
         "unknown event"},
        {"a score missing", game::signReplay(replaced(b, "score 123\n", "")), "unexpected 'hero'"},
        {"an unknown line", game::signReplay(b + "launch missiles\n"), "after the hero"},
        {"no hero state", game::signReplay(b.substr(0, b.find("hero "))), "incomplete"},
        {"a stored value of no kind", game::signReplay(replaced(b, "\"BestScore\" i", "\"BestScore\" q")),
         "unknown kind"},
    };
    for (const Case& c : cases) {
        try {
            game::parseReplay(c.text, "shared.replay", kVersion);
            ADD_FAILURE() << c.what << ": accepted";
        } catch (const ReplayError& e) {
            const std::string m = e.what();
            // rfind with start 0 can match only at the very beginning, so this checks that the
            // message opens with the file's name.
            EXPECT_EQ(m.rfind("shared.replay: ", 0), 0u) << c.what << ": " << m;
            EXPECT_NE(m.find(c.mentions), std::string::npos) << c.what << ": " << m;
            EXPECT_EQ(m.find('\n'), std::string::npos) << c.what << ": " << m;
        }
    }
}

TEST(ReplayFile, AnOldVersionsBestStillTellsItsScoreWhenAskedTo) {
    Replay r = sample();
    r.version = "0.0.1";
    // The last argument lets a replay of another version through; with the default, the version
    // test above expects a refusal.
    const Replay back = game::parseReplay(game::formatReplay(r), "best.replay", kVersion, true);
    EXPECT_EQ(back.score, 123);
}

TEST(ReplayFile, SavedFilesLoadAndMissingOnesAreRefused) {
    namespace fs = std::filesystem;
    // The process id keeps test runs going on at the same time out of each other's folder.
    const fs::path dir = fs::temp_directory_path() / ("roofhop-replay-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string file = (dir / "best.replay").string();
    std::string error;
    ASSERT_TRUE(game::saveReplay(sample(), file, &error)) << error;
    // No temporary file may be left beside the replay after a successful save.
    EXPECT_FALSE(fs::exists(file + ".tmp"));
    expectSame(game::loadReplay(file, kVersion), sample());
    // The second path is the folder itself: it exists but is no replay, and must be refused with
    // its path in front as well.
    for (const std::string& missing : {(dir / "none.replay").string(), dir.string()}) {
        try {
            game::loadReplay(missing, kVersion);
            ADD_FAILURE() << missing << " accepted";
        } catch (const ReplayError& e) {
            EXPECT_EQ(std::string(e.what()).rfind(missing + ": ", 0), 0u) << e.what();
        }
    }
    // A directory in the way of the file: the save fails and says so.
    fs::create_directories(dir / "taken.replay");
    EXPECT_FALSE(game::saveReplay(sample(), (dir / "taken.replay").string(), &error));
    EXPECT_FALSE(error.empty());
    fs::remove_all(dir);
}

// timegm reads the fields as UTC whatever the machine's time zone, where mktime would shift them
// by the local offset. Years count from 1900 and months from 0, hence the subtractions.
int64_t utc(int y, int mo, int d, int h, int mi, int s) {
    std::tm tm{};
    tm.tm_year = y - 1900;
    tm.tm_mon = mo - 1;
    tm.tm_mday = d;
    tm.tm_hour = h;
    tm.tm_min = mi;
    tm.tm_sec = s;
    return int64_t(timegm(&tm));
}

TEST(DailySeed, IsTheSameAllDayAndChangesAtMidnightUtc) {
    struct Day {
        int y, m, d;
    };
    // Ordinary days, a month's end, a year's end and a leap day.
    for (const Day& day : {Day{2026, 3, 14}, Day{2026, 4, 30}, Day{2026, 12, 31}, Day{2028, 2, 29}}) {
        const uint64_t first = game::dailySeedAt(utc(day.y, day.m, day.d, 0, 0, 0));
        // The seed from a timestamp and the seed from the calendar date must agree.
        EXPECT_EQ(first, game::dailySeed(day.y, day.m, day.d));
        EXPECT_EQ(game::dailySeedAt(utc(day.y, day.m, day.d, 12, 30, 0)), first);
        EXPECT_EQ(game::dailySeedAt(utc(day.y, day.m, day.d, 23, 59, 59)), first);
        // One second after 23:59:59 is the next day's start, which spares the test from working
        // out the date after a month's end or a leap day.
        const int64_t midnight = utc(day.y, day.m, day.d, 23, 59, 59) + 1;
        EXPECT_NE(game::dailySeedAt(midnight), first) << day.y << "-" << day.m << "-" << day.d;
        // 86399 is one less than the seconds in a day, so both times lie on the same new day.
        EXPECT_EQ(game::dailySeedAt(midnight), game::dailySeedAt(midnight + 86399));
        // The date is packed as year, month, day: 14 March 2026 gives 20260314.
        EXPECT_EQ(game::utcDateOf(midnight - 1), day.y * 10000 + day.m * 100 + day.d);
    }
}

TEST(DailySeed, AYearOfDaysGivesAYearOfTowns) {
    std::set<uint64_t> seeds;
    const int64_t start = utc(2026, 1, 1, 6, 0, 0);
    // Unix time has no leap seconds, so each step of 86400 lands at 06:00 UTC on the following
    // day. The set drops repeats, so its size is the number of different seeds.
    for (int i = 0; i < 365; ++i) seeds.insert(game::dailySeedAt(start + int64_t(i) * 86400));
    // At least 361 different seeds are needed, so up to 4 of the 365 days may repeat one.
    EXPECT_GT(seeds.size(), 360u);  // a short number; a rare repeat is allowed
}

TEST(RunSeed, EachLoadOfALaunchHasItsOwnSeedAndTheSameLaunchTheSameSeeds) {
    EXPECT_EQ(game::runSeed(7, 2), game::runSeed(7, 2));
    // Changing either number alone must give another seed, while the same pair gives the same one
    // again.
    EXPECT_NE(game::runSeed(7, 2), game::runSeed(7, 3));
    EXPECT_NE(game::runSeed(7, 2), game::runSeed(8, 2));
}

}  // namespace
