#pragma once
// The look of one choice among several (the halves of a switch, the tabs of a page): the
// chosen one as authored, the others greyed with their caption and icon faded. A child
// named "Mark" shows on the chosen one only.
namespace eng {
class SceneObject;
}

namespace game {

void showChosen(eng::SceneObject* button, bool chosen);

}  // namespace game
