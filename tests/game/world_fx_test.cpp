// Effects: the spawner places its templates exactly where it is told, and every effect of
// the game's content removes itself.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/content.h"
#include "engine/core/engine.h"
#include "game/fx/fx_manager.h"

namespace fs = std::filesystem;

namespace {

// Runs each effect in a real engine, stepped by hand in fixed 1/60 s frames, and judges it by what
// the scene holds before and after. The first two tests send operations by name to one object
// holding the spawner, so a baseline has to be read before the send. The last test bypasses the
// spawner and loads a small template it writes to a temporary directory.
constexpr float kFrame = 1.0f / 60.0f;

struct FxRig {
    eng::Engine engine;  // the game's own content
    game::FxManager* fx = nullptr;
    eng::SceneObject* fxObject = nullptr;
    FxRig() {
        fxObject = engine.create("FxManager");
        fxObject->setTag("FxManager");
        fx = fxObject->add<game::FxManager>();
        // A missing template is reported by name and construction carries on with the null
        // reference, since a fatal assertion cannot be used in a function that returns a value.
        auto t = [&](const char* n) {
            eng::TemplateRef r = engine.content().findTemplate(n);
            EXPECT_NE(r, nullptr) << n;
            return r;
        };
        fx->BurgarFx = t("fx/burger");
        fx->BirdFx = t("fx/bird");
        fx->BlimboDieFx = t("fx/die");
        fx->CircleEffect = t("fx/circle");
        fx->TntFx = t("fx/tnt");
        fx->BoxFx = t("fx/box");
        engine.frame(kFrame);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine.frame(kFrame);
    }
    // Relies on new roots being appended and no older one having gone: with before at 3, two sends
    // give indices 3 and 4. A before larger than the root count would make an invalid range.
    std::vector<eng::SceneObject*> newRoots(size_t before) {
        auto r = engine.roots();
        return std::vector<eng::SceneObject*>(r.begin() + long(before), r.end());
    }
};

TEST(FxManager, EachOperationPlacesItsTemplateExactlyAtThePositionGiven) {
    struct Case {
        const char* op;
        const char* root;  // the root name of the template placed
    };
    // Seven operations cover six templates, as both bird operations place BirdFx.
    const Case cases[] = {{"GetBurgarFx", "BurgarFx"},
                          {"Bird1Fx", "BirdFx"},
                          {"BirdDieFx", "BirdFx"},
                          {"BlimboDie", "BlimboDieFx"},
                          {"CircleFx", "CircleEffect"},
                          {"TNTExplod", "TntFx"},
                          {"Box", "BoxFx"}};
    for (const Case& c : cases) {
        FxRig rig;
        const size_t before = rig.engine.roots().size();
        // Each coordinate is a multiple of 1/4, which a float holds exactly, so the position can
        // be compared without a tolerance.
        const eng::Vec3 at{12.5f, -1.25f, 0.5f};
        rig.fxObject->send(c.op, at);  // the way the hero and hazards call it
        rig.fxObject->send(c.op, at);
        auto placed = rig.newRoots(before);
        ASSERT_EQ(placed.size(), 2u) << c.op << ": two calls, two effects";
        EXPECT_NE(placed[0], placed[1]);
        for (eng::SceneObject* o : placed) {
            EXPECT_EQ(o->name(), c.root) << c.op;
            EXPECT_EQ(o->transform().position(), at) << c.op;
            EXPECT_EQ(o->transform().localEuler(), (eng::Vec3{0, 0, 0}));
            EXPECT_EQ(o->parent(), nullptr);
        }
    }
}

TEST(FxManager, EveryEffectRemovesItselfWithinASecondAndWaitsOutAPause) {
    FxRig rig;
    for (const char* op :
         {"GetBurgarFx", "BirdDieFx", "BlimboDie", "CircleFx", "TNTExplod", "Box"}) {
        const size_t objects = rig.engine.objectCount();
        rig.fxObject->send(op, eng::Vec3{0, 0, 0});
        ASSERT_GT(rig.engine.objectCount(), objects) << op;
        // Paused, nothing times out.
        rig.engine.clock().setTimeScale(0);
        // 120 frames are two seconds of unscaled time, twice what an effect is allowed, so a timer
        // that ignored the time scale would show here.
        rig.frames(120);
        EXPECT_GT(rig.engine.objectCount(), objects) << op;
        rig.engine.clock().setTimeScale(1);
        rig.frames(60);
        EXPECT_EQ(rig.engine.objectCount(), objects) << op << " is still there after 1 s";
    }
}

TEST(TimedObjectDestructor, RemovesOnTimeAndDetachedChildrenStay) {
    const std::string dir =
        (fs::temp_directory_path() / ("world_fx_" + std::to_string(::getpid()))).string();
    fs::create_directories(dir + "/templates");
    for (bool detach : {false, true}) {
        // The temporary stream closes at the end of this statement, so the file is complete before
        // the engine starts.
        std::ofstream(dir + "/templates/effect.json")
            << R"({"name": "Effect", "components": [{"type": "TimedObjectDestructor",
                  "timeOut": 0.5, "detachChildren": )"
            << (detach ? "true" : "false")
            << R"(}], "children": [{"name": "Piece", "position": [1, 2, 0]}]})";
        eng::EngineOptions o;
        o.contentDir = dir;
        eng::Engine engine(o);
        eng::SceneObject* parent = engine.instantiate("effect", {10, 0, 0});
        ASSERT_NE(parent, nullptr);
        eng::Ref<eng::SceneObject> p(parent), c(parent->child("Piece"));
        for (int i = 0; i < 29; ++i) engine.frame(kFrame);  // 0.483 s
        EXPECT_TRUE(p);
        // 31 frames make 0.517 s. Frame 30 lands on 0.5 s itself, where float rounding could go
        // either way, so nothing is checked there.
        for (int i = 0; i < 2; ++i) engine.frame(kFrame);
        EXPECT_FALSE(p);
        EXPECT_EQ(bool(c), detach);
        if (detach) {
            EXPECT_EQ(c->parent(), nullptr);
            // The world position survives detaching: parent (10, 0, 0) plus local (1, 2, 0).
            EXPECT_EQ(c->transform().position(), (eng::Vec3{11, 2, 0}));
        }
    }
}

}  // namespace
