// The dog: its random first wait, the four bark variants with their sounds and bubbles, the
// patrol legs, the pause, and the kill zone.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "engine/render/sprite_renderer.h"
#include "game/hazards/dog.h"
#include "support/hazard_rig.h"

using namespace hazard_rig;

namespace {

// Records each bark (with the variant the dog shows) and each patrol leg as they start.
class WatchedDog : public game::Dog {
public:
    struct Event {
        std::string what;  // the bark state played, or "Leg"
        double at;
        float x;
        int direction;  // for legs: the direction of the leg
    };
    std::vector<Event> events;
    // The base routine must be called first: it plays one of the bark states before its first
    // wait, and the name of that state is how the variant is recognised.
    eng::Routine Bark() override {
        eng::Routine r = Dog::Bark();  // has played its state already
        events.push_back({object()->get<eng::Animator>()->currentState(), engine().time(),
                          transform().position().x, 0});
        return r;
    }
    eng::Routine RunState() override {
        // Direction and position are read before the base call, because that call already runs the
        // leg up to its first wait and may change both.
        const int dir = direction();
        const float x = transform().position().x;
        eng::Routine r = Dog::RunState();
        events.push_back({"Leg", engine().time(), x, dir});
        return r;
    }
    std::vector<Event> barks() const {
        std::vector<Event> out;
        for (auto& e : events)
            if (e.what != "Leg") out.push_back(e);
        return out;
    }
};

struct DogFixture {
    HazardRig rig;
    WatchedDog* dog = nullptr;
    eng::Animator* bubble = nullptr;
    std::vector<double> bubbles;  // game times at which the bubble started "Bark"

    // Builds the dog by hand instead of from its template so that WatchedDog can take the place of
    // Dog. Run, ChangePos and BarkFx are set before the first frame, in time for the dog to work
    // out its patrol limits from them.
    explicit DogFixture(bool run, float changePos, float x = 10, uint64_t seed = 1) : rig(seed) {
        eng::SceneObject* o = rig.engine.create("Dog");
        o->transform().setPosition({x, 2.5f, 0});
        o->add<eng::Animator>()->setController("hazard_dog");
        eng::SceneObject* b = rig.engine.create("BarkBubble", o);
        b->add<eng::SpriteRenderer>();
        bubble = b->add<eng::Animator>();
        bubble->setController("hazard_bark_bubble");
        dog = o->add<WatchedDog>();
        dog->Run = run;
        dog->ChangePos = changePos;
        dog->BarkFx.reset(bubble);
    }
    // Runs frame by frame because the bubble reports nothing itself and its starts have to be
    // caught by looking. Testing for a state time of 0 also catches "Bark" restarting while it is
    // already playing, as the double bark does.
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            rig.frames(1);
            // A state started this frame has not advanced yet.
            if (bubble->currentState() == "Bark" && bubble->stateTime() == 0)
                bubbles.push_back(rig.engine.time());
        }
    }
    // Adding 0.5 rounds to the nearest frame, so 1.6 s gives 96 frames even if the product comes
    // out slightly below 96.
    void seconds(double s) { frames(int(s * 60 + 0.5)); }
    std::vector<double> sounds() const {
        std::vector<double> out;
        for (auto& c : rig.audio->calls)
            if (c.name == "DogBark") out.push_back(c.at);
        return out;
    }
};

struct Variant {
    std::vector<double> sounds, bubbles;  // offsets from the bark's start
    // Time from this bark's start to the next one's. In the table it is 1.5 s after the variant's
    // last sound or bubble, for example 0.4 + 1.5 = 1.9 for "Bark".
    double total;
};
const std::map<std::string, Variant> kVariants = {
    {"Bark", {{0, 0.4}, {0, 0.4}, 1.9}},
    {"Bark2", {{0, 0.2}, {0}, 1.7}},
    {"Bark3", {{0}, {0}, 1.5}},
    {"Bark4", {{0}, {0.15}, 1.65}},
};

// Takes the times from the start up to but not including the end, so a sound made as the next bark
// starts belongs to that bark. With barks at 10 and 11.9, sounds at 10, 10.4 and 11.9 give 0 and
// 0.4. The small margin absorbs rounding.
std::vector<double> offsetsIn(const std::vector<double>& times, double from, double to) {
    std::vector<double> out;
    for (double t : times)
        if (t >= from - 1e-9 && t < to - 1e-9) out.push_back(t - from);
    return out;
}

