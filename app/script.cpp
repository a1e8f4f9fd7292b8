/*
 * Turns script text into events ordered by time and plays them, frame by frame, into the engine's
 * input. loadScript vets and reads the file, and parseScript checks it line by line and throws at
 * the first bad one, so a malformed script never plays in part. ScriptPlayer::apply then walks the
 * events with an index that only moves forward, while start leaves the rest of a gesture (a
 * release, a key up, a drag's moves) in pending_ for later frames. Frames must therefore come in
 * rising order, one call for each.
 */
#include "app/script.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <cmath>
#include <fstream>
#include <sstream>

#include "engine/platform/number_text.h"

namespace app {

// Rounds up to a whole frame: 0.5 s is frame 30, 0.51 s (30.6 frames) is frame 31, and 0 s is
// frame 1, since there is no frame 0.
long frameAt(double t) {
    // Clamped before the conversion, so no time (NaN included) can overflow a long.
    if (!(t > 0)) return 1;
    // With this cap the product below is at most 60,000,000, which fits even a 32-bit long.
    t = std::min(t, kMaxSeconds);
    // A small tolerance so that "1.5" (90 frames) is not pushed to frame 91 by rounding.
    const long n = long(std::ceil(t * kFrameRate - 1e-6));
    // A tiny positive time such as 1e-9 falls below zero once the tolerance is taken off and
    // rounds up to 0; this lifts it to frame 1.
    return std::max(1L, n);
}

ScriptError::ScriptError(const std::string& file, int line, const std::string& message)
    : std::runtime_error(line > 0 ? file + ":" + std::to_string(line) + ": " + message
                                  : file + ": " + message),
      file_(file),
      line_(line) {}

namespace {

// Splits a line into words; a word in double quotes may hold spaces. Returns false on an
// unclosed quote.
bool tokenize(std::string_view line, std::vector<std::string>& out) {
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
        if (i >= line.size()) break;
        if (line[i] == '"') {
            const size_t end = line.find('"', i + 1);
            if (end == std::string_view::npos) return false;
            // A pair of quotes with nothing between them gives an empty word, which is kept;
            // parseScript refuses it where a path or a name is needed.
            out.emplace_back(line.substr(i + 1, end - i - 1));
            // No blank is needed after the closing quote: "a"b gives the two words a and b.
            i = end + 1;
        } else {
            size_t end = i;
            while (end < line.size() && line[end] != ' ' && line[end] != '\t' && line[end] != '\r')
                ++end;
            out.emplace_back(line.substr(i, end - i));
            i = end;
        }
    }
    return true;
}

std::optional<double> toNumber(const std::string& s) { return eng::parseDouble(s); }

// The whole word must be a decimal int: 12x leaves text over, 3000000000 is out of range, and +5
// fails because from_chars takes no plus sign.
std::optional<int> toInt(const std::string& s) {
    int v = 0;
    const char* end = s.data() + s.size();
    auto [p, ec] = std::from_chars(s.data(), end, v);
    if (ec != std::errc() || p != end) return std::nullopt;
    return v;
}

// Matches exact lower-case names. A key added here must also be added to the two messages in
// parseScript's key branch that list the names.
std::optional<eng::Key> toKey(const std::string& s) {
    if (s == "escape") return eng::Key::Escape;
    if (s == "left") return eng::Key::Left;
    if (s == "right") return eng::Key::Right;
    if (s == "space") return eng::Key::Space;
    if (s == "enter") return eng::Key::Enter;
    if (s == "tab") return eng::Key::Tab;
    if (s == "up") return eng::Key::Up;
    if (s == "down") return eng::Key::Down;
    if (s == "s") return eng::Key::S;
    if (s == "t") return eng::Key::T;
    return std::nullopt;
}

}  // namespace

