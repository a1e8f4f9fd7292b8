// Animation controllers and the animation player: keyframe evaluation, state timing and
// hand-over, what the tracks drive, pausing, and the errors of malformed files.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/anim/anim_controller.h"
#include "engine/anim/animator.h"
#include "engine/core/animatable.h"
#include "engine/core/engine.h"
#include "engine/core/load_context.h"
#include "engine/core/type_registry.h"

namespace eng {
namespace {

using nlohmann::json;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Tests animation at three levels: tracks evaluated straight from JSON parsed in memory, an
// animator playing controller files inside a running engine, and the hero controller from the
// game's content. For the player tests the order matters: write the controller file, create the
// children, then attach the animator, because the entry state finds its targets and applies its
// first frame as it starts. After that, whole frames are run and the results are read from the
// transforms, the fake sprites and the animator's own state time.
constexpr float kFrame = 1.0f / 60.0f;

// A component that shows a colour and sprites, as renderers and images do.
class FakeSprite : public Component, public Animatable {
public:
    // The channels differ from one another, so a track that should change alpha alone is caught if
    // it also overwrites red, green or blue.
    Color color{0.2f, 0.4f, 0.6f, 1.0f};
    // Keeps each name in the order it was set, repeats included, so a test can tell a sprite set
    // once from one set again every frame.
    std::vector<std::string> shown;
    Color animColor() const override { return color; }
    void setAnimColor(Color c) override { color = c; }
    bool setAnimSprite(std::string_view s) override {
        shown.emplace_back(s);
        return true;
    }
};

// Does not implement Animatable. Placed between two sprites on one object, it shows that a colour
// track passes over such a component and carries on to the next.
class PlainComponent : public Component {};

// One engine with its own content directory holding the controllers a test writes.
class AnimPlayer : public ::testing::Test {
protected:
    // Each test gets a directory named after its suite and test. A slash in the name would make
    // nested directories, so it becomes an underscore. Whatever an earlier run left is deleted
    // first, or a test that expects a missing file could find an old one.
    AnimPlayer() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "_" + info->name();
        for (char& c : name)
            if (c == '/') c = '_';
        dir_ = std::filesystem::path(::testing::TempDir()) / ("roofhop_anim_" + name);
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_ / "anim");
        EngineOptions opt;
        opt.contentDir = dir_.string();
        engine_ = std::make_unique<Engine>(opt);
    }
    ~AnimPlayer() override {
        // The engine goes first, so nothing that belongs to it is still alive when its content
        // directory is deleted.
        engine_.reset();
        std::filesystem::remove_all(dir_);
    }

    // The stream is a temporary, so the file is flushed and closed by the end of the statement and
    // an animator can read it straight away.
    void writeController(const std::string& name, const json& doc) {
        std::ofstream(dir_ / "anim" / (name + ".json")) << doc.dump(2);
    }
    // An object with an animator on the named controller (children are added first, since
    // targets are found when a state starts).
    Animator* animatorOn(SceneObject* o, const std::string& controller) {
        auto* a = o->add<Animator>();
        a->setController(controller);
        return a;
    }
    void run(int frames) {
        // Steps are fixed at a sixtieth of a second, so frame counts translate directly to time:
        // 15 are 0.25 s, 30 are 0.5 s and 75 are 1.25 s.
        for (int i = 0; i < frames; ++i) engine_->frame(kFrame);
    }
    Engine& engine() { return *engine_; }
    // Builds the same path that writeController writes to, for tests that write broken text
    // themselves or look for the path in an error message.
    std::string file(const std::string& name) const {
        return (dir_ / "anim" / (name + ".json")).string();
    }

    std::filesystem::path dir_;
    std::unique_ptr<Engine> engine_;
};

json track(const std::string& path, const std::string& property, json keys,
           const std::string& ease = "linear") {
    // The JSON library turns a braced list into an object when each element is a pair that starts
    // with a string, as here. Keys such as {{0, 0}, {1, 10}} start with numbers and so stay arrays
    // of [time, value].
    return {{"path", path}, {"property", property}, {"keys", std::move(keys)}, {"ease", ease}};
}

// ---- keyframe evaluation ------------------------------------------------------------------

struct EvalCase {
    const char* ease;
    float t;
    float want;
};

