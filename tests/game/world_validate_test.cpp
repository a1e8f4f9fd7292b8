// --validate-content: the list lengths the behaviours index, and every stage chunk proved
// flyable by the tap search, on throw-away copies of the game's content.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "engine/core/content.h"
#include "engine/core/engine.h"
#include "game/core/game_manager.h"
#include "game/player/my_player.h"
#include "game/world/autopilot.h"
#include "game/world/content_validator.h"

namespace fs = std::filesystem;
using Json = nlohmann::json;

namespace {

// A copy of the game's content in a fresh temporary directory, removed afterwards.
struct ContentCopy {
    std::string dir;
    ContentCopy() {
        // The process id keeps test processes running at the same time apart, and the counter
        // keeps copies within one process apart: the first directory ends in "_1", the next in
        // "_2".
        static int n = 0;
        dir = (fs::temp_directory_path() /
               ("world_validate_" + std::to_string(::getpid()) + "_" + std::to_string(++n)))
                  .string();
        // A directory left under the same name by an earlier process would make the copy below
        // fail, since it is not told to overwrite existing files.
        fs::remove_all(dir);
        fs::copy(ROOFHOP_CONTENT_DIR, dir, fs::copy_options::recursive);
    }
    ~ContentCopy() { fs::remove_all(dir); }
    Json read(const std::string& rel) const { return eng::Content::readJsonFile(dir + "/" + rel); }
    // Replaces the whole file. The stream is a temporary, so it is flushed and closed when the
    // statement ends, and a validator run right after reads the complete text.
    void write(const std::string& rel, const Json& j) const {
        std::ofstream(dir + "/" + rel) << j.dump(1);
    }
    // Edits the component of that type on the game scene's object of that name.
    void editScene(const std::string& object, const std::string& type,
                   const std::function<void(Json&)>& edit) const {
        // The loops below take references, so the edit changes this parsed scene in place, and
        // nothing reaches the disk until the write at the end. Every matching component is edited;
        // if none matches, the scene is written back unedited and no error is raised.
        Json scene = read("scenes/game.json");
        for (Json& o : scene["objects"])
            if (o.value("name", "") == object)
                for (Json& c : o["components"])
                    if (c.value("type", "") == type) edit(c);
        write("scenes/game.json", scene);
    }
};

// Options for a test that does fly the chunks: a fixed frame budget and a single entry height
// bound the search, and the flights switch keeps its default.
game::ValidateOptions quick() {
    game::ValidateOptions o;
    o.search.frameBudget = 20000;
    o.search.entryHeights = {1.0f};
    return o;
}

TEST(FlightSearch, FliesARealChunkThroughItsGateToItsFarEdge) {
    const game::HeroRecipe hero = game::loadHeroRecipe(ROOFHOP_CONTENT_DIR);
    // Enable is class-level state shared by the whole process, so a search that left it changed
    // would leak into later tests.
    const bool before = game::GameManager::Enable;
    const game::FlightResult r = game::searchStage(ROOFHOP_CONTENT_DIR, hero, "stages/First0");
    EXPECT_TRUE(r.passed) << r.reason;
    // At least one tap is required, so a pass in which the hero merely coasts across does not
    // count.
    EXPECT_FALSE(r.taps.empty());
    // Crossing a 20-unit block at the hero's pace takes a few seconds.
    EXPECT_GT(r.frames, 3 * 60);
    EXPECT_EQ(game::GameManager::Enable, before) << "the run state is left as it was";
}

TEST(ValidateContent, AnImpassableChunkFailsWithItsName) {
    ContentCopy copy;
    // A wall of killing trigger from the street to far above the view, mid-chunk.
    Json chunk = copy.read("templates/stages/First2.json");
    // A braced list of pairs that each start with a string becomes one JSON object, appended here
    // as a new child beside the chunk's own.
    chunk["children"].push_back({{"template", "world/dead_zone"},
                                 {"name", "Wall"},
                                 {"position", {2, 5, 0}},
                                 {"scale", {0.2, 40, 1}}});
    copy.write("templates/stages/First2.json", chunk);
    std::ostringstream out;
    EXPECT_EQ(game::validateContent(copy.dir, out, quick()), 1);
    const std::string text = out.str();
    EXPECT_NE(text.find("stage chunk stages/First2 cannot be flown through"), std::string::npos)
        << text;
    // The untouched neighbour must not be blamed, and the next check shows that it was really
    // flown rather than skipped.
    EXPECT_EQ(text.find("stages/First1 cannot"), std::string::npos) << text;
    EXPECT_NE(text.find("stage chunk stages/First1: flown through"), std::string::npos) << text;
}

TEST(ValidateContent, ListsShorterThanTheRulesIndexAreNamed) {
    struct Case {
        const char* object;
        const char* type;
        const char* field;
        // How many entries stay in the list, counted from its front.
        size_t keep;
        // Text looked for anywhere in the output, so a leading part of the message is enough.
        const char* message;
    };
    const Case cases[] = {
        {"MapGenerator", "MapGenerator", "Stages", 5, "MapGenerator.Stages: 5 entries, at least 6"},
        {"MapGenerator", "MapGenerator", "CloudBackUp", 3, "MapGenerator.CloudBackUp: 3 entries"},
        {"MapGenerator", "MapGenerator", "CloudBackDown", 4, "MapGenerator.CloudBackDown: 4"},
        {"MapGenerator", "MapGenerator", "Lights", 4, "MapGenerator.Lights: 4 entries"},
        {"MapGenerator", "MapGenerator", "LightsDisco", 3, "MapGenerator.LightsDisco: 3"},
        {"MapGenerator", "MapGenerator", "TurboStage", 0, "MapGenerator.TurboStage: 0 entries"},
        {"MapGenerator", "MapGenerator", "StageEmpty", 0, "MapGenerator.StageEmpty: 0 entries"},
        {"Player", "MyPlayer", "CharactersTexture", 37, "MyPlayer.CharactersTexture: 37"},
        {"ModeManager", "ModeManager", "HouseBackTextures", 8, "ModeManager.HouseBackTextures: 8"},
        {"StoreSystem", "StoreSystem", "Players", 37, "StoreSystem.Players: 37 entries"},
        {"StoreSystem", "StoreSystem", "CharacterTexture", 39, "StoreSystem.CharacterTexture: 39"},
        {"StoreSystem", "StoreSystem", "UpgradePricesAmount", 4,
         "StoreSystem.UpgradePricesAmount: 4"},
    };
    // Each case cuts its own fresh copy, so an earlier cut can't cause the failure that a later
    // case expects.
    for (const Case& c : cases) {
        ContentCopy copy;
        copy.editScene(c.object, c.type, [&](Json& comp) {
            // A reference, so erasing shortens the list inside the scene. Entries go from the end:
            // with keep at 5 the first five remain, and with 0 an empty array is left. A list
            // already that short is not changed.
            Json& list = comp[c.field];
            while (list.size() > c.keep) list.erase(list.size() - 1);
        });
        std::ostringstream out;
        game::ValidateOptions o;
        o.flights = false;
        EXPECT_EQ(game::validateContent(copy.dir, out, o), 1) << c.field;
        EXPECT_NE(out.str().find(c.message), std::string::npos) << c.field << ":\n" << out.str();
    }
    {
        // An empty stage set in the middle of the list.
        ContentCopy copy;
        // The index is zero-based, so this empties the third set, and the expected message names
        // it as Stages[2].
        copy.editScene("MapGenerator", "MapGenerator",
                       [](Json& comp) { comp["Stages"][2]["StagePrefabs"] = Json::array(); });
        std::ostringstream out;
        game::ValidateOptions o;
        o.flights = false;
        EXPECT_EQ(game::validateContent(copy.dir, out, o), 1);
        EXPECT_NE(out.str().find("MapGenerator.Stages[2].StagePrefabs: 0 entries"),
                  std::string::npos)
            << out.str();
    }
}

}  // namespace

