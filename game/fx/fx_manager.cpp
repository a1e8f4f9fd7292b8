#include "game/fx/fx_manager.h"

namespace game {

void FxManager::describe(eng::TypeBuilder<FxManager>& t) {
    t.op("GetBurgarFx", &FxManager::GetBurgarFx);
    t.op("CircleFx", &FxManager::CircleFx);
    t.op("TNTExplod", &FxManager::TNTExplod);
    t.op("BlimboDie", &FxManager::BlimboDie);
}
ROOFHOP_COMPONENT(FxManager);

void FxManager::GetBurgarFx(eng::Vec3) {}
void FxManager::CircleFx(eng::Vec3) {}
void FxManager::TNTExplod(eng::Vec3) {}
void FxManager::BlimboDie(eng::Vec3) {}

}  // namespace game