TEST(AnimTrackEval, InterpolatesAtAndBetweenKeysAndHoldsOutside) {
    // Keys 0 -> 10 over the first second, 10 -> 20 over the next two.
    const json keys = {{0, 0}, {1, 10}, {3, 20}};
    // The two segments differ in length, so time has to be scaled within each. Smooth follows u *
    // u * (3 - 2u): at 0.25 s u is 0.25, giving 0.15625 of 10, or 1.5625; at 1.5 s u is again
    // 0.25, as 0.5 of 2 s have passed, giving 11.5625. Step keeps the earlier value until the next
    // key's exact time.
    const EvalCase cases[] = {
        {"linear", 0, 0},
        {"linear", 0.5f, 5},
        {"linear", 1, 10},
        {"linear", 2, 15},
        {"linear", 3, 20},
        {"linear", 7, 20},
        {"step", 0, 0},
        {"step", 0.99f, 0},
        {"step", 1, 10},
        {"step", 2.5f, 10},
        {"step", 3, 20},
        {"step", 9, 20},
        {"smooth", 0.25f, 1.5625f},
        {"smooth", 0.5f, 5},
        {"smooth", 1, 10},
        {"smooth", 1.5f, 11.5625f},
        {"smooth", 2, 15},
        {"smooth", 4, 20},
    };
    for (const auto& c : cases) {
        json doc = {{"states", {{"S", {{"tracks", {track("Body", "rotation.z", keys, c.ease)}}}}}}};
        AnimController ctl = AnimController::parse(doc, "mem.json");
        // The reference points into the controller, which therefore has to stay alive while the
        // track is evaluated.
        const AnimTrack& t = ctl.find("S")->tracks[0];
        EXPECT_NEAR(t.eval(c.t).v[0], c.want, 1e-4f) << c.ease << " at t=" << c.t;
    }
}

TEST(AnimTrackEval, VectorsAndColoursInterpolatePerComponent) {
    json doc = {{"states",
                 {{"S",
                   {{"tracks",
                     {track("", "position", {{0, {0, 0}}, {1, {2, -4}}}),
                      track("", "color", {{0, {0, 0, 0, 1}}, {2, {1, 0.5, 0, 0}}}),
                      track("", "scale", {{0, 1}, {1, 3}})}}}}}}};
    AnimController ctl = AnimController::parse(doc, "mem.json");
    const auto& tr = ctl.find("S")->tracks;
    // The number of components follows from the key values: two for this position, four for the
    // colour. Half-way between (0, 0) and (2, -4) lies (1, -2).
    AnimValue p = tr[0].eval(0.5f);
    EXPECT_EQ(p.dims, 2);
    EXPECT_FLOAT_EQ(p.v[0], 1);
    EXPECT_FLOAT_EQ(p.v[1], -2);
    // Time 1 is half-way through this track's two seconds, so alpha, falling from 1 to 0, is 0.5
    // just as red, rising from 0 to 1, is.
    AnimValue c = tr[1].eval(1);
    EXPECT_EQ(c.dims, 4);
    EXPECT_FLOAT_EQ(c.v[0], 0.5f);
    EXPECT_FLOAT_EQ(c.v[1], 0.25f);
    EXPECT_FLOAT_EQ(c.v[3], 0.5f);
    EXPECT_EQ(tr[2].dims, 1);  // a uniform scale
    // The state's length defaults to its last key.
    EXPECT_FLOAT_EQ(ctl.find("S")->length, 2);
}

// Keys may share a time as long as they do not go backwards. Just before 1 the value lies between
// the two zero keys; at exactly 1 the later of the two equal keys wins, so the value jumps with no
// blend.
TEST(AnimTrackEval, TwoKeysAtOneTimeJump) {
    json doc = {{"states", {{"S", {{"tracks", {track("", "alpha", {{0, 0}, {1, 0}, {1, 1}})}}}}}}};
    AnimController ctl = AnimController::parse(doc, "mem.json");
    const AnimTrack& t = ctl.find("S")->tracks[0];
    EXPECT_FLOAT_EQ(t.eval(0.999f).v[0], 0);
    EXPECT_FLOAT_EQ(t.eval(1).v[0], 1);
}

