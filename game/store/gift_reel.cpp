#include "game/store/gift_reel.h"

#include <cmath>
#include <cstdio>

namespace game::gift {

int reelRows(int32_t prize) {
    // Row counts by prize; the reel art repeats its rows so that each prize sits on one of them.
    static constexpr int kRows[34] = {
        29,                                      // 0: power-up prize
        24, 24, 25, 21, 23, 28, 21, 21, 24, 28,  // 1-10
        25, 23, 22, 23, 24, 26, 26, 26, 28, 25,  // 11-20
        27, 27, 27, 22, 22, 22, 25, 28, 23, 23,  // 21-30
        21, 28, 21,                              // 31-33
    };
    return prize >= 0 && prize <= 33 ? kRows[prize] : -1;
}

float reelStopY(int32_t prize) {
    const int rows = reelRows(prize);
    return rows < 0 ? 0.0f : -kRowHeight * float(rows);
}

std::string timeRemainText(double elapsedMinutes) {
    const long minutes = long(std::floor(std::fabs(elapsedMinutes)));
    // Only a gift that is never due (a broken tier) can be waited on past six hours.
    const long r = minutes >= 360 ? 0 : 360 - minutes;
    char buf[48];
    std::snprintf(buf, sizeof buf, "%02ld:%02ld", r / 60, r % 60);
    return buf;
}

}  // namespace game::gift
