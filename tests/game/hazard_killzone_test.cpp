// The hero's kill zones against the hazards, with the real hero and the game's layers: what
// a kill zone touches is removed with its effect, and none of it reaches the hero's own
// contact rules.
#include <gtest/gtest.h>

#include "engine/core/content.h"
#include "support/game_rig.h"
#include "support/hazard_rig.h"

using hazard_rig::RecordingAudio;
using hazard_rig::RecordingFx;
using testing_rig::GameRig;

namespace {

struct KillZoneRig {
    GameRig game;
    RecordingFx* fx = nullptr;
    RecordingAudio* audio = nullptr;
    eng::SceneObject* zone = nullptr;

    KillZoneRig() {
        eng::Engine& e = game.engine;
        const auto scene = eng::Content::readJsonFile(e.content().dir() + "/scenes/game.json");
        e.physics().loadLayerMatrix(scene.at("physics"));
        eng::SceneObject* f = e.create("FxManager");
        f->setTag("FxManager");
        fx = f->add<RecordingFx>();
        eng::SceneObject* a = e.create("AudioManager");
        a->setTag("Audio");
        audio = a->add<RecordingAudio>();
        game.startRun();
        game.holdAt(0, 1);
        // A kill zone as the hero carries them: a child trigger with no behaviours, riding
        // on the hero's body, switched on.
        zone = e.create("KillTrigger", game.hero);
        zone->setTag("KillTrigger");
        zone->setLayer(14);
        auto* c = zone->add<eng::Collider2D>();
        c->size_ = {4, 4};
        c->trigger_ = true;
        game.frames(2);
    }
};

struct Case {
    const char* templ;
    eng::Vec3 at;            // where it is placed (the hero is at 0, 1)
    const char* effect;      // the effect it leaves
    const char* hazardName;  // the object that goes (a child for the crate)
};

const Case kCases[] = {
    {"hazards/bird", {1.5f, 0.2f, 0}, "BirdDieFx", "Bird"},
    {"hazards/bird_fly", {1.6f, 1, 0}, "BirdDieFx", "Bird2"},
    {"hazards/bird_left", {-1.6f, 1.2f, 0}, "BirdDieFx", "BirdLeft"},
    {"hazards/dog", {1.6f, -0.7f, 0}, "BirdDieFx", "Dog"},
    {"hazards/dog_patrol", {-1.5f, -0.7f, 0}, "BirdDieFx", "DogPatrol"},
    {"hazards/smoke_chimney_0", {1.5f, 2.2f, 0}, nullptr, "ChimneySmoke0"},
    {"hazards/smoke_tractor_1", {-1.5f, 0.2f, 0}, nullptr, "TractorSmoke1"},
    {"hazards/tnt", {1.6f, -0.9f, 0}, "TNTExplod", "TNT"},
};

eng::SceneObject* hazardOf(eng::SceneObject* placed, const char* name) {
    if (placed->name() == name) return placed;
    return placed->child(name);
}

}  // namespace

TEST(KillZone, RemovesWhatItTouchesWithItsEffectAndTheHeroLivesOn) {
    for (const Case& c : kCases) {
        KillZoneRig rig;
        eng::SceneObject* placed = rig.game.engine.instantiate(c.templ, c.at);
        eng::Ref<eng::SceneObject> hazard = hazardOf(placed, c.hazardName);
        ASSERT_TRUE(hazard) << c.templ;
        const eng::Vec3 at = hazard->transform().position();
        rig.game.frames(3);
        EXPECT_TRUE(hazard_rig::gone(hazard)) << c.templ;
        EXPECT_FALSE(game::MyPlayer::isDead) << c.templ;
        if (c.effect) {
            ASSERT_EQ(rig.fx->calls.size(), 1u) << c.templ;
            EXPECT_EQ(rig.fx->calls[0].name, c.effect) << c.templ;
            EXPECT_NEAR(rig.fx->calls[0].pos.x, at.x, 0.1f) << c.templ;
            EXPECT_NEAR(rig.fx->calls[0].pos.y, at.y, 0.1f) << c.templ;
        } else {
            EXPECT_TRUE(rig.fx->calls.empty()) << c.templ;
        }
        EXPECT_EQ(rig.audio->count("TNT"), std::string(c.templ) == "hazards/tnt" ? 1 : 0);
    }
}

// The same hazards right on the protected hero (shield or turbo, layer 12): its own collider
// ignores them, the kill zone takes them.
TEST(KillZone, ProtectedHeroOverlappingAHazardStaysAlive) {
    for (const Case& c : kCases) {
        KillZoneRig rig;
        rig.game.hero->setLayer(12);
        rig.game.frames(1);
        eng::SceneObject* placed =
            rig.game.engine.instantiate(c.templ, c.at + eng::Vec3{-c.at.x, 0, 0});
        eng::Ref<eng::SceneObject> hazard = hazardOf(placed, c.hazardName);
        rig.game.frames(3);
        EXPECT_TRUE(hazard_rig::gone(hazard)) << c.templ;
        EXPECT_FALSE(game::MyPlayer::isDead) << c.templ;
    }
}

// Without a kill zone the same fixture does kill the hero: the hazards' colliders and tags
// decide its fate on its own side.
TEST(KillZone, WithoutOneTheHazardsKillTheHero) {
    struct Deadly {
        const char* templ;
        eng::Vec3 at;
    };
    const Deadly cases[] = {
        {"hazards/bird", {0, 0.5f, 0}},     {"hazards/bird_fly", {0.3f, 1, 0}},
        {"hazards/dog", {0, 0.3f, 0}},      {"hazards/smoke_chimney_1", {0, 1, 0}},
        {"hazards/tnt", {0.2f, -0.2f, 0}},  {"hazards/chimney", {0.2f, 0, 0}},
        {"hazards/tractor", {0, -0.2f, 0}}, {"hazards/fence", {0, 0.2f, 0}},
    };
    for (const Deadly& c : cases) {
        KillZoneRig rig;
        rig.zone->get<eng::Collider2D>()->setEnabled(false);
        rig.game.frames(1);
        rig.game.engine.instantiate(c.templ, c.at);
        rig.game.body->setVelocity({0.5f, -0.5f});
        rig.game.frames(4);
        EXPECT_TRUE(game::MyPlayer::isDead) << c.templ;
        game::MyPlayer::isDead = false;
    }
}

// Boxes, concrete and the fence's breaking trigger are on layers the kill zone ignores.
TEST(KillZone, LeavesBoxesConcreteAndFencesAlone) {
    for (const char* templ :
         {"hazards/box_small", "hazards/box_large", "hazards/beton", "hazards/fence"}) {
        KillZoneRig rig;
        eng::SceneObject* placed = rig.game.engine.instantiate(templ, {1.4f, 0, 0});
        rig.game.frames(3);
        EXPECT_FALSE(placed->removed()) << templ;
        for (eng::SceneObject* ch : placed->children()) EXPECT_FALSE(ch->removed()) << templ;
        EXPECT_TRUE(rig.fx->calls.empty()) << templ;
        EXPECT_TRUE(rig.audio->calls.empty()) << templ;
    }
}
