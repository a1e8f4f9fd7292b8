// The stage generator: block stepping, the order of its rules, the timers, clouds and lights.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "engine/core/content.h"
#include "engine/core/engine.h"
#include "engine/store/pref_store.h"
#include "game/core/game_manager.h"
#include "game/world/map_generator.h"
#include "game/world/mode_manager.h"
#include "game/world/object_destroyer.h"

namespace fs = std::filesystem;
using game::GameManager;
using game::MapGenerator;
using game::ModeManager;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// A content directory of plain named templates, one per thing the generator places.
std::string tinyContent() {
    static std::string dir;
    if (!dir.empty()) return dir;
    dir = (fs::temp_directory_path() / ("world_gen_" + std::to_string(::getpid()))).string();
    const std::vector<std::string> names = {
        "empty",  "first0", "first1",  "s1a",      "s1b",    "s2a",    "s3a",    "s4a",
        "s5a",    "s6a",    "tractor", "preturbo", "turbo",  "sky",    "up0",    "up1",
        "up2",    "up3",    "up4",     "down0",    "down1",  "down2",  "down3",  "down4",
        "down5",  "light0", "light1",  "light2",   "light3", "light4", "light5", "disco0",
        "disco1", "disco2", "disco3",  "disco4"};
    fs::create_directories(dir + "/templates");
    for (const std::string& n : names) {
        std::ofstream(dir + "/templates/" + n + ".json") << "{\"name\": \"" << n << "\"}\n";
    }
    return dir;
}

struct Placed {
    std::string name;
    eng::Vec3 pos;
};

struct GenRig {
    eng::Engine engine;
    MapGenerator* gen = nullptr;
    size_t seen = 0;  // roots already reported by placed()

    static eng::EngineOptions options(uint64_t seed) {
        eng::EngineOptions o;
        o.contentDir = tinyContent();
        o.seed = seed;
        return o;
    }
    explicit GenRig(int gamePlayed = 0, bool start = true, uint64_t seed = 1)
        : engine(options(seed)) {
        GameManager::ResetRunState();
        ModeManager::Style = 0;
        engine.prefs().setInt("GamePlayed", gamePlayed);
        gen = engine.create("MapGenerator")->add<MapGenerator>();
        auto t = [&](const char* n) { return engine.content().findTemplate(n); };
        gen->StageEmpty = {t("empty")};
        gen->FirstStage = {{"Opening 0", {t("first0")}}, {"Opening 1", {t("first1")}}};
        gen->Stages = {{"1", {t("s1a"), t("s1b")}}, {"2", {t("s2a")}}, {"3", {t("s3a")}},
                       {"4", {t("s4a")}},           {"5", {t("s5a")}}, {"6", {t("s6a")}}};
        gen->TractorStage = t("tractor");
        gen->PreTurboStage = t("preturbo");
        gen->TurboStage = {t("turbo")};
        gen->SkyChangeStage = t("sky");
        // One entry more than the rules use: the extra ones must never be placed.
        gen->CloudBackUp = {t("up0"), t("up1"), t("up2"), t("up3"), t("up4")};
        gen->CloudBackDown = {t("down0"), t("down1"), t("down2"),
                              t("down3"), t("down4"), t("down5")};
        gen->Lights = {t("light0"), t("light1"), t("light2"),
                       t("light3"), t("light4"), t("light5")};
        gen->LightsDisco = {t("disco0"), t("disco1"), t("disco2"), t("disco3"), t("disco4")};
        seen = engine.roots().size();
        if (start) frames(1);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine.frame(kFrame);
    }
    // Advances the game clock by about s seconds in few frames.
    void advance(double s) {
        engine.clock().setTimeScale(30);
        const double until = engine.time() + s;
        while (engine.time() < until)
            engine.frame(std::min(1.0f / 3, float(until - engine.time()) / 30 + 1e-4f));
        engine.clock().setTimeScale(1);
    }
    // Everything placed since the last call, in order.
    std::vector<Placed> placed() {
        std::vector<Placed> out;
        const auto roots = engine.roots();
        for (size_t i = seen; i < roots.size(); ++i)
            out.push_back({roots[i]->name(), roots[i]->transform().position()});
        seen = roots.size();
        return out;
    }
    // Starts the run (the timers arm on the next frame) at stage number `stage`.
    void beginRun(int stage) {
        GameManager::Enable = true;
        GameManager::Stage = stage;
        frames(1);
    }
    // The stage placed by one Generate call (the first object placed), and all of it.
    Placed generate(std::vector<Placed>* all = nullptr) {
        gen->Generate();
        auto p = placed();
        if (all) *all = p;
        return p.empty() ? Placed{"", {}} : p.front();
    }
};

