// The replay file: what is written reads back the same, and every broken, changed or foreign
// file is refused with one line naming it. The daily seed follows the UTC date.
#include <gtest/gtest.h>

#include <cmath>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/stat.h>
#include <set>
#include <unistd.h>

#include "game/core/replay.h"

namespace {

using game::Replay;
using game::ReplayError;
using game::ReplayEvent;

// The tests build one replay that uses many parts of the format, turn it into text with
// formatReplay and read it back with parseReplay, loadReplay or claimOf. Refusals are made by
// editing that text: body drops the checksum line, withLine or replaced changes one place, and
// signReplay signs the result, so that reading gets past the checksum to the rule under test. The
// edits search for words that sample's values produce, so sample and the case table must change
// together. The seed and date functions are given fixed UTC times, so their results do not depend
// on the day the tests run.
constexpr const char* kVersion = "1.2.3";

Replay sample() {
    Replay r;
    r.version = kVersion;
    r.daily = true;
    r.seed = 18446744073709551615ull;  // the largest seed survives
    r.date = 20260601;
    r.clock = {123.45678901234567, 130.1, 0.0133333, 1.0f, 7421};
    r.pilot = game::Pilot::Script;
    // Two values are negative so that the sign is tested as well. The duplicate cases below search
    // for the entry "start TurboUpgrade 2".
    r.start = {{"PlayerSelect", 12}, {"TurboUpgrade", 2}, {"ShieldNumber", 3},
               {"currency_burgar", -7}, {"SecondsSinceGift", -90}};
    using K = ReplayEvent::Kind;
    // Only input events carry an InputEvent; kind, value and flag keep their defaults here.
    auto input = [](int frame, eng::InputEvent in) {
        ReplayEvent e;
        e.frame = frame;
        e.input = in;
        return e;
    };
    auto other = [](int frame, K kind, uint8_t value, bool flag) {
        ReplayEvent e;
        e.frame = frame;
        e.kind = kind;
        e.value = value;
        e.flag = flag;
        return e;
    };
    // Frames never go down, two events share frame 3, and the last event comes before the end at
    // 40; the reader refuses a file that breaks the order or the end. Values such as 1.0f / 3,
    // which have no short decimal form, show whether a float loses bits on its way through the
    // text. Several events are found again by their words in the refusal cases, for example "4
    // move", "keyup 2" and "12 focus 1".
    r.events = {
        input(3, {eng::InputEvent::Kind::Down, {640.25f, 0.1f}, true}),
        input(3, {eng::InputEvent::Kind::Up, {1.0f / 3, 360}}),
        input(4, {eng::InputEvent::Kind::Move, {-5, 720}}),
        input(9, {eng::InputEvent::Kind::KeyDown, {}, false, eng::Key::Escape}),
        input(10, {eng::InputEvent::Kind::KeyUp, {}, false, eng::Key::Right}),
        other(11, K::Focus, 0, false),
        other(12, K::Focus, 1, false),
        other(13, K::Video, 0, true),
        other(20, K::VideoEnd, 1, true),
        other(21, K::Video, 1, false),
        other(22, K::Action, uint8_t(ReplayEvent::Action::Die), false),
    };
    // Changing this to 11 in a refusal case leaves the events of frames 12 to 22 after the end.
    r.end = 40;
    r.score = 123;
    r.ending = {1234.5678f, -3.25e-3f, 17};
    return r;
}

// Compares with EXPECT_EQ, so floats must match exactly and not just nearly. The event's index is
// streamed into each check in the loop, so a failure tells which event differs.
void expectSame(const Replay& a, const Replay& b) {
    EXPECT_EQ(a.version, b.version);
    EXPECT_EQ(a.daily, b.daily);
    EXPECT_EQ(a.seed, b.seed);
    EXPECT_EQ(a.date, b.date);
    // The clock comes back bit for bit: the run's fixed steps depend on it.
    EXPECT_EQ(a.clock.time, b.clock.time);
    EXPECT_EQ(a.clock.realTime, b.clock.realTime);
    EXPECT_EQ(a.clock.accumulator, b.clock.accumulator);
    EXPECT_EQ(a.clock.scale, b.clock.scale);
    EXPECT_EQ(a.clock.frame, b.clock.frame);
    EXPECT_EQ(a.pilot, b.pilot);
    EXPECT_EQ(a.start, b.start);
    // An ASSERT leaves this function at once, which keeps the loop below from indexing past the
    // end of a shorter b.events. It does not end the test that called it.
    ASSERT_EQ(a.events.size(), b.events.size());
    for (size_t i = 0; i < a.events.size(); ++i) {
        const ReplayEvent &x = a.events[i], &y = b.events[i];
        EXPECT_EQ(x.frame, y.frame) << i;
        EXPECT_EQ(x.kind, y.kind) << i;
        EXPECT_EQ(x.value, y.value) << i;
        EXPECT_EQ(x.flag, y.flag) << i;
        // The other kinds carry no input, so what their input field holds is not part of the
        // comparison.
        if (x.kind != ReplayEvent::Kind::Input) continue;
        EXPECT_EQ(x.input.kind, y.input.kind) << i;
        EXPECT_EQ(x.input.pos.x, y.input.pos.x) << i;
        EXPECT_EQ(x.input.pos.y, y.input.pos.y) << i;
        EXPECT_EQ(x.input.throughUi, y.input.throughUi) << i;
        // A key has a meaning only for key events; pointer events leave it unset in sample.
        if (x.input.kind == eng::InputEvent::Kind::KeyDown ||
            x.input.kind == eng::InputEvent::Kind::KeyUp)
            EXPECT_EQ(x.input.key, y.input.key) << i;
    }
    EXPECT_EQ(a.end, b.end);
    EXPECT_EQ(a.score, b.score);
    EXPECT_EQ(a.ending, b.ending);
}

// The text of a replay with its checksum line taken off, to be changed and signed again.
std::string body(const std::string& text) {
    // The search runs from the back because the checksum is the last line. With no such line rfind
    // gives npos and the whole text comes back.
    return text.substr(0, text.rfind("check "));
}

// The text with its line that starts with `head` replaced by `line`.
std::string withLine(const std::string& s, const std::string& head, const std::string& line) {
    // The newline in front makes the head match only at the start of a line, so the very first
    // line can't be found this way. In "a\nclock 1\nb" with the head "clock ", at is 1 and end is
    // 9: both newlines stay and only "clock 1" is exchanged. The line needs a newline after it,
    // since substr throws when end is npos.
    const size_t at = s.find("\n" + head);
    EXPECT_NE(at, std::string::npos) << head;
    if (at == std::string::npos) return s;
    const size_t end = s.find('\n', at + 1);
    return s.substr(0, at + 1) + line + s.substr(end);
}

// Changes only the first match. Text that isn't there fails the test, so a case whose words no
// longer occur in the replay can't go by unnoticed.
std::string replaced(std::string s, const std::string& from, const std::string& to) {
    const size_t at = s.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) s.replace(at, from.size(), to);
    return s;
}

