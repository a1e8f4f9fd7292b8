#include "app/run_clock.h"

#include "app/session.h"
#include "game/core/replay.h"

namespace app {

eng::platform::LocalTime replayStart(const game::Replay& replay) {
    if (auto t = eng::platform::parseTime(replay.now)) return *t;
    return kHeadlessStart;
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
