// Tractor, smoke puffs and chimneys: the tractor's proximity check and drive, its exhaust
// timing, the puffs' crossed axes, growth, spin, collider switch-off and removal, and the
// chimney's rhythm.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "engine/core/random.h"
#include "game/hazards/chimney.h"
#include "game/hazards/smoke.h"
#include "game/hazards/tractor.h"
#include "support/hazard_rig.h"

using namespace hazard_rig;

namespace {

eng::SceneObject* heroAt(HazardRig& rig, float x) {
    eng::SceneObject* h = rig.engine.create("Hero");
    h->setTag("Player");
    h->transform().setPosition({x, 0, 0});
    return h;
}

// A puff built in code: a trigger collider and the behaviour with the given rates.
game::Smoke* puff(HazardRig& rig, eng::Vec3 pos, float vertical, float horizontal, float speed,
                  bool tractor = false) {
    eng::SceneObject* o = rig.engine.create("Puff");
    o->transform().setPosition(pos);
    o->transform().setLocalScale({0.3f, 0.3f, 0.3f});
    auto* c = o->add<eng::Collider2D>();
    c->shape_ = eng::ShapeKind::Circle;
    c->radius_ = 0.4f;
    c->trigger_ = true;
    auto* s = o->add<game::Smoke>();
    s->VerticalSpeed = vertical;
    s->HorizontalSpeed = horizontal;
    s->Speed = speed;
    s->Tractor = tractor;
    return s;
}

}  // namespace

// ---- tractor ------------------------------------------------------------------------------

TEST(Tractor, WaitsForTheHeroThenDrivesItsDistanceAndStopsForGood) {
    HazardRig rig;
    eng::SceneObject* hero = heroAt(rig, 0);
    eng::SceneObject* tr = rig.place("hazards/tractor", {20, 2.5f, 0});
    auto* tractor = tr->get<game::Tractor>();
    auto* anim = tr->get<eng::Animator>();
    Spawns p1{"TractorSmoke0"}, p2{"TractorSmoke1"};
    rig.frames(1);
    for (int i = 0; i < 180; ++i) {
        rig.frames(1);
        p1.poll(rig);
        p2.poll(rig);
    }
    EXPECT_FLOAT_EQ(tr->transform().position().x, 20);
    EXPECT_FALSE(tractor->findPlayer());
    EXPECT_TRUE(p1.list.empty() && p2.list.empty());

    hero->transform().setPosition({8.5f, 0, 0});  // 11.5 before the tractor
    const double heroCame = rig.engine.time();
    ASSERT_TRUE(rig.runUntil([&] { return tr->transform().position().x > 20; }, 1));
    // The first driving frame comes with the first check after the hero came near (checks
    // run every 0.35 s), and moves by one step at once.
    const double started = rig.engine.time();
    EXPECT_GT(started, heroCame);
    EXPECT_LE(started, heroCame + 0.35 + kFrame);
    EXPECT_NEAR(tr->transform().position().x, 20 + 2 * kFrame, 1e-4f);
    EXPECT_EQ(anim->currentState(), "Move");
    p1.poll(rig);
    p2.poll(rig);

    ASSERT_TRUE(rig.runUntil(
        [&] {
            p1.poll(rig);
            p2.poll(rig);
            return anim->currentState() == "Idle";
        },
        8));
    const double drove = rig.engine.time() - started;
    EXPECT_NEAR(drove, 5.0, 2 * kFrame);  // 10 units at 2 per second
    const float endX = tr->transform().position().x;
    EXPECT_GE(endX, 30);
    EXPECT_LT(endX, 30 + 2 * kFrame + 1e-4f);
    // Wheels: 40 and 60 degrees per second of driving, about their own z.
    const float driveTime = (endX - 20) / 2;
    EXPECT_NEAR(tractor->Wheel1->transform().localEuler().z, 40 * driveTime, 0.05f);
    EXPECT_NEAR(tractor->Wheel2->transform().localEuler().z, 60 * driveTime, 0.05f);

    // Both exhausts puff in the first driving frame (their deadlines passed long ago), then
    // every 1.5-2.0 s and 1.0-1.5 s, each at its smoke point.
    ASSERT_GE(p1.list.size(), 3u);
    ASSERT_GE(p2.list.size(), 4u);
    EXPECT_NEAR(p1.list[0].first, started, 1e-6);
    EXPECT_NEAR(p2.list[0].first, started, 1e-6);
    for (size_t i = 1; i < p1.list.size(); ++i) {
        const double gap = p1.list[i].first - p1.list[i - 1].first;
        EXPECT_GT(gap, 1.5);
        EXPECT_LE(gap, 2.0 + kFrame + 1e-6);
    }
    for (size_t i = 1; i < p2.list.size(); ++i) {
        const double gap = p2.list[i].first - p2.list[i - 1].first;
        EXPECT_GT(gap, 1.0);
        EXPECT_LE(gap, 1.5 + kFrame + 1e-6);
    }
    std::set<int> gaps;  // the extra wait is drawn
    for (size_t i = 1; i < p2.list.size(); ++i)
        gaps.insert(int((p2.list[i].first - p2.list[i - 1].first) * 60 + 0.5));
    EXPECT_GT(gaps.size(), 1u);

    // Standing for good: no more driving, no more puffs.
    const size_t n1 = p1.list.size(), n2 = p2.list.size();
    for (int i = 0; i < 300; ++i) {
        rig.frames(1);
        p1.poll(rig);
        p2.poll(rig);
    }
    EXPECT_FLOAT_EQ(tr->transform().position().x, endX);
    EXPECT_EQ(p1.list.size(), n1);
    EXPECT_EQ(p2.list.size(), n2);
}

