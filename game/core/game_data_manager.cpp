/*
 * Reads and writes integers in the preference store of the running engine, keeping sums and
 * differences inside 32 bits. Changes to the balance and to counters follow one path: read the
 * stored value, compute in 64 bits, clamp, write back. Nothing is cached between calls, so
 * separate instances see each other's writes at once. Only GetData applies the table of ranges;
 * the balance functions and addToStored use the stored number as it is.
 */
#include "game/core/game_data_manager.h"

#include <cassert>
#include <limits>

#include "engine/core/engine.h"
#include "engine/store/pref_store.h"
#include "game/core/stored_keys.h"

namespace game {

namespace {

// Stored values that only mean something inside a range: anything else (an old bug, a hand
// edit) reads as the default, as an absent value would.
struct Ranged {
    std::string_view key;
    int32_t low, high;
};
constexpr Ranged kRanged[] = {
    {keys::kPlayerSelect, 0, 37},
    {keys::kShieldUpgrade, 0, 4},
    {keys::kTurboUpgrade, 0, 4},
    {keys::kMagnetUpgrade, 0, 4},
};

int32_t clamp32(int64_t v) {
    if (v > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (v < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(v);
}

}  // namespace

int32_t saturatingAdd(int32_t a, int32_t b) { return clamp32(int64_t(a) + int64_t(b)); }

// NaN is the one value unequal to itself, so the first test catches it. The bounds are tested
// before the cast because converting a double outside the int32_t range is undefined behaviour.
int32_t saturatingInt(double v) {
    if (!(v == v)) return 0;
    if (v >= 2147483647.0) return std::numeric_limits<int32_t>::max();
    if (v <= -2147483648.0) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(v);
}

eng::PrefStore& GameDataManager::store() {
    eng::Engine* e = eng::Engine::current();
    assert(e && "the preference store needs a running engine");
    return e->prefs();
}

int32_t GameDataManager::GetData(std::string_view Name) {
    const int32_t v = store().getInt(Name);
    // The check is made on reading and leaves the store untouched: a "PlayerSelect" of 40 reads as
    // 0 here but stays 40 in the store.
    for (const Ranged& r : kRanged)
        if (r.key == Name && (v < r.low || v > r.high)) return 0;
    return v;
}

void GameDataManager::SetData(std::string_view Name, int32_t Num) { store().setInt(Name, Num); }

int32_t GameDataManager::GetBurgar() {
    return store().getInt(keys::kBalance);
}

void GameDataManager::GiveBurgar(int32_t Num) {
    store().setInt(keys::kBalance, saturatingAdd(store().getInt(keys::kBalance), Num));
}

void GameDataManager::TakeBurgar(int32_t Num) {
    // Taking INT32_MIN gives its opposite, which only saturation can hold.
    store().setInt(keys::kBalance, clamp32(int64_t(store().getInt(keys::kBalance)) - int64_t(Num)));
}

void addToStored(std::string_view key, int32_t delta) {
    auto& s = GameDataManager::store();
    s.setInt(key, saturatingAdd(s.getInt(key), delta));
}

}  // namespace game
