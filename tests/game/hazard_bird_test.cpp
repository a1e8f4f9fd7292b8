// Birds: the perched bird's idle cycle, its fall from a fence, the flying birds' flight and
// removal, and what kills them.
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "game/hazards/bird1.h"
#include "game/hazards/flying_bird.h"
#include "support/hazard_rig.h"

using namespace hazard_rig;

namespace {

// Records each idle routine as it starts.
class CyclingBird : public game::Bird1 {
public:
    struct Start {
        std::string name;
        double at;
    };
    std::vector<Start> starts;
    eng::Routine Pelk() override { return note("Pelk", Bird1::Pelk()); }
    eng::Routine Ghar() override { return note("Ghar", Bird1::Ghar()); }
    eng::Routine Turn() override { return note("Turn", Bird1::Turn()); }

private:
    eng::Routine note(const char* n, eng::Routine r) {
        // The routine has already run to its first wait; the start happened at this time.
        starts.push_back({n, engine().time()});
        return r;
    }
};

CyclingBird* cyclingBird(HazardRig& rig, eng::Vec3 pos) {
    eng::SceneObject* o = rig.engine.create("Bird");
    o->transform().setPosition(pos);
    o->add<eng::Animator>()->setController("hazard_bird");
    return o->add<CyclingBird>();
}

const std::map<std::string, double> kIdleWait = {{"Pelk", 1.5}, {"Ghar", 2.5}, {"Turn", 2.5}};

}  // namespace

TEST(PerchedBird, IdlesOneRoutineAtATimeForAsLongAsItLives) {
    HazardRig rig;
    CyclingBird* bird = cyclingBird(rig, {3, 1, 0});
    auto* anim = bird->object()->get<eng::Animator>();
    std::map<std::string, int> seen;
    rig.frames(1);
    ASSERT_EQ(bird->starts.size(), 1u);
    EXPECT_EQ(anim->currentState(), bird->starts[0].name);
    rig.seconds(300);
    const auto& s = bird->starts;
    ASSERT_GT(s.size(), 100u);
    for (size_t i = 1; i < s.size(); ++i) {
        // The next routine starts exactly when the previous one's wait is over: never two
        // at once, never a gap.
        const double gap = s[i].at - s[i - 1].at;
        EXPECT_NEAR(gap, kIdleWait.at(s[i - 1].name), kFrame + 1e-6) << "start " << i;
    }
    for (auto& st : s) ++seen[st.name];
    // One third each.
    for (auto& [name, wait] : kIdleWait) {
        EXPECT_GT(seen[name], int(s.size()) / 5) << name;
        EXPECT_LT(seen[name], int(s.size()) / 2) << name;
    }
    // The same routine may follow itself.
    bool repeat = false;
    for (size_t i = 1; i < s.size(); ++i) repeat |= s[i].name == s[i - 1].name;
    EXPECT_TRUE(repeat);
    // The cycle goes on to the end.
    EXPECT_GT(s.back().at, rig.engine.time() - 2.5 - kFrame);
}

TEST(PerchedBird, CallsWithItsWorldXOnlyWhenItCalls) {
    HazardRig rig;
    CyclingBird* bird = cyclingBird(rig, {7.5f, 1, 0});
    rig.seconds(60);
    int ghars = 0;
    for (auto& s : bird->starts) ghars += s.name == "Ghar";
    ASSERT_GT(ghars, 0);
    ASSERT_EQ(rig.audio->count("Bird"), ghars);
    size_t k = 0;
    for (auto& s : bird->starts) {
        if (s.name != "Ghar") continue;
        const Call& c = rig.audio->calls[k++];
        EXPECT_EQ(c.name, "Bird");
        EXPECT_FLOAT_EQ(c.pos.x, 7.5f);
        EXPECT_DOUBLE_EQ(c.at, s.at);
    }
}

