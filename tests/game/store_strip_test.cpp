// The character strip's maths: the browsed number with its rounding, the speed rules of the
// keyboard and the touch screen, coasting, snapping and the clamping at both ends.
#include <gtest/gtest.h>

#include "game/store/store_strip.h"

namespace strip = game::strip;

namespace {

constexpr float kDt = 1.0f / 60.0f;

TEST(StoreStrip, BrowsesTheNearestCharacterWithHalvesToTheEvenOne) {
    struct Case {
        float target;
        int number;
    };
    const Case cases[] = {{0, 0},    {-99, 0},     {-100, 0},  {-101, 1},  {-300, 2},
                          {-500, 2}, {-700, 4},    {-900, 4},  {-7400, 37}, {-7300, 36},
                          {150, 1},  {-7600, 0}};  // beyond the end wraps modulo 38
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        EXPECT_EQ(strip::browsedNumber(c.target), c.number);
    }
}

TEST(StoreStrip, SpeedFollowsTheArrowsAndDecaysWhenTheyAreLetGo) {
    strip::Frame keys;
    keys.dt = kDt;
    keys.keyboard = true;
    keys.arrowsHeld = true;
    keys.axis = 1;
    EXPECT_FLOAT_EQ(strip::speed(0, keys), 7);
    keys.axis = -1;
    EXPECT_FLOAT_EQ(strip::speed(3, keys), -7);
    keys.arrowsHeld = false;
    keys.axis = 0;
    // Toward 0 by 2 dt of its value on the keyboard, 6 dt on the touch screen.
    EXPECT_FLOAT_EQ(strip::speed(30, keys), 30 - 30 * 2 * kDt);
    strip::Frame touch;
    touch.dt = kDt;
    EXPECT_FLOAT_EQ(strip::speed(30, touch), 30 - 30 * 6 * kDt);
}

TEST(StoreStrip, ATouchMoveGivesSpeedByItsPaceAndAStillFingerStopsIt) {
    strip::Frame f;
    f.dt = kDt;
    f.fingerDown = true;
    f.fingerMoved = true;
    f.dx = -30;
    f.touchDt = kDt;
    EXPECT_FLOAT_EQ(strip::speed(0, f), 30);  // a swipe to the left: positive speed
    f.touchDt = 2 * kDt;                      // the same move over two frames: half the pace
    EXPECT_FLOAT_EQ(strip::speed(0, f), 15);
    f.dx = 40;
    f.touchDt = kDt;
    EXPECT_FLOAT_EQ(strip::speed(0, f), -40);
    f.fingerMoved = false;  // held still: the finger holds the strip
    f.fingerStill = true;
    EXPECT_FLOAT_EQ(strip::speed(12, f), 0);
    f.fingerStill = false;  // just let go (the frame of its release): the speed coasts on
    EXPECT_FLOAT_EQ(strip::speed(12, f), 12);
    f.fingerMoved = true;
    f.touchDt = 0;  // no time measured: no new speed
    EXPECT_FLOAT_EQ(strip::speed(12, f), 12);
}

TEST(StoreStrip, MovesWhileFastOrHeldAndSnapsOtherwise) {
    struct Case {
        const char* what;
        bool keyboard, finger;
        float current, speed;
        int browsed;
        float expected;
    };
    const Case cases[] = {
        {"keyboard, moving", true, false, -400, 7, 2, -407},
        {"keyboard, slow: snaps", true, false, -430, 1.5f, 2, -400},
        {"touch, coasting", false, false, -430, 2.5f, 2, -432.5f},
        {"touch, slow, no finger: snaps", false, false, -430, -1.9f, 2, -400},
        {"touch, slow, finger down: follows", false, true, -430, 1.5f, 2, -431.5f},
        {"clamped at the start", false, true, -10, -50, 0, 0},
        {"clamped at the end", true, false, -7390, 30, 37, -7400},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        strip::Frame f;
        f.dt = kDt;
        f.keyboard = c.keyboard;
        f.fingerDown = c.finger;
        EXPECT_FLOAT_EQ(strip::target(c.current, c.speed, c.browsed, f), c.expected);
    }
}

TEST(StoreStrip, GlidesATenthOfTheWayAtTenPerSecondAndNeverOvershoots) {
    EXPECT_FLOAT_EQ(strip::glide(0, -600, 0.01f), -60);
    EXPECT_FLOAT_EQ(strip::glide(-100, -600, 0.5f), -600);  // a long frame lands on it
}

// Arrow presses each lead one character on, from where the last ones led, within the strip;
// a strip that came to rest short of that is brought to it, and one past it stays.
TEST(StoreStrip, ArrowPressesEachCountOneCharacter) {
    EXPECT_EQ(strip::stepGoal(3, 1), 4);
    EXPECT_EQ(strip::stepGoal(4, 1), 5);
    EXPECT_EQ(strip::stepGoal(3, -1), 2);
    EXPECT_EQ(strip::stepGoal(37, 1), 37);
    EXPECT_EQ(strip::stepGoal(0, -1), 0);
    EXPECT_FLOAT_EQ(strip::atLeast(-200, 2, 1), -400);   // short of the goal to the right
    EXPECT_FLOAT_EQ(strip::atLeast(-800, 2, 1), -800);   // past it: stays
    EXPECT_FLOAT_EQ(strip::atLeast(-600, 1, -1), -200);  // short of it to the left
    EXPECT_FLOAT_EQ(strip::atLeast(0, 1, -1), 0);
}

}  // namespace