bool isCloudOrLight(const std::string& n) {
    return n.rfind("up", 0) == 0 || n.rfind("down", 0) == 0 || n.rfind("light", 0) == 0 ||
           n.rfind("disco", 0) == 0;
}

TEST(StageGenerator, StartPlacesOneEmptyChunkAtMinusTenAndArmsTimersWhenTheRunBegins) {
    GenRig rig;
    auto p = rig.placed();
    ASSERT_EQ(p.size(), 1u);
    EXPECT_EQ(p[0].name, "empty");
    EXPECT_EQ(p[0].pos, (eng::Vec3{-10, -5, 2}));
    EXPECT_EQ(rig.gen->tractorTime(), 123);  // not armed before the run
    rig.advance(10.4);
    rig.beginRun(0);
    const double t = rig.engine.time();  // the frame in which the routine saw the run begin
    EXPECT_EQ(rig.gen->tractorTime(), int(std::trunc(t + 120)));
    EXPECT_NEAR(rig.gen->turboTime(), t + 65, 1e-3);
    EXPECT_NEAR(rig.gen->skyChangeTime(), t + 90, 1e-3);
}

// A clock from outside (a replay's) past the 32-bit range holds the tractor's time at the
// top of the range instead of overflowing the conversion.
TEST(StageGenerator, AClockPastTheIntegerRangeHoldsTheTractorTimeAtTheTop) {
    for (const double clock : {3e9, 2.2e9}) {
        SCOPED_TRACE(clock);
        GenRig rig;
        rig.engine.clock().restore({clock, clock, 0, 1, 7});
        rig.beginRun(0);
        EXPECT_EQ(rig.gen->tractorTime(), INT32_MAX);
    }
}

TEST(StageGenerator, BlocksStepByTruncatedSpacingAndTwoBlockChunksSkipOne) {
    {
        GenRig rig;
        rig.beginRun(1);
        rig.placed();
        EXPECT_EQ(rig.generate().pos.x, 10);
        EXPECT_EQ(rig.generate().pos.x, 30);
        rig.gen->SetJet();
        Placed turbo = rig.generate();
        EXPECT_EQ(turbo.name, "turbo");
        EXPECT_EQ(turbo.pos.x, 50);
        EXPECT_EQ(rig.generate().pos.x, 90);  // 40 further
        EXPECT_EQ(rig.gen->generatePos(), 90);
    }
    {
        // The tractor chunk too takes two blocks; its clouds stand one block past its start.
        // At 121 s the sky change (due at 90 s) comes first, the pre-turbo chunk after.
        GenRig rig;
        rig.beginRun(1);
        rig.advance(121);
        rig.placed();
        EXPECT_EQ(rig.generate().pos.x, 10);
        std::vector<Placed> all;
        Placed tractor = rig.generate(&all);
        EXPECT_EQ(tractor.name, "tractor");
        EXPECT_EQ(tractor.pos.x, 30);
        ASSERT_EQ(all.size(), 3u);
        EXPECT_EQ(all[1].pos.x, 50);
        EXPECT_EQ(all[2].pos.x, 50);
        Placed next = rig.generate();
        EXPECT_EQ(next.name, "preturbo");
        EXPECT_EQ(next.pos.x, 70);
    }
    {
        GenRig rig(0, false);
        rig.gen->BlockSpacing = 19.5f;
        rig.frames(1);
        EXPECT_EQ(rig.placed()[0].pos.x, -10);  // -30 + 19.5 = -10.5 -> -10
        rig.generate();
        EXPECT_EQ(rig.gen->generatePos(), 9);  // -10 + 19.5 = 9.5 -> 9
    }
}

