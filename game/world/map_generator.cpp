#include "game/world/map_generator.h"

namespace game {

void MapGenerator::describe(eng::TypeBuilder<MapGenerator>& t) {
    t.op("Generate", &MapGenerator::Generate);
    t.op("SetJet", &MapGenerator::SetJet);
}
ROOFHOP_COMPONENT(MapGenerator);

void MapGenerator::Generate() { ++generated; }
void MapGenerator::SetJet() { ++jetsTaken; }
eng::Routine MapGenerator::SkyChange() { co_return; }

}  // namespace game
