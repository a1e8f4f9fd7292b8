// Scenery movers and clean-up: ObjectDestroyer distances and ticks, CloudMove limits, the
// texture scrollers, and the particle layers.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "engine/core/engine.h"
#include "engine/render/assets.h"
#include "engine/render/particles.h"
#include "engine/render/sprite_renderer.h"
#include "engine/store/pref_store.h"
#include "game/fx/uv_scroller.h"
#include "game/world/cloud_move.h"
#include "game/world/object_destroyer.h"

namespace fs = std::filesystem;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// Builds a small content folder once per process and returns the same path on later calls. The
// process id in its name keeps test programs running side by side from writing into each other's
// files.
std::string cleanupContent() {
    static std::string dir;
    if (!dir.empty()) return dir;
    dir = (fs::temp_directory_path() / ("world_clean_" + std::to_string(::getpid()))).string();
    fs::create_directories(dir + "/art");
    fs::create_directories(dir + "/templates");
    // Each stream is a temporary that closes at the end of its statement, so the files are
    // complete before an engine reads them.
    std::ofstream(dir + "/art/materials.json") << R"({"water": {}, "lava": {}})";
    std::ofstream(dir + "/art/dot.svg")
        << R"(<svg xmlns="http://www.w3.org/2000/svg" width="20" height="20"></svg>)";
    return dir;
}

struct Rig {
    // The options are filled inside the initialiser because the content folder has to be known
    // when the engine is constructed.
    eng::Engine engine{[] {
        eng::EngineOptions o;
        o.contentDir = cleanupContent();
        return o;
    }()};
    eng::SceneObject* hero = nullptr;
    Rig() {
        hero = engine.create("Player");
        hero->setTag("Player");
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine.frame(kFrame);
    }
    // Rounds to whole frames instead of cutting off, so a product that falls just short of a whole
    // number does not lose a frame: 4.1 s is 246 frames.
    void seconds(float s) { frames(int(std::lround(s * 60))); }
};

// The check runs every 2 s, so removal can lag behind the hero. Ticks fall at about 2 and 4 s; the
// hero then moves on, nothing happens at 5.1 s, and the tick at 6 s removes the object.
TEST(ObjectDestroyer, RemovesAtTheFirstTickAfterTheHeroIsMoreThanDistAhead) {
    Rig rig;
    eng::SceneObject* o = rig.engine.create("Chunk");
    o->transform().setPosition({100, 0, 0});
    o->add<game::ObjectDestroyer>();  // Dist 30
    eng::Ref<eng::SceneObject> ref(o);
    // 130 - 100 is exactly 30, which is not more than Dist. The height of 50 shows that only the
    // distance along x counts.
    rig.hero->transform().setPosition({130, 50, 0});  // exactly Dist ahead: stays
    rig.seconds(4.1f);                                // two ticks
    EXPECT_TRUE(ref);
    rig.hero->transform().setPosition({130.5f, 0, 0});
    rig.seconds(1.0f);  // the next tick is 2 s after the last one
    EXPECT_TRUE(ref);
    rig.seconds(1.1f);
    EXPECT_FALSE(ref);
}

// The distance is signed, hero minus object: 0 - 1000 is far below even a Dist of 0, so that
// object stays, while 0 - (-10) = 10 exceeds 5. The child has no destroyer of its own and goes
// with its parent.
TEST(ObjectDestroyer, NeverRemovesWhatIsAheadOfTheHeroAndTakesTheChildrenAlong) {
    Rig rig;
    eng::SceneObject* ahead = rig.engine.create("Ahead");
    ahead->transform().setPosition({1000, 0, 0});
    ahead->add<game::ObjectDestroyer>()->Dist = 0;
    eng::SceneObject* behind = rig.engine.create("Behind");
    eng::SceneObject* child = rig.engine.create("Child", behind);
    behind->transform().setPosition({-10, 0, 0});
    behind->add<game::ObjectDestroyer>()->Dist = 5;
    // These references turn false when their object is destroyed, which a plain pointer could not
    // show.
    eng::Ref<eng::SceneObject> a(ahead), b(behind), c(child);
    rig.seconds(10);
    EXPECT_TRUE(a);
    EXPECT_FALSE(b);
    EXPECT_FALSE(c);
}

TEST(CloudMove, DriftsAlongItsOwnAxisAndIsRemovedBelowMinX) {
    struct Case {
        float speed, rotationZ, startX, minX;
        bool removed;
    };
    const Case cases[] = {
        {-2, 0, 0, -1, true},   // drifts left past the limit in half a second
        {2, 0, 0, -1, false},   // drifts right: never
        {2, 180, 0, -1, true},  // turned round: its own x axis points left
        {0, 0, -5, -1, true},   // starts below the limit: gone on its first frame
    };
    for (const Case& c : cases) {
        Rig rig;
        eng::SceneObject* o = rig.engine.create("Cloud");
        o->transform().setPosition({c.startX, 3, 0});
        o->transform().setLocalEuler({0, 0, c.rotationZ});
        auto* m = o->add<game::CloudMove>();
        m->Speed = c.speed;
        m->MinX = c.minX;
        eng::Ref<eng::SceneObject> ref(o);
        rig.frames(1);
        // The cloud is already gone in this case, so the loop must move on before the lines below
        // use its pointer.
        if (c.startX < c.minX) {
            EXPECT_FALSE(ref);
            continue;
        }
        // One frame of travel is the speed times the cosine of the turn: at 180 degrees a speed of
        // 2 moves the cloud by -1/30 in x.
        EXPECT_NEAR(o->transform().position().x,
                    c.startX + c.speed * std::cos(c.rotationZ * eng::kDegToRad) * kFrame, 1e-4);
        rig.seconds(1);
        EXPECT_EQ(!ref, c.removed) << "speed " << c.speed << " rotation " << c.rotationZ;
    }
}