namespace {

TEST(ValidateContent, NamesABrokenSettingsFileAndWarnsOfAnUnlistedScene) {
    game::ValidateOptions o;
    o.flights = false;
    {
        // A scene file the index does not list loads nowhere: a warning, apart from the
        // problems, and the content is still fine.
        ContentCopy copy;
        // The text is valid JSON with an empty object list, which leaves the missing index entry
        // as the thing to report.
        std::ofstream(copy.dir + "/scenes/stray.json") << R"({"objects": []})";
        std::ostringstream out, warnings;
        o.warnings = &warnings;
        EXPECT_EQ(game::validateContent(copy.dir, out, o), 0) << out.str();
        EXPECT_NE(warnings.str().find("stray.json is not listed in scenes/index.json"),
                  std::string::npos)
            << warnings.str();
        EXPECT_EQ(out.str().find("stray.json"), std::string::npos) << out.str();
    }
    {
        // The settings are content too: a broken file fails the check, named.
        ContentCopy copy;
        // The raw string ends before any closing brace, so the settings file is cut off in the
        // middle of its object and can't be parsed.
        std::ofstream(copy.dir + "/settings.json") << R"({"links.rate": 5)";
        std::ostringstream out;
        // The options are shared by both blocks, and the stream this pointed to was destroyed with
        // the first one; without the reset the validator would be handed a dangling pointer.
        o.warnings = nullptr;
        EXPECT_EQ(game::validateContent(copy.dir, out, o), 1);
        EXPECT_NE(out.str().find(copy.dir + "/settings.json"), std::string::npos) << out.str();
    }
}

}  // namespace