// ---- malformed files ----------------------------------------------------------------------

struct BadCase {
    const char* what;
    json doc;
    // Every one of these pieces has to appear in the error message, in whatever order.
    std::vector<std::string> mentions;
};

TEST(AnimControllerParse, ErrorsNameTheFileStateTrackAndFault) {
    // A sound track placed ahead of the faulty one makes the expected index 1, which shows that
    // the message counts tracks instead of reporting 0 each time.
    const json ok = track("Body", "rotation.z", {{0, 0}, {1, 5}});
    const BadCase cases[] = {
        {"no states", json{{"entry", "Idle"}}, {"states"}},
        {"unknown property",
         {{"states", {{"Idle", {{"tracks", {ok, track("Body", "rotation.q", {{0, 0}})}}}}}}},
         {"state 'Idle'", "track 1", "rotation.q"}},
        {"keys out of order",
         {{"states",
           {{"Flapp",
             {{"tracks", {ok, track("Wings", "scale.y", {{0, 1}, {0.5, 2}, {0.2, 1}})}}}}}}},
         {"state 'Flapp'", "track 1", "Wings scale.y", "keys[2]", "time order"}},
        {"number for a sprite",
         {{"states", {{"Die", {{"tracks", {track("Body", "sprite", {{0, 3}})}}}}}}},
         {"state 'Die'", "track 0", "Body sprite", "keys[0]", "sprite name"}},
        {"short position",
         {{"states", {{"Idle", {{"tracks", {track("", "position", {{0, {1}}})}}}}}}},
         {"state 'Idle'", "track 0", "[x, y]"}},
        {"mixed key sizes",
         {{"states",
           {{"Idle", {{"tracks", {track("", "position", {{0, {1, 2}}, {1, {1, 2, 3}}})}}}}}}},
         {"state 'Idle'", "keys[1]", "same number"}},
        {"unknown ease",
         {{"states", {{"Idle", {{"tracks", {track("Body", "alpha", {{0, 1}}, "bouncy")}}}}}}},
         {"state 'Idle'", "track 0", "bouncy"}},
        {"next names no state",
         {{"states", {{"Turn", {{"next", "Gone"}, {"tracks", {ok}}}}}}},
         {"state 'Turn'", "'Gone'"}},
        {"looping without length",
         {{"states", {{"Spin", {{"loop", true}, {"tracks", {track("", "alpha", {{0, 1}})}}}}}}},
         {"state 'Spin'", "looping"}},
        {"entry names no state",
         {{"entry", "Hanging"}, {"states", {{"Idle", {{"tracks", {ok}}}}}}},
         {"entry", "'Hanging'"}},
        {"typo in a state field",
         {{"states", {{"Idle", {{"lenght", 1}, {"tracks", {ok}}}}}}},
         {"state 'Idle'", "lenght"}},
    };
    for (const auto& c : cases) {
        try {
            // The document comes from memory and the path serves the message alone, so no such
            // file has to exist.
            AnimController::parse(c.doc, "/content/anim/bad.json");
            ADD_FAILURE() << c.what << ": no error";
        } catch (const ContentError& e) {
            std::string msg = e.what();
            EXPECT_THAT(msg, HasSubstr("/content/anim/bad.json")) << c.what;
            for (const auto& m : c.mentions) EXPECT_THAT(msg, HasSubstr(m)) << c.what;
        }
    }
}

TEST_F(AnimPlayer, MalformedFileReportsItsPathWhenLoaded) {
    // The text breaks off in the middle, so this one fails as JSON, while badtrack is well-formed
    // JSON with an unknown property and absent is not written at all. All three have to surface as
    // a ContentError that names the file.
    std::ofstream(file("broken")) << "{\"states\": {\"Idle\": ";
    writeController("badtrack",
                    {{"states", {{"Idle", {{"tracks", {track("Body", "spin", {{0, 0}})}}}}}}});
    SceneObject* o = engine().create("Hero");
    auto* a = o->add<Animator>();
    auto errorOf = [&](const char* name) -> std::string {
        try {
            a->setController(name);
        } catch (const ContentError& e) {
            return e.what();
        }
        // An empty result means nothing was thrown, and it then fails the substring checks below.
        return "";
    };
    for (const char* name : {"broken", "badtrack", "absent"})
        EXPECT_THAT(errorOf(name), HasSubstr(file(name))) << name;
    EXPECT_THAT(errorOf("badtrack"), HasSubstr("state 'Idle', track 0 (Body spin)"));
    // None of the failed loads leaves a half-made controller on the animator.
    EXPECT_EQ(a->controller(), nullptr);
}

