/*
 * Writes a recorded run as lines of text, reads such text back under strict limits, and derives
 * the seeds of towns from dates and launches. formatReplay and parseReplay are two halves of one
 * format: a word, field or order changed in one has to change in the other. The text ends in a
 * checksum line over everything before it, which the reader verifies before it interprets the
 * body. parseReplay reports refusals by throwing ReplayError with a reason, while claimOf pulls
 * out just mode, seed and score and returns nothing on failure. The date functions pass days
 * around as one packed number, year * 10000 + month * 100 + day.
 */
#include "game/core/replay.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "engine/platform/safe_file.h"

namespace game {

namespace {

using namespace replay_limits;

constexpr const char* kMagic = "roofhop-replay";
constexpr int kMaxKey = 31;  // keys are bits of a 32-bit mask

// Both constants and the order of xor before multiply are part of the file format: changing them
// makes the checksum of existing replays fail. The loop takes unsigned char so that bytes above
// 127 are not sign-extended on platforms where char is signed.
uint64_t fnv1a(std::string_view s) {
    uint64_t h = 1469598103934665603ull;
    for (unsigned char c : s) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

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

// parseReplay compares against these same words as literals, so a new or renamed kind has to be
// added there too.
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

// The position in this array is the number kept in ReplayEvent::value. The writer caps that number
// at 2 and the reader tries indexes 0 to 2, so a fourth word needs both changed.
constexpr const char* kActionWords[] = {"play", "restart", "die"};

// Splits a line into words at single spaces; empty words (two spaces, a space at either
// end) make the line unreadable.
bool splitWords(std::string_view line, std::vector<std::string_view>& words) {
    words.clear();
    size_t i = 0;
    // The bound includes line.size() so that a trailing space is noticed: for "a " the second pass
    // starts at 2, finds an empty word and fails. An empty line fails on the first pass. The words
    // are views into the line and live only as long as its text.
    while (i <= line.size()) {
        const size_t sp = line.find(' ', i);
        const size_t end = sp == std::string_view::npos ? line.size() : sp;
        if (end == i) return false;
        words.push_back(line.substr(i, end - i));
        if (sp == std::string_view::npos) break;
        i = sp + 1;
    }
    return true;
}

bool toLong(std::string_view s, long long lo, long long hi, long long& out) {
    // The length limit keeps the copy small; the copy is needed because strtoll wants a terminated
    // string, which a view does not promise.
    if (s.empty() || s.size() > 24) return false;
    const std::string z(s);
    errno = 0;
    char* end = nullptr;
    const long long v = std::strtoll(z.c_str(), &end, 10);
    // errno reports a number too big for long long, and a nonzero *end means characters were left
    // over, as in "12x". The range includes both ends, and out is written only on success.
    if (errno || *end || v < lo || v > hi) return false;
    out = v;
    return true;
}

bool toDouble(std::string_view s, double& out) {
    if (s.empty() || s.size() > 64) return false;
    const std::string z(s);
    errno = 0;
    char* end = nullptr;
    const double v = std::strtod(z.c_str(), &end);
    // strtod accepts "inf" and "nan" as valid input, so they are refused separately. Callers rely
    // on this, because a NaN would slip through range tests written as x < low or x > high.
    if (errno || *end || !std::isfinite(v)) return false;
    out = v;
    return true;
}

bool toSeed(std::string_view s, uint64_t& out) {
    // The first character must be a digit because strtoull accepts a minus sign and wraps the
    // result, turning "-1" into the largest seed. Twenty digits are enough for any 64-bit value.
    if (s.empty() || s.size() > 20 || s[0] < '0' || s[0] > '9') return false;
    const std::string z(s);
    errno = 0;
    char* end = nullptr;
    out = std::strtoull(z.c_str(), &end, 10);
    return !errno && !*end;
}

bool toDate(std::string_view s, int32_t& out) {
    // YYYY-MM-DD
    if (s.size() != 10 || s[4] != '-' || s[7] != '-') return false;
    long long y, m, d;
    if (!toLong(s.substr(0, 4), 1970, 9999, y) || !toLong(s.substr(5, 2), 1, 12, m) ||
        !toLong(s.substr(8, 2), 1, 31, d))
        return false;
    // 2024-02-29 becomes 20240229. Up to here a day of 31 passes in any month; realDate then
    // refuses days such as 31 April.
    out = int32_t(y * 10000 + m * 100 + d);
    return realDate(out);
}

std::string dateText(int32_t d) {
    // Undoes the packing of toDate: 20240229 gives 2024, 02 and 29. The remainders hold each part
    // to its width, so the text fits the buffer.
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", int(d / 10000 % 10000), int(d / 100 % 100),
                  int(d % 100));
    return buf;
}

// The body and checksum line of a signed text; nothing when the checksum does not hold.
std::optional<std::string_view> checkedBody(std::string_view text) {
    const size_t checkAt = text.rfind("\ncheck ");
    if (checkAt == std::string_view::npos) return std::nullopt;
    // The + 1 keeps the newline before "check" in the body, because signReplay hashed it as the
    // end of the last line. Leaving it out would make each checksum differ.
    const std::string_view body = text.substr(0, checkAt + 1);
    std::string_view checkLine = text.substr(checkAt + 1);
    if (!checkLine.empty() && checkLine.back() == '\n') checkLine.remove_suffix(1);
    char want[32];
    std::snprintf(want, sizeof want, "check %016llx",
                  static_cast<unsigned long long>(fnv1a(body)));
    // The whole rest of the text is compared, so anything added after the checksum line fails as
    // well; only one final newline is optional.
    if (checkLine != want) return std::nullopt;
    return body;
}

}  // namespace

// The words of the flown-by line. The reader has its own copies of them, so a new pilot must be
// added in both places.
const char* pilotWord(Pilot p) {
    switch (p) {
        case Pilot::Player: return "player";
        case Pilot::Autopilot: return "autopilot";
        case Pilot::Script: return "script";
    }
    return "?";
}

std::string formatReplay(const Replay& r) {
    std::string o;
    // A rough guess at the final size, to save reallocations; a longer text still grows as needed.
    o.reserve(256 + r.events.size() * 24);
    auto line = [&o](const std::string& s) {
        o += s;
        o += '\n';
    };
    // The order of the lines matters to the reader: the format comes first, start values precede
    // the events, flown-by precedes any "do" event, and end, score and hero close the text in that
    // order.
    line(std::string(kMagic) + " " + std::to_string(Replay::kFormat));
    line("version " + r.version);
    line(std::string("mode ") + (r.daily ? "daily" : "endless"));
    line("seed " + std::to_string(r.seed));
    line("date " + dateText(r.date));
    line("clock " + hexFloat(r.clock.time) + " " + hexFloat(r.clock.realTime) + " " +
         hexFloat(r.clock.accumulator) + " " + hexFloat(r.clock.scale) + " " +
         std::to_string(r.clock.frame));
    line(std::string("flown-by ") + pilotWord(r.pilot));
    for (const auto& [key, value] : r.start) line("start " + key + " " + std::to_string(value));
    for (const ReplayEvent& e : r.events) {
        // An event line starts with its frame instead of a keyword, which is how the reader tells
        // it from the other lines. A press at frame 12 reads "12 down 100 200 0".
        std::string l = std::to_string(e.frame) + " ";
        switch (e.kind) {
            case ReplayEvent::Kind::Input: {
                const eng::InputEvent& in = e.input;
                l += inputWord(in.kind);
                switch (in.kind) {
                    case eng::InputEvent::Kind::Down:
                        l += " " + decimal(in.pos.x) + " " + decimal(in.pos.y) +
                             (in.throughUi ? " 1" : " 0");
                        break;
                    case eng::InputEvent::Kind::Up:
                    case eng::InputEvent::Kind::Move:
                        l += " " + decimal(in.pos.x) + " " + decimal(in.pos.y);
                        break;
                    case eng::InputEvent::Kind::KeyDown:
                    case eng::InputEvent::Kind::KeyUp:
                        l += " " + std::to_string(int(in.key));
                        break;
                }
                break;
            }
            case ReplayEvent::Kind::Focus:
                l += e.value ? "focus 1" : "focus 0";
                break;
            case ReplayEvent::Kind::Video:
                l += "video " + std::to_string(int(e.value)) + (e.flag ? " shown" : " none");
                break;
            case ReplayEvent::Kind::VideoEnd:
                l += std::string("video-end ") + (e.flag ? "earned" : "closed") +
                     (e.value ? " button" : " timer");
                break;
            case ReplayEvent::Kind::Action:
                l += std::string("do ") + kActionWords[std::min<int>(e.value, 2)];
                break;
        }
        line(l);
    }
    line("end " + std::to_string(r.end));
    line("score " + std::to_string(r.score));
    line("hero " + hexFloat(r.ending.heroX) + " " + hexFloat(r.ending.heroY) + " " +
         std::to_string(r.ending.burgers));
    return signReplay(std::move(o));
}

std::string signReplay(std::string body) {
    // The body has to end in a newline, since checkedBody looks for "check" at the start of a line
    // and would otherwise not find it.
    char check[32];
    std::snprintf(check, sizeof check, "check %016llx\n",
                  static_cast<unsigned long long>(fnv1a(body)));
    return body + check;
}

Replay parseReplay(std::string_view text, const std::string& name, const std::string& version) {
    auto refuse = [&](const std::string& why) -> ReplayError {
        return ReplayError(name + ": not a usable replay: " + why);
    };
    // The cheap tests on the whole text come first, then format and checksum, and only then are
    // the lines read, so the reason given is the most basic one that applies.
    if (text.size() > kMaxBytes) throw refuse("the file is too large");
    // Lines end in a newline alone: a file whose lines end in CR LF was changed on the way
    // (a text editor, a mail program), and says so rather than failing its checksum.
    if (text.find('\r') != std::string_view::npos)
        throw refuse("its lines end in CR LF (it was changed on the way); a replay's lines end "
                     "in LF alone");
    // Searching backwards from position 0 can match only at position 0, so this tests how the text
    // starts without scanning it.
    if (text.rfind(kMagic, 0) != 0) throw refuse("it is not a roofhop replay");
    {
        // The format comes before the checksum: an old file says what it is.
        const size_t nl = text.find('\n');
        // Without any newline the first line is taken as empty, which ends in the general refusal
        // below.
        const std::string_view first = text.substr(0, nl == std::string_view::npos ? 0 : nl);
        const std::string want = std::string(kMagic) + " " + std::to_string(Replay::kFormat);
        if (first != want) {
            // sizeof counts the terminating zero, so this is 15 for a word of 14 characters and
            // skips the space after it too. The min keeps substr from throwing when the line is
            // shorter than that.
            std::string_view format = first.substr(std::min(first.size(), sizeof "roofhop-replay"));
            if (format.size() > 12) format = format.substr(0, 12);
            bool number = !format.empty();
            for (char c : format) number = number && c >= '0' && c <= '9';
            if (format == "1")
                throw refuse("it is in replay format 1 of roofhop 0.9.0 and older, which could "
                             "carry any message to the game; this roofhop reads format " +
                             std::to_string(Replay::kFormat) + " only");
            if (number)
                throw refuse("it is in replay format " + std::string(format) +
                             "; this roofhop reads format " + std::to_string(Replay::kFormat));
            throw refuse("it is not a roofhop replay");
        }
    }
    const auto checked = checkedBody(text);
    if (!checked) {
        if (text.find("\ncheck ") == std::string_view::npos)
            throw refuse("it has no checksum line");
        throw refuse("it was changed or damaged (the checksum differs)");
    }
    const std::string_view body = *checked;

    Replay r;
    {
        // One event a line at most: the vector is made once, at its final size or less.
        const size_t lines = size_t(std::count(body.begin(), body.end(), '\n'));
        // The limit matters as well as the count: a text made of nothing but newlines cannot make
        // this reserve more than kMaxEvents entries.
        r.events.reserve(std::min(lines, kMaxEvents));
    }
    std::vector<std::string_view> w;
    int lineNo = 0;
    // Each flag has two uses: a line seen a second time no longer matches its branch and ends up
    // as "unexpected", and at the end a flag still down means the replay is incomplete.
    bool sawVersion = false, sawMode = false, sawSeed = false, sawDate = false, sawClock = false,
         sawPilot = false, sawEnd = false, sawScore = false, sawHero = false;
    // Zero means that no event has been read yet, which works because event frames start at 1.
    long lastFrame = 0;
    size_t inFrame = 0;
    auto bad = [&](const std::string& what) {
        return refuse("line " + std::to_string(lineNo) + ": " + what);
    };
    size_t pos = 0;
    while (pos < body.size()) {
        const size_t nl = body.find('\n', pos);
        // A newline is found each time, because checkedBody returns a body that ends in one; pos
        // therefore lands exactly on body.size() after the last line.
        const std::string_view line = body.substr(pos, nl - pos);
        pos = nl + 1;
        ++lineNo;
        if (lineNo == 1) continue;  // the format, read above
        if (!splitWords(line, w)) throw bad("cannot be read");
        if (sawHero) throw bad("text after the hero's state");
        const std::string_view head = w[0];
        long long n = 0;
        if (head == "version" && w.size() == 2 && !sawVersion) {
            r.version = std::string(w[1].substr(0, 40));
            sawVersion = true;
            if (r.version != version)
                throw ReplayError(name + ": a replay of roofhop " + r.version +
                                  " cannot be played by roofhop " + version);
        } else if (head == "mode" && w.size() == 2 && !sawMode) {
            if (w[1] != "daily" && w[1] != "endless")
                throw bad("unknown mode " + std::string(w[1].substr(0, 24)));
            r.daily = w[1] == "daily";
            sawMode = true;
        } else if (head == "seed" && w.size() == 2 && !sawSeed) {
            if (!toSeed(w[1], r.seed)) throw bad("a bad seed");
            sawSeed = true;
        } else if (head == "date" && w.size() == 2 && !sawDate) {
            if (!toDate(w[1], r.date)) throw bad("a bad date (YYYY-MM-DD, a real day)");
            sawDate = true;
        } else if (head == "clock" && w.size() == 6 && !sawClock) {
            double t, real, acc, scale;
            if (!toDouble(w[1], t) || !toDouble(w[2], real) || !toDouble(w[3], acc) ||
                !toDouble(w[4], scale) || !toLong(w[5], 0, static_cast<long long>(kMaxClockSeconds * 60), n) ||
                t < 0 || t > kMaxClockSeconds || real < 0 || real > kMaxClockSeconds ||
                acc < 0 || acc > 1 || scale < 0 || scale > 1)
                throw bad("a bad clock");
            r.clock = {t, real, acc, float(scale), long(n)};
            sawClock = true;
        } else if (head == "flown-by" && w.size() == 2 && !sawPilot) {
            if (w[1] == "player") r.pilot = Pilot::Player;
            else if (w[1] == "autopilot") r.pilot = Pilot::Autopilot;
            else if (w[1] == "script") r.pilot = Pilot::Script;
            else throw bad("unknown pilot " + std::string(w[1].substr(0, 24)));
            sawPilot = true;
        } else if (head == "start" && w.size() == 3 && !lastFrame && !sawEnd) {
            // Start values are accepted only while lastFrame is still 0, so they all stand before
            // the first event. The limit also bounds the search for duplicates below, which goes
            // through the whole list for each new value.
            if (r.start.size() >= kMaxStartValues) throw bad("too many stored values");
            if (!toLong(w[2], INT32_MIN, INT32_MAX, n)) throw bad("a bad stored value");
            // Names are kept to 64 bytes: two that differ only after that are the same one.
            const std::string_view key = w[1].substr(0, 64);
            for (const auto& kv : r.start)
                if (kv.first == key) throw bad("a stored value given twice");
            r.start.emplace_back(std::string(key), int32_t(n));
        } else if (head == "end" && w.size() == 2 && !sawEnd) {
            // An end on the same frame as the last event is allowed, an earlier one is not. Once
            // it is read, the event branch is closed, so no event can follow.
            if (!toLong(w[1], 0, kMaxFrames, n) || n < lastFrame) throw bad("a bad end frame");
            r.end = long(n);
            sawEnd = true;
        } else if (head == "score" && w.size() == 2 && sawEnd && !sawScore) {
            // This branch needs the end line before it, and the hero branch needs the score, which
            // fixes the order of the closing lines.
            if (!toLong(w[1], INT32_MIN, INT32_MAX, n)) throw bad("a bad score");
            r.score = int32_t(n);
            sawScore = true;
        } else if (head == "hero" && w.size() == 4 && sawScore) {
            double x, y;
            if (!toDouble(w[1], x) || !toDouble(w[2], y) || std::fabs(x) > 1e9 ||
                std::fabs(y) > 1e9 || !toLong(w[3], INT32_MIN, INT32_MAX, n))
                throw bad("a bad hero state");
            r.ending = {float(x), float(y), int32_t(n)};
            sawHero = true;
        } else if (!sawEnd && w.size() >= 2 && toLong(head, 1, kMaxFrames, n)) {
            if (n < lastFrame) throw bad("events out of order");
            if (r.events.size() >= kMaxEvents)
                throw bad("too many events (at most " + std::to_string(kMaxEvents) + ")");
            // Several events may share a frame, and their order in the file is kept. Frames 5, 5,
            // 7 give counts of 1, 2 and 1, so the limit applies to each frame separately.
            inFrame = n == lastFrame ? inFrame + 1 : 1;
            if (inFrame > kMaxEventsPerFrame)
                throw bad("more than " + std::to_string(kMaxEventsPerFrame) +
                          " events in one frame");
            lastFrame = long(n);
            // The branches for touches and keys leave e.kind as it is created, so the initial kind
            // of a ReplayEvent has to remain Input.
            ReplayEvent e;
            e.frame = int32_t(n);
            const std::string_view kind = w[1];
            double x = 0, y = 0;
            long long k = 0;
            // Reads two words without checking that they exist, so each use tests w.size() first
            // and relies on && stopping there.
            auto point = [&](size_t at) {
                return toDouble(w[at], x) && toDouble(w[at + 1], y) && std::fabs(x) < 1e6 &&
                       std::fabs(y) < 1e6;
            };
            if (kind == "down" && w.size() == 5 && point(2) && (w[4] == "0" || w[4] == "1")) {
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
            } else if (kind == "focus" && w.size() == 3 && (w[2] == "0" || w[2] == "1")) {
                e.kind = ReplayEvent::Kind::Focus;
                e.value = w[2] == "1";
            } else if (kind == "video" && w.size() == 4 && (w[2] == "0" || w[2] == "1") &&
                       (w[3] == "shown" || w[3] == "none")) {
                e.kind = ReplayEvent::Kind::Video;
                e.value = w[2] == "1";
                e.flag = w[3] == "shown";
            } else if (kind == "video-end" && w.size() == 4 &&
                       (w[2] == "earned" || w[2] == "closed") &&
                       (w[3] == "timer" || w[3] == "button")) {
                e.kind = ReplayEvent::Kind::VideoEnd;
                e.flag = w[2] == "earned";
                e.value = w[3] == "button";
            } else if (kind == "do" && w.size() == 3) {
                e.kind = ReplayEvent::Kind::Action;
                bool known = false;
                for (uint8_t a = 0; a < 3; ++a)
                    if (w[2] == kActionWords[a]) {
                        e.value = a;
                        known = true;
                    }
                if (!known) throw bad("an unknown action");
                // Since the pilot must be known by now, a "do" event ahead of the flown-by line is
                // refused even when the run was flown by a script.
                if (!sawPilot || r.pilot == Pilot::Player)
                    throw bad("an action of the autopilot or a script in a player's run");
            } else {
                throw bad("an unknown event");
            }
            r.events.push_back(e);
        } else {
            throw bad("unexpected '" + std::string(head.substr(0, 24)) + "'");
        }
    }
    if (!sawVersion || !sawMode || !sawSeed || !sawDate || !sawClock || !sawPilot || !sawEnd ||
        !sawScore || !sawHero)
        throw refuse("it is incomplete");
    if (lastFrame > r.end) throw refuse("an event comes after the end");
    return r;
}

std::string readReplayText(const std::string& file) {
    std::string why;
    // The size limit is passed to the read itself, so an oversized file is refused here already,
    // with the reason carried into the error.
    auto text = eng::platform::readRegularFile(file, kMaxBytes, &why);
    if (!text) throw ReplayError(file + ": not a usable replay: " + why);
    return std::move(*text);
}

Replay loadReplay(const std::string& file, const std::string& version) {
    return parseReplay(readReplayText(file), file, version);
}

std::optional<ReplayClaim> claimOf(std::string_view text) {
    // No exceptions here: text that is too large, starts differently, fails its checksum or lacks
    // a readable seed or score gives an empty result. The events are not looked at, so a claim
    // does not mean that parseReplay would accept the text.
    if (text.size() > kMaxBytes || text.rfind(kMagic, 0) != 0) return std::nullopt;
    const auto body = checkedBody(text);
    if (!body) return std::nullopt;
    ReplayClaim c;
    bool score = false, seed = false;
    // The header lines come first and the score last: look at both ends only.
    auto lineAfter = [&](std::string_view prefix, size_t from, size_t to) -> std::string_view {
        // The prefixes begin with a newline so that they match only at the start of a line. The
        // match has to begin before `to`, but the value may run past it, up to the end of its
        // line.
        const size_t at = body->find(prefix, from);
        if (at == std::string_view::npos || at >= to) return {};
        const size_t from2 = at + prefix.size();
        const size_t end = body->find('\n', from2);
        return body->substr(from2, (end == std::string_view::npos ? body->size() : end) - from2);
    };
    const size_t head = std::min(body->size(), size_t(4096));
    const size_t daily = body->find("\nmode daily\n");
    // A missing mode line is not an error here and counts as not daily, unlike a missing seed or
    // score.
    c.daily = daily != std::string_view::npos && daily < head;
    if (auto s = lineAfter("\nseed ", 0, head); !s.empty()) seed = toSeed(s, c.seed);
    // Only the hero line follows the score, so the last 256 bytes are enough to find it. In a body
    // of 1000 bytes the search starts at 744; a shorter body than 256 is searched from its
    // beginning.
    const size_t tail = body->size() > 256 ? body->size() - 256 : 0;
    if (auto s = lineAfter("\nscore ", tail, body->size()); !s.empty()) {
        long long n = 0;
        score = toLong(s, INT32_MIN, INT32_MAX, n);
        c.score = int32_t(n);
    }
    if (!score || !seed) return std::nullopt;
    return c;
}

bool saveReplay(const Replay& r, const std::string& file, std::string* error) {
    return eng::platform::replaceFile(file, formatReplay(r), error);
}

namespace {

// Spreads small differences over all 64 bits, so neighbouring inputs such as two consecutive dates
// give unrelated results. Unsigned arithmetic wraps by definition, which makes the result the same
// on every platform.
uint64_t splitmix(uint64_t x) {
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

}  // namespace

uint64_t dailySeed(int year, int month, int day) {
    // A short number friends can read to each other: the same town for the same date.
    const uint64_t date = uint64_t(year) * 10000 + uint64_t(month) * 100 + uint64_t(day);
    // The remainder leaves a seed from 0 to 999999, so two dates may share one. Changing a
    // constant here or in splitmix changes the town of each date, past ones included.
    return splitmix(date ^ 0x526F6F66686F70ull) % 1000000;
}

uint64_t dailySeedOfDate(int32_t d) {
    return dailySeed(d / 10000, d / 100 % 100, d % 100);
}

int32_t utcDateOf(int64_t unixSeconds) {
    const std::time_t t = std::time_t(unixSeconds);
    std::tm tm{};
    gmtime_r(&t, &tm);
    // tm_year counts from 1900 and tm_mon from 0, hence the two corrections. Using UTC gives
    // players in different time zones the same date at the same moment.
    return int32_t((tm.tm_year + 1900) * 10000 + (tm.tm_mon + 1) * 100 + tm.tm_mday);
}

bool realDate(int32_t d) {
    const int y = d / 10000, m = d / 100 % 100, day = d % 100;
    // The month has to be checked before it is used as an index into kDays below.
    if (y < 1970 || y > 9999 || m < 1 || m > 12 || day < 1) return false;
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Century years are leap years only when divisible by 400: 29 February is accepted for 2000
    // and 2024 but refused for 2100.
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    return day <= kDays[m - 1] + (m == 2 && leap ? 1 : 0);
}

uint64_t dailySeedAt(int64_t unixSeconds) {
    return dailySeedOfDate(utcDateOf(unixSeconds));
}

uint64_t runSeed(uint64_t launchSeed, int sceneLoad) {
    // Loads of one launch enter splitmix as consecutive numbers and come out unrelated, so each
    // scene load gets its own town while the same launch seed repeats the whole series.
    return splitmix(launchSeed * 0x100000001B3ull + uint64_t(sceneLoad));
}

}  // namespace game
