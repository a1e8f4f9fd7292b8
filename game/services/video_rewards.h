#pragma once
// What a watched rewarded video pays. The advertising service hands over the kind of the
// latest request: kind 0 revives the hero ("VideoRevive"), kind 1 pays burgers ("VideoBurgar"),
// each sent by name to the scene object "GameManager" as the reward arrives; any other kind,
// or no game manager then, pays nothing.
namespace eng {
class Engine;
}

namespace game {

// Pays one reward of `kind`.
void payVideoReward(eng::Engine& engine, int kind);
// Makes the engine's advertising service pay its rewards so (the game manager does it when it
// starts).
void installVideoRewards(eng::Engine& engine);

}  // namespace game