// The "controller" field, as content loading reads it: the file must exist and be sound.
TEST_F(AnimPlayer, ControllerFieldChecksTheFile) {
    writeController("good",
                    {{"states", {{"Idle", {{"length", 1}, {"loop", true}}}}}, {"entry", "Idle"}});
    // This file is valid JSON, but its state hands over to one that does not exist, so the field
    // has to parse and check the controller, not just see that the file is there.
    writeController("bad", {{"states", {{"Idle", {{"next", "Nowhere"}}}}}});
    const TypeInfo* info = TypeRegistry::instance().find("Animator");
    ASSERT_NE(info, nullptr);
    const FieldInfo& field = info->fields.at("controller");
    ASSERT_TRUE(info->fields.count("unscaledTime"));

    SceneObject* o = engine().create("Panel");
    auto* a = o->add<Animator>();
    // The path names the content file that holds the field, not the controller. A bad reference
    // should lead the reader to both, which is why the messages are searched for each name.
    LoadContext ctx(engine(), "scenes/menu.json");
    field.load(*a, json("good"), ctx);
    EXPECT_EQ(a->controllerName(), "good");
    EXPECT_EQ(a->currentState(), "Idle");

    for (const char* name : {"missing", "bad"}) {
        try {
            field.load(*a, json(name), ctx);
            ADD_FAILURE() << name << ": accepted";
        } catch (const ContentError& e) {
            EXPECT_THAT(e.what(), HasSubstr("scenes/menu.json")) << name;
            EXPECT_THAT(e.what(), HasSubstr(name)) << name;
        }
    }
    // A number cannot name a controller, and it is refused with the same kind of error as a bad
    // file.
    EXPECT_THROW(field.load(*a, json(3), ctx), ContentError);
}

// Loaded from content, the animator's object gets its children after the animator: the
// entry state still finds them, and the flag fields are read.
TEST_F(AnimPlayer, TemplateAnimatorStartsItsEntryStateOnItsChildren) {
    writeController(
        "c", {{"entry", "Hang"},
              {"states",
               {{"Hang",
                 {{"length", 1}, {"tracks", {track("Body", "rotation.z", {{0, 30}, {1, 0}})}}}}}}});
    std::filesystem::create_directories(dir_ / "templates");
    std::ofstream(dir_ / "templates" / "hero.json") << json{
        {"name", "Player"},
        {"components", {{{"type", "Animator"}, {"controller", "c"}, {"unscaledTime", true}}}},
        {"children", {{{"name", "Body"}}}}}.dump();
    SceneObject* o = engine().instantiate("hero", Vec3{});
    ASSERT_NE(o, nullptr);
    auto* a = o->get<Animator>();
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->unscaledTime());
    EXPECT_EQ(a->currentState(), "Hang");
    EXPECT_EQ(a->boundTracks(), 1u);
    // No frame has run since the object was instantiated, so the 30 degrees of the key at time 0
    // come from the entry state being applied during loading.
    EXPECT_FLOAT_EQ(o->child("Body")->transform().localEuler().z, 30);
}

// ---- playing states -----------------------------------------------------------------------

TEST_F(AnimPlayer, EntryStateShowsItsFirstFrameAtOnce) {
    writeController("c",
                    {{"entry", "Hang"},
                     {"states",
                      {{"Hang",
                        {{"length", 1},
                         {"tracks", {track("Body", "position", {{0, {1, 2}}, {1, {3, 2}}})}}}}}}});
    SceneObject* o = engine().create("Hero");
    SceneObject* body = engine().create("Body", o);
    // The depth is set before the animator is attached. A position key of two numbers drives x and
    // y and has to leave this 5 alone, or animated objects would lose their depth.
    body->transform().setLocalPosition({0, 0, 5});
    Animator* a = animatorOn(o, "c");
    EXPECT_EQ(a->currentState(), "Hang");
    EXPECT_TRUE(a->isPlaying());
    EXPECT_EQ(body->transform().localPosition(), Vec3(1, 2, 5));  // z is kept
}

