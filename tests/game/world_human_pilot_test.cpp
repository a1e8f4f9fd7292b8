// The human-like pilot: its taps land a reaction time after it decided them, spread by its
// jitter, and slower reflexes come through fewer chunks.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/content.h"
#include "game/world/difficulty_table.h"
#include "game/world/flight_search.h"
#include "game/world/human_pilot.h"

namespace {

using namespace game;

// One chunk of the real content with the hero at its left edge, as the difficulty tool
// flies it; the pilot's first look plans from there.
struct ChunkFlight {
    HeroRecipe hero = loadHeroRecipe(ROOFHOP_CONTENT_DIR);
    flight::StaticsGuard guard;
    flight::Scratch world{ROOFHOP_CONTENT_DIR, hero, 1};
    std::vector<MapGenerator::Placement> stages;
    explicit ChunkFlight(const char* chunk) {
        eng::TemplateRef t = world.engine->content().findTemplate(chunk);
        eng::SceneObject* o = world.engine->instantiate(t, {0, -5, 2});
        stages.push_back({t, {0, -5, 2}, eng::Ref<eng::SceneObject>(o)});
        world.begin({-10.5f, 1.5f, 0}, {hero.directionVelocity, 0}, -175);
    }
};

TEST(HumanPilot, TapsLandAReactionTimeAfterTheLookThatDecidedThem) {
    struct Case {
        float reaction, jitter;
    };
    for (const Case c : {Case{0.2f, 0}, Case{0.5f, 0}, Case{0.3f, 0.08f}}) {
        SCOPED_TRACE(testing::Message() << "reaction " << c.reaction << " jitter " << c.jitter);
        ChunkFlight f("stages/Stage2A");
        HumanPilotSettings s;
        s.reaction = c.reaction;
        s.jitter = c.jitter;
        s.lookAhead = 3;  // enough decisions to see the spread
        HumanPilot pilot(ROOFHOP_CONTENT_DIR, f.hero, s, 5);
        EXPECT_FALSE(pilot.frame(f.world.hero, f.stages)) << "nothing can land at once";
        const std::vector<long> taps = pilot.pendingTaps();  // from the frame after the look
        ASSERT_GE(taps.size(), 3u);
        const long reaction = std::lround(c.reaction * 60);
        double offsetSum = 0;
        int offGrid = 0;
        for (long t : taps) {
            // Planned on a grid of decisions from the reaction time on; measured from the
            // look's frame (one frame before "now").
            const long planned = t + 1 - reaction;
            const long late = planned - s.decisionFrames * std::lround(double(planned) / s.decisionFrames);
            offsetSum += late;
            offGrid += late != 0;
            if (c.jitter == 0) {
                EXPECT_GE(t + 1, reaction);
                EXPECT_EQ(late, 0) << "tap " << t;
            }
        }
        if (c.jitter > 0) {
            EXPECT_GT(offGrid, 0) << "the jitter moves taps off the decision grid";
            EXPECT_LT(std::fabs(offsetSum / double(taps.size())), 3.0) << "early and late alike";
        }
    }
}

TEST(HumanPilot, SlowerReflexesComeThroughFewerChunks) {
    const HeroRecipe hero = loadHeroRecipe(ROOFHOP_CONTENT_DIR);
    DifficultyOptions quick;
    quick.flights = 4;
    const ChunkShare easy = flyChunk(ROOFHOP_CONTENT_DIR, hero, "stages/First0", quick);
    EXPECT_EQ(easy.survived, easy.flights) << "the first chunk of the opening is flown by all";

    DifficultyOptions slow = quick;
    slow.pilot.reaction = 0.9f;
    slow.pilot.jitter = 0.15f;
    const ChunkShare hard = flyChunk(ROOFHOP_CONTENT_DIR, hero, "stages/Stage5C", quick);
    const ChunkShare hardSlow = flyChunk(ROOFHOP_CONTENT_DIR, hero, "stages/Stage5C", slow);
    EXPECT_EQ(hard.flights, 4);
    EXPECT_LT(hardSlow.survived, hard.survived);
}

}  // namespace