// Reading is checked against the original value and writing against the original text. The second
// check also catches a field that expectSame doesn't compare but the text holds.
TEST(ReplayFile, WhatIsWrittenReadsBackExactly) {
    const Replay r = sample();
    const std::string text = game::formatReplay(r);
    expectSame(game::parseReplay(text, "run.replay", kVersion), r);
    // Written again, the text is the same byte for byte.
    EXPECT_EQ(game::formatReplay(game::parseReplay(text, "run.replay", kVersion)), text);
}

// Nothing in a replay but what a player (or, so labelled, the autopilot or a script) does:
// the first format's free-form messages, the whole store and the wall clock are gone.
TEST(ReplayFile, HoldsNoMessagesNoStoreAndNoClockTime) {
    const std::string text = game::formatReplay(sample());
    for (const char* gone : {" send ", "pref ", "now ", "PM", "CountryName", "LastTimePlayed"})
        EXPECT_EQ(text.find(gone), std::string::npos) << gone << "\n" << text;
    EXPECT_NE(text.find("\ndate 2026-06-01\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\n22 do die\n"), std::string::npos) << text;
}

// Each case pairs a text with words its refusal must contain, so a file refused for some other
// reason fails the test too. Edited bodies are signed again, except where the checksum, the line
// ends or missing text is itself the subject.
TEST(ReplayFile, BrokenChangedOrForeignFilesAreRefusedWithOneLineNamingThem) {
    const std::string good = game::formatReplay(sample());
    const std::string b = body(good);
    struct Case {
        const char* what;
        std::string text;
        const char* mentions;
    };
    std::string flipped = good;
    // Flipping the lowest bit of a decimal digit gives another digit ('1' becomes '0'), so the
    // line still looks well formed and the checksum has to notice the change.
    flipped[good.find("seed ") + 5] ^= 1;  // one byte of the header
    std::string crlf;
    for (char c : good) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    // Frame 30 lies after the last event at 22 and before the end at 40, so order and end are both
    // right and only the 600 events in one frame are wrong. The cut also removes the closing
    // lines, which is why they are written again by hand.
    std::string burst = b.substr(0, b.find("end 40"));
    for (int i = 0; i < 600; ++i) burst += "30 move 1 2\n";
    burst += "end 40\nscore 123\nhero 0x1p+0 0x1p+0 0\n";
    // The edits are kept small so that one rule is broken at a time. "2 move" puts frame 2 after
    // the events of frame 3, and the two long names share their first 64 characters and differ
    // only in the 65th, a or b.
    const std::vector<Case> cases = {
        {"one changed byte of the header", flipped, "checksum"},
        {"another game version", game::signReplay(replaced(b, "version 1.2.3", "version 1.2.4")),
         "roofhop 1.2.4 cannot be played by roofhop 1.2.3"},
        {"the first format, by name",
         game::signReplay(replaced(b, "roofhop-replay 2", "roofhop-replay 1")),
         "replay format 1 of roofhop 0.9.0 and older"},
        {"a later format", game::signReplay(replaced(b, "roofhop-replay 2", "roofhop-replay 3")),
         "format 3; this roofhop reads format 2"},
        {"lines ending in CR LF", crlf, "CR LF"},
        {"not a replay", game::signReplay("PNG\x89 binary\n"), "not a roofhop replay"},
        {"no checksum", b, "no checksum"},
        {"cut short", good.substr(0, good.size() / 2), "checksum"},
        {"empty", "", "not a roofhop replay"},
        {"events out of order", game::signReplay(replaced(b, "4 move", "2 move")), "order"},
        {"an event after the end", game::signReplay(replaced(b, "end 40", "end 11")), "end"},
        {"a coordinate that is not a number", game::signReplay(replaced(b, "-5 720", "nan 720")),
         "unknown event"},
        {"a key outside the keys", game::signReplay(replaced(b, "keyup 2", "keyup 99")),
         "unknown event"},
        {"a message to any object",
         game::signReplay(replaced(b, "12 focus 1", "12 send Player JetStart")), "unknown event"},
        {"an action no one has", game::signReplay(replaced(b, "do die", "do JetStart")),
         "unknown action"},
        {"an action in a player's run",
         game::signReplay(replaced(b, "flown-by script", "flown-by player")),
         "in a player's run"},
        {"a video of a third kind", game::signReplay(replaced(b, "video 0 shown", "video 2 shown")),
         "unknown event"},
        {"a burst no hand makes", game::signReplay(burst), "events in one frame"},
        {"a clock of 3e9 s", game::signReplay(withLine(b, "clock ", "clock 3e9 3e9 0 1 7")),
         "a bad clock"},
        {"a clock of 1e300 s",
         game::signReplay(withLine(b, "clock ", "clock 1e300 1 0 1 7")), "a bad clock"},
        {"a time scale of 50", game::signReplay(withLine(b, "clock ", "clock 1 1 0 50 7")),
         "a bad clock"},
        {"a frame count past the clock",
         game::signReplay(withLine(b, "clock ", "clock 1 1 0 1 9000000000000")), "a bad clock"},
        {"no such day", game::signReplay(replaced(b, "date 2026-06-01", "date 2026-02-30")),
         "a bad date"},
        {"a stored value twice",
         game::signReplay(replaced(b, "start TurboUpgrade 2", "start PlayerSelect 2")), "twice"},
        {"two stored names the same in the 64 bytes kept",
         game::signReplay(replaced(b, "start TurboUpgrade 2",
                                   "start " + std::string(64, 'K') + "a 2\nstart " +
                                       std::string(64, 'K') + "b 3")),
         "twice"},
        {"a score missing", game::signReplay(replaced(b, "score 123\n", "")), "unexpected 'hero'"},
        {"an unknown line", game::signReplay(b + "launch missiles\n"), "after the hero"},
        {"no hero state", game::signReplay(b.substr(0, b.find("hero "))), "incomplete"},
        {"no date", game::signReplay(replaced(b, "date 2026-06-01\n", "")), "incomplete"},
    };
    for (const Case& c : cases) {
        try {
            game::parseReplay(c.text, "shared.replay", kVersion);
            // Reached only when parseReplay returns without throwing. An exception of another type
            // isn't caught below and fails the whole test.
            ADD_FAILURE() << c.what << ": accepted";
        } catch (const ReplayError& e) {
            const std::string m = e.what();
            // rfind with position 0 can match only at the start, so a result of 0 means the
            // message begins with the file's name.
            EXPECT_EQ(m.rfind("shared.replay: ", 0), 0u) << c.what << ": " << m;
            EXPECT_NE(m.find(c.mentions), std::string::npos) << c.what << ": " << m;
            EXPECT_EQ(m.find('\n'), std::string::npos) << c.what << ": " << m;
        }
    }
}

