#pragma once
// Checks the named-message wiring of a loaded scene, for --validate-content:
//  - every button names a target object, and some component of that object has the bound
//    operation (a button that sends to nothing, or to an object without the operation, does
//    nothing when pressed);
//  - every object the game sends named messages to by its name or tag has the operations
//    the game sends it.
// Each problem is one line naming the file, the object's path, the target and the operation.
#include <ostream>
#include <string>

namespace eng {
class Engine;
}

namespace game {

// Returns the number of problems found in the objects alive in the engine.
int checkBindings(eng::Engine& engine, const std::string& file, std::ostream& out);

}  // namespace game