void expectOffsets(const std::vector<double>& got, const std::vector<double>& want,
                   const std::string& what) {
    // Stops before the loop can index past the shorter list. It leaves just this helper, so the
    // calling test goes on with its other barks.
    ASSERT_EQ(got.size(), want.size()) << what;
    for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], want[i], kFrame + 1e-6) << what;
}

}  // namespace

TEST(Dog, StartsIdleAtZMinus005AndWaitsARandomTimeUpTo1_5s) {
    std::set<int> firstFrames;
    for (uint64_t seed = 1; seed <= 12; ++seed) {
        DogFixture f(false, 0, 10, seed);
        f.frames(1);
        const double started = f.rig.engine.time();
        EXPECT_EQ(f.dog->object()->get<eng::Animator>()->currentState(), "Idle");
        EXPECT_FLOAT_EQ(f.dog->transform().position().z, -0.05f);
        EXPECT_FLOAT_EQ(f.dog->transform().position().x, 10);
        // Longer than the longest wait of 1.5 s plus a frame, so the first bark must have come.
        f.seconds(1.6);
        const auto barks = f.dog->barks();
        ASSERT_GE(barks.size(), 1u) << "seed " << seed;
        const double wait = barks[0].at - started;
        EXPECT_GE(wait, 0);
        EXPECT_LE(wait, 1.5 + kFrame);
        // Stored as a whole number of frames, 0.5 s as 30, so that tiny differences in the times
        // do not count as different waits.
        firstFrames.insert(int(wait * 60 + 0.5));
    }
    EXPECT_GT(firstFrames.size(), 4u);  // the wait is drawn, not fixed
}

TEST(Dog, BarkVariantsSoundAndShowTheBubbleAtTheirTimesWithoutOverlap) {
    DogFixture f(false, 0, 6.5f);
    f.seconds(120);
    const auto barks = f.dog->barks();
    ASSERT_GT(barks.size(), 40u);
    const auto sounds = f.sounds();
    std::set<std::string> seen;
    // The last bark is left out because no later start closes its time window.
    for (size_t i = 0; i + 1 < barks.size(); ++i) {
        const auto it = kVariants.find(barks[i].what);
        ASSERT_NE(it, kVariants.end()) << barks[i].what;
        const Variant& v = it->second;
        seen.insert(barks[i].what);
        const double from = barks[i].at, to = barks[i + 1].at;
        // The window must hold exactly this variant's sounds. One left over from the bark before
        // would appear as an extra offset, which is how an overlap would be found.
        expectOffsets(offsetsIn(sounds, from, to), v.sounds, barks[i].what + " sounds");
        expectOffsets(offsetsIn(f.bubbles, from, to), v.bubbles, barks[i].what + " bubbles");
        EXPECT_NEAR(to - from, v.total, kFrame + 1e-6) << barks[i].what;
    }
    EXPECT_EQ(seen.size(), 4u);
    for (auto& c : f.rig.audio->calls) EXPECT_FLOAT_EQ(c.pos.x, 6.5f);  // the dog's x
}

