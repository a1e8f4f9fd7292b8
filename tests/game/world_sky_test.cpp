// The sky change: the phase cycle by style, the fades of the three sky layers, the flash,
// the cloud colour, and what a pause does to them.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/render/assets.h"
#include "engine/render/sprite_renderer.h"
#include "engine/store/pref_store.h"
#include "engine/ui/image.h"
#include "game/core/game_manager.h"
#include "game/world/map_generator.h"
#include "game/world/mode_manager.h"

namespace fs = std::filesystem;
using game::GameManager;
using game::MapGenerator;
using game::ModeManager;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

std::string skyContent() {
    static std::string dir;
    if (!dir.empty()) return dir;
    dir = (fs::temp_directory_path() / ("world_sky_" + std::to_string(::getpid()))).string();
    fs::create_directories(dir + "/art");
    fs::create_directories(dir + "/templates");
    std::ofstream(dir + "/art/materials.json") << R"({"cloud": {"color": [1, 1, 1, 0.55]}})";
    return dir;
}

struct SkyRig {
    eng::Engine engine{[] {
        eng::EngineOptions o;
        o.contentDir = skyContent();
        return o;
    }()};
    MapGenerator* gen = nullptr;
    ModeManager* modes = nullptr;
    std::vector<eng::SpriteRenderer*> sky;
    eng::Image* flash = nullptr;

    explicit SkyRig(int playerSelect) {
        GameManager::ResetRunState();
        engine.prefs().setInt("PlayerSelect", playerSelect);
        eng::SceneObject* m = engine.create("ModeManager");
        modes = m->add<ModeManager>();
        modes->CluodMaterial.name = "cloud";
        gen = engine.create("MapGenerator")->add<MapGenerator>();
        for (const char* n : {"SkyDay", "SkyNoon", "SkyNight"}) {
            auto* r = engine.create(n)->add<eng::SpriteRenderer>();
            sky.push_back(r);
            gen->Sky.emplace_back(r);
        }
        flash = engine.create("Flash")->add<eng::Image>();
        flash->setColor({1, 1, 1, 0});
        flash->setEnabled(false);
        gen->FlashUI.reset(flash);
        gen->CluodMaterial.name = "cloud";
        gen->_ModeManager.reset(m);
        frames(1);  // first frames: the style is set, no sky change (no run played yet)
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine.frame(kFrame);
    }
    // Starts a sky change and runs it to its end; returns the number of frames it took.
    int change() {
        gen->startRoutine(gen->SkyChange());
        for (int i = 1; i <= 200; ++i) {
            frames(1);
            if (!flash->enabled()) return i;
        }
        return -1;
    }
    float alpha(int i) const { return sky[size_t(i)]->color().a; }
    eng::Color cloud() { return engine.assets().material("cloud")->color; }
};

TEST(SkyChange, CyclesDayNoonNightAndWinterStylesSkipNoon) {
    struct Case {
        int playerSelect;
        int style;
        std::vector<int> phases;  // after each of three changes from day
    };
    const Case cases[] = {
        {0, 0, {1, 2, 0}},  // home town
        {4, 9, {1, 2, 0}},  // old film
        {2, 1, {2, 0, 2}},  // winter: day to night
        {5, 2, {2, 0, 2}},
    };
    for (const Case& c : cases) {
        SkyRig rig(c.playerSelect);
        ASSERT_EQ(ModeManager::Style, c.style);
        for (int want : c.phases) {
            EXPECT_GT(rig.change(), 0);
            EXPECT_EQ(rig.gen->skyNumber(), want) << "style " << c.style;
            EXPECT_EQ(GameManager::Night, want == 2);
            EXPECT_EQ(GameManager::Noon, want == 1);
            // The layer of the phase shows, the ones in front of it are clear.
            if (want == 0) EXPECT_EQ(rig.alpha(0), 1);
            if (want == 1) {
                EXPECT_EQ(rig.alpha(0), 0);
                EXPECT_EQ(rig.alpha(1), 1);
            }
            if (want == 2) {
                EXPECT_EQ(rig.alpha(0), 0);
                EXPECT_EQ(rig.alpha(1), 0);
                EXPECT_EQ(rig.alpha(2), 1);
            }
        }
    }
}

TEST(SkyChange, APresetPhaseStepsOnOnce) {
    struct Case {
        int playerSelect, preset, want;
    };
    const Case cases[] = {{0, -1, 0}, {0, 0, 1}, {0, 1, 2}, {2, 0, 2}, {0, 2, 0}};
    for (const Case& c : cases) {
        SkyRig rig(c.playerSelect);
        rig.gen->setSkyNumber(c.preset);
        rig.change();
        EXPECT_EQ(rig.gen->skyNumber(), c.want) << "preset " << c.preset;
    }
}