TEST_F(AnimPlayer, LoopingStateWraps) {
    writeController("c", {{"entry", "Idle"},
                          {"states",
                           {{"Idle",
                             {{"length", 1},
                              {"loop", true},
                              {"tracks", {track("Body", "rotation.z", {{0, 0}, {1, 60}})}}}}}}});
    SceneObject* o = engine().create("Hero");
    SceneObject* body = engine().create("Body", o);
    Animator* a = animatorOn(o, "c");
    // The state is 1 s long, so 1.25 s wraps to 0.25 s, and a quarter of the way to 60 degrees is
    // 15.
    run(75);  // 1.25 s
    EXPECT_EQ(a->currentState(), "Idle");
    EXPECT_TRUE(a->isPlaying());
    EXPECT_NEAR(a->stateTime(), 0.25f, 1e-4f);
    EXPECT_NEAR(body->transform().localEuler().z, 15, 1e-2f);
}

TEST_F(AnimPlayer, PlayRestartsTheStateFromItsBeginning) {
    writeController(
        "c",
        {{"states",
          {{"Flapp", {{"length", 1}, {"tracks", {track("Body", "scale.y", {{0, 1}, {1, 2}})}}}}}}});
    SceneObject* o = engine().create("Hero");
    SceneObject* body = engine().create("Body", o);
    Animator* a = animatorOn(o, "c");
    EXPECT_EQ(a->currentState(), "");  // no entry state: nothing plays
    a->play("Flapp");
    run(30);
    EXPECT_NEAR(body->transform().localScale().y, 1.5f, 1e-3f);
    // Asking for the state that is already playing is not ignored: time returns to 0 and the first
    // key is applied at once, before the next frame. Fifteen frames later the scale is 1.25, not
    // the 1.75 it would reach by carrying on.
    a->play("Flapp");
    EXPECT_FLOAT_EQ(a->stateTime(), 0);
    EXPECT_FLOAT_EQ(body->transform().localScale().y, 1);
    run(15);
    EXPECT_NEAR(a->stateTime(), 0.25f, 1e-4f);
    EXPECT_NEAR(body->transform().localScale().y, 1.25f, 1e-3f);
}

TEST_F(AnimPlayer, NextStateTakesOverAndALastStateHolds) {
    writeController(
        "c",
        {{"states",
          {{"Turn",
            {{"length", 0.5},
             {"next", "Idle"},
             {"tracks", {track("Body", "scale.x", {{0, 2}, {0.5, 1}})}}}},
           {"Idle",
            {{"length", 1},
             {"loop", true},
             {"tracks",
              {track("Body", "position.y", {{0, 0}, {1, 1}}),
               track("Body", "scale.x", {{0, 1}})}}}},
           {"Die",
            {{"length", 0.5}, {"tracks", {track("Body", "rotation.z", {{0, 0}, {0.5, 90}})}}}}}}});
    SceneObject* o = engine().create("Hero");
    SceneObject* body = engine().create("Body", o);
    Animator* a = animatorOn(o, "c");
    a->play("Turn");
    // Two frames of 0.3 s make 0.6 s against a length of 0.5 s. The 0.1 s left over is played in
    // Idle, so its y is already 0.1 and its own scale key of 1 is in force.
    engine().frame(0.3f);
    EXPECT_EQ(a->currentState(), "Turn");
    engine().frame(0.3f);  // ends within the frame: the rest of it goes to the next state
    EXPECT_EQ(a->currentState(), "Idle");
    EXPECT_NEAR(a->stateTime(), 0.1f, 1e-4f);
    EXPECT_NEAR(body->transform().localPosition().y, 0.1f, 1e-4f);
    EXPECT_FLOAT_EQ(body->transform().localScale().x, 1);

    a->play("Die");
    // Die neither loops nor names a next state. After a full second its time is held at the length
    // of 0.5, it reports that it is not playing, and the last key's 90 degrees stay.
    run(60);
    EXPECT_EQ(a->currentState(), "Die");
    EXPECT_FALSE(a->isPlaying());
    EXPECT_FLOAT_EQ(a->stateTime(), 0.5f);
    EXPECT_FLOAT_EQ(body->transform().localEuler().z, 90);
}