TEST(PerchedBird, WaitsWhilePaused) {
    HazardRig rig;
    CyclingBird* bird = cyclingBird(rig, {0, 0, 0});
    rig.seconds(3);
    const size_t before = bird->starts.size();
    rig.engine.clock().setTimeScale(0);
    rig.seconds(10);
    EXPECT_EQ(bird->starts.size(), before);
    rig.engine.clock().setTimeScale(1);
    rig.seconds(3);
    EXPECT_GT(bird->starts.size(), before);
}

TEST(PerchedBird, FallPlaysFallStopsTheCycleAndRemovesTheBirdOneSecondLater) {
    HazardRig rig;
    eng::Ref<eng::SceneObject> bird = rig.place("hazards/bird", {2, 0, 0});
    rig.seconds(0.7);  // inside the first idle routine's wait
    auto* anim = bird->get<eng::Animator>();
    auto* b = bird->get<game::Bird1>();
    bird->send("Fall");
    EXPECT_TRUE(b->falling());
    EXPECT_EQ(anim->currentState(), "Fall");
    const double fellAt = rig.engine.time();
    // The routine that was waiting ends its wait and starts nothing new: "Fall" stays.
    ASSERT_TRUE(rig.runUntil([&] { return gone(bird) || anim->currentState() != "Fall"; }, 3));
    EXPECT_TRUE(gone(bird));
    EXPECT_NEAR(rig.engine.time() - fellAt, 1.0, kFrame + 1e-6);
}

TEST(PerchedBird, KillZoneRemovesItAtOnceWithTheBirdEffect) {
    HazardRig rig;
    eng::Ref<eng::SceneObject> bird = rig.place("hazards/bird", {2, 1.5f, 0});
    rig.frames(2);
    bird->get<game::Bird1>()->onTriggerEnter(contactFrom("KillTrigger"));
    EXPECT_TRUE(gone(bird));
    EXPECT_FALSE(bird->get<eng::Collider2D>()->enabled());
    ASSERT_EQ(rig.fx->calls.size(), 1u);
    EXPECT_EQ(rig.fx->calls[0].name, "BirdDieFx");
    EXPECT_EQ(rig.fx->calls[0].pos, (eng::Vec3{2, 1.5f, 0}));
}

TEST(Birds, OnlyTheKillZoneKillsThem) {
    for (const char* templ : {"hazards/bird", "hazards/bird_fly", "hazards/bird_left"}) {
        for (const char* tag : {"Player", "Burgar", "Obstacle", "Untagged"}) {
            HazardRig rig;
            eng::Ref<eng::SceneObject> bird = rig.place(templ, {0, 0, 0});
            rig.frames(1);
            for (auto* beh : bird->getAll<eng::Behaviour>()) beh->onTriggerEnter(contactFrom(tag));
            rig.frames(1);
            EXPECT_FALSE(gone(bird)) << templ << " touched by " << tag;
            EXPECT_TRUE(bird->get<eng::Collider2D>()->enabled());
            EXPECT_TRUE(rig.fx->calls.empty());
        }
    }
}

// ---- flying birds -------------------------------------------------------------------------

TEST(FlyingBirds, FlyAlongTheirOwnNegativeXAtTheirSpeed) {
    struct Case {
        const char* templ;
        float speed;
        float turnY;
        float wantDx;  // per second
    };
    const Case cases[] = {
        {"hazards/bird_fly", 2, 0, -2},    // Bird2 as authored: towards negative x
        {"hazards/bird_left", 5, 180, 5},  // BirdLeft as authored: turned, so towards +x
        {"hazards/bird_fly", 3, 180, 3},   // the direction follows the rotation
    };
    for (const Case& c : cases) {
        HazardRig rig;
        eng::SceneObject* bird = rig.place(c.templ, {0, 2, 0});
        if (auto* b = bird->get<game::Bird2>()) b->Speed = c.speed;
        if (auto* b = bird->get<game::BirdLeft>()) b->Speed = c.speed;
        bird->transform().setLocalEuler({0, c.turnY, 0});
        rig.seconds(1);
        EXPECT_NEAR(bird->transform().position().x, c.wantDx, 1e-3) << c.templ;
        EXPECT_NEAR(bird->transform().position().y, 2, 1e-5);
        // Paused: it stands still.
        rig.engine.clock().setTimeScale(0);
        rig.seconds(1);
        EXPECT_NEAR(bird->transform().position().x, c.wantDx, 1e-3) << c.templ;
    }
}