TEST(Tractor, PuffsAppearAtTheExhaustsWithNoRotation) {
    HazardRig rig;
    eng::SceneObject* hero = heroAt(rig, -20);
    eng::SceneObject* tr = rig.place("hazards/tractor", {0, 2.5f, 0});
    auto* tractor = tr->get<game::Tractor>();
    Spawns p1{"TractorSmoke0"}, p2{"TractorSmoke1"};
    rig.seconds(2);
    hero->transform().setPosition({0, 0, 0});
    ASSERT_TRUE(rig.runUntil([&] { return tr->transform().position().x > 0; }, 1));
    p1.poll(rig);
    p2.poll(rig);
    ASSERT_EQ(p1.list.size(), 1u);
    ASSERT_EQ(p2.list.size(), 1u);
    // Placed at the smoke points after this frame's step; the puffs have not moved yet.
    const eng::Vec3 sp1 = tractor->SmokePoint1->transform().position();
    const eng::Vec3 sp2 = tractor->SmokePoint2->transform().position();
    const auto* s1 = p1.list[0].second;
    const auto* s2 = p2.list[0].second;
    EXPECT_NEAR(s1->transform().position().x, sp1.x, 1e-4f);
    EXPECT_NEAR(s1->transform().position().y, sp1.y, 1e-4f);
    EXPECT_NEAR(s2->transform().position().x, sp2.x, 1e-4f);
    EXPECT_NEAR(s2->transform().position().y, sp2.y, 1e-4f);
    EXPECT_EQ(s1->transform().localEuler(), (eng::Vec3{0, 0, 0}));
}

TEST(Tractor, ProximityTestIsStrictlyUnderTwelveOrLevelOrPast) {
    struct Case {
        float heroX;  // the tractor stands at 20
        bool drives;
    };
    const Case cases[] = {{8, false}, {8.01f, true}, {20, true}, {40, true}};
    for (const Case& c : cases) {
        HazardRig rig;
        heroAt(rig, c.heroX);
        eng::SceneObject* tr = rig.place("hazards/tractor", {20, 2.5f, 0});
        rig.frames(2);
        EXPECT_EQ(tr->get<game::Tractor>()->findPlayer(), c.drives) << c.heroX;
        EXPECT_EQ(tr->transform().position().x > 20, c.drives) << c.heroX;
    }
}

TEST(Tractor, StandsStillWhilePaused) {
    HazardRig rig;
    heroAt(rig, 20);
    eng::SceneObject* tr = rig.place("hazards/tractor", {20, 2.5f, 0});
    rig.seconds(1);
    const float x = tr->transform().position().x;
    rig.engine.clock().setTimeScale(0);
    rig.seconds(2);
    EXPECT_FLOAT_EQ(tr->transform().position().x, x);
}

// ---- smoke --------------------------------------------------------------------------------