TEST(CloudMove, StandsStillWhileThePauseHolds) {
    Rig rig;
    eng::SceneObject* o = rig.engine.create("Cloud");
    o->add<game::CloudMove>()->Speed = 3;
    // The cloud moves for two frames first; with the time scale at 0 the position must then stay
    // exactly the same, so no tolerance is given.
    rig.frames(2);
    const float x = o->transform().position().x;
    rig.engine.clock().setTimeScale(0);
    rig.frames(30);
    EXPECT_EQ(o->transform().position().x, x);
}

TEST(UVScroller, XyScrollsWithTheClockAtHalfRateInXAndStopsWhenPaused) {
    Rig rig;
    eng::SceneObject* o = rig.engine.create("Water");
    o->add<eng::SpriteRenderer>()->setMaterial("water");
    o->add<game::UVScroller_xy>()->scrollSpeed = {0.4f, 0.2f};
    rig.seconds(2);
    const eng::Material* m = rig.engine.assets().material("water");
    // The expected offset comes from the engine's total time, not from a sum of steps. After 2 s,
    // x is 2 * 0.4 * 0.5 = 0.4 and y is 2 * 0.2 = 0.4.
    const float t = float(rig.engine.time());
    EXPECT_NEAR(m->offset.x, t * 0.4f * 0.5f, 1e-5);
    EXPECT_NEAR(m->offset.y, t * 0.2f, 1e-5);
    const eng::Vec2 before = m->offset;
    rig.engine.clock().setTimeScale(0);
    rig.frames(20);
    EXPECT_EQ(m->offset, before);
}

TEST(UVScroller, RandomJumpsWithinARangeThatWidensWithTheClock) {
    Rig rig;
    eng::SceneObject* o = rig.engine.create("Lava");
    o->add<eng::SpriteRenderer>()->setMaterial("lava");
    o->add<game::UVScroller_Random>()->scrollSpeed = {1, 2};
    const eng::Material* m = rig.engine.assets().material("lava");
    eng::Vec2 last{};
    int changes = 0;
    for (int i = 0; i < 120; ++i) {
        rig.frames(1);
        const float t = float(rig.engine.time());
        // The limit grows with the time: after 2 s, x may lie within 1 and y within 4 on either
        // side of zero. The small addition allows for rounding.
        EXPECT_LE(std::fabs(m->offset.x), t * 1 * 0.5f + 1e-5);
        EXPECT_LE(std::fabs(m->offset.y), t * 2 + 1e-5);
        changes += !(m->offset == last);
        last = m->offset;
    }
    EXPECT_GT(changes, 100);  // a fresh offset every frame
}

TEST(UVScroller, RandomHoldsStillWithReducedFlashingYetDrawsTheSameNumbers) {
    // The world's random numbers must not depend on the setting, or the run would change.
    auto run = [](bool reduced, eng::Vec2& offset) {
        Rig rig;
        rig.engine.random().seed(7);
        // The setting is stored before the scroller is created, so it holds from the scroller's
        // first frame.
        if (reduced) rig.engine.prefs().setInt("ReducedFlashing", 1);
        eng::SceneObject* o = rig.engine.create("Grain");
        o->add<eng::SpriteRenderer>()->setMaterial("lava");
        o->add<game::UVScroller_Random>()->scrollSpeed = {1, 2};
        rig.frames(60);
        offset = rig.engine.assets().material("lava")->offset;
        // The next number drawn acts as a fingerprint of the generator: from the same seed it
        // matches only if both runs drew equally often, which would fail if the still scroller
        // skipped its draws.
        return rig.engine.random().rangeInt(0, 1 << 30);
    };
    eng::Vec2 plain{}, still{};
    const int afterPlain = run(false, plain);
    const int afterStill = run(true, still);
    EXPECT_EQ(afterPlain, afterStill);
    EXPECT_EQ(still, (eng::Vec2{0, 0}));  // never moved
    EXPECT_NE(plain, (eng::Vec2{0, 0}));
}

// Particles are moved and reused inside the emitter, not created as scene objects, so the object
// count must stay level however long the layer runs.
TEST(ParticleEmitter, KeepsAFixedPoolInsideItsAreaAndMakesNoMoreObjects) {
    Rig rig;
    eng::SceneObject* layer = rig.engine.create("Snow");
    layer->transform().setPosition({50, 2, 0});
    auto* e = layer->add<eng::ParticleEmitter>();
    e->sprites = {{"dot"}};
    e->count = 20;
    e->area = {10, 6};
    e->velocity = {-3, -4};
    // The pool is read only after a first frame has run, and the count of objects is taken then as
    // well.
    rig.frames(1);
    ASSERT_EQ(e->particleCount(), 20u);
    const size_t objects = rig.engine.objectCount();
    const eng::Vec3 first = e->particlePosition(0);
    // At 3 and 4 units a second, 5 s carry a particle 15 units across and 20 down, more than the
    // area's 10 by 6.
    rig.seconds(5);  // far enough to wrap round several times
    EXPECT_EQ(rig.engine.objectCount(), objects);
    for (size_t i = 0; i < e->particleCount(); ++i) {
        const eng::Vec3 p = e->particlePosition(i);
        // Positions are relative to the layer, which stands at 50, 2, so the limits are half the
        // area: 5 across and 3 up or down. Sway may push a particle past the side edges only.
        EXPECT_LE(std::fabs(p.x), 5 + e->sway + 1e-4);
        EXPECT_LE(std::fabs(p.y), 3 + 1e-4);
    }
    EXPECT_NE(e->particlePosition(0), first);
}

}  // namespace
