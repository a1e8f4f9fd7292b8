// The game and --validate-content on a copy of the real content with one file broken: a
// clear message naming the file, a clean exit code, and the report still written.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>

#include "e2e/e2e_support.h"

namespace {

using e2e::fs::path;

// A private copy of the game's content, to break one file of.
std::string copyContent(const e2e::TempDir& dir) {
    // The recursive option is needed to bring the subfolders and their files along; the tests
    // break files inside them.
    const path to = dir.path() / "content";
    e2e::fs::copy(ROOFHOP_CONTENT_DIR, to, e2e::fs::copy_options::recursive);
    return to.string();
}

// Removes the burger template but leaves the files that place it, so the scene itself loads and
// the error comes up only once the game is running. The frame count above zero checks that, and
// the report must exist even though the run ends with exit code 1.
TEST(BrokenContentE2E, MissingTemplateMetInARoutineEndsTheRunNamingItAndWritesTheReport) {
    e2e::TempDir dir;
    const std::string content = copyContent(dir);
    e2e::fs::remove(path(content) / "templates" / "items" / "burger.json");
    const std::string report = dir.file("report.json");
    const auto r = e2e::runRoofhop(
        dir, {"--headless", "--seconds", "5", "--content", content, "--report", report});
    EXPECT_EQ(r.exitCode, 1) << r.err;
    EXPECT_NE(r.err.find("no template named 'items/burger'"), std::string::npos) << r.err;
    // ... in the file that places it.
    EXPECT_NE(r.err.find(content + "/templates/"), std::string::npos) << r.err;
    ASSERT_TRUE(e2e::fs::exists(report));
    const auto j = e2e::readReport(report);
    EXPECT_GT(j.at("frames").get<long>(), 0);
}

}  // namespace

namespace {

// Edits the JSON file at `rel` in the content copy.
void editJson(const std::string& content, const std::string& rel,
              const std::function<void(nlohmann::json&)>& edit) {
    // Parses the whole file and writes it back, so it suits only breaks that leave valid JSON; the
    // other cases write raw text.
    const path p = path(content) / rel;
    auto j = nlohmann::json::parse(e2e::readFile(p));
    edit(j);
    e2e::writeFile(p, j.dump());
}

// Runs each broken copy twice, through the validator and through a short headless game, and
// expects the same exit code and the same messages from both.
TEST(BrokenContentE2E, ValidatorAndGameNameTheFileOfEveryHostileEdit) {
    struct Case {
        const char* what;
        std::function<void(const std::string& content)> breakIt;
        std::vector<std::string> want;  // in the messages, after the content directory
    };
    const Case cases[] = {
        {"a template placing itself",
         [](const std::string& c) {
             editJson(c, "templates/items/burger.json", [](nlohmann::json& j) {
                 // Replaces the template's children with a single entry that places the template
                 // again, a loop that could never finish expanding.
                 j["children"] = {{{"template", "items/burger"}}};
             });
         },
         {"/templates/items/burger.json places ", "/templates/items/burger.json"}},
        {"objects nested 20,000 deep",
         [](const std::string& c) {
             // Built as text: 20,000 openings, one empty object, then 20,000 matching closings.
             // The JSON is well formed, so depth is the only thing left to complain about.
             std::string s;
             for (int i = 0; i < 20000; ++i) s += R"({"name": "D", "children": [)";
             s += "{}";
             for (int i = 0; i < 20000; ++i) s += "]}";
             e2e::writeFile(path(c) / "templates" / "items" / "burger.json", s);
         },
         {"/templates/items/burger.json: nested deeper than"}},
        {"an object entry whose name is a number",
         [](const std::string& c) {
             // Still valid JSON, but with the wrong type in a field, so the message has to name
             // the field as well as the file.
             editJson(c, "scenes/game.json",
                      [](nlohmann::json& j) { j["objects"].push_back({{"name", 5}}); });
         },
         {"/scenes/game.json: object 'Object': field 'name': expected a text"}},
        {"the scene index a directory",
         [](const std::string& c) {
             // The file has to go first, as a directory cannot be created over it. The path then
             // still exists but cannot be read as a file.
             e2e::fs::remove(path(c) / "scenes" / "index.json");
             e2e::fs::create_directory(path(c) / "scenes" / "index.json");
         },
         {"/scenes/index.json: is a directory"}},
        {"1e999 in an animation",
         [](const std::string& c) {
             const path p = path(c) / "anim" / "hero.json";
             std::string s = e2e::readFile(p);
             // The 9 is the length of "length": with its quotes and colon, so the text goes in
             // right after the colon. A length of 2 would become "length": 1e999, "x": 2, which
             // keeps the syntax whole and leaves the number too large for a double as the only
             // fault.
             s.replace(s.find("\"length\":") + 9, 0, " 1e999, \"x\":");
             e2e::writeFile(p, s);
         },
         {"/anim/hero.json: not valid JSON"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new directory and copy for each case, so one break cannot hide or cause another's
        // message.
        e2e::TempDir dir;
        const std::string content = copyContent(dir);
        c.breakIt(content);
        for (const std::vector<std::string>& args :
             {std::vector<std::string>{"--validate-content", "--content", content},
              std::vector<std::string>{"--headless", "--seconds", "4", "--content", content}}) {
            SCOPED_TRACE(args[0]);
            const auto r = e2e::runRoofhop(dir, args);
            EXPECT_EQ(r.exitCode, 1) << r.err.substr(0, 2000);
            // Searching for the content directory joined to the text proves that the message gives
            // the file's full path.
            for (const std::string& w : c.want)
                EXPECT_NE(r.err.find(content + w), std::string::npos) << r.err.substr(0, 2000);
            // No bare parser or library message: every such line names a file.
            std::istringstream lines(r.err);
            for (std::string line; std::getline(lines, line);)
                if (line.find("json.exception") != std::string::npos)
                    EXPECT_NE(line.find(content), std::string::npos) << line;
        }
    }
}

}  // namespace

namespace {

// Here the only scene fails to load, so no frame runs: the report must still be written, with a
// frame count of 0. The position's 1e999 does not fit a double, and the parser rejects the whole
// file for it.
TEST(BrokenContentE2E, ABrokenFirstSceneStillWritesTheReport) {
    e2e::TempDir dir;
    const std::string content = e2e::writeTinyContent(dir);
    e2e::writeFile(path(content) / "scenes" / "only.json",
                   R"({"objects": [{"name": "A", "position": [1, 2, 1e999]}]})");
    const std::string report = dir.file("report.json");
    const auto r = e2e::runRoofhop(
        dir, {"--headless", "--seconds", "1", "--content", content, "--report", report});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find(content + "/scenes/only.json: not valid JSON"), std::string::npos)
        << r.err;
    // Stops the test here if the report is missing, before the next line tries to read it.
    ASSERT_TRUE(e2e::fs::exists(report));
    EXPECT_EQ(e2e::readReport(report).at("frames"), 0);
}

}  // namespace
