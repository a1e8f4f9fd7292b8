/*
 * Keeps one shared set of hooks, empty until someone fills it.
 */
#include "game/share/share_hooks.h"

namespace game {

ShareHooks& shareHooks() {
    static ShareHooks hooks;
    return hooks;
}

}  // namespace game
