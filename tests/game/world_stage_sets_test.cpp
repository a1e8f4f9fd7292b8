// The game's stage sets as the content builds them: which hazards each set meets, and the
// back houses every chunk carries.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine/core/content.h"
#include "engine/core/engine.h"
#include "game/core/game_manager.h"
#include "game/hazards/beton.h"
#include "game/hazards/burgar_fall.h"
#include "game/player/my_player.h"
#include "game/world/back_home.h"
#include "game/world/flight_search.h"
#include "game/world/map_generator.h"

namespace {

// The first three fields add up chunks and components, while backHomeChunks counts chunks that
// have at least one back house, so it can be compared directly with chunks.
struct Counts {
    int chunks = 0, beton = 0, burgerFall = 0, backHomeChunks = 0;
};

// Walks the object and its whole subtree depth first. It adds to the three totals and doesn't
// clear them, so the caller starts them at zero for each chunk.
void count(eng::SceneObject* o, int& beton, int& fall, int& home) {
    beton += int(o->getAll<game::Beton>().size());
    fall += int(o->getAll<game::BurgarFall>().size());
    home += int(o->getAll<game::BackHome>().size());
    for (eng::SceneObject* c : o->children()) count(c, beton, fall, home);
}

TEST(StageSets, ConcreteAndFallingBurgersInTheMiddleAndLateSetsBackHousesEverywhere) {
    game::flight::StaticsGuard guard;
    eng::EngineOptions eo;
    eo.contentDir = ROOFHOP_CONTENT_DIR;
    eng::Engine engine(std::move(eo));
    engine.loadSceneNow(1);
    game::MapGenerator* gen = nullptr;
    // Keeps the first generator the walk meets; later ones are ignored.
    engine.forEachObject([&](eng::SceneObject& o) {
        if (!gen) gen = o.get<game::MapGenerator>();
    });
    ASSERT_NE(gen, nullptr);
    ASSERT_EQ(gen->Stages.size(), 6u);

    auto tally = [&](const std::vector<eng::TemplateRef>& chunks, Counts& c) {
        for (eng::TemplateRef t : chunks) {
            // A fatal assertion leaves just this lambda, which has to return void for that; the
            // test itself goes on with the counts so far.
            ASSERT_NE(t, nullptr);
            eng::SceneObject* o = engine.instantiate(t, {0, -5, 2});
            int beton = 0, fall = 0, home = 0;
            count(o, beton, fall, home);
            ++c.chunks;
            c.beton += beton;
            c.burgerFall += fall;
            // The comparison adds 0 or 1, so a chunk with three houses still counts once.
            c.backHomeChunks += home > 0;
            engine.destroy(o);
        }
    };
    std::map<std::string, Counts> sets;
    for (const game::StageObjects& s : gen->FirstStage) tally(s.StagePrefabs, sets["opening"]);
    // Index 0 is stored under "1", so the keys used below are the stage numbers 1 to 6.
    for (size_t i = 0; i < 6; ++i) tally(gen->Stages[i].StagePrefabs, sets[std::to_string(i + 1)]);
    Counts special;
    tally({gen->TractorStage, gen->PreTurboStage, gen->SkyChangeStage}, special);
    tally(gen->TurboStage, special);
    tally(gen->StageEmpty, special);

    EXPECT_EQ(sets["opening"].beton + sets["opening"].burgerFall, 0) << "the opening stays gentle";
    int betonSets = 0, fallSets = 0;
    for (const char* s : {"3", "4", "5", "6"}) {
        // Counts sets, not blocks: block totals of 0, 3, 1 and 2 give 3, which is just enough.
        betonSets += sets[s].beton > 0;
        fallSets += sets[s].burgerFall > 0;
    }
    EXPECT_GE(betonSets, 3) << "concrete blocks in most of stages 3 to 6";
    EXPECT_GE(fallSets, 2) << "falling burgers in the late stages";
    for (auto& [name, c] : sets) {
        SCOPED_TRACE(name);
        EXPECT_EQ(c.backHomeChunks, c.chunks) << "every chunk has back houses";
    }
    EXPECT_EQ(special.backHomeChunks, special.chunks);
}

}  // namespace