TEST_F(AnimPlayer, UnknownStateIsIgnored) {
    writeController("c",
                    {{"entry", "Idle"}, {"states", {{"Idle", {{"length", 1}, {"loop", true}}}}}});
    SceneObject* o = engine().create("Hero");
    Animator* a = animatorOn(o, "c");
    run(12);
    const float before = a->stateTime();
    // A misspelt name and an empty one are each counted as an ignored request. The running state
    // keeps its time, so a bad request cannot restart or stop it.
    a->play("Idel");
    a->play("");
    EXPECT_EQ(a->ignoredRequests(), 2);
    EXPECT_EQ(a->currentState(), "Idle");
    EXPECT_FLOAT_EQ(a->stateTime(), before);
    EXPECT_TRUE(a->isPlaying());
}

TEST_F(AnimPlayer, MissingTargetPathIsSkipped) {
    writeController(
        "c", {{"entry", "Idle"},
              {"states",
               {{"Idle",
                 {{"length", 1},
                  {"tracks",
                   {track("Nope/Body", "position.x", {{0, 5}}),
                    track("Arm/Hand", "position.x", {{0, 0}, {1, 4}}),
                    track("Arm/Missing", "alpha", {{0, 0}}), track(".", "scale", {{0, 2}})}}}}}}});
    SceneObject* o = engine().create("Hero");
    SceneObject* arm = engine().create("Arm", o);
    SceneObject* hand = engine().create("Hand", arm);
    Animator* a = animatorOn(o, "c");
    // Two of the four tracks bind: Arm/Hand, and the dot, which means the animator's own object.
    // Nope/Body fails at its first step and Arm/Missing at its last, and neither stops the others
    // from playing.
    EXPECT_EQ(a->boundTracks(), 2u);
    run(30);
    EXPECT_NEAR(hand->transform().localPosition().x, 2, 1e-3f);
    // A path found in part does not fall back to the deepest object that exists, so Arm itself is
    // not moved.
    EXPECT_FLOAT_EQ(arm->transform().localPosition().x, 0);
    // A single number scales x and y alike and leaves z at 1.
    EXPECT_EQ(o->transform().localScale(), Vec3(2, 2, 1));
}

TEST_F(AnimPlayer, SpriteTrackSwitchesTheShownSprite) {
    writeController(
        "c", {{"states",
               {{"Blink",
                 {{"length", 1},
                  {"tracks",
                   {track("Body", "sprite",
                          {{0, "eyes_open"}, {0.5, "eyes_shut"}, {0.75, "eyes_open"}})}}}}}}});
    SceneObject* o = engine().create("Hero");
    SceneObject* body = engine().create("Body", o);
    auto* sprite = body->add<FakeSprite>();
    Animator* a = animatorOn(o, "c");
    a->play("Blink");
    EXPECT_THAT(sprite->shown, ElementsAre("eyes_open"));
    // The change is due at 0.5 s. Checking at 29 and then 31 frames keeps clear of frame 30, where
    // adding up float steps may land on either side of it.
    run(29);
    EXPECT_THAT(sprite->shown, ElementsAre("eyes_open"));  // set on a change only
    run(2);
    EXPECT_THAT(sprite->shown, ElementsAre("eyes_open", "eyes_shut"));
    // This makes 61 frames, just past the end of the state, so the last key's sprite is the one
    // that stays.
    run(30);
    EXPECT_THAT(sprite->shown, ElementsAre("eyes_open", "eyes_shut", "eyes_open"));
}

