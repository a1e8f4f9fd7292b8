// The visual styles: the table from the selected character, what SetMode switches and
// swaps, and the cloud colour and far houses by style and time of day.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/render/assets.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_renderer.h"
#include "engine/store/pref_store.h"
#include "game/core/game_manager.h"
#include "game/world/back_home.h"
#include "game/world/mode_manager.h"

namespace fs = std::filesystem;
using game::GameManager;
using game::ModeManager;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// Builds the small content directory on the first call and returns the same path afterwards, so
// the rigs of one process share it. The process id in the name keeps test processes that run side
// by side out of each other's files.
std::string styleContent() {
    static std::string dir;
    if (!dir.empty()) return dir;
    dir = (fs::temp_directory_path() / ("world_style_" + std::to_string(::getpid()))).string();
    fs::create_directories(dir + "/art");
    fs::create_directories(dir + "/templates");
    // These are the material names the rig assigns to the mode manager; the tests look the same
    // names up again to read the resulting sprite and colour.
    std::ofstream(dir + "/art/materials.json")
        << R"({"cloud": {}, "house0": {}, "house1": {}, "house2": {}, "house3": {},
              "back": {}})";
    std::ofstream(dir + "/art/house.svg")
        << R"(<svg xmlns="http://www.w3.org/2000/svg" width="200" height="200"></svg>)";
    return dir;
}

TEST(StyleTable, EveryCharacterHasItsStyle) {
    // The style of each "PlayerSelect" value 0-37.
    const std::map<int, std::vector<int>> byStyle = {
        {0, {0, 6, 7, 12, 13, 17, 21, 23, 31}},
        {1, {2, 25}},
        {2, {5, 18}},
        {3, {16, 29, 33}},
        {4, {14, 35}},
        {6, {9, 22, 24, 30}},
        {7, {10, 19, 28, 34, 36}},
        {8, {11, 20, 27}},
        {9, {4, 8}},
        {10, {3}},
        {11, {1, 15}},
        {12, {26, 32, 37}},
    };
    // Turns the table round, from style to characters into character to style, so that each number
    // can be looked up directly.
    std::map<int, int> want;
    for (auto& [style, selects] : byStyle)
        for (int s : selects) want[s] = style;
    // The lists hold 38 numbers in all, so a number entered twice would collapse into one key and
    // leave the map short.
    ASSERT_EQ(want.size(), 38u) << "the table covers every character once";
    for (int s = 0; s < 38; ++s) EXPECT_EQ(ModeManager::styleFor(s).style, want[s]) << s;
    // Values on both sides of the range 0 to 37 fall back to style 0.
    for (int s : {-1, 38, 40, 1000}) EXPECT_EQ(ModeManager::styleFor(s).style, 0) << s;
}

// Builds a mode manager whose lists hold recognisable names, so a test can tell from a sprite name
// which entry was picked. The constructor also runs one frame, and the tests read the applied
// style right after it.
struct StyleRig {
    // The engine takes its options at construction, so a lambda called on the spot prepares them
    // inside the member initialiser.
    eng::Engine engine{[] {
        eng::EngineOptions o;
        o.contentDir = styleContent();
        return o;
    }()};
    ModeManager* modes = nullptr;
    std::vector<eng::SceneObject*> filters, particles;
    eng::SceneObject* sky = nullptr;
    eng::SceneObject* sky2 = nullptr;

