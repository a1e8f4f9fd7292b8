/*
 * Holds one log per engine and turns it into the "world" section of the runner's report. The
 * generators write to the log, and the section copies its counts and special chunks out when it is
 * built.
 */
#include "game/world/generator_log.h"

#include <nlohmann/json.hpp>

#include "engine/core/engine.h"
#include "engine/core/report.h"

namespace game {

GeneratorLog& GeneratorLog::of(eng::Engine& engine) { return engine.part<GeneratorLog>(); }

namespace {

// The report's "world" section: the chunks placed by name, and each special chunk.
nlohmann::json worldSection(eng::Engine& engine) {
    const GeneratorLog& log = GeneratorLog::of(engine);
    nlohmann::json placed = nlohmann::json::object();
    for (const auto& [name, n] : log.placedCounts) placed[name] = n;
    nlohmann::json specials = nlohmann::json::array();
    for (const auto& s : log.specialLog)
        specials.push_back({{"run", s.run}, {"stage", s.stage}, {"t", s.sinceRunStart},
                            {"previous_gate", s.previousGate}});
    return {{"placed", placed}, {"specials", specials}};
}

// Registration is the initialiser's side effect, run during static initialisation; the constant
// itself is not read here.
const bool registered = eng::ReportSections::add("world", worldSection);

}  // namespace
}  // namespace game
