/*
 * Turns a recorded run into signed text and back, and derives the seeds that runs start from.
 * Saving goes through formatReplay and signReplay to a temporary file that is then renamed.
 * Loading checks the size, then the checksum, and only then reads the lines, throwing ReplayError
 * at the first thing it does not accept. Writer and reader share the line order, the words and the
 * number formats, so a change to one needs the same change in the other and a new format number.
 */
#include "game/core/replay.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace game {

namespace {

constexpr const char* kMagic = "roofhop-replay";
// Bounds that no real run comes near; a file past them is refused rather than simulated.
constexpr long kMaxFrames = 60L * 60 * 60 * 4;  // four hours of play
// The count limits are tested before an entry is added, so a list never grows past its bound.
constexpr size_t kMaxEvents = 2'000'000;
constexpr size_t kMaxPrefs = 10'000;
// 64 MiB; loadReplay tests it before reading the file, and parseReplay tests it again for text
// from elsewhere.
constexpr size_t kMaxBytes = 64u << 20;
constexpr int kMaxKey = 31;  // keys are bits of a 32-bit mask

// Folds each byte in by xor and then multiplies, wrapping at 64 bits, so the order of the bytes
// matters as well as their values. Changing either constant makes every replay already saved fail
// its checksum. Reading bytes as unsigned keeps values above 127 from being sign-extended into the
// upper bits.
uint64_t fnv1a(std::string_view s) {
    uint64_t h = 1469598103934665603ull;
    for (unsigned char c : s) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

// Hexadecimal notation writes the double's bits exactly, so the clock and the hero's position come
// back without rounding.
std::string hexFloat(double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%a", v);
    return buf;
}

std::string decimal(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.9g", double(v));  // round-trips a float exactly
    return buf;
}

std::string quotedText(std::string_view s) {
    std::string out = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (c == '\n') {
            // A raw line break would split the record in two, since the reader works line by line.
            // It could also put a false "check" line inside the text.
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else {
            out += c;
        }
    }
    return out + "\"";
}

// parseReplay compares against these same words; the "?" for an unlisted kind is refused there as
// an unknown event.
const char* inputWord(eng::InputEvent::Kind k) {
    switch (k) {
        case eng::InputEvent::Kind::Down: return "down";
        case eng::InputEvent::Kind::Up: return "up";
        case eng::InputEvent::Kind::Move: return "move";
        case eng::InputEvent::Kind::KeyDown: return "keydown";
        case eng::InputEvent::Kind::KeyUp: return "keyup";
    }
    return "?";
}

// Splits a line into words; a word in double quotes may hold spaces and \" \\ \n \r.
bool splitWords(std::string_view line, std::vector<std::string>& words) {
    // On a false return the list may hold the words read so far, so callers must not use it.
    words.clear();
    size_t i = 0;
    while (i < line.size()) {
        // Only the space separates words, and runs of spaces count as one. A tab stays part of its
        // word.
        if (line[i] == ' ') {
            ++i;
            continue;
        }
        std::string w;
        if (line[i] == '"') {
            // An empty pair of quotes still yields a word, so an empty text keeps its place and
            // the word count holds.
            ++i;
            bool closed = false;
            while (i < line.size()) {
                char c = line[i++];
                if (c == '"') {
                    closed = true;
                    break;
                }
                if (c == '\\') {
                    // A backslash at the very end has nothing to escape, and reading on would pass
                    // the end of the line.
                    if (i >= line.size()) return false;
                    char e = line[i++];
                    if (e == 'n') c = '\n';
                    else if (e == 'r') c = '\r';
                    else if (e == '"' || e == '\\') c = e;
                    else return false;
                }
                w += c;
            }
            if (!closed) return false;
            // A closing quote must end the word: "ab"c is refused rather than read as one word or
            // two.
            if (i < line.size() && line[i] != ' ') return false;
        } else {
            while (i < line.size() && line[i] != ' ') w += line[i++];
        }
        words.push_back(std::move(w));
    }
    return true;
}

bool toLong(const std::string& s, long long lo, long long hi, long long& out) {
    // strtoll reads an empty string as 0 with no error, so it has to be turned away first.
    if (s.empty()) return false;
    errno = 0;
    char* end = nullptr;
    const long long v = std::strtoll(s.c_str(), &end, 10);
    // Refuses overflow, trailing characters such as the x in 12x, and values outside lo to hi,
    // which are both allowed. The output is written only on success.
    if (errno || *end || v < lo || v > hi) return false;
    out = v;
    return true;
}

bool toDouble(const std::string& s, double& out) {
    if (s.empty()) return false;
    errno = 0;
    char* end = nullptr;
    const double v = std::strtod(s.c_str(), &end);
    // strtod also accepts "inf" and "nan"; neither may reach the simulation. It reads hexadecimal
    // and decimal notation alike, so one function serves both the clock and the pointer positions.
    if (errno || *end || !std::isfinite(v)) return false;
    out = v;
    return true;
}

}  // namespace

// The closing lines must stay in the order end, score, hero, with stored values and events before
// them, because parseReplay insists on it. Events must already be sorted by frame. The version is
// written without quotes, so it has to be a single word.
std::string formatReplay(const Replay& r) {
    std::ostringstream o;
    o << kMagic << ' ' << Replay::kFormat << '\n';
    o << "version " << r.version << '\n';
    o << "mode " << (r.daily ? "daily" : "endless") << '\n';
    o << "seed " << r.seed << '\n';
    o << "clock " << hexFloat(r.clock.time) << ' ' << hexFloat(r.clock.realTime) << ' '
      << hexFloat(r.clock.accumulator) << ' ' << hexFloat(r.clock.scale) << ' ' << r.clock.frame
      << '\n';
    o << "now " << quotedText(r.now) << '\n';
    for (const auto& [key, value] : r.prefs) {
        if (const auto* i = std::get_if<int32_t>(&value))
            o << "pref " << quotedText(key) << " i " << *i << '\n';
        else
            o << "pref " << quotedText(key) << " s " << quotedText(std::get<std::string>(value)) << '\n';
    }
    for (const ReplayEvent& e : r.events) {
        // A press on frame 12 at (3.5, 2) that passes through the interface becomes "12 down 3.5 2
        // 1".
        o << e.frame << ' ';
        if (e.kind == ReplayEvent::Kind::Send) {
            o << "send " << quotedText(e.object) << ' ' << quotedText(e.message);
            // The value is written only if there is one, so a message without a value stays
            // distinct from one carrying 0.
            if (e.arg) o << ' ' << *e.arg;
        } else {
            const eng::InputEvent& in = e.input;
            o << inputWord(in.kind);
            switch (in.kind) {
                case eng::InputEvent::Kind::Down:
                    o << ' ' << decimal(in.pos.x) << ' ' << decimal(in.pos.y) << ' '
                      << (in.throughUi ? 1 : 0);
                    break;
                case eng::InputEvent::Kind::Up:
                case eng::InputEvent::Kind::Move:
                    o << ' ' << decimal(in.pos.x) << ' ' << decimal(in.pos.y);
                    break;
                case eng::InputEvent::Kind::KeyDown:
                case eng::InputEvent::Kind::KeyUp:
                    o << ' ' << int(in.key);
                    break;
            }
        }
        o << '\n';
    }
    o << "end " << r.end << '\n';
    o << "score " << r.score << '\n';
    o << "hero " << hexFloat(r.ending.heroX) << ' ' << hexFloat(r.ending.heroY) << ' '
      << r.ending.burgers << '\n';
    return signReplay(o.str());
}

// The body must end in a line break: parseReplay looks for the checksum at the start of a line and
// hashes everything up to and including that break. The hash is padded to 16 lowercase digits,
// which the reader compares as text.
std::string signReplay(std::string body) {
    char check[32];
    std::snprintf(check, sizeof check, "check %016llx\n",
                  static_cast<unsigned long long>(fnv1a(body)));
    return body + check;
}

// Setting anyVersion lifts only the comparison of game versions; the format number must match
// regardless. The name is used just for messages. Any refusal is thrown, so a returned replay has
// passed all the checks.
Replay parseReplay(std::string_view text, const std::string& name, const std::string& version,
                   bool anyVersion) {
    auto refuse = [&](const std::string& why) -> ReplayError {
        return ReplayError(name + ": not a usable replay: " + why);
    };
    if (text.size() > kMaxBytes) throw refuse("the file is too large");

    // The checksum line comes last and covers every byte before it.
    const size_t checkAt = text.rfind("\ncheck ");
    if (checkAt == std::string_view::npos) throw refuse("it has no checksum line");
    // The line break before "check" belongs to the body, since it was there when signReplay made
    // the hash.
    const std::string_view body = text.substr(0, checkAt + 1);
    std::string_view checkLine = text.substr(checkAt + 1);
    // One line break after the checksum may be absent; anything else after it makes the comparison
    // fail.
    if (!checkLine.empty() && checkLine.back() == '\n') checkLine.remove_suffix(1);
    {
        char want[32];
        std::snprintf(want, sizeof want, "check %016llx",
                      static_cast<unsigned long long>(fnv1a(body)));
        if (checkLine != want) throw refuse("it was changed or damaged (the checksum differs)");
    }

    Replay r;
    std::vector<std::string> w;
    std::istringstream in{std::string(body)};
    std::string line;
    int lineNo = 0;
    bool sawVersion = false, sawMode = false, sawSeed = false, sawClock = false, sawNow = false,
         sawEnd = false, sawScore = false, sawHero = false;
    long lastFrame = 0;
    auto bad = [&](const std::string& what) {
        return refuse("line " + std::to_string(lineNo) + ": " + what);
    };
    while (std::getline(in, line)) {
        ++lineNo;
        // A blank line is refused too, which also makes w[0] valid for the rest of the loop.
        if (!splitWords(line, w) || w.empty()) throw bad("cannot be read");
        if (lineNo == 1) {
            if (w[0] != kMagic || w.size() != 2) throw refuse("it is not a roofhop replay");
            if (w[1] != std::to_string(Replay::kFormat))
                throw refuse("it is in replay format " + w[1] + "; this game reads format " +
                             std::to_string(Replay::kFormat));
            continue;
        }
        // The hero line closes the body. As it needs the score, and the score needs the end, this
        // fixes the order of all three.
        if (sawHero) throw bad("text after the hero's state");
        const std::string& head = w[0];
        long long n = 0;
        // Each header line is taken once: a repeat fails its flag test, falls through the chain
        // and is refused as unexpected. The order of the headers among themselves does not matter.
        if (head == "version" && w.size() == 2 && !sawVersion) {
            r.version = w[1];
            sawVersion = true;
            if (!anyVersion && r.version != version)
                throw ReplayError(name + ": a replay of roofhop " + r.version +
                                  " cannot be played by roofhop " + version);
        } else if (head == "mode" && w.size() == 2 && !sawMode) {
            if (w[1] != "daily" && w[1] != "endless") throw bad("unknown mode " + w[1]);
            r.daily = w[1] == "daily";
            sawMode = true;
        } else if (head == "seed" && w.size() == 2 && !sawSeed) {
            errno = 0;
            char* end = nullptr;
            r.seed = std::strtoull(w[1].c_str(), &end, 10);
            // strtoull turns "-5" into a huge number without an error, so the sign is tested
            // separately.
            if (errno || *end || w[1].empty() || w[1][0] == '-') throw bad("a bad seed");
            sawSeed = true;
        } else if (head == "clock" && w.size() == 6 && !sawClock) {
            double t, real, acc, scale;
            // n holds the frame number once toLong has succeeded; the range tests come after the
            // conversions because they read the converted values.
            if (!toDouble(w[1], t) || !toDouble(w[2], real) || !toDouble(w[3], acc) ||
                !toDouble(w[4], scale) || !toLong(w[5], 0, 1LL << 40, n) || t < 0 || real < 0 ||
                acc < 0 || acc > 1 || scale < 0 || scale > 100)
                throw bad("a bad clock");
            r.clock = {t, real, acc, float(scale), long(n)};
            sawClock = true;
        } else if (head == "now" && w.size() == 2 && !sawNow) {
            r.now = w[1];
            sawNow = true;
        } else if (head == "pref" && w.size() == 4 && !sawEnd) {
            // Repeated names are not merged; the entries keep the order of the file.
            if (r.prefs.size() >= kMaxPrefs) throw bad("too many stored values");
            if (w[1].empty()) throw bad("a stored value without a name");
            if (w[2] == "i") {
                if (!toLong(w[3], INT32_MIN, INT32_MAX, n)) throw bad("a bad stored number");
                r.prefs.emplace_back(w[1], int32_t(n));
            } else if (w[2] == "s") {
                r.prefs.emplace_back(w[1], w[3]);
            } else {
                throw bad("a stored value of unknown kind");
            }
        } else if (head == "end" && w.size() == 2 && !sawEnd) {
            // The run may end on the frame of its last event but not before it.
            if (!toLong(w[1], 0, kMaxFrames, n) || n < lastFrame) throw bad("a bad end frame");
            r.end = long(n);
            sawEnd = true;
        } else if (head == "hero" && w.size() == 4 && sawScore) {
            // The bounds also keep the narrowing to float well inside its range.
            double x, y;
            if (!toDouble(w[1], x) || !toDouble(w[2], y) || std::fabs(x) > 1e9 ||
                std::fabs(y) > 1e9 || !toLong(w[3], INT32_MIN, INT32_MAX, n))
                throw bad("a bad hero state");
            r.ending = {float(x), float(y), int32_t(n)};
            sawHero = true;
        } else if (head == "score" && w.size() == 2 && sawEnd && !sawScore) {
            if (!toLong(w[1], INT32_MIN, INT32_MAX, n)) throw bad("a bad score");
            r.score = int32_t(n);
            sawScore = true;
        } else if (!sawEnd && toLong(head, 1, kMaxFrames, n) && w.size() >= 2) {
            // Several events may share a frame: 120, 120, 121 is accepted, 120, 119 is not.
            if (n < lastFrame) throw bad("events out of order");
            if (r.events.size() >= kMaxEvents) throw bad("too many events");
            lastFrame = long(n);
            ReplayEvent e;
            e.frame = long(n);
            const std::string& kind = w[1];
            double x = 0, y = 0;
            long long k = 0;
            // Reads two words starting at the given index, so the word count must be tested before
            // it is called, as the conditions below do.
            auto point = [&](size_t at) {
                return toDouble(w[at], x) && toDouble(w[at + 1], y) && std::fabs(x) < 1e6 &&
                       std::fabs(y) < 1e6;
            };
            if (kind == "down" && w.size() == 5 && point(2) && (w[4] == "0" || w[4] == "1")) {
                // Pointer events have no key of their own; Space merely fills the field.
                e.input = {eng::InputEvent::Kind::Down, {float(x), float(y)}, w[4] == "1",
                           eng::Key::Space};
            } else if ((kind == "up" || kind == "move") && w.size() == 4 && point(2)) {
                e.input = {kind == "up" ? eng::InputEvent::Kind::Up : eng::InputEvent::Kind::Move,
                           {float(x), float(y)}, false, eng::Key::Space};
            } else if ((kind == "keydown" || kind == "keyup") && w.size() == 3 &&
                       toLong(w[2], 0, kMaxKey, k)) {
                e.input = {kind == "keydown" ? eng::InputEvent::Kind::KeyDown
                                             : eng::InputEvent::Kind::KeyUp,
                           {}, false, eng::Key(int(k))};
            } else if (kind == "send" && (w.size() == 4 || w.size() == 5) && !w[2].empty() &&
                       !w[3].empty()) {
                e.kind = ReplayEvent::Kind::Send;
                e.object = w[2];
                e.message = w[3];
                if (w.size() == 5) {
                    if (!toLong(w[4], INT32_MIN, INT32_MAX, k)) throw bad("a bad message value");
                    e.arg = int(k);
                }
            } else {
                throw bad("an unknown event");
            }
            r.events.push_back(std::move(e));
        } else {
            throw bad("unexpected '" + head.substr(0, 24) + "'");
        }
    }
    // Stored values and events may be absent, but each of these lines is required.
    if (!sawVersion || !sawMode || !sawSeed || !sawClock || !sawNow || !sawEnd || !sawScore ||
        !sawHero)
        throw refuse("it is incomplete");
    if (lastFrame > r.end) throw refuse("an event comes after the end");
    return r;
}

Replay loadReplay(const std::string& file, const std::string& version, bool anyVersion) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec))
        throw ReplayError(file + ": not a usable replay: no such file");
    // Tested before reading, so an oversized file is never brought into memory. A size that cannot
    // be determined is refused here as well.
    if (std::filesystem::file_size(file, ec) > kMaxBytes || ec)
        throw ReplayError(file + ": not a usable replay: the file is too large");
    // Binary mode keeps line breaks as they are on disk, since the checksum covers the exact
    // bytes.
    std::ifstream in(file, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    // Catches a file that could not be opened. An empty one passes and is refused by parseReplay
    // for lacking a checksum.
    if (!in && !in.eof()) throw ReplayError(file + ": not a usable replay: it cannot be read");
    return parseReplay(ss.str(), file, version, anyVersion);
}

