#pragma once
// --validate-content: loads every scene and template, checks the list lengths the
// behaviours index and proves every stage chunk flyable by the flight search.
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
};
int validateContent(const std::string& contentDir, std::ostream& out,
                    const ValidateOptions& options);

}  // namespace game