TEST(SkyChange, FadesTakeAboutHalfASecondUnderAFlashThatEndsOff) {
    SkyRig rig(0);
    rig.gen->startRoutine(rig.gen->SkyChange());
    EXPECT_FALSE(rig.flash->enabled());  // the routine first waits a frame
    rig.frames(1);
    EXPECT_TRUE(rig.flash->enabled());
    // The first fade frame has already run: 0.65 less one step.
    EXPECT_NEAR(rig.flash->color().a, 0.65f - 0.08f, 1e-5);
    EXPECT_EQ(rig.alpha(1), 1);  // noon is set at once behind the day layer
    const float a0 = rig.alpha(0);
    EXPECT_NEAR(a0, 1 - 6 * kFrame, 1e-4);  // alpha * (1 - frame time * 6)
    int n = 1;
    while (rig.flash->enabled() && n < 100) {
        rig.frames(1);
        ++n;
    }
    EXPECT_GE(n, 25);
    EXPECT_LE(n, 33);
    EXPECT_EQ(rig.flash->color().a, 0);
    EXPECT_EQ(rig.alpha(0), 0);
}

TEST(SkyChange, ReducedFlashingStartsTheFlashAtAQuarterAndKeepsTheFades) {
    struct Case {
        int stored;  // "ReducedFlashing"; -1 leaves it unset
        float start;
    };
    const Case cases[] = {{-1, 0.65f}, {0, 0.65f}, {1, 0.65f * 0.25f}, {2, 0.65f}};
    int plainFrames = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        SkyRig rig(0);
        if (c.stored >= 0) rig.engine.prefs().setInt("ReducedFlashing", c.stored);
        rig.gen->startRoutine(rig.gen->SkyChange());
        rig.frames(1);
        EXPECT_NEAR(rig.flash->color().a, c.start - 0.08f, 1e-5);
        int n = 1;
        float peak = rig.flash->color().a;
        while (rig.flash->enabled() && n < 100) {
            rig.frames(1);
            peak = std::max(peak, rig.flash->color().a);
            ++n;
        }
        EXPECT_LE(peak, c.start);
        EXPECT_EQ(rig.flash->color().a, 0);
        EXPECT_EQ(rig.alpha(0), 0);  // the sky itself changes just the same
        if (plainFrames == 0) plainFrames = n;
        EXPECT_EQ(n, plainFrames);
    }
}

TEST(SkyChange, APauseStopsTheFadesButNotTheFlash) {
    SkyRig rig(0);
    rig.gen->startRoutine(rig.gen->SkyChange());
    rig.frames(3);
    const float sky = rig.alpha(0);
    const float flash = rig.flash->color().a;
    rig.engine.clock().setTimeScale(0);
    rig.frames(4);
    EXPECT_EQ(rig.alpha(0), sky);
    EXPECT_NEAR(rig.flash->color().a, std::max(0.0f, flash - 4 * 0.08f), 1e-5);
    rig.frames(10);
    EXPECT_EQ(rig.alpha(0), sky);
    EXPECT_EQ(rig.flash->color().a, 0);  // faded out, never below zero
    EXPECT_TRUE(rig.flash->enabled());   // the change is not over
    rig.engine.clock().setTimeScale(1);
    EXPECT_GT(rig.change(), 0);
}

TEST(SkyChange, CloudColourFollowsThePhaseUnlessTheStyleFixesIt) {
    {
        SkyRig rig(0);
        EXPECT_EQ(rig.cloud(), (eng::Color{1, 1, 1, 0.55f}));
        rig.change();
        EXPECT_EQ(rig.cloud(), (eng::Color{1, 1, 1, 0.25f}));  // noon
        rig.change();
        EXPECT_EQ(rig.cloud(), (eng::Color{1, 1, 1, 0.15f}));  // night
        rig.change();
        EXPECT_EQ(rig.cloud(), (eng::Color{1, 1, 1, 0.55f}));  // day
    }
    {
        // Style 10: the style manager's colour replaces the sky change's at every phase.
        SkyRig rig(3);
        ASSERT_EQ(ModeManager::Style, 10);
        for (int i = 0; i < 3; ++i) {
            rig.change();
            EXPECT_EQ(rig.cloud(), (eng::Color{0.5f, 0.5f, 1, 0.1f}));
        }
    }
}

}  // namespace
