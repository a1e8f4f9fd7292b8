#pragma once
// The replay of one run: what the run started from (its seed, the clock, the stored values
// that steer it) and every input that reached the game, frame by frame, with the score the
// run reached. Written as a small text file that anyone can re-simulate to check the score.
//
//   roofhop-replay 1
//   version 0.1.0
//   mode endless|daily
//   seed 1234
//   clock TIME REAL ACCUMULATOR SCALE FRAME     (hexadecimal floats: exact)
//   now 2026-06-01 12:00:00                     (local time when the run began)
//   pref KEY i 5 | pref KEY s "text"            (every stored value at the start)
//   FRAME down X Y UI | up X Y | move X Y | keydown K | keyup K | send OBJECT MESSAGE [ARG]
//   end FRAME                                   (frames the run lasted)
//   score N                                     (the score it reached)
//   hero X Y BURGERS                            (where the hero was last, exactly, and the
//                                                burgers the run picked up)
//   check HEX                                   (a checksum of every line above)
//
// FRAME counts from 1, the first frame after the run's scene load.
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "engine/core/clock.h"
#include "engine/input/input.h"

namespace game {

struct ReplayEvent {
    enum class Kind { Input, Send };
    long frame = 0;
    Kind kind = Kind::Input;
    eng::InputEvent input{};
    std::string object, message;  // Send
    std::optional<int> arg;
};

struct Replay {
    static constexpr int kFormat = 1;
    std::string version;  // the game version that recorded it
    bool daily = false;
    uint64_t seed = 0;
    eng::GameClock::State clock{};
    std::string now;  // local time at the start, as the store writes times
    std::vector<std::pair<std::string, std::variant<int32_t, std::string>>> prefs;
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
// Reads a replay; `name` is used in the messages. Refuses a replay of another game version
// unless anyVersion is set (used only to read the score of an old best).
Replay parseReplay(std::string_view text, const std::string& name, const std::string& version,
                   bool anyVersion = false);
Replay loadReplay(const std::string& file, const std::string& version, bool anyVersion = false);
// Writes the file through a temporary beside it, so a crash never leaves half a replay.
bool saveReplay(const Replay& r, const std::string& file, std::string* error = nullptr);

// The seed of the daily run of a UTC day: the same for every second of that day.
uint64_t dailySeed(int year, int month, int day);
// The seed of the UTC day that holds this moment (seconds since 1970).
uint64_t dailySeedAt(int64_t unixSeconds);
// The UTC date of a moment as YYYYMMDD.
int32_t utcDateOf(int64_t unixSeconds);
// The seed of the run that begins with the n-th scene load of a launch seeded `seed`.
uint64_t runSeed(uint64_t launchSeed, int sceneLoad);

}  // namespace game