std::vector<ScriptEvent> parseScript(std::string_view text, const std::string& fileName) {
    std::vector<ScriptEvent> events;
    int lineNo = 0;
    size_t pos = 0;
    // A text that ends in a newline gives one more, empty line, which is skipped like a blank one.
    // The last line moves pos to size + 1, which ends the loop.
    while (pos <= text.size()) {
        size_t nl = text.find('\n', pos);
        if (nl == std::string_view::npos) nl = text.size();
        std::string_view line = text.substr(pos, nl - pos);
        pos = nl + 1;
        ++lineNo;
        // Throws without exception, so the code after a failed check may rely on the check, as the
        // dereferences of optionals below do.
        auto fail = [&](const std::string& why) { throw ScriptError(fileName, lineNo, why); };

        // A '#' outside quotes starts a comment.
        bool quoted = false;
        // The quote state keeps a name such as "Item #2" whole.
        for (size_t i = 0; i < line.size(); ++i) {
            if (line[i] == '"') quoted = !quoted;
            if (line[i] == '#' && !quoted) {
                line = line.substr(0, i);
                break;
            }
        }
        std::vector<std::string> w;
        if (!tokenize(line, w)) fail("unclosed double quote");
        if (w.empty()) continue;

        ScriptEvent e;
        e.line = lineNo;
        const auto t = toNumber(w[0]);
        if (!t || *t < 0 || *t > kMaxSeconds)
            fail("expected a time in seconds (0 to " + std::to_string(long(kMaxSeconds)) +
                 "), found '" + w[0] + "'");
        e.time = *t;
        if (w.size() < 2) fail("expected an event after the time: tap, press, key, drag or send");
        const std::string& kind = w[1];

        // Reads w[i] with no bounds check, so a branch must settle its word count before calling
        // this or coordinate().
        auto number = [&](size_t i, const char* what) {
            auto v = toNumber(w[i]);
            if (!v) fail(std::string("expected a number for ") + what + ", found '" + w[i] + "'");
            return *v;
        };
        // The limit is tested on the double, before the value is narrowed to float; exactly 1e6
        // still passes.
        auto coordinate = [&](size_t i, const char* what) {
            const double v = number(i, what);
            if (std::fabs(v) > kMaxCoordinate)
                fail(std::string(what) + " " + w[i] + " is out of range (-" +
                     std::to_string(long(kMaxCoordinate)) + " to " +
                     std::to_string(long(kMaxCoordinate)) + ")");
            return float(v);
        };
        // n counts the time and the event's name too, so a bare tap has 2 words.
        auto expectCount = [&](size_t n, const char* form) {
            if (w.size() != n) fail(std::string("expected '") + form + "'");
        };

        if (kind == "tap") {
            expectCount(2, "T tap");
            e.kind = ScriptEvent::Kind::Tap;
        } else if (kind == "press") {
            e.kind = ScriptEvent::Kind::Press;
            // One word that is not a number is a control's path; otherwise two coordinates.
            if (w.size() == 3 && !toNumber(w[2])) {
                // An empty path must not get through: start() reads it as a press at `from`, which
                // this line never set.
                if (w[2].empty()) fail("empty control path");
                e.path = w[2];
            } else {
                // expectCount adds the outer quotes, so the form carries only the inner ones. A
                // press with a single number, such as 'press 640', also ends here and is refused.
                expectCount(4, "T press X Y' or 'T press PATH");
                e.from = {coordinate(2, "X"), coordinate(3, "Y")};
            }
        } else if (kind == "key") {
            expectCount(3, "T key escape|left|right|up|down|space|enter|tab|s|t");
            e.kind = ScriptEvent::Kind::Key;
            auto k = toKey(w[2]);
            if (!k)
                fail("unknown key '" + w[2] +
                     "' (escape, left, right, up, down, space, enter, tab, s or t)");
            e.key = *k;
        } else if (kind == "drag") {
            expectCount(7, "T drag X0 Y0 X1 Y1 D");
            e.kind = ScriptEvent::Kind::Drag;
            e.from = {coordinate(2, "X0"), coordinate(3, "Y0")};
            e.to = {coordinate(4, "X1"), coordinate(5, "Y1")};
            e.duration = number(6, "D");
            // Zero is allowed; start() stretches it to a drag of one frame.
            if (e.duration < 0) fail("the drag duration must not be negative");
            if (e.duration > kMaxSeconds)
                fail("the drag duration must be at most " + std::to_string(long(kMaxSeconds)) +
                     " seconds");
        } else if (kind == "send") {
            if (w.size() < 4 || w.size() > 5) fail("expected 'T send OBJECT MESSAGE [INT]'");
            e.kind = ScriptEvent::Kind::Send;
            e.object = w[2];
            e.message = w[3];
            if (e.object.empty() || e.message.empty()) fail("empty object or message name");
            if (w.size() == 5) {
                // Stays unset when there is no fifth word, so start() can tell a missing argument
                // from a 0.
                e.arg = toInt(w[4]);
                if (!e.arg) fail("expected an integer argument, found '" + w[4] + "'");
            }
        } else {
            fail("unknown event '" + kind + "' (tap, press, key, drag or send)");
        }
        events.push_back(std::move(e));
    }
    // Lines may stand in any order in the file, but apply() stops at the first event that is not
    // yet due, so a late event placed ahead of an early one would hold it back.
    std::stable_sort(events.begin(), events.end(),
                     [](const ScriptEvent& a, const ScriptEvent& b) { return a.time < b.time; });
    return events;
}

std::vector<ScriptEvent> loadScript(const std::string& path) {
    // Only a regular file: a directory reads as nothing, a device (/dev/zero) or a pipe
    // reads until memory runs out or forever.
    struct stat st {};
    // stat follows symbolic links, so a link to a regular file is accepted.
    if (::stat(path.c_str(), &st) != 0)
        throw ScriptError(path, 0, std::string("cannot be read: ") + std::strerror(errno));
    if (S_ISDIR(st.st_mode)) throw ScriptError(path, 0, "is a directory, not a script file");
    if (!S_ISREG(st.st_mode)) throw ScriptError(path, 0, "is not a regular file");
    const std::string tooLarge =
        "is larger than " + std::to_string(kMaxScriptBytes >> 20) + " MB, too large for a script";
    if (std::size_t(st.st_size) > kMaxScriptBytes) throw ScriptError(path, 0, tooLarge);
    std::ifstream in(path, std::ios::binary);
    if (!in) throw ScriptError(path, 0, "cannot be read");
    // Read at most one byte past the cap, in case the file grew since it was measured.
    std::string text(kMaxScriptBytes + 1, '\0');
    in.read(text.data(), std::streamsize(text.size()));
    // Reaching the end before the buffer is full is the normal case and sets the stream's fail
    // bit, so only bad() counts as an error; gcount() then gives the true length.
    if (in.bad()) throw ScriptError(path, 0, "cannot be read");
    text.resize(std::size_t(in.gcount()));
    if (text.size() > kMaxScriptBytes) throw ScriptError(path, 0, tooLarge);
    return parseScript(text, path);
}

