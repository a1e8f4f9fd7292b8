#pragma once
// The moments the progress cards may come up by themselves: never during a run, never over
// another panel.
namespace eng {
class Engine;
}

namespace game::backup {

// The main menu is on top, with nothing over it (a run, a panel, a card).
bool mainMenuAlone(eng::Engine& engine);
// The game over has settled on its final view (a run just ended), with nothing over it.
bool runJustEnded(eng::Engine& engine);

}  // namespace game::backup