TEST(StageGenerator, BeforeTheRunAGatePlacesAnEmptyChunkAndNothingElse) {
    GenRig rig;
    rig.placed();
    std::vector<Placed> all;
    Placed p = rig.generate(&all);
    EXPECT_EQ(p.name, "empty");
    EXPECT_EQ(p.pos.x, 10);
    EXPECT_EQ(all.size(), 1u);
}

// Gates touched while the menu is up, at any clock (a second run starts minutes after
// launch), queue no special chunk: the timers count from the run's own start.
TEST(StageGenerator, GatesBeforeTheRunQueueNoSpecialChunk) {
    for (double launchedFor : {0.5, 70.0, 130.0}) {
        SCOPED_TRACE(launchedFor);
        GenRig rig;
        rig.advance(launchedFor);
        rig.generate();
        rig.generate();
        EXPECT_FALSE(rig.gen->tractorDue());
        EXPECT_FALSE(rig.gen->turboDue());
        EXPECT_FALSE(rig.gen->skyChangeDue());
        rig.beginRun(1);
        rig.placed();
        EXPECT_NE(rig.generate().name.rfind("s1", 0), std::string::npos)
            << "the first gate of the run places an ordinary chunk";
        rig.advance(64);
        EXPECT_NE(rig.generate().name.rfind("s1", 0), std::string::npos) << "64 s in";
        rig.advance(2);
        EXPECT_EQ(rig.generate().name, "preturbo") << "66 s in";
        rig.advance(23);
        EXPECT_NE(rig.generate().name.rfind("s1", 0), std::string::npos) << "89 s in";
        rig.advance(2);
        EXPECT_EQ(rig.generate().name, "sky") << "91 s in";
        rig.advance(27);
        EXPECT_NE(rig.generate().name.rfind("s1", 0), std::string::npos) << "118 s in";
        rig.advance(3);
        EXPECT_EQ(rig.generate().name, "tractor") << "121 s in";
    }
}

TEST(StageGenerator, AJetDuringTheOpeningYieldsATurboChunkAndTheOpeningResumes) {
    GenRig rig;
    rig.beginRun(0);
    rig.placed();
    std::vector<Placed> all;
    EXPECT_EQ(rig.generate().name, "first0");
    rig.gen->SetJet();
    EXPECT_TRUE(rig.gen->turboStageDue());
    EXPECT_EQ(rig.generate(&all).name, "turbo");
    EXPECT_EQ(all.size(), 1u) << "no clouds and no light with a turbo chunk";
    EXPECT_FALSE(rig.gen->turboStageDue());
    EXPECT_EQ(rig.gen->firstStageSelect(), 1);
    EXPECT_EQ(rig.generate().name, "first1");
    // Past the end of the opening sequence its last entry is used again.
    EXPECT_EQ(rig.generate().name, "first1");
    EXPECT_EQ(rig.gen->firstStageSelect(), 3);
}

TEST(StageGenerator, DueFlagsWinInTheirOrderAndLosersWaitForTheNextGate) {
    struct Case {
        double after;                     // seconds after the run began
        std::vector<std::string> chunks;  // placed by consecutive gates
    };
    const Case cases[] = {
        // 65 s: pre-turbo due alone.
        {66, {"preturbo", "s1a|s1b"}},
        // 91 s: sky change and pre-turbo due; sky change first.
        {91, {"sky", "preturbo", "s1a|s1b"}},
        // 121 s: all three due: sky change, then tractor, then pre-turbo.
        {121, {"sky", "tractor", "preturbo", "s1a|s1b"}},
    };
    for (const Case& c : cases) {
        GenRig rig;
        rig.beginRun(1);
        rig.advance(c.after);
        rig.placed();
        for (const std::string& want : c.chunks) {
            const std::string got = rig.generate().name;
            EXPECT_NE(want.find(got), std::string::npos)
                << "after " << c.after << " s: got " << got << ", want " << want;
        }
    }
}

