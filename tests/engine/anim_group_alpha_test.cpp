// A "groupAlpha" track fades a whole panel through its rectangle.
#include <gtest/gtest.h>

#include "engine/anim/anim_controller.h"
#include "engine/anim/animator.h"
#include "engine/core/engine.h"
#include "engine/ui/ui_rect.h"

namespace {

// Plays a state that takes a panel rectangle's group alpha from 1 to 0 in half a second. The empty
// path aims the track at the animator's own object. Fifteen frames make 0.25 s, hence 0.5; thirty
// more reach 0.75 s, past the end, where the last key's value holds.
TEST(AnimGroupAlpha, FadesThePanelRectangle) {
    eng::Engine engine;
    eng::SceneObject* panel = engine.create("Panel");
    auto* rect = panel->add<eng::UIRect>();
    auto* anim = panel->add<eng::Animator>();
    const auto doc = nlohmann::json::parse(R"({"entry": "Out", "states": {"Out": {
        "length": 0.5, "tracks": [{"path": "", "property": "groupAlpha",
                                   "keys": [[0, 1], [0.5, 0]]}]}}})");
    anim->setController(
        std::make_shared<const eng::AnimController>(eng::AnimController::parse(doc, "m.json")));
    anim->play("Out");
    EXPECT_FLOAT_EQ(rect->groupAlpha(), 1);
    for (int i = 0; i < 15; ++i) engine.frame(1.0f / 60);
    EXPECT_NEAR(rect->groupAlpha(), 0.5f, 0.02f);
    for (int i = 0; i < 30; ++i) engine.frame(1.0f / 60);
    EXPECT_FLOAT_EQ(rect->groupAlpha(), 0);
}

}  // namespace
