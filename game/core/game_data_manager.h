#pragma once
// Accessor over the preference store for the burger balance and integer values. Plain
// class, no fields: every user makes its own instance; they share only the store.
#include <cstdint>
#include <string_view>

namespace eng {
class PrefStore;
}

namespace game {

class GameDataManager {
public:
    virtual ~GameDataManager() = default;
    // A stored "PlayerSelect" outside 0 to 37, or an upgrade level outside 0 to 4, reads as 0.
    static int32_t GetData(std::string_view Name);
    virtual void SetData(std::string_view Name, int32_t Num);
    virtual int32_t GetBurgar();
    virtual void GiveBurgar(int32_t Num);  // the balance stops at the top of its range
    virtual void TakeBurgar(int32_t Num);  // callers check the balance first

    static eng::PrefStore& store();
};

// Shorthands used all over the game for reading and bumping stored counters. Counters stop
// at the ends of the 32-bit range instead of wrapping.
void addToStored(std::string_view key, int32_t delta);
// a + b, held at the ends of the 32-bit range.
int32_t saturatingAdd(int32_t a, int32_t b);
// A number from outside (a clock, a replay) as a 32-bit integer: truncated towards zero and
// held at the ends of the range; not a number gives 0.
int32_t saturatingInt(double v);

}  // namespace game
