/*
 * Measures how often a simulated pilot gets through each stage chunk and prints the shares as a
 * table. difficultyTable takes the hero and the chunk names of each set from the game scene, then
 * passes each name to flyChunk, which flies the chunk repeatedly, each time in a new scratch
 * world. A set's totals are summed from its chunks on demand, so they stay zero until those
 * flights are done.
 */
#include "game/world/difficulty_table.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <ostream>
#include <set>

#include "engine/core/content.h"

namespace game {

using namespace flight;

namespace {
constexpr float kCeiling = 5.5f;

// A number from a chunk's name, the same in every build (std::hash is not: each C++ library
// has its own, and its width follows size_t): FNV-1a over the name's bytes.
uint64_t nameSeed(const std::string& name) {
    uint64_t h = 0xCBF29CE484222325ull;
    // The unsigned char keeps bytes above 127 from being sign-extended, which would change the
    // seed between platforms.
    for (unsigned char c : name) h = (h ^ c) * 0x100000001B3ull;
    return h;
}
}  // namespace

int StageSetShare::flights() const {
    int n = 0;
    for (const ChunkShare& c : chunks) n += c.flights;
    return n;
}

int StageSetShare::survived() const {
    int n = 0;
    for (const ChunkShare& c : chunks) n += c.survived;
    return n;
}

// A set without flights gives 0 instead of dividing by zero.
double StageSetShare::share() const {
    return flights() ? double(survived()) / flights() : 0;
}

ChunkShare flyChunk(const std::string& contentDir, const HeroRecipe& hero,
                    const std::string& chunk, const DifficultyOptions& options) {
    StaticsGuard guard;
    ChunkShare out;
    out.chunk = chunk;
    const int flights = std::max(1, options.flights);
    for (int i = 0; i < flights; ++i) {
        // Entry heights evenly spread over the range, in a shuffled order per chunk.
        const float u = (float((i * 7 + 3) % flights) + 0.5f) / float(flights);
        // With 24 flights over heights 0 to 3, flight 0 gets slot 3: u = 3.5 / 24, about 0.146, a
        // height near 0.44. The slots differ between flights only while the count is not a
        // multiple of 7.
        const float entry = options.entryLow + (options.entryHigh - options.entryLow) * u;
        Scratch world(contentDir, hero, options.seed + uint64_t(i));
        world.ceiling = kCeiling;
        eng::TemplateRef t = world.engine->content().findTemplate(chunk);
        if (!t) throw eng::ContentError("no template named '" + chunk + "'");
        eng::SceneObject* stage = world.engine->instantiate(t, {0, kStageY, 2});
        const std::vector<MapGenerator::Placement> stages = {
            {t, {0, kStageY, 2}, eng::Ref<eng::SceneObject>(stage)}};
        const float left = -kHalfBlock;
        world.begin({left - 0.5f, entry, 0}, {hero.directionVelocity, 0}, -175);
        std::vector<eng::SceneObject*> gates = world.engine->findAllByTag("Pass");
        // The name decides the width: two blocks put the exit at 3 * kHalfBlock - 0.5, one block
        // at kHalfBlock - 0.5. A new wide chunk needs its name covered here, or its flights end
        // early.
        const int blocks = (chunk.find("Tractor") != std::string::npos ||
                            chunk.find("Turbo") != std::string::npos) ? 2 : 1;
        const float exit = left + kHalfBlock * 2 * float(blocks) - 0.5f;

        // The name in the seed gives chunks different pilot randomness at the same flight number.
        HumanPilot pilot(contentDir, hero, options.pilot,
                         options.seed * 1000003u + uint64_t(i) * 7919u + nameSeed(chunk));
        bool through = false;
        // 60 steps make a second, so 20 seconds allow 1200 frames; running out of them counts as
        // not survived.
        for (long f = 0; f < long(options.maxSeconds * 60) && !world.dead(); ++f) {
            world.step(pilot.frame(world.hero, stages));
            if (world.dead()) break;
            if (world.heroPos().x >= exit) {
                // Reaching the exit is not enough: some gate's collider must be off by then, which
                // the hero does on passing it.
                for (eng::SceneObject* g : gates)
                    if (auto* c = g->get<eng::Collider2D>(); c && !c->enabled()) through = true;
                break;
            }
        }
        ++out.flights;
        if (through) ++out.survived;
    }
    return out;
}

std::vector<StageSetShare> difficultyTable(const std::string& contentDir,
                                           const DifficultyOptions& options,
                                           std::ostream* progress) {
    const HeroRecipe hero = loadHeroRecipe(contentDir);
    std::vector<StageSetShare> table;
    {
        // This scope destroys the scene's engine, then the guard, before the first flight sets up
        // its own; only copied names leave it.
        StaticsGuard guard;
        eng::EngineOptions eo;
        eo.contentDir = contentDir;
        eng::Engine scene(std::move(eo));
        scene.loadSceneNow(1);
        MapGenerator* gen = nullptr;
        scene.forEachObject([&](eng::SceneObject& o) {
            if (!gen) gen = o.get<MapGenerator>();
        });
        if (!gen) throw eng::ContentError("the game scene has no MapGenerator");
        // Keeps first-seen order and drops null templates and repeats, so a chunk listed twice in
        // a set weighs once in its share.
        auto names = [](const std::vector<StageObjects>& sets, size_t from, size_t to) {
            std::vector<std::string> out;
            std::set<std::string> seen;
            for (size_t i = from; i < to && i < sets.size(); ++i)
                for (eng::TemplateRef t : sets[i].StagePrefabs)
                    if (t && seen.insert(t->name).second) out.push_back(t->name);
            return out;
        };
        StageSetShare opening;
        opening.name = "opening";
        for (const std::string& n : names(gen->FirstStage, 0, gen->FirstStage.size()))
            opening.chunks.push_back({n, 0, 0});
        table.push_back(opening);
        for (size_t i = 0; i < gen->Stages.size(); ++i) {
            StageSetShare s;
            s.name = "stage " + std::to_string(i + 1);
            for (const std::string& n : names(gen->Stages, i, i + 1)) s.chunks.push_back({n, 0, 0});
            table.push_back(s);
        }
    }
    for (StageSetShare& s : table) {
        for (ChunkShare& c : s.chunks) {
            c = flyChunk(contentDir, hero, c.chunk, options);
            if (progress)
                *progress << "  " << c.chunk << ": " << c.survived << " of " << c.flights << "\n"
                          << std::flush;
        }
    }
    return table;
}

void printDifficultyTable(const std::vector<StageSetShare>& table, std::ostream& out) {
    char line[160];
    // These widths must match the rows below, where the share's six columns and its percent sign
    // fill the seven of the heading.
    std::snprintf(line, sizeof line, "%-10s %7s %8s %9s %7s\n", "stage set", "chunks", "flights",
                  "survived", "share");
    out << line;
    for (const StageSetShare& s : table) {
        std::snprintf(line, sizeof line, "%-10s %7zu %8d %9d %6.0f%%\n", s.name.c_str(),
                      s.chunks.size(), s.flights(), s.survived(), 100 * s.share());
        out << line;
    }
}

}  // namespace game