    explicit StyleRig(int playerSelect) {
        GameManager::ResetRunState();
        // The selection has to be stored before the frame at the end of the constructor, since the
        // tests expect that character's style without sending SetMode themselves.
        engine.prefs().setInt("PlayerSelect", playerSelect);
        modes = engine.create("ModeManager")->add<ModeManager>();
        for (int i = 0; i < 4; ++i) {
            filters.push_back(engine.create("Filter" + std::to_string(i)));
            modes->Filters.emplace_back(filters.back());
        }
        for (int i = 0; i < 3; ++i) {
            particles.push_back(engine.create("Particles" + std::to_string(i)));
            modes->Particles.emplace_back(particles.back());
        }
        sky = engine.create("CastomSky");
        // A sprite name that is in none of the lists, so a test can see whether a style replaced
        // the sky's sprite or left it alone.
        sky->add<eng::SpriteRenderer>()->setSprite("authored");
        sky2 = engine.create("CastomSky2");
        modes->CastomSky.reset(sky);
        modes->CastomSky2.reset(sky2);
        for (int i = 0; i < 5; ++i) modes->SkyTextures.push_back({"sky" + std::to_string(i)});
        for (int k = 0; k < 4; ++k) modes->HouseMaterial.push_back({"house" + std::to_string(k)});
        std::vector<eng::SpriteName>* lists[4] = {&modes->HouseTextures1, &modes->HouseTextures2,
                                                  &modes->HouseTextures3, &modes->HouseTextures4};
        // The name gives the list and then the entry: "h2_5" is entry 5 of the third list, which
        // belongs to material "house2".
        for (int k = 0; k < 4; ++k)
            for (int i = 0; i < 6; ++i)
                lists[k]->push_back({"h" + std::to_string(k) + "_" + std::to_string(i)});
        modes->HouseBackMaterial.name = "back";
        for (int i = 0; i < 9; ++i) modes->HouseBackTextures.push_back({"far" + std::to_string(i)});
        modes->CluodMaterial.name = "cloud";
        // Runs after all lists and references are filled, because the style applied by then
        // indexes them.
        engine.frame(kFrame);
    }
    std::string texture(const char* material) { return engine.assets().material(material)->sprite; }
    std::vector<bool> on(const std::vector<eng::SceneObject*>& list) {
        std::vector<bool> out;
        for (auto* o : list) out.push_back(o->activeSelf());
        return out;
    }
    // Changes the character on a living rig: the preference is written first, then SetMode is sent
    // to read it. Objects switched on by the earlier style are still there, which a fresh rig
    // could not show.
    void select(int playerSelect) {
        engine.prefs().setInt("PlayerSelect", playerSelect);
        engine.findByName("ModeManager")->send("SetMode");
    }
};

TEST(ModeManager, SetModeAppliesTheRowOfTheSelectedCharacter) {
    // The expected result for one character. The number in houses is the entry expected from all
    // four house lists, while far and skySprite are full sprite names.
    struct Case {
        int playerSelect, style;
        std::vector<bool> filters, particles;
        bool sky, sky2;
        std::string skySprite;
        int houses;
        std::string far;
        eng::Color cloud;
    };
    const std::vector<bool> F4(4, false), F3(3, false);
    const eng::Color day{1, 1, 1, 0.55f};
    // For example, character 9 has style 6: no filter or particles, the first custom sky with
    // "sky0", entry 1 of the house lists ("h0_1" to "h3_1") and "far1". The last row uses 40,
    // which is outside the table and must look like character 0.
    const Case cases[] = {
        {0, 0, F4, F3, false, false, "authored", 0, "far0", day},
        {2, 1, F4, {true, false, false}, false, false, "authored", 5, "far6", day},
        {18, 2, F4, {true, false, false}, false, false, "authored", 5, "far7", day},
        {16,
         3,
         {false, false, true, false},
         {false, true, false},
         false,
         false,
         "authored",
         0,
         "far5",
         day},
        {14,
         4,
         {false, false, false, true},
         F3,
         true,
         false,
         "sky4",
         0,
         "far5",
         {0.5f, 0.5f, 1, 0.1f}},
        {9, 6, F4, F3, true, false, "sky0", 1, "far1", {1, 1, 1, 0.4f}},
        {10, 7, F4, F3, true, false, "sky1", 2, "far2", {0, 1, 0.6f, 0.25f}},
        {11, 8, F4, F3, true, false, "sky2", 4, "far4", {0.17f, 0.29f, 1, 0.15f}},
        {4, 9, {false, true, false, false}, F3, false, false, "authored", 0, "far0", day},
        {3, 10, F4, F3, false, true, "authored", 0, "far8", {0.5f, 0.5f, 1, 0.1f}},
        {1,
         11,
         F4,
         {false, false, true},
         false,
         true,
         "authored",
         0,
         "far8",
         {0.5f, 0.5f, 1, 0.1f}},
        {26, 12, F4, F3, true, false, "sky3", 3, "far3", {0, 0, 0, 0.2f}},
        {40, 0, F4, F3, false, false, "authored", 0, "far0", day},
    };
    for (const Case& c : cases) {
        // A new rig for each row, so no object is still switched on from the row before.
        StyleRig rig(c.playerSelect);
        EXPECT_EQ(ModeManager::Style, c.style) << c.playerSelect;
        EXPECT_EQ(rig.on(rig.filters), c.filters) << c.playerSelect;
        EXPECT_EQ(rig.on(rig.particles), c.particles) << c.playerSelect;
        EXPECT_EQ(rig.sky->activeSelf(), c.sky) << c.playerSelect;
        EXPECT_EQ(rig.sky2->activeSelf(), c.sky2) << c.playerSelect;
        // "authored" is expected wherever the first custom sky stays off, so the sprite must not
        // be touched in those styles.
        EXPECT_EQ(rig.sky->get<eng::SpriteRenderer>()->sprite(), c.skySprite) << c.playerSelect;
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(rig.texture(("house" + std::to_string(k)).c_str()),
                      "h" + std::to_string(k) + "_" + std::to_string(c.houses))
                << c.playerSelect;
        EXPECT_EQ(rig.texture("back"), c.far) << c.playerSelect;
        EXPECT_EQ(rig.engine.assets().material("cloud")->color, c.cloud) << c.playerSelect;
    }
}