TEST_F(AnimPlayer, AlphaReachesEveryAnimatableOnTheTarget) {
    writeController(
        "c", {{"states",
               {{"Fade", {{"length", 1}, {"tracks", {track("Panel", "alpha", {{0, 1}, {1, 0}})}}}},
                {"Tint",
                 {{"length", 1}, {"tracks", {track("Panel", "color", {{0, {1, 0, 0, 1}}})}}}}}}});
    SceneObject* o = engine().create("Menu");
    SceneObject* panel = engine().create("Panel", o);
    auto* image = panel->add<FakeSprite>();
    panel->add<PlainComponent>();
    // A second sprite after the plain component: the track has to reach every animatable on the
    // object, not stop at the first.
    auto* label = panel->add<FakeSprite>();
    label->color = {0, 0, 0, 1};
    SceneObject* other = engine().create("Other", o);
    auto* untouched = other->add<FakeSprite>();
    Animator* a = animatorOn(o, "c");
    a->play("Fade");
    // After 0.75 s of a fade from 1 to 0, alpha is 0.25.
    run(45);
    EXPECT_NEAR(image->color.a, 0.25f, 1e-3f);
    EXPECT_NEAR(label->color.a, 0.25f, 1e-3f);
    EXPECT_FLOAT_EQ(image->color.r, 0.2f);  // the colour itself is kept
    EXPECT_FLOAT_EQ(label->color.r, 0);
    EXPECT_FLOAT_EQ(untouched->color.a, 1);
    // A colour track replaces all four channels, so alpha returns from 0.25 to 1, and it does so
    // on the call itself, with no frame in between.
    a->play("Tint");
    EXPECT_EQ(image->color, (Color{1, 0, 0, 1}));
    EXPECT_EQ(label->color, (Color{1, 0, 0, 1}));
}

TEST_F(AnimPlayer, ActiveTrackSwitchesTheTarget) {
    writeController(
        "c",
        {{"states",
          {{"Flash",
            {{"length", 1}, {"tracks", {track("Glow", "active", {{0, false}, {0.5, true}})}}}}}}});
    SceneObject* o = engine().create("Hero");
    // The animator sits on the parent, so switching this child off does not stop the track that
    // has to switch it on again at 0.5 s.
    SceneObject* glow = engine().create("Glow", o);
    Animator* a = animatorOn(o, "c");
    a->play("Flash");
    EXPECT_FALSE(glow->activeSelf());
    run(31);
    EXPECT_TRUE(glow->activeSelf());
}

TEST_F(AnimPlayer, PausedGameFreezesScaledButNotUnscaledAnimators) {
    writeController(
        "c",
        {{"entry", "Open"},
         {"states",
          {{"Open", {{"length", 1}, {"tracks", {track("", "position.y", {{0, 0}, {1, 100}})}}}}}}});
    SceneObject* world = engine().create("World");
    SceneObject* panel = engine().create("Panel");
    Animator* scaled = animatorOn(world, "c");
    Animator* unscaled = animatorOn(panel, "c");
    // Set after the entry state has begun, and still in time: the first six frames run at scale 1,
    // where both kinds of time advance equally.
    unscaled->setUnscaledTime(true);
    run(6);
    const float scaledAt = scaled->stateTime();
    EXPECT_NEAR(scaledAt, 0.1f, 1e-4f);
    engine().clock().setTimeScale(0);
    // Half a second passes while game time stands still. The unscaled animator goes from 0.1 to
    // 0.6 s, so its y is 60, and the scaled one keeps its time and its pose.
    run(30);
    EXPECT_FLOAT_EQ(scaled->stateTime(), scaledAt);
    EXPECT_NEAR(world->transform().localPosition().y, 10, 1e-2f);
    EXPECT_NEAR(unscaled->stateTime(), 0.6f, 1e-4f);
    EXPECT_NEAR(panel->transform().localPosition().y, 60, 1e-2f);
    engine().clock().setTimeScale(1);
    // The scaled animator carries on from 0.1 to 0.2 s and does not catch up on the time it was
    // frozen.
    run(6);
    EXPECT_NEAR(scaled->stateTime(), 0.2f, 1e-4f);
}

TEST_F(AnimPlayer, SpeedScalesTheStateTime) {
    writeController("c", {{"entry", "Idle"}, {"states", {{"Idle", {{"length", 10}}}}}});
    SceneObject* o = engine().create("Hero");
    Animator* a = animatorOn(o, "c");
    a->setSpeed(2);
    // Half a second at double speed is 1 s of state time. The length of 10 keeps the end of the
    // state well out of reach.
    run(30);
    EXPECT_NEAR(a->stateTime(), 1, 1e-4f);
}

