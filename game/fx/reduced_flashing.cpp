/*
 * Asks for the stored preference on each call; when it is on, a full alpha of 0.8 becomes 0.2.
 */
#include "game/fx/reduced_flashing.h"

#include "game/core/game_data_manager.h"
#include "game/core/stored_keys.h"

namespace game {

bool ReducedFlashing::on() {
    return GameDataManager::GetData(keys::kReducedFlashing) == 1;
}

float ReducedFlashing::flashAlpha(float full) {
    return on() ? full * kFlashShare : full;
}

}  // namespace game