TEST(Dog, PatrolRunsLeftThenRightTurningAndStoppingWithinOneStep) {
    DogFixture f(true, 2, 10);
    // The dog covers 1.5 units a second, so this is the distance of one frame, about 0.025. It may
    // pass a limit by less than that, because it stops after the step that reaches it.
    const float step = 1.5f * kFrame;
    float minX = 10, maxX = 10;
    bool facedWrong = false;
    for (int i = 0; i < 60 * 14; ++i) {
        f.frames(1);
        const float x = f.dog->transform().position().x;
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        const auto& ev = f.dog->events;
        // The facing is compared while a leg is the latest event. Once a bark has started, the
        // direction may already be that of the next leg.
        if (!ev.empty() && ev.back().what == "Leg") {
            const float facing = f.dog->transform().localEuler().y;
            facedWrong |= facing != (ev.back().direction == -1 ? 180.0f : 0.0f);
        }
    }
    EXPECT_FALSE(facedWrong);
    EXPECT_FLOAT_EQ(f.dog->posA(), 8);
    EXPECT_FLOAT_EQ(f.dog->posB(), 12);
    EXPECT_LE(minX, 8);
    EXPECT_GT(minX, 8 - step - 1e-4f);
    EXPECT_GE(maxX, 12);
    EXPECT_LT(maxX, 12 + step + 1e-4f);

    // Leg, bark, leg, bark ...: the first leg goes left, then they alternate; each bark
    // starts where its leg ended, in the same frame.
    const auto& ev = f.dog->events;
    // Even with a full 1.5 s wait at first and the longest barks, the third bark starts after
    // about 12 s, within the 14 s run here.
    ASSERT_GE(ev.size(), 6u);
    int wantDir = -1;
    for (size_t i = 0; i + 1 < ev.size(); i += 2) {
        EXPECT_EQ(ev[i].what, "Leg") << i;
        EXPECT_EQ(ev[i].direction, wantDir) << i;
        EXPECT_NE(ev[i + 1].what, "Leg") << i;
        // The bark starts in the frame in which the leg stops, so the position recorded with it is
        // also the end of the leg.
        const float end = ev[i + 1].x;
        if (wantDir == -1) {
            EXPECT_LE(end, 8);
        } else {
            EXPECT_GE(end, 12);
        }
        const double legTime = ev[i + 1].at - ev[i].at;
        // Walking time is distance over speed: about 1.33 s for the first leg of 2 units and 2.67
        // s for a full crossing of 4.
        const double want = std::abs(end - ev[i].x) / 1.5;
        EXPECT_NEAR(legTime, want, 2 * kFrame) << i;
        wantDir = -wantDir;
    }
}

TEST(Dog, ZeroStretchPatrolBarksOnTheSpot) {
    DogFixture f(true, 0, 4);
    f.seconds(20);
    // Both limits are 4 here, so a leg has to notice that it is already there before it takes a
    // step.
    EXPECT_FLOAT_EQ(f.dog->transform().position().x, 4);
    EXPECT_GT(f.dog->barks().size(), 8u);
}

TEST(Dog, StandsStillAndHoldsItsBarksWhilePaused) {
    // The first leg is 3 units long, 2 s of walking, and part of it must still be left at the
    // pause for the last check to see the dog move on.
    DogFixture f(true, 3, 0);
    f.seconds(2);  // into the first leg
    const float x = f.dog->transform().position().x;
    ASSERT_LT(x, 0);
    const size_t events = f.dog->events.size();
    const size_t sounds = f.sounds().size();
    f.rig.engine.clock().setTimeScale(0);
    f.seconds(5);
    EXPECT_FLOAT_EQ(f.dog->transform().position().x, x);
    EXPECT_EQ(f.dog->events.size(), events);
    EXPECT_EQ(f.sounds().size(), sounds);
    f.rig.engine.clock().setTimeScale(1);
    f.seconds(1);
    EXPECT_LT(f.dog->transform().position().x, x);
}

TEST(Dog, KillZoneRemovesItAtOnceDuringALegOrABark) {
    for (bool run : {true, false}) {
        HazardRig rig;
        eng::Ref<eng::SceneObject> dog = rig.place("hazards/dog", {5, 2.5f, 0});
        dog->get<game::Dog>()->Run = run;
        dog->get<game::Dog>()->ChangePos = 3;
        // Beyond the longest first wait of 1.5 s, so the patrolling dog has left x 5 and the other
        // has begun to bark.
        rig.seconds(2.2);
        // Read before the contact, since the effect must appear where the dog was when it was hit.
        const eng::Vec3 at = dog->transform().position();
        if (run) {
            EXPECT_LT(at.x, 5);
        }
        dog->get<game::Dog>()->onTriggerEnter(contactFrom("KillTrigger"));
        EXPECT_TRUE(gone(dog));
        EXPECT_FALSE(dog->get<eng::Collider2D>()->enabled());
        ASSERT_EQ(rig.fx->count("BirdDieFx"), 1);
        EXPECT_EQ(rig.fx->calls[0].pos, at);
        // Other contacts are ignored.
        HazardRig rig2;
        // A second dog in its own rig, because the first one is already gone.
        eng::Ref<eng::SceneObject> dog2 = rig2.place("hazards/dog", {5, 2.5f, 0});
        rig2.frames(2);
        dog2->get<game::Dog>()->onTriggerEnter(contactFrom("Player"));
        rig2.frames(1);
        EXPECT_FALSE(gone(dog2));
    }
}
