#include "game/core/game_data_manager.h"

#include <cassert>

#include "engine/core/engine.h"
#include "engine/store/pref_store.h"

namespace game {

namespace {
constexpr std::string_view kBalance = "currency_burgar";
}

eng::PrefStore& GameDataManager::store() {
    eng::Engine* e = eng::Engine::current();
    assert(e && "the preference store needs a running engine");
    return e->prefs();
}

int32_t GameDataManager::GetData(std::string_view Name) { return store().getInt(Name); }

void GameDataManager::SetData(std::string_view Name, int32_t Num) { store().setInt(Name, Num); }

int32_t GameDataManager::GetBurgar() { return store().getInt(kBalance); }

void GameDataManager::GiveBurgar(int32_t Num) {
    store().setInt(kBalance, store().getInt(kBalance) + Num);
}

void GameDataManager::TakeBurgar(int32_t Num) {
    store().setInt(kBalance, store().getInt(kBalance) - Num);
}

void addToStored(std::string_view key, int32_t delta) {
    auto& s = GameDataManager::store();
    s.setInt(key, s.getInt(key) + delta);
}

}  // namespace game