// Back from inactive, an animator starts over from its entry state.
TEST_F(AnimPlayer, ReactivationRestartsTheEntryState) {
    writeController("c", {{"entry", "Open"},
                          {"states", {{"Open", {{"length", 1}}}, {"Closed", {{"length", 1}}}}}});
    SceneObject* panel = engine().create("Panel");
    Animator* a = animatorOn(panel, "c");
    a->play("Closed");
    run(12);
    panel->setActive(false);
    run(12);
    // The restart happens on activation itself: the entry state is current at time 0 before any
    // frame runs, although Closed was playing when the panel was switched off.
    panel->setActive(true);
    EXPECT_EQ(a->currentState(), "Open");
    EXPECT_FLOAT_EQ(a->stateTime(), 0);
}

// ---- the hero's controller ----------------------------------------------------------------

// The hero's states as the game plays them: the quick ones hand back to flying, the death
// pose stays, the root (turned by the physics body) is never animated, and every state sets
// the same properties, so no state leaves a pose of another behind.
TEST(AnimHeroController, HasTheGameStatesAndFullPoses) {
    auto hero = AnimController::load(AnimController::pathFor(ROOFHOP_CONTENT_DIR, "hero"));
    EXPECT_EQ(hero->entry, "Hanging");
    struct Want {
        const char* state;
        bool loop;
        // Empty when the state hands over to nothing, as with the looping states and with Die.
        const char* next;
    };
    const Want wants[] = {{"Hanging", true, ""},      {"Idle", true, ""},
                          {"Flapp", false, "Idle"},   {"Turn", false, "Idle"},
                          {"BoxTurn", false, "Idle"}, {"Die", false, ""}};
    // The targets and properties that Idle drives serve as the reference for every other state.
    std::set<std::pair<std::string, AnimProperty>> pose;
    for (auto& t : hero->find("Idle")->tracks) pose.insert({t.path, t.property});
    EXPECT_FALSE(pose.empty());
    for (const auto& w : wants) {
        const AnimState* s = hero->find(w.state);
        ASSERT_NE(s, nullptr) << w.state;
        EXPECT_EQ(s->loop, w.loop) << w.state;
        EXPECT_EQ(s->next, w.next) << w.state;
        EXPECT_GT(s->length, 0) << w.state;
        std::set<std::pair<std::string, AnimProperty>> mine;
        for (auto& t : s->tracks) {
            EXPECT_NE(t.path, "") << w.state << ": animates the root";
            EXPECT_TRUE(t.path == "Body" || t.path == "Wings") << w.state << ": " << t.path;
            mine.insert({t.path, t.property});
        }
        // Equality is needed in both directions. A property missing here would keep the value of
        // the state before, and an extra one would stay behind in the states that do not set it.
        EXPECT_EQ(mine, pose) << w.state;
    }
    // With each wanted name found above, an equal count means the file holds no further states
    // that this table does not describe.
    EXPECT_EQ(hero->states.size(), std::size(wants));
    // The quick states end where flying starts; death ends flattened.
    for (const char* quick : {"Flapp", "Turn", "BoxTurn"}) {
        for (auto& t : hero->find(quick)->tracks) {
            // Finds Idle's track for the same target and property, so that like is compared with
            // like whatever order the file lists them in.
            const AnimTrack* idle = nullptr;
            for (auto& it : hero->find("Idle")->tracks)
                if (it.path == t.path && it.property == t.property) idle = &it;
            ASSERT_NE(idle, nullptr);
            // Compares the quick state's value at its full length with Idle's at time 0, the two
            // sides of the hand-over. A difference would show as a jump in the pose.
            AnimValue end = t.eval(hero->find(quick)->length), start = idle->eval(0);
            for (int i = 0; i < end.dims; ++i)
                EXPECT_NEAR(end.v[i], start.v[i], 1e-4f) << quick << " " << t.path;
        }
    }
    for (auto& t : hero->find("Die")->tracks) {
        if (t.path == "Body" && t.property == AnimProperty::Scale) {
            // Evaluated at the full length because Die neither loops nor hands over, so this is
            // the pose that remains on screen.
            AnimValue end = t.eval(hero->find("Die")->length);
            EXPECT_GT(end.v[0], end.v[1]);
        }
    }
}

}  // namespace
}  // namespace eng