TEST(Smoke, HorizontalSpeedMovesAlongYAndVerticalSpeedAlongX) {
    struct Case {
        float vertical, horizontal, speed, smooth;
        bool fix;
        float wantDx, wantDy;  // after one second
    };
    const Case cases[] = {
        {0, 1, 2, 0, false, 0, 2},       // HorizontalSpeed: upwards
        {-0.5f, 0, 2, 0, false, -1, 0},  // VerticalSpeed: sideways
        {0.5f, 0, 2, 0, false, 1, 0},    // no smoothing: no decay
        {-0.5f, 0, 2, 3, false, -1, 0},  // a negative rate never decays
        {0.5f, 0, 2, 3, true, 1, 0},     // FixVertical keeps it
        {0.5f, 1, 1, 3, false, -1, 1},   // decays: the drift is computed below
    };
    for (const Case& c : cases) {
        HazardRig rig;
        game::Smoke* s = puff(rig, {0, 0, 0}, c.vertical, c.horizontal, c.speed);
        s->VerticalSmooth = c.smooth;
        s->FixVertical = c.fix;
        rig.frames(60);
        float wantDx = c.wantDx;
        if (wantDx < 0 && c.vertical > 0) {
            // Each frame moves by the rate, then the rate eases towards zero.
            float v = c.vertical, x = 0;
            for (int i = 0; i < 60; ++i) {
                x += v * c.speed * kFrame;
                v += (0 - v) * eng::clamp01(kFrame * c.smooth);
            }
            wantDx = x;
            EXPECT_NEAR(s->VerticalSpeed, v, 1e-5f);
        }
        EXPECT_NEAR(s->transform().position().x, wantDx, 1e-3f) << c.vertical << " " << c.smooth;
        EXPECT_NEAR(s->transform().position().y, c.wantDy, 1e-3f) << c.vertical;
    }
}

TEST(Smoke, GrowsPerFrameToItsSizeAndChimneyPuffsSpinEvenWhilePaused) {
    for (bool tractor : {false, true}) {
        HazardRig rig;
        game::Smoke* s = puff(rig, {0, 0, 0}, 0, 1, 1, tractor);
        s->SmokeFinalSize = 1;
        s->AddSize = 0.02f;
        rig.frames(10);
        EXPECT_NEAR(s->transform().localScale().x, 0.3f + 10 * 0.02f, 1e-4f);
        EXPECT_NEAR(s->transform().localScale().y, 0.3f + 10 * 0.02f, 1e-4f);
        EXPECT_NEAR(s->transform().localScale().z, 0.3f + 10 * 0.02f, 1e-4f);
        EXPECT_FLOAT_EQ(s->transform().localEuler().z, tractor ? 0 : 5);
        rig.engine.clock().setTimeScale(0);
        const eng::Vec3 at = s->transform().position();
        rig.frames(50);
        EXPECT_EQ(s->transform().position(), at);  // no movement while paused
        EXPECT_FLOAT_EQ(s->transform().localEuler().z, tractor ? 0 : 30);
        const float sc = s->transform().localScale().x;
        EXPECT_GE(sc, 1);
        EXPECT_LT(sc, 1 + 0.02f);  // overshoots by less than one step
        EXPECT_FLOAT_EQ(s->transform().localScale().y, sc);
    }
}

TEST(Smoke, LosesItsColliderAbove4_8AndIsRemovedAbove8) {
    HazardRig rig;
    game::Smoke* s = puff(rig, {0, 4.5f, 0}, 0, 1, 1);
    eng::Ref<eng::SceneObject> o = s->object();
    auto* col = o->get<eng::Collider2D>();
    bool sawOff = false;
    float lastY = 0;
    for (int i = 0; i < 60 * 5; ++i) {
        rig.frames(1);
        if (gone(o)) break;
        const float y = o->transform().position().y;
        EXPECT_EQ(col->enabled(), y <= 4.8f) << y;
        EXPECT_EQ(s->collid(), y > 4.8f) << y;
        EXPECT_LE(y, 8.0f);
        sawOff |= !col->enabled();
        lastY = y;
    }
    EXPECT_TRUE(sawOff);
    EXPECT_TRUE(gone(o));
    // Removed in the frame that took it past 8.
    EXPECT_GT(lastY + kFrame, 8.0f - 1e-4f);
}