TEST(StageGenerator, FlagsThatFallDueDuringTheOpeningWaitForStageOne) {
    GenRig rig;
    rig.beginRun(0);
    rig.advance(130);
    rig.placed();
    EXPECT_EQ(rig.generate().name, "first0");
    EXPECT_TRUE(rig.gen->tractorDue() && rig.gen->turboDue() && rig.gen->skyChangeDue());
    GameManager::Stage = 1;
    EXPECT_EQ(rig.generate().name, "sky");
    EXPECT_EQ(rig.generate().name, "tractor");
    EXPECT_EQ(rig.generate().name, "preturbo");
}

TEST(StageGenerator, DeadlinesAdvanceFromTheOldDeadlineNotFromTheClock) {
    GenRig rig;
    rig.beginRun(1);
    const float turbo0 = rig.gen->turboTime();
    const int tractor0 = rig.gen->tractorTime();
    // 226 s into the run: the sky change fell due at 90 and 180, the tractor at 120 and 220,
    // the pre-turbo at 65, 145 and 225. Each placement moves its deadline one period on,
    // which is still in the past, so the flag is set again at the very next gate.
    rig.advance(226);
    rig.placed();
    const std::vector<std::string> want = {"sky",      "sky",      "tractor",  "tractor",
                                           "preturbo", "preturbo", "preturbo", "s1a|s1b"};
    for (const std::string& w : want) {
        const std::string got = rig.generate().name;
        EXPECT_NE(w.find(got), std::string::npos) << "got " << got << ", want " << w;
    }
    EXPECT_FLOAT_EQ(rig.gen->turboTime(), turbo0 + 3 * 80);
    EXPECT_EQ(rig.gen->tractorTime(), tractor0 + 2 * 100);
}

TEST(StageGenerator, BackCloudsComeFromTheirFirstEntriesAtTheirHeights) {
    GenRig rig;
    rig.beginRun(1);
    rig.placed();
    std::map<std::string, int> seen;
    for (int i = 0; i < 200; ++i) {
        std::vector<Placed> all;
        rig.generate(&all);
        ASSERT_EQ(all.size(), 3u);  // a stage, two clouds, no light by day in style 0
        const Placed& up = all[1];
        const Placed& down = all[2];
        ++seen[up.name];
        ++seen[down.name];
        EXPECT_EQ(up.name.rfind("up", 0), 0u);
        EXPECT_EQ(down.name.rfind("down", 0), 0u);
        EXPECT_GE(up.pos.y, 4.5f);
        EXPECT_LE(up.pos.y, 5.8f);
        EXPECT_GE(down.pos.y, -4.9f);
        EXPECT_LE(down.pos.y, -3.55f);
        EXPECT_EQ(up.pos.z, 19);
        EXPECT_EQ(up.pos.x, all[0].pos.x);
    }
    EXPECT_EQ(seen.count("up4"), 0u);
    EXPECT_EQ(seen.count("down5"), 0u);
    for (const char* n : {"up0", "up1", "up2", "up3", "down0", "down4"}) EXPECT_GT(seen[n], 0) << n;
}

