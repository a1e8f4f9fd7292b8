#pragma once
// A scratch copy of a world around the hero, in the state of its last frame: the chunks
// placed near the hero, each object matched to its original (transforms, activity, bodies,
// colliders; what the original has lost is removed), and the hero with its motion. The
// pilots plan their next taps in such a copy.
#include <memory>
#include <string>
#include <vector>

#include "game/world/flight_search.h"
#include "game/world/map_generator.h"

namespace game::flight {

// Makes the objects of the tree `copy` match their counterparts in `original`.
void syncTree(eng::SceneObject* original, eng::SceneObject* copy);

// The copy of `stages` (placements in the original world) and of its hero; `ceiling` is the
// height above which the copy's hero counts as lost.
std::unique_ptr<Scratch> mirrorWorld(const std::string& contentDir, const HeroRecipe& recipe,
                                     eng::SceneObject* hero,
                                     const std::vector<MapGenerator::Placement>& stages,
                                     float ceiling);

}  // namespace game::flight