TEST(ModeManager, ASecondSelectionSwitchesOffWhatTheFirstSwitchedOn) {
    StyleRig rig(1);  // style 11: sparkles and the second custom sky
    // Makes sure the first selection really switched these on; otherwise the later checks for off
    // would prove nothing.
    ASSERT_TRUE(rig.particles[2]->activeSelf() && rig.sky2->activeSelf());
    rig.select(14);  // style 4: dusk filter and the custom sky
    EXPECT_EQ(ModeManager::Style, 4);
    EXPECT_FALSE(rig.particles[2]->activeSelf());
    EXPECT_FALSE(rig.sky2->activeSelf());
    EXPECT_TRUE(rig.filters[3]->activeSelf());
    EXPECT_TRUE(rig.sky->activeSelf());
    // Style 0 uses no filter and no custom sky, so everything checked here has to go off again.
    rig.select(0);
    EXPECT_EQ(rig.on(rig.filters), std::vector<bool>(4, false));
    EXPECT_FALSE(rig.sky->activeSelf());
}

TEST(ModeManager, FarHousesFollowTheTimeOfDayOnlyWhereTheStyleLetsThem) {
    struct Case {
        int playerSelect;
        std::string day, night;
    };
    // Characters 0 and 4 (styles 0 and 9) change from "far0" to "far5" at night. Characters 2, 16
    // and 9 (styles 1, 3 and 6) keep one picture; for 16 that is "far5" even by day.
    const Case cases[] = {{0, "far0", "far5"},
                          {4, "far0", "far5"},
                          {2, "far6", "far6"},
                          {16, "far5", "far5"},
                          {9, "far1", "far1"}};
    for (const Case& c : cases) {
        StyleRig rig(c.playerSelect);
        auto* m = rig.engine.findByName("ModeManager");
        EXPECT_EQ(rig.texture("back"), c.day);
        // Night is static and nothing here reacts to the assignment alone; the message that
        // follows makes the manager choose the far houses and the cloud colour again.
        GameManager::Night = true;
        m->send("SetCluodColor");
        EXPECT_EQ(rig.texture("back"), c.night) << c.playerSelect;
        // In style 0 the cloud's alpha falls from 0.55 by day to 0.15 at night, while its colour
        // stays white.
        if (ModeManager::Style == 0)
            EXPECT_EQ(rig.engine.assets().material("cloud")->color, (eng::Color{1, 1, 1, 0.15f}));
        // Checks the way back to day, and also leaves the static flag cleared for the next rig.
        GameManager::Night = false;
        m->send("SetCluodColor");
        EXPECT_EQ(rig.texture("back"), c.day) << c.playerSelect;
    }
}

TEST(BackHome, AHouseCreatedAtNightIsHiddenUnlessItIsAlreadyInView) {
    for (bool inView : {false, true}) {
        StyleRig rig(0);
        eng::SceneObject* cam = rig.engine.create("Camera");
        cam->add<eng::Camera>();
        // Set before the house exists, so that the house meets the night in its first frame.
        GameManager::Night = true;
        eng::SceneObject* house = rig.engine.create("House");
        // At x = 100 the house lies outside the camera's view; at 0 it is inside.
        house->transform().setPosition({inView ? 0.0f : 100.0f, 0, 0});
        auto* r = house->add<eng::SpriteRenderer>();
        r->setSprite("house");
        house->add<game::BackHome>();
        rig.engine.frame(kFrame);
        // Confirms that the placement gave the intended visibility, on which both alpha checks
        // depend.
        ASSERT_EQ(r->isVisibleOnScreen(), inView);
        EXPECT_EQ(r->color().a, inView ? 1.0f : 0.0f) << "in view " << inView;
        house->send("SetDay");
        // SetDay brings the hidden house to alpha 0.9, not to full, and leaves the house in view
        // at 1.
        EXPECT_EQ(r->color().a, inView ? 1.0f : 0.9f);
        // The flag is static and would otherwise outlive this rig.
        GameManager::Night = false;
    }
}

}  // namespace