// The events must already be in time order, as parseScript returns them; nothing here sorts them.
ScriptPlayer::ScriptPlayer(std::vector<ScriptEvent> events, Warner warn)
    : events_(std::move(events)), warn_(std::move(warn)) {}

// Old work goes first so that a release precedes a new press in the same frame: presses due at
// frames 10 and 11 give down, then up and down, not two downs in a row.
void ScriptPlayer::apply(long frame, eng::Input& input, const Sender& send) {
    // What earlier frames left for this one.
    std::vector<Pending> keep;
    for (const Pending& p : pending_) {
        switch (p.what) {
            case Pending::What::Release:
                input.pressUp(p.from);
                break;
            case Pending::What::KeyUp:
                input.keyUp(p.key);
                break;
            case Pending::What::DragStep: {
                // k is 1 in the frame after the press. A drag of 0.05 s has 3 frames: it moves to
                // 1/3, 2/3 and 3/3 of the way, and the release follows the last move in the same
                // frame.
                const long k = frame - p.startFrame;
                const float f = float(k) / float(p.frames);
                input.pointerMove(p.from + (p.to - p.from) * f);
                if (k >= p.frames)
                    input.pressUp(p.to);
                else
                    keep.push_back(p);
                break;
            }
        }
    }
    // Replaced before new events start, so what start() adds survives and is first served in the
    // next frame.
    pending_ = std::move(keep);

    while (next_ < events_.size() && frameAt(events_[next_].time) <= frame) {
        start(events_[next_], frame, input, send);
        ++next_;
    }
}

void ScriptPlayer::start(const ScriptEvent& e, long frame, eng::Input& input, const Sender& send) {
    switch (e.kind) {
        case ScriptEvent::Kind::Tap:
            // Down and up in one frame leave nothing pending. The false keeps the tap away from
            // the controls; presses and drags pass true.
            input.pressDown(kTapPosition, false);
            input.pressUp(kTapPosition);
            break;
        case ScriptEvent::Kind::Press: {
            eng::Vec2 at = e.from;
            if (!e.path.empty()) {
                const std::optional<eng::Vec2> found = locate_ ? locate_(e.path) : std::nullopt;
                if (!found) {
                    if (std::find(warnedPaths_.begin(), warnedPaths_.end(), e.path) ==
                        warnedPaths_.end()) {
                        warnedPaths_.push_back(e.path);
                        if (warn_)
                            warn_("input script line " + std::to_string(e.line) +
                                  ": no control '" + e.path + "' to press");
                    }
                    // Leaves before anything is pressed or queued, so no release comes later
                    // without its press.
                    break;
                }
                at = *found;
            }
            input.pressDown(at, true);
            // The release goes to the point found now, even if the control has moved by the next
            // frame.
            pending_.push_back({Pending::What::Release, frame, 1, {}, at, at});
            break;
        }
        case ScriptEvent::Kind::Key:
            input.keyDown(e.key);
            // A key that flaps the hero brings a whole tap within this frame, while the key itself
            // stays down until the next.
            if (eng::flapsTheHero(e.key)) {
                input.pressDown(kTapPosition, false);
                input.pressUp(kTapPosition);
            }
            pending_.push_back({Pending::What::KeyUp, frame, 1, e.key, {}, {}});
            break;
        case ScriptEvent::Kind::Drag: {
            input.pressDown(e.from, true);
            // At least one frame, because apply() divides by this count: 0 s gives 1, 0.02 s (1.2
            // frames) gives 1 and 0.03 s (1.8 frames) gives 2.
            const long frames = std::max(1L, std::lround(e.duration * kFrameRate));
            pending_.push_back({Pending::What::DragStep, frame, frames, {}, e.from, e.to});
            break;
        }
        case ScriptEvent::Kind::Send: {
            eng::MsgArg arg;
            if (e.arg) arg = eng::MsgArg(*e.arg);
            // send() stands first in the condition, so each message is attempted even after its
            // object was warned about; only the warning is held to one per name.
            if (!send(e.object, e.message, arg) &&
                std::find(warned_.begin(), warned_.end(), e.object) == warned_.end()) {
                warned_.push_back(e.object);
                if (warn_)
                    warn_("input script line " + std::to_string(e.line) + ": no active object '" +
                          e.object + "' to send '" + e.message + "' to");
            }
            break;
        }
    }
}

}  // namespace app
