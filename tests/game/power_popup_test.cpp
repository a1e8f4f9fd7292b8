// The pop-up texts: where they appear, that they ride with the hero for 2.5 s, the bird
// text's long pause between showings, and that a pop-up removes itself.
#include <gtest/gtest.h>

#include "game/fx/fx_manager.h"
#include "support/power_rig.h"

using namespace power_rig;

namespace {

// Sends the hero the pop-up messages and follows the text objects they create through the scene.
// The rig adds two small templates, each with a 3 s self-destruct timer, and gives them to the
// player. Tests then find a text by its template's name, since the messages return nothing, and
// step game time past each deadline.
struct PopupRig : PowerRig {
    eng::Template burgerText{"popups/burger_text", "test",
                             nlohmann::json::parse(R"({"name": "BurgerText", "components": [
                                 {"type": "TimedObjectDestructor", "timeOut": 3}]})")};
    eng::Template birdText{"popups/bird_text", "test",
                           nlohmann::json::parse(R"({"name": "BirdText", "components": [
                               {"type": "TimedObjectDestructor", "timeOut": 3}]})")};
    PopupRig() {
        // The order counts: the burger message uses the first entry, the bird message the second.
        player->PowerText = {&burgerText, &birdText};
        holdAt(10, 2);
    }
    eng::SceneObject* find(const char* name) { return engine.findByName(name); }
};

TEST(Popups, BurgerTextRidesWithTheHeroThenStaysAndGoesAway) {
    PopupRig rig;
    rig.hero->send("BurgerText");
    eng::Ref<eng::SceneObject> text(rig.find("BurgerText"));
    ASSERT_TRUE(text);
    // The text appears 3 units to the right of the hero at x = 10; the bird text appears 3 units
    // to the left, at 7.
    EXPECT_EQ(text->transform().position(), (eng::Vec3{13, 2, -1}));
    EXPECT_EQ(text->parent(), rig.bubble->object());
    rig.seconds(2.4);
    EXPECT_EQ(text->parent(), rig.bubble->object());
    // Now 2.6 s have passed, just beyond the 2.5 s ride; the next 0.5 s lead to 3.1 s, beyond the
    // 3 s timer.
    rig.seconds(0.2);
    EXPECT_EQ(text->parent(), nullptr) << "detached after 2.5 s, left in the scene";
    rig.seconds(0.5);
    EXPECT_FALSE(text) << "the pop-up removes itself";
}

TEST(Popups, BirdTextWaits30sThenPausesAtLeast50s) {
    PopupRig rig;
    rig.hero->send("PowerTextBird");
    EXPECT_EQ(rig.find("BirdText"), nullptr) << "not in the first 30 s";
    rig.seconds(30.1);
    rig.holdAt(10, 2);
    rig.hero->send("PowerTextBird");
    eng::SceneObject* text = rig.find("BirdText");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->transform().position(), (eng::Vec3{7, 2, -1}));
    EXPECT_EQ(text->parent(), rig.bubble->object());
    // 49 s is just short of the shortest pause of 50 s.
    rig.seconds(49);
    rig.hero->send("PowerTextBird");
    EXPECT_EQ(rig.find("BirdText"), nullptr) << "the first one is gone, no second yet";
    rig.seconds(31);  // 80 s after the first: past the longest pause of 50 + 29 s
    rig.hero->send("PowerTextBird");
    EXPECT_NE(rig.find("BirdText"), nullptr);
}

}  // namespace
