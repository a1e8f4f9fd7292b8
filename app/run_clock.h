#pragma once
// The local clock (date and time of day) the game reads during a headless run or a playback:
// it starts at a fixed moment (or the moment a replay's run began) and advances with frame
// time, so the same script gives the same run on any day.
#include "engine/platform/platform.h"

namespace game {
struct Replay;
}

namespace app {

class Session;

// Where a headless run's clock starts.
inline constexpr eng::platform::LocalTime kHeadlessStart{2026, 6, 1, 12, 0, 0};

// The moment a replay's run plays from, for its local clock: noon of the day it began.
eng::platform::LocalTime replayStart(const game::Replay& replay);

// While it lives, the game's clock is `start` plus the session's frames so far; then the
// real clock is back.
class FrameClock {
public:
    FrameClock(const Session& session, eng::platform::LocalTime start);
    ~FrameClock();
    FrameClock(const FrameClock&) = delete;
    FrameClock& operator=(const FrameClock&) = delete;
    // Makes it the game's clock again (after a playback had a clock of its own).
    void use();

private:
    const Session& session_;
    eng::platform::LocalTime start_;
};

}  // namespace app
