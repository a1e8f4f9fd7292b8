// The burger balance and the stored counters at the ends of their range, and the stored
// values that only mean something inside a range.
#include "game/core/game_data_manager.h"

#include <gtest/gtest.h>

#include <climits>

#include "engine/core/engine.h"
#include "engine/store/pref_store.h"

namespace {

using game::GameDataManager;

// Both tests run a table of cases, each with its own engine and a value written straight into the
// prefs. The first changes that value through GiveBurgar, TakeBurgar or addToStored and expects a
// result beyond the 32-bit limits to stop at the limit and not wrap round. The second reads
// through GetData, which turns an out-of-range selection or upgrade into 0 without touching what
// is stored.
TEST(GameDataManager, BalanceAndCountersStopAtTheEndsOfTheirRange) {
    struct Case {
        const char* what;
        int32_t start, amount, want;
        enum { Give, Take, Count } op;
    };
    const Case cases[] = {
        {"give within range", 10, 5, 15, Case::Give},
        {"give past the top", INT_MAX - 1, 5, INT_MAX, Case::Give},
        {"give at the top", INT_MAX, 50, INT_MAX, Case::Give},
        {"give a negative past the bottom", INT_MIN + 1, -5, INT_MIN, Case::Give},
        {"take below zero", 10, 15, -5, Case::Take},
        {"take past the bottom", INT_MIN + 2, 5, INT_MIN, Case::Take},
        {"take the lowest number", 0, INT_MIN, INT_MAX, Case::Take},
        {"count past the top", INT_MAX - 2, 3, INT_MAX, Case::Count},
        {"count at the top", INT_MAX, 1, INT_MAX, Case::Count},
        {"count down past the bottom", INT_MIN, -1, INT_MIN, Case::Count},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Neither the manager nor addToStored is handed the engine, yet both change its prefs, so
        // an engine must exist before they are used.
        eng::Engine engine;
        GameDataManager data;
        const char* key = c.op == Case::Count ? "Tap" : "currency_burgar";
        engine.prefs().setInt(key, c.start);
        if (c.op == Case::Give) data.GiveBurgar(c.amount);
        // Taking INT_MIN from 0 gives 2147483648, one more than INT_MAX, so the balance stops at
        // INT_MAX. Negating the amount in 32 bits first would already overflow.
        if (c.op == Case::Take) data.TakeBurgar(c.amount);
        if (c.op == Case::Count) game::addToStored(key, c.amount);
        EXPECT_EQ(engine.prefs().getInt(key), c.want);
        // The balance must read the same through the manager as in the prefs. The counter case
        // uses another key, so it is left out.
        if (c.op != Case::Count) EXPECT_EQ(data.GetBurgar(), c.want);
    }
}

TEST(GameDataManager, RangedValuesOutsideTheirRangeReadAsTheDefault) {
    struct Case {
        const char* key;
        int32_t stored, read;
    };
    // The selection is valid from 0 to 37 and the shield upgrade up to 4. GamePlayed and
    // ShieldNumber have no range here, so 9999 and even -3 come back as stored.
    const Case cases[] = {
        {"PlayerSelect", 0, 0},      {"PlayerSelect", 37, 37},  {"PlayerSelect", 38, 0},
        {"PlayerSelect", 9999, 0},   {"PlayerSelect", -1, 0},   {"ShieldUpgrade", 4, 4},
        {"ShieldUpgrade", 5, 0},     {"TurboUpgrade", -1, 0},   {"TurboUpgrade", 3, 3},
        {"MagnetUpgrade", 7, 0},     {"MagnetUpgrade", 1, 1},   {"GamePlayed", 9999, 9999},
        {"ShieldNumber", -3, -3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + std::to_string(c.stored));
        eng::Engine engine;
        engine.prefs().setInt(c.key, c.stored);
        EXPECT_EQ(GameDataManager::GetData(c.key), c.read);
        EXPECT_EQ(engine.prefs().getInt(c.key), c.stored);  // the stored value is left as it is
    }
}

}  // namespace