// Placing a template copy resets its root's rotation; placed inside a stage chunk the
// authored turn stays, so the swallow's template carries it.
TEST(FlyingBirds, TheSwallowIsAuthoredTurnedToFlyRight) {
    HazardRig rig;
    const eng::Template* left = rig.engine.content().findTemplate("hazards/bird_left");
    const eng::Template* bird2 = rig.engine.content().findTemplate("hazards/bird_fly");
    ASSERT_TRUE(left && bird2);
    EXPECT_EQ(left->root.at("rotation"), nlohmann::json({0, 180, 0}));
    EXPECT_FALSE(bird2->root.contains("rotation"));
}

TEST(FlyingBirds, RemoveThemselvesOnlyWhenFarOnTheirOwnSide) {
    struct Case {
        const char* templ;
        float birdX;  // the hero stands at 0
        bool removed;
    };
    const Case cases[] = {
        {"hazards/bird_fly", -30.5f, true},   // Bird2 more than 30 behind
        {"hazards/bird_fly", -30.0f, false},  // exactly 30: strictly greater only
        {"hazards/bird_fly", 500.0f, false},  // Bird2 far ahead: never
        {"hazards/bird_left", 30.5f, true},   // BirdLeft more than 30 ahead
        {"hazards/bird_left", 30.0f, false},
        {"hazards/bird_left", -500.0f, false},  // BirdLeft far behind: never
    };
    for (const Case& c : cases) {
        HazardRig rig;
        eng::SceneObject* hero = rig.engine.create("Hero");
        hero->setTag("Player");
        eng::Ref<eng::SceneObject> bird = rig.place(c.templ, {c.birdX, 2, 0});
        if (auto* b = bird->get<game::Bird2>()) b->Speed = 0;
        if (auto* b = bird->get<game::BirdLeft>()) b->Speed = 0;
        // The first check comes 2 s after the first frame, then every 2 s.
        rig.seconds(1.95);
        EXPECT_FALSE(gone(bird)) << c.templ << " at " << c.birdX;
        rig.seconds(8);
        EXPECT_EQ(gone(bird), c.removed) << c.templ << " at " << c.birdX;
    }
}

TEST(FlyingBirds, CheckFollowsTheHeroAsItMoves) {
    HazardRig rig;
    eng::SceneObject* hero = rig.engine.create("Hero");
    hero->setTag("Player");
    eng::Ref<eng::SceneObject> bird = rig.place("hazards/bird_fly", {0, 2, 0});
    bird->get<game::Bird2>()->Speed = 0;
    rig.seconds(4.1);  // two checks with the bird level with the hero
    EXPECT_FALSE(gone(bird));
    hero->transform().setPosition({31, 0, 0});
    rig.seconds(2);
    EXPECT_TRUE(gone(bird));
}

TEST(FlyingBirds, KillZoneRemovesThemWithTheBirdEffectAtTheirPosition) {
    for (const char* templ : {"hazards/bird_fly", "hazards/bird_left"}) {
        HazardRig rig;
        eng::Ref<eng::SceneObject> bird = rig.place(templ, {4, 2, 0});
        rig.frames(3);
        const eng::Vec3 at = bird->transform().position();
        for (auto* beh : bird->getAll<eng::Behaviour>())
            beh->onTriggerEnter(contactFrom("KillTrigger"));
        EXPECT_TRUE(gone(bird)) << templ;
        ASSERT_EQ(rig.fx->count("BirdDieFx"), 1) << templ;
        EXPECT_EQ(rig.fx->calls[0].pos, at);
    }
}