// A best of an older version or format still tells its score, so a worse run never replaces
// it; a damaged file tells nothing.
TEST(ReplayFile, AnyFormatsBestTellsItsScoreIfItsChecksumHolds) {
    Replay r = sample();
    // parseReplay would refuse this version when asked for kVersion; claimOf takes no version to
    // compare with.
    r.version = "0.0.1";
    const auto claim = game::claimOf(game::formatReplay(r));
    ASSERT_TRUE(claim);
    EXPECT_EQ(claim->score, 123);
    EXPECT_EQ(claim->seed, r.seed);
    EXPECT_TRUE(claim->daily);
    // Written by hand, because formatReplay writes the later format. It includes the "now", "pref"
    // and "send" lines that the present format no longer has.
    const std::string formatOne = game::signReplay(
        "roofhop-replay 1\nversion 0.9.0\nmode endless\nseed 77\nclock 0x0p+0 0x0p+0 0x0p+0 "
        "0x1p+0 0\nnow \"6/1/2026 12:00:01 PM\"\npref \"BestScore\" i 89\n60 send Player Die\n"
        "end 271\nscore 89\nhero 0x1p+0 0x1p+0 0\n");
    const auto old = game::claimOf(formatOne);
    ASSERT_TRUE(old);
    EXPECT_EQ(old->score, 89);
    EXPECT_EQ(old->seed, 77u);
    EXPECT_FALSE(old->daily);
    std::string damaged = formatOne;
    // Index 6 is the first digit after "score ", so 89 becomes 99. The number still reads well,
    // but the old checksum no longer fits and no claim may come of it.
    damaged[damaged.find("score 89") + 6] = '9';
    EXPECT_FALSE(game::claimOf(damaged));
    EXPECT_FALSE(game::claimOf("not a replay"));
}

