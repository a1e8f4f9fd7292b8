// Fuzzes the parser of the stored "LastTimePlayed" text: any text either is refused or names
// a real moment that writes back to a text parsing to the same moment, and the elapsed-time
// arithmetic of the gift timers on it stays finite.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/platform/platform.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto t = eng::platform::parseTime(text);
    if (!t) return 0;
    if (t->month < 1 || t->month > 12 || t->day < 1 || t->day > 31 || t->hour < 0 ||
        t->hour > 23 || t->minute < 0 || t->minute > 59 || t->second < 0 || t->second > 59)
        std::abort();
    const auto again = eng::platform::parseTime(eng::platform::formatTime(*t));
    if (!again || !(*again == *t)) std::abort();
    const eng::platform::LocalTime seed{2010, 10, 10, 0, 10, 10};
    const double minutes = eng::platform::minutesBetween(seed, *t);
    const double hours = eng::platform::hoursBetween(*t, seed);
    if (!std::isfinite(minutes) || !std::isfinite(hours)) std::abort();
    const auto later = eng::platform::addSeconds(*t, 86400);
    if (eng::platform::minutesBetween(*t, later) != 1440.0) std::abort();
    return 0;
}
