#include "app/run_clock.h"

#include "app/session.h"
#include "game/core/replay.h"

namespace app {

eng::platform::LocalTime replayStart(const game::Replay& replay) {
    // A replay keeps the day, not the time of day: the run plays from noon of its date (the
    // last gift's time is kept relative to the start, so gifts come due as they did).
    if (!game::realDate(replay.date)) return kHeadlessStart;
    return {replay.date / 10000, replay.date / 100 % 100, replay.date % 100, 12, 0, 0};
}

FrameClock::FrameClock(const Session& session, eng::platform::LocalTime start)
    : session_(session), start_(start) {
    use();
}

void FrameClock::use() {
    eng::platform::setNowSource([&session = session_, start = start_] {
        return eng::platform::addSeconds(start, session.frames() / 60);
    });
}

FrameClock::~FrameClock() {
    eng::platform::setNowSource(nullptr);
}

}  // namespace app
