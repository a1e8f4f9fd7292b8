#pragma once
// The replay of one run: what the run started from and what a player did, frame by frame,
// with the score the run reached. Written as a small text file that anyone can re-simulate
// to check the score. It holds nothing a player could not have done: the inputs of a
// player (presses, keys, the window's focus), the answers of the game's own outside
// services (the rewarded video), and, only in a run flown by the autopilot or an input
// script, the few actions those press for the player (play, restart) or that a script uses
// to end a run (the hero dies); such a run says so in its header.
//
//   roofhop-replay 2
//   version 0.9.0
//   mode endless|daily
//   seed 1234
//   date 2026-06-01                             (UTC date the run began on: a daily run's
//                                                seed must be that day's)
//   clock TIME REAL ACCUMULATOR SCALE FRAME     (hexadecimal floats: exact)
//   flown-by player|autopilot|script
//   start KEY VALUE                             (each stored value the run began with that
//                                                differs from a new player's; see replay_start.h)
//   FRAME down X Y UI | up X Y | move X Y | keydown K | keyup K | focus 0|1
//   FRAME video KIND shown|none                 (the game asked for a rewarded video of KIND
//                                                and the service showed one or had none)
//   FRAME video-end earned|closed timer|button  (the video ended, paying its reward or not,
//                                                by its own timer or by its close button)
//   FRAME do play|restart|die                   (autopilot and script runs only)
//   end FRAME                                   (frames the run lasted)
//   score N                                     (the score it reached)
//   hero X Y BURGERS                            (where the hero was last, exactly, and the
//                                                burgers the run picked up)
//   check HEX                                   (a checksum of every line above: it finds
//                                                accidents only; anyone can sign a file)
//
// FRAME counts from 1, the first frame after the run's scene load.
//
// Format 1 (up to 0.9.0) carried free-form named messages and the player's whole store; it
// is refused by name.
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/clock.h"
#include "engine/input/input.h"

namespace game {

// Bounds no real run comes near. A file past them is refused before anything is simulated,
// and the recorder never writes one.
namespace replay_limits {
constexpr long kFramesPerHour = 60L * 60 * 60;
// Frames of the whole run, menus and pauses included.
constexpr long kMaxFrames = 24 * kFramesPerHour;
// Frames of live play (the hero flying, the time running); idle screens do not count.
constexpr long kMaxRunFrames = 4 * kFramesPerHour;
constexpr size_t kMaxEvents = 2'000'000;
// A window pass can feed a burst of pointer moves into one frame; no hand makes more.
constexpr size_t kMaxEventsPerFrame = 512;
constexpr size_t kMaxBytes = 64u << 20;
constexpr size_t kMaxStartValues = 200;
// The game clock at a run's start: a launch of over 100 days is not a run to replay.
constexpr double kMaxClockSeconds = 1e7;
}  // namespace replay_limits

// Who gave the run its inputs.
enum class Pilot { Player, Autopilot, Script };
const char* pilotWord(Pilot p);

struct ReplayEvent {
    enum class Kind : uint8_t {
        Input,     // input: a press, a release, a move, a key
        Focus,     // value: 1 the window got the focus, 0 it lost it
        Video,     // value: the video's kind; flag: the service showed one
        VideoEnd,  // flag: the reward was paid; value: 1 ended by the close button
        Action,    // value: an Action
    };
    enum class Action : uint8_t { Play, Restart, Die };
    int32_t frame = 0;
    Kind kind = Kind::Input;
    uint8_t value = 0;
    bool flag = false;
    eng::InputEvent input{};
};

struct Replay {
    static constexpr int kFormat = 2;
    std::string version;  // the game version that recorded it
    bool daily = false;
    uint64_t seed = 0;
    int32_t date = 0;  // YYYYMMDD, UTC
    eng::GameClock::State clock{};
    Pilot pilot = Pilot::Player;
    // The stored values the run began with that differ from a new player's (replay_start.h
    // names the keys and their ranges), in the file's order.
    std::vector<std::pair<std::string, int32_t>> start;
    std::vector<ReplayEvent> events;  // in frame order
    long end = 0;
    int32_t score = 0;
    // The state the run ends in, beyond its score: a changed input that leaves the score
    // alone still moves the hero.
    struct End {
        float heroX = 0, heroY = 0;
        int32_t burgers = 0;
        bool operator==(const End&) const = default;
    } ending;
};

// A replay file that cannot be used; the message is one line naming the file.
class ReplayError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The text of the file, checksum included.
std::string formatReplay(const Replay& r);
// The lines of a replay (each ending in a newline) with their checksum line added.
std::string signReplay(std::string body);
// Reads a replay; `name` is used in the messages. Refuses a replay of another game version.
Replay parseReplay(std::string_view text, const std::string& name, const std::string& version);
// Reads a replay file: only a regular file (a directory, a pipe or a device is refused by
// what it is, before it is read), at most replay_limits::kMaxBytes.
Replay loadReplay(const std::string& file, const std::string& version);
std::string readReplayText(const std::string& file);

// What a replay of any format and version says about its run, if its checksum holds: enough
// to tell whether a new run beats it. Nothing when the file is damaged or not a replay.
struct ReplayClaim {
    int32_t score = 0;
    uint64_t seed = 0;
    bool daily = false;
};
std::optional<ReplayClaim> claimOf(std::string_view text);

// Writes the file safely (see engine/platform/safe_file.h): a temporary file made beside it
// and renamed over it, so a crash never leaves half a replay; anything but a regular file at
// the path is refused. False with a one-line reason in `error`.
bool saveReplay(const Replay& r, const std::string& file, std::string* error = nullptr);

// The seed of the daily run of a UTC day: the same for every second of that day.
uint64_t dailySeed(int year, int month, int day);
// The seed of the UTC day that holds this moment (seconds since 1970).
uint64_t dailySeedAt(int64_t unixSeconds);
// The daily seed of a YYYYMMDD date.
uint64_t dailySeedOfDate(int32_t yyyymmdd);
// The UTC date of a moment as YYYYMMDD.
int32_t utcDateOf(int64_t unixSeconds);
// A YYYYMMDD date that names a real day of the years 1970 to 9999.
bool realDate(int32_t yyyymmdd);
// The seed of the run that begins with the n-th scene load of a launch seeded `seed`.
uint64_t runSeed(uint64_t launchSeed, int sceneLoad);

}  // namespace game
