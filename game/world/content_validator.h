#pragma once
// --validate-content: checks the scene index (and warns of scene files it does not list) and
// the settings file, loads every scene and template, checks the list lengths the behaviours
// index and proves every stage chunk flyable by the flight search.
#include <iosfwd>
#include <string>

#include "game/world/flight_search.h"

namespace game {

// Writes one line per problem (naming the file, list or chunk) and a summary; returns 0 when
// all is well, else 1.
int validateContent(const std::string& contentDir, std::ostream& out);
struct ValidateOptions {
    bool flights = true;  // search a path through every chunk
    SearchOptions search;
    // Where warnings go (what may be a mistake but loads: a scene file the index does not
    // list); null: to `out` with the problems.
    std::ostream* warnings = nullptr;
};
int validateContent(const std::string& contentDir, std::ostream& out,
                    const ValidateOptions& options);

}  // namespace game