TEST(StageGenerator, LightsByStyleAndTimeOfDay) {
    struct Case {
        int style;
        bool night;
        const char* want;  // prefix of the light placed, or "" for none
    };
    const Case cases[] = {
        {0, false, ""}, {0, true, "light"},   {5, true, "light"},  {9, true, "light"},
        {3, false, ""}, {6, true, ""},        {7, false, ""},      {8, true, ""},
        {12, true, ""}, {10, false, "disco"}, {10, true, "disco"}, {11, false, "disco"},
    };
    for (const Case& c : cases) {
        GenRig rig;
        rig.beginRun(1);
        ModeManager::Style = c.style;
        GameManager::Night = c.night;
        rig.placed();
        for (int i = 0; i < 30; ++i) {
            std::vector<Placed> all;
            rig.generate(&all);
            std::vector<Placed> lights;
            for (auto& p : all)
                if (p.name.rfind("light", 0) == 0 || p.name.rfind("disco", 0) == 0)
                    lights.push_back(p);
            if (*c.want == 0) {
                EXPECT_TRUE(lights.empty()) << "style " << c.style << " night " << c.night;
                continue;
            }
            ASSERT_EQ(lights.size(), 1u) << "style " << c.style << " night " << c.night;
            EXPECT_EQ(lights[0].name.rfind(c.want, 0), 0u);
            EXPECT_NE(lights[0].name, "light5");
            EXPECT_NE(lights[0].name, "disco4");
            EXPECT_GE(lights[0].pos.y, 4.7f);
            EXPECT_LE(lights[0].pos.y, 5.0f);
            EXPECT_EQ(lights[0].pos.z, -5);
        }
    }
    ModeManager::Style = 0;
    GameManager::Night = false;
}

TEST(StageGenerator, SkyChangeAtSceneStartOnlyAfterARunHasBeenPlayed) {
    {
        GenRig rig(0);
        rig.frames(40);
        EXPECT_EQ(rig.gen->skyNumber(), 0);
        EXPECT_FALSE(GameManager::Night || GameManager::Noon);
    }
    // After a first run the scene opens in day, noon or night, as the draw gives.
    std::map<int, int> phases;
    for (uint64_t seed = 1; seed <= 12; ++seed) {
        GenRig rig(1, true, seed);
        rig.frames(40);
        const int n = rig.gen->skyNumber();
        ++phases[n];
        EXPECT_TRUE(n >= 0 && n <= 2);
        EXPECT_EQ(GameManager::Night, n == 2);
        EXPECT_EQ(GameManager::Noon, n == 1);
    }
    EXPECT_GT(phases.size(), 1u);
}

TEST(StageGenerator, PlacedChunksGetACleanUpUnlessTheyBringOne) {
    GenRig rig;
    rig.beginRun(1);
    rig.gen->Generate();
    const auto stages = rig.gen->placedStages();
    ASSERT_EQ(stages.size(), 2u);
    auto* d = stages[1].object->get<game::ObjectDestroyer>();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->Dist, 30);
}

// The log of what was placed belongs to the engine: a new generator of the same engine (the
// scene restarted) adds to it, and another engine's generators keep their own.
TEST(StageGenerator, ThePlacementLogIsTheEnginesAndOutlivesItsGenerators) {
    GenRig a;
    a.beginRun(1);
    a.generate();
    game::GeneratorLog& log = game::GeneratorLog::of(a.engine);
    EXPECT_EQ(&a.gen->log(), &log);
    EXPECT_EQ(log.runsBegun, 1);
    EXPECT_EQ(log.placedCounts["empty"], 1);
    int total = 0;
    for (const auto& [name, n] : log.placedCounts) total += n;
    EXPECT_EQ(total, 2);  // the empty chunk and the one Generate placed

    a.engine.destroy(a.gen->object());
    MapGenerator* next = a.engine.create("MapGenerator")->add<MapGenerator>();
    next->StageEmpty = {a.engine.content().findTemplate("empty")};
    a.frames(2);  // its start routine places an empty chunk and the run, still on, begins
    EXPECT_EQ(log.placedCounts["empty"], 2);
    EXPECT_EQ(log.runsBegun, 2);

    GenRig b;
    const game::GeneratorLog& other = game::GeneratorLog::of(b.engine);
    EXPECT_NE(&other, &log);
    EXPECT_EQ(other.placedCounts, (std::map<std::string, int>{{"empty", 1}}));
    EXPECT_EQ(other.runsBegun, 0);
    EXPECT_TRUE(other.specialLog.empty());
}

}  // namespace