TEST(Smoke, TractorPuffsDrawTheirSpreadOnceVerticalFirst) {
    for (bool tractor : {true, false}) {
        HazardRig rig;
        game::Smoke* s = puff(rig, {0, 0, 0}, 0.1f, 1, 1, tractor);
        s->VRandom = 0.3f;
        s->HRandom = 0.7f;
        rig.frames(3);
        eng::Random same(1);  // the rig's engine uses seed 1 and nothing else draws
        const float v = same.rangeFloat(-0.3f, 0.3f);
        const float h = same.rangeFloat(-0.7f, 0.7f);
        if (tractor) {
            EXPECT_FLOAT_EQ(s->VerticalSpeed, 0.1f + v);
            EXPECT_FLOAT_EQ(s->HorizontalSpeed, 1 + h);
        } else {
            EXPECT_FLOAT_EQ(s->VerticalSpeed, 0.1f);
            EXPECT_FLOAT_EQ(s->HorizontalSpeed, 1);
        }
    }
}

TEST(Smoke, KillZoneRemovesAPuffBelow4_8ButCannotReachOneAbove) {
    struct Case {
        float y;
        bool removed;
    };
    for (const Case c : {Case{2, true}, Case{5.5f, false}}) {
        HazardRig rig;
        game::Smoke* s = puff(rig, {0, c.y, 0}, 0, 0, 1);  // stays where it is
        eng::Ref<eng::SceneObject> o = s->object();
        rig.frames(2);
        // A kill zone riding on a body, like the hero's.
        eng::SceneObject* body = rig.engine.create("Body");
        body->transform().setPosition({0, c.y, 0});
        body->add<eng::RigidBody2D>()->gravityScale_ = 0;
        eng::SceneObject* kz = rig.engine.create("KillZone", body);
        kz->setTag("KillTrigger");
        auto* kc = kz->add<eng::Collider2D>();
        kc->trigger_ = true;
        kc->size_ = {2, 2};
        rig.frames(5);
        EXPECT_EQ(gone(o), c.removed) << c.y;
    }
    // Anything else leaves it.
    HazardRig rig;
    game::Smoke* s = puff(rig, {0, 0, 0}, 0, 0, 1);
    rig.frames(1);
    s->onTriggerEnter(contactFrom("Player"));
    rig.frames(1);
    EXPECT_FALSE(s->object()->removed());
}

// ---- chimney ------------------------------------------------------------------------------

TEST(Chimney, PuffsFirstAfterOneSecondThenEveryTwoAboveItsSmokePoint) {
    HazardRig rig;
    eng::SceneObject* ch = rig.place("hazards/chimney", {3, 2.5f, 0});
    auto* chimney = ch->get<game::Chimney>();
    auto* anim = ch->get<eng::Animator>();
    rig.frames(1);
    const double t0 = rig.engine.time();
    std::vector<Spawns> kinds = {{"ChimneySmoke0"}, {"ChimneySmoke1"}, {"ChimneySmoke2"}};
    std::vector<std::pair<double, eng::SceneObject*>> all;
    for (int i = 0; i < 60 * 30 + 30; ++i) {
        rig.frames(1);
        const size_t before = all.size();
        for (auto& k : kinds) {
            const size_t n = k.list.size();
            k.poll(rig);
            for (size_t j = n; j < k.list.size(); ++j) all.push_back(k.list[j]);
        }
        if (all.size() > before) {
            EXPECT_EQ(all.size(), before + 1);  // one puff at a time
            EXPECT_EQ(anim->currentState(), "Shoot");
            // Placed 0.3 above the smoke point; its first frame has not moved it yet.
            const eng::Vec3 want =
                chimney->SmokePoint->transform().position() + eng::Vec3{0, 0.3f, 0};
            EXPECT_NEAR(all.back().second->transform().position().x, want.x, 1e-5f);
            EXPECT_NEAR(all.back().second->transform().position().y, want.y, 1e-5f);
        }
    }
    ASSERT_EQ(all.size(), 15u);  // at 1, 3, ..., 29 s
    for (size_t i = 0; i < all.size(); ++i)
        EXPECT_NEAR(all[i].first - t0, 1.0 + 2.0 * double(i), kFrame + 1e-6) << i;
    for (auto& k : kinds) EXPECT_FALSE(k.list.empty()) << k.name;  // a random one of three
}

TEST(Chimney, AShortListSkipsThePuffInsteadOfFailing) {
    HazardRig rig;
    eng::SceneObject* ch = rig.place("hazards/chimney", {0, 0, 0});
    auto* chimney = ch->get<game::Chimney>();
    chimney->Smoke.resize(1);
    rig.seconds(30);
    Spawns s{"ChimneySmoke0"};
    s.poll(rig);
    // Only the draws that picked entry 0 puffed.
    EXPECT_GT(s.list.size(), 0u);
    EXPECT_LT(s.list.size(), 15u);
}
