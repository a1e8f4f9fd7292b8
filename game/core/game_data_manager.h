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
    static int32_t GetData(std::string_view Name);
    virtual void SetData(std::string_view Name, int32_t Num);
    virtual int32_t GetBurgar();
    virtual void GiveBurgar(int32_t Num);
    virtual void TakeBurgar(int32_t Num);  // callers check the balance first

    static eng::PrefStore& store();
};

// Shorthands used all over the game for reading and bumping stored counters.
void addToStored(std::string_view key, int32_t delta);

}  // namespace game
