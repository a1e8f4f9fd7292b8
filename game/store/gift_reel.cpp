#include "game/store/gift_reel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace game::gift {

double waitMinutes(int32_t tier) {
    if (tier < 0) return -1;
    static constexpr double kWaits[4] = {0, 2, 5, 15};
    return tier < 4 ? kWaits[tier] : 6 * 60;
}

bool due(int32_t tier, double elapsedMinutes) {
    const double wait = waitMinutes(tier);
    if (wait < 0) return false;
    return wait == 0 || elapsedMinutes > wait;
}

int reelRows(int32_t prize) {
    // Row counts by prize; the reel shows the prize on its stop row whatever its other rows
    // show (see GiftReelRows).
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

std::string timeRemainText(int32_t tier, double elapsedMinutes) {
    const double wait = waitMinutes(tier);
    const long total = wait < 0 ? 360 : long(wait);
    const long minutes = long(std::floor(std::fabs(elapsedMinutes)));
    const long r = minutes >= total ? 0 : total - minutes;
    char buf[48];
    std::snprintf(buf, sizeof buf, "%02ld:%02ld", r / 60, r % 60);
    return buf;
}

namespace {

std::string waitWords(double minutes) {
    if (minutes >= 60) {
        const long hours = long(minutes / 60);
        return std::to_string(hours) + (hours == 1 ? " hour" : " hours");
    }
    const long m = long(minutes);
    return std::to_string(m) + (m == 1 ? " minute" : " minutes");
}

}  // namespace

std::string hintText(bool freeNow, int32_t tier) {
    if (!freeNow) return "Spin for 100 burgers, or wait for the free spin";
    // The spin about to be taken moves the tier up one (from 4 on the wait stays the same).
    const double next = waitMinutes(tier < 0 ? tier : std::min(tier, 3) + 1);
    if (next <= 0) return "Spin free now";
    return "Spin free now, the next free spin " + waitWords(next) + " later";
}

}  // namespace game::gift
