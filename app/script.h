#pragma once
// The input script of the headless runner (and of the window, with --input): one event a
// line, '#' starts a comment, blank lines are fine.
//
//   T tap                         a primary press and release in the same frame that the
//                                 hero's flight sees but no control receives
//   T press X Y                   press at canvas coordinates through the controls, release
//                                 the next frame
//   T press PATH                  the same at the centre of the control (Button) of the
//                                 active object whose path is PATH (Canvas/MainMenu/PlayButton),
//                                 looked up in the frame of the press; with no such control
//                                 nothing is pressed and a warning names the path once
//   T key KEY                     KEY (escape, left, right, up, down, space, enter, tab, s, t)
//                                 down this frame, up the next (space is also a tap)
//   T drag X0 Y0 X1 Y1 D          press at X0,Y0 through the controls, move in a straight
//                                 line each frame for D seconds, release at X1,Y1
//   T send OBJECT MESSAGE [INT]   a named message to the active object of that name
//
// T is seconds of frame time since launch: frame n (counted from 1) happens at n/60 s, and
// an event at T is applied at the first frame whose time is at least T. Frame time runs on
// while the game is paused (time scale 0), so scripts can press the pause menu's buttons.
// Names with spaces can be written in double quotes.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/message.h"
#include "engine/input/input.h"

namespace app {

constexpr double kFrameRate = 60.0;
// The longest time a run, a script event or a drag can name: far beyond any real run (about
// 11.5 days), and small enough that its frame count is exact in every integer type used.
constexpr double kMaxSeconds = 1e6;
// Canvas coordinates a script can name (the canvas is 1280 x 720; presses outside it are
// allowed, numbers no float holds are not).
constexpr double kMaxCoordinate = 1e6;
// An input script larger than this is refused unread: real ones are a few kilobytes.
constexpr std::size_t kMaxScriptBytes = 4u << 20;
constexpr float kFrameTime = float(1.0 / kFrameRate);
// Where a tap lands: the middle of the canvas (taps reach no control anyway).
constexpr eng::Vec2 kTapPosition{640, 360};

// The first frame (counted from 1) whose time n/60 is at least t (t is clamped to
// [0, kMaxSeconds]).
long frameAt(double t);

struct ScriptEvent {
    enum class Kind { Tap, Press, Key, Drag, Send };
    double time = 0;
    Kind kind = Kind::Tap;
    int line = 0;  // line in the script file, for messages
    eng::Key key = eng::Key::Space;
    eng::Vec2 from{};  // press, drag start
    std::string path;  // press by path: the control's object path (empty: press at `from`)
    eng::Vec2 to{};    // drag end
    double duration = 0;
    std::string object, message;
    std::optional<int> arg;
};

// A malformed script: the message names the file and the line ("FILE:LINE: ..."); line 0
// means the file itself (it cannot be read).
class ScriptError : public std::runtime_error {
public:
    ScriptError(const std::string& file, int line, const std::string& message);
    const std::string& file() const { return file_; }
    int line() const { return line_; }

private:
    std::string file_;
    int line_;
};

// Parses a whole script; the events come back ordered by time (events of the same time
// keep their order in the file). Throws ScriptError on the first malformed line.
std::vector<ScriptEvent> parseScript(std::string_view text, const std::string& fileName);
// Reads and parses a script file; an unreadable file is a ScriptError on line 0.
std::vector<ScriptEvent> loadScript(const std::string& path);

// Plays a parsed script into the input of each frame.
class ScriptPlayer {
public:
    // Delivers a named message; returns false when there is no active object of that name.
    using Sender =
        std::function<bool(const std::string& object, const std::string& message, eng::MsgArg)>;
    // Called once per object name that a message could not reach, and once per path that
    // named no control to press.
    using Warner = std::function<void(const std::string& text)>;
    // The canvas point of the centre of the control of the active object at `path`, or
    // nothing when there is none.
    using Locator = std::function<std::optional<eng::Vec2>(const std::string& path)>;

    explicit ScriptPlayer(std::vector<ScriptEvent> events, Warner warn = {});
    // Where presses by path find their controls (without one, no path names a control).
    void setLocator(Locator locate) { locate_ = std::move(locate); }

    // Feeds frame `frame` (counted from 1, called in order, after input.beginFrame()): first
    // what earlier events left for this frame (releases, drag moves), then the events due.
    void apply(long frame, eng::Input& input, const Sender& send);
    // Nothing more will ever happen.
    bool finished() const { return next_ >= events_.size() && pending_.empty(); }

private:
    struct Pending {
        enum class What { Release, KeyUp, DragStep };
        What what;
        long startFrame;  // the frame of the event that left it
        long frames;      // drag: frames from press to release
        eng::Key key;
        eng::Vec2 from, to;
    };
    void start(const ScriptEvent& e, long frame, eng::Input& input, const Sender& send);

    std::vector<ScriptEvent> events_;
    size_t next_ = 0;
    std::vector<Pending> pending_;
    std::vector<std::string> warned_;       // object names no message reached
    std::vector<std::string> warnedPaths_;  // paths that named no control
    Warner warn_;
    Locator locate_;
};

}  // namespace app
