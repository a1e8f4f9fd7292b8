// The content check of named-message wiring: buttons bound to nothing or to an operation their
// target lacks, and objects the game messages by name that lack the operations it sends.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "engine/core/content.h"
#include "engine/core/engine.h"
#include "game/core/binding_check.h"
#include "game/world/content_validator.h"

namespace fs = std::filesystem;
using Json = nlohmann::json;

namespace {

// The tests write scene files into a temporary directory, run the check on them and search its
// report for exact messages. Two of them use a tiny scene of their own, and the last one a full
// copy of the game's content with one operation misspelt. The results differ in kind:
// validateContent gives 1 for four errors and for one alike, while checkBindings gives a count.
// TempDir removes everything when the test ends, so the real content stays as it is.
struct TempDir {
    fs::path dir;
    TempDir() {
        std::string tmpl = (fs::temp_directory_path() / "roofhop-bindings-XXXXXX").string();
        // mkdtemp overwrites the six X characters in place, so it needs a writable buffer. If it
        // fails, dir stays empty, and the tests stop on that before a relative path could write
        // into the working directory.
        if (::mkdtemp(tmpl.data())) dir = tmpl;
    }
    ~TempDir() {
        // Passing an error code picks the overload that reports failure without throwing, which
        // matters inside a destructor.
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

// The target is a Json value so that a button can have either an object path or null.
Json button(const char* name, Json target, const char* op) {
    // The library reads a brace list as an object when every element is a pair that starts with a
    // string, and otherwise as an array. The extra braces around each component keep the
    // components an array of objects.
    return {{"name", name},
            {"components",
             {{{"type", "UIRect"}, {"size", {100, 100}}},
              {{"type", "Button"}, {"target", target}, {"operation", op}}}}};
}

// The smallest content with one scene holding the given objects.
void writeTiny(const fs::path& dir, const Json& objects) {
    // Opening an output stream does not create directories, so this has to come first.
    fs::create_directories(dir / "scenes");
    // Each stream is a temporary that closes at the end of its statement, so both files are
    // complete on disk before a check reads them.
    std::ofstream(dir / "scenes" / "index.json") << R"({"scenes": ["menu.json"]})";
    std::ofstream(dir / "scenes" / "menu.json") << Json{{"objects", objects}}.dump(1);
}

// The tests here look only at binding messages, so the flights option is switched off.
game::ValidateOptions noFlights() {
    game::ValidateOptions o;
    o.flights = false;
    return o;
}

TEST(BindingCheck, NamesEveryDeadButtonWithItsFileObjectTargetAndOperation) {
    TempDir t;
    ASSERT_FALSE(t.dir.empty());
    // There is one button for each fault: a null target, a misspelt operation and an object
    // without the behaviour. The fourth sits under an inactive parent, to show that hidden parts
    // are checked too.
    const Json objects = {
        {{"name", "GameManager"}, {"components", {{{"type", "GameManager"}}}}},
        {{"name", "Plain"}},
        {{"name", "Canvas"},
         {"components", {{{"type", "Canvas"}}, {{"type", "UIRect"}, {"size", {0, 0}}}}},
         {"children",
          {button("Good", "/GameManager", "Restart"), button("Orphan", nullptr, "GiftShopEnter"),
           button("Typo", "/GameManager", "Restrat"), button("Mute", "/Plain", "Restart"),
           {{"name", "Hidden"},
            {"active", false},
            {"children", {button("Inner", "/GameManager", "Nope")}}}}}},
    };
    writeTiny(t.dir, objects);
    std::ostringstream out;
    EXPECT_EQ(game::validateContent(t.dir.string(), out, noFlights()), 1);
    const std::string text = out.str();
    const std::string file = (t.dir / "scenes" / "menu.json").string();
    for (const std::string line : {
             file + ": Canvas/Orphan: button sends 'GiftShopEnter' to no target object",
             file + ": Canvas/Typo: button sends 'Restrat' to GameManager, which has no such operation",
             file + ": Canvas/Mute: button sends 'Restart' to Plain, which has no such operation",
             file + ": Canvas/Hidden/Inner: button sends 'Nope' to GameManager, which has no such operation",
         })
        EXPECT_NE(text.find(line + "\n"), std::string::npos) << line << "\nin:\n" << text;
    EXPECT_EQ(text.find("Canvas/Good"), std::string::npos) << text;
    EXPECT_NE(text.find("4 content errors"), std::string::npos) << text;
}

TEST(BindingCheck, ObjectsTheGameMessagesByNameMustHaveTheOperations) {
    TempDir t;
    ASSERT_FALSE(t.dir.empty());
    // A social receiver without its behaviour, and a well-formed game manager.
    writeTiny(t.dir, {{{"name", "CBSocial"}},
                      {{"name", "GameManager"}, {"components", {{{"type", "GameManager"}}}}}});
    eng::EngineOptions eo;
    eo.contentDir = t.dir.string();
    eng::Engine engine(eo);
    // checkBindings works on live objects, so the scene has to be loaded first. Index 0 is
    // menu.json, the only entry in the index.
    engine.loadSceneNow(0);
    std::ostringstream out;
    // The name passed in shows up as the prefix of the report lines. The result counts messages
    // and not objects: only one of the two objects is at fault, yet 5 is expected.
    EXPECT_EQ(game::checkBindings(engine, "menu.json", out), 5);
    EXPECT_NE(out.str().find("menu.json: CBSocial: the game sends 'PostLeaderboardScore' to the "
                             "object named CBSocial, which has no such operation"),
              std::string::npos)
        << out.str();
    EXPECT_EQ(out.str().find("GameManager"), std::string::npos) << out.str();
}

TEST(BindingCheck, TheGamesSocialWiringIsLiveAndABrokenOneIsCaught) {
    TempDir t;
    ASSERT_FALSE(t.dir.empty());
    const fs::path copy = t.dir / "content";
    // The scene is edited further down, so the test works on a copy.
    fs::copy(ROOFHOP_CONTENT_DIR, copy, fs::copy_options::recursive);
    {
        std::ostringstream out;
        game::validateContent(copy.string(), out, noFlights());
        // Whatever else is still to be wired, the social buttons and panels are not dead.
        for (const char* part : {"LeaderboardButton", "AchievementButton", "SocialCanvas",
                                 "CBSocial", "SocialBoards"})
            EXPECT_EQ(out.str().find(part), std::string::npos) << part << ":\n" << out.str();
    }
    // Misspell the close button's operation of the achievements panel.
    const fs::path scene = copy / "scenes" / "game.json";
    std::string text;
    {
        // The inner block closes the input stream before the same file is opened for writing.
        std::ifstream in(scene);
        text.assign(std::istreambuf_iterator<char>(in), {});
    }
    const std::string from = "\"CloseAchievements\"";
    const auto at = text.find(from);
    // Without this stop, a scene that lacks the name would make replace throw, because npos lies
    // past the end of the text.
    ASSERT_NE(at, std::string::npos);
    text.replace(at, from.size(), "\"CloseAchievement\"");
    std::ofstream(scene) << text;
    std::ostringstream out;
    EXPECT_EQ(game::validateContent(copy.string(), out, noFlights()), 1);
    // The full path through the canvas must be named, so an error about another button cannot
    // satisfy the search.
    EXPECT_NE(out.str().find(scene.string() +
                             ": SocialCanvas/AchievementsMenu/Card/CloseButton: button sends "
                             "'CloseAchievement' to SocialBoards, which has no such operation"),
              std::string::npos)
        << out.str();
}

}  // namespace
