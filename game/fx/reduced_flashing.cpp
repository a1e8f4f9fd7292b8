/*
 * Looks the preference up on every call; with it on, an alpha of 0.8 becomes 0.2.
 */
#include "game/fx/reduced_flashing.h"

#include "game/core/game_data_manager.h"

namespace game {

bool ReducedFlashing::on() {
    return GameDataManager::GetData("ReducedFlashing") == 1;
}

float ReducedFlashing::flashAlpha(float full) {
    return on() ? full * kFlashShare : full;
}

}  // namespace game