TEST(ReplayFile, SavedFilesLoadAndWhatIsNotARegularFileIsRefusedByWhatItIs) {
    namespace fs = std::filesystem;
    // The process id keeps test processes running at the same time out of each other's directory.
    const fs::path dir = fs::temp_directory_path() / ("roofhop-replay-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string file = (dir / "best.replay").string();
    std::string error;
    ASSERT_TRUE(game::saveReplay(sample(), file, &error)) << error;
    // Exactly one entry means that the save left no helper file beside the replay.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
    expectSame(game::loadReplay(file, kVersion), sample());
    // A plain open of a pipe for reading waits for a writer, and none ever comes here. A loader
    // that opened it that way would hang instead of reporting an error.
    ASSERT_EQ(::mkfifo((dir / "pipe.replay").c_str(), 0600), 0);
    struct Case {
        std::string file, says;
    };
    for (const Case& c : {Case{(dir / "none.replay").string(), "no such file"},
                          Case{dir.string(), "it is a directory"},
                          Case{(dir / "pipe.replay").string(), "it is a pipe"},
                          Case{"/dev/zero", "it is a device"}}) {
        try {
            game::loadReplay(c.file, kVersion);
            ADD_FAILURE() << c.file << " accepted";
        } catch (const ReplayError& e) {
            // The whole message is compared. The ending ", not a regular file" belongs only to
            // paths where something exists, so the missing file goes without it.
            EXPECT_EQ(std::string(e.what()), c.file + ": not a usable replay: " + c.says +
                                                 (c.says == "no such file" ? "" : ", not a regular file"));
        }
    }
    // A pipe in the way of the file: the save fails at once and says so.
    EXPECT_FALSE(game::saveReplay(sample(), (dir / "pipe.replay").string(), &error));
    // The same pipe is still there from the load cases, so it must not be removed before this
    // point.
    EXPECT_NE(error.find("a pipe is in the way"), std::string::npos) << error;
    fs::remove_all(dir);
}

// Gives seconds since 1970 for a UTC date and time. timegm ignores the local time zone, where
// mktime would shift the result by it. A tm counts years from 1900 and months from 0, so March
// 2026 is stored as 126 and 2.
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

// Samples the first second, the middle and the last second of a day, then both ends of the
// following day.
TEST(DailySeed, IsTheSameAllDayAndChangesAtMidnightUtc) {
    struct Day {
        int y, m, d;
    };
    // Ordinary days, a month's end, a year's end and a leap day.
    for (const Day& day : {Day{2026, 3, 14}, Day{2026, 4, 30}, Day{2026, 12, 31}, Day{2028, 2, 29}}) {
        const uint64_t first = game::dailySeedAt(utc(day.y, day.m, day.d, 0, 0, 0));
        EXPECT_EQ(first, game::dailySeed(day.y, day.m, day.d));
        EXPECT_EQ(game::dailySeedAt(utc(day.y, day.m, day.d, 12, 30, 0)), first);
        EXPECT_EQ(game::dailySeedAt(utc(day.y, day.m, day.d, 23, 59, 59)), first);
        // Adding one second to 23:59:59 reaches the next day without working out its date, which
        // matters at the end of a month or year.
        const int64_t midnight = utc(day.y, day.m, day.d, 23, 59, 59) + 1;
        EXPECT_NE(game::dailySeedAt(midnight), first) << day.y << "-" << day.m << "-" << day.d;
        // A day has 86400 seconds, so 86399 after midnight is the last second of that same day.
        EXPECT_EQ(game::dailySeedAt(midnight), game::dailySeedAt(midnight + 86399));
        // Dates are packed as year, month and day digits: 2026 * 10000 + 3 * 100 + 14 is 20260314.
        // One second before midnight still belongs to the old day.
        EXPECT_EQ(game::utcDateOf(midnight - 1), day.y * 10000 + day.m * 100 + day.d);
    }
}

TEST(DailySeed, AYearOfDaysGivesAYearOfTowns) {
    std::set<uint64_t> seeds;
    const int64_t start = utc(2026, 1, 1, 6, 0, 0);
    // Starting at 06:00 and stepping by 86400 seconds lands at 06:00 UTC on each following day, so
    // every step is a new date.
    for (int i = 0; i < 365; ++i) seeds.insert(game::dailySeedAt(start + int64_t(i) * 86400));
    EXPECT_GT(seeds.size(), 360u);  // a short number; a rare repeat is allowed
}

// The first check fixes that equal arguments give equal seeds; the other two change one argument
// at a time, so neither may be ignored.
TEST(RunSeed, EachLoadOfALaunchHasItsOwnSeedAndTheSameLaunchTheSameSeeds) {
    EXPECT_EQ(game::runSeed(7, 2), game::runSeed(7, 2));
    EXPECT_NE(game::runSeed(7, 2), game::runSeed(7, 3));
    EXPECT_NE(game::runSeed(7, 2), game::runSeed(8, 2));
}

}  // namespace
