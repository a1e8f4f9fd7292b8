#pragma once
// What the stage generator has placed in one engine's runs, kept with the engine: each run
// restarts the scene and so makes a new generator, while the runner's report (its "world"
// section) and the benchmarks read what all of them did.
#include <map>
#include <string>
#include <vector>

namespace eng {
class Engine;
}

namespace game {

struct GeneratorLog {
    // Chunks placed, by template name.
    std::map<std::string, int> placedCounts;
    // The special chunks (sky change, tractor, pre-turbo, turbo) placed: in which run (1 for
    // the first run begun), which chunk, and the game seconds since that run began at which it
    // was placed and at which the gate before it was touched.
    struct SpecialPlaced {
        int run;
        std::string stage;
        double sinceRunStart, previousGate;
    };
    std::vector<SpecialPlaced> specialLog;
    int runsBegun = 0;
    // The longest Generate call in wall-clock ms, for benchmarks (not in the report, which must
    // not depend on timing).
    double worstGenerateMs = 0;

    // The log of the engine's runs, made on first use.
    static GeneratorLog& of(eng::Engine& engine);
};

}  // namespace game
