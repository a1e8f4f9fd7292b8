// Touch timing: a moved touch reports the time between its last two changes, so a swipe's
// pace (movement over that time) is the same whether it moves every frame or pauses.
#include <gtest/gtest.h>

#include "engine/input/input.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;

TEST(InputTouch, AMoveReportsTheTimeSinceTheTouchLastChanged) {
    eng::Input in;
    in.beginFrame();
    in.pressDown({100, 100}, true);
    in.advance(kDt);

    in.beginFrame();
    in.pointerMove({90, 100});
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.touches()[0].phase, eng::Touch::Phase::Moved);
    EXPECT_FLOAT_EQ(in.touches()[0].deltaTime, kDt);
    EXPECT_FLOAT_EQ(in.touches()[0].deltaPosition.x, -10);
    in.advance(kDt);

    // Held still for two frames; the frame's readers see the time up to their frame.
    in.beginFrame();
    EXPECT_EQ(in.touches()[0].phase, eng::Touch::Phase::Stationary);
    EXPECT_FLOAT_EQ(in.touches()[0].deltaTime, kDt);
    in.advance(kDt);
    in.beginFrame();
    EXPECT_FLOAT_EQ(in.touches()[0].deltaTime, 2 * kDt);
    in.advance(kDt);

    in.beginFrame();
    in.pointerMove({80, 100});
    in.pointerMove({70, 100});  // two moves in one frame are one change
    EXPECT_FLOAT_EQ(in.touches()[0].deltaTime, 3 * kDt);
    EXPECT_FLOAT_EQ(in.touches()[0].deltaPosition.x, -20);
}

}  // namespace