// Writes beside the target and then renames, so a failed write leaves an earlier replay under that
// name untouched. On failure it returns false, tries to remove the temporary file and fills in the
// error text if the caller passed a place for it.
bool saveReplay(const Replay& r, const std::string& file, std::string* error) {
    namespace fs = std::filesystem;
    const std::string tmp = file + ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out << formatReplay(r);
        // Buffered output can fail as late as the flush, so the stream is tested after it. The
        // enclosing block then closes the file before the rename.
        out.flush();
        if (!out) {
            if (error) *error = "cannot write " + tmp;
            std::error_code ec;
            fs::remove(tmp, ec);
            return false;
        }
    }
    std::error_code ec;
    fs::rename(tmp, file, ec);
    if (ec) {
        if (error) *error = "cannot write " + file + ": " + ec.message();
        // This reuses ec, so the message has to be built from it first.
        fs::remove(tmp, ec);
        return false;
    }
    return true;
}

namespace {

// The SplitMix64 mixing step: neighbouring inputs give widely different results, and different
// inputs never give the same one. The arithmetic wraps at 64 bits on purpose.
uint64_t splitmix(uint64_t x) {
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

}  // namespace

// The date is packed into one number, so year 2000, month 3, day 7 gives 20000307, and mixing
// keeps successive days from getting similar seeds. The remainder leaves 0 to 999999, so two dates
// can share a seed. Changing a constant changes the town of every date.
uint64_t dailySeed(int year, int month, int day) {
    // A short number friends can read to each other: the same town for the same date.
    const uint64_t date = uint64_t(year) * 10000 + uint64_t(month) * 100 + uint64_t(day);
    return splitmix(date ^ 0x526F6F66686F70ull) % 1000000;
}

// Works in UTC, so the date does not depend on the player's time zone. The second 86399 still
// gives 19700101 and 86400 gives 19700102.
int32_t utcDateOf(int64_t unixSeconds) {
    const std::time_t t = std::time_t(unixSeconds);
    std::tm tm{};
    gmtime_r(&t, &tm);
    // tm_year counts from 1900 and tm_mon from 0, hence the two corrections.
    return int32_t((tm.tm_year + 1900) * 10000 + (tm.tm_mon + 1) * 100 + tm.tm_mday);
}

uint64_t dailySeedAt(int64_t unixSeconds) {
    const int32_t d = utcDateOf(unixSeconds);
    // Takes the packed date apart again: 19700102 gives 1970, then 197001 % 100 = 1, then 2.
    return dailySeed(d / 10000, d / 100 % 100, d % 100);
}

// Scene loads within one launch get different seeds, while the same launch seed and load number
// always give the same one. Unlike a daily seed, the result uses all 64 bits, which is why
// parseReplay reads seeds as unsigned 64-bit numbers.
uint64_t runSeed(uint64_t launchSeed, int sceneLoad) {
    return splitmix(launchSeed * 0x100000001B3ull + uint64_t(sceneLoad));
}

}  // namespace game
