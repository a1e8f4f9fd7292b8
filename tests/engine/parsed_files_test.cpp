// Parsed content files kept for the next loads: served from memory while the file is
// unchanged, read again when it changed or went away, broken files refused by name, and
// reads started ahead on a worker thread taken by the next use.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/core/content.h"
#include "engine/core/engine.h"
#include "engine/core/load_context.h"
#include "engine/core/parsed_files.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"

namespace fs = std::filesystem;
using namespace eng;

namespace {

struct ParsedFilesTest : ::testing::Test {
    fs::path dir;
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("roofhop-parsed-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir / "scenes");
    }
    void TearDown() override { fs::remove_all(dir); }
    std::string path(const std::string& rel) const { return (dir / rel).string(); }
    void write(const std::string& rel, const std::string& text) {
        std::ofstream(dir / rel, std::ios::trunc) << text;
    }
};

TEST_F(ParsedFilesTest, AnUnchangedFileIsParsedOnceAndSharedReadOnly) {
    write("a.json", R"({"objects": [{"name": "A"}]})");
    ParsedFiles files;
    const auto first = files.get(path("a.json"));
    const auto again = files.get(path("a.json"));
    EXPECT_EQ(first.get(), again.get());
    EXPECT_EQ(files.parses(), 1);
    EXPECT_EQ((*again)["objects"][0]["name"], "A");
}

// Each way a file can change after its first read: the next use sees the file as it is now.
TEST_F(ParsedFilesTest, AChangedFileIsReadAgainAndABrokenOneRefusedByName) {
    struct Case {
        const char* what;
        std::function<void(ParsedFilesTest&)> change;
        const char* wantName;   // the object name read after the change, or
        const char* wantError;  // the error it gives
    };
    const Case cases[] = {
        {"rewritten, same size",
         [](ParsedFilesTest& t) { t.write("a.json", R"({"objects": [{"name": "B"}]})"); }, "B",
         nullptr},
        {"grown",
         [](ParsedFilesTest& t) { t.write("a.json", R"({"objects": [{"name": "Longer"}]})"); },
         "Longer", nullptr},
        {"replaced by another file",
         [](ParsedFilesTest& t) {
             t.write("b.json", R"({"objects": [{"name": "C"}]})");
             fs::rename(t.dir / "b.json", t.dir / "a.json");
         },
         "C", nullptr},
        {"broken", [](ParsedFilesTest& t) { t.write("a.json", R"({"objects": [ {"name": )"); },
         nullptr, "not valid JSON"},
        {"removed", [](ParsedFilesTest& t) { fs::remove(t.dir / "a.json"); }, nullptr,
         "cannot be read"},
        {"made a directory",
         [](ParsedFilesTest& t) {
             fs::remove(t.dir / "a.json");
             fs::create_directory(t.dir / "a.json");
         },
         nullptr, "is a directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(dir / "a.json");
        write("a.json", R"({"objects": [{"name": "A"}]})");
        ParsedFiles files;
        ASSERT_EQ((*files.get(path("a.json")))["objects"][0]["name"], "A");
        c.change(*this);
        if (c.wantName) {
            EXPECT_EQ((*files.get(path("a.json")))["objects"][0]["name"], c.wantName);
            EXPECT_EQ(files.parses(), 2);
        } else {
            try {
                files.get(path("a.json"));
                ADD_FAILURE() << "served a file that is " << c.what;
            } catch (const ContentError& e) {
                const std::string msg = e.what();
                EXPECT_NE(msg.find(path("a.json")), std::string::npos) << msg;
                EXPECT_NE(msg.find(c.wantError), std::string::npos) << msg;
            }
        }
    }
}

// Kept packed between uses: the tree in use is shared, one unpacked later is the tree the
// text parses to (number kinds and all), with no new read; a change is still seen.
TEST_F(ParsedFilesTest, ACompactFileIsKeptPackedAndUnpacksToTheSameTree) {
    const std::string text =
        R"({"objects": [{"name": "A", "position": [1, -2, 0.25], "big": 18446744073709551615,)"
        R"( "neg": -7, "f": 1.0, "tiny": 1e-300, "u": "\u00e9", "on": true, "none": null,)"
        R"( "children": [{"name": "B", "components": []}]}]})";
    write("a.json", text);
    ParsedFiles files;
    files.setCompact(true);
    auto first = files.get(path("a.json"));
    EXPECT_EQ(files.get(path("a.json")).get(), first.get());  // still held: the same tree
    const std::string dumped = first->dump();
    EXPECT_EQ(dumped, nlohmann::json::parse(text).dump());
    EXPECT_GT(files.packedBytes(), 0u);
    first.reset();
    const auto again = files.get(path("a.json"));
    EXPECT_EQ(again->dump(), dumped);
    EXPECT_TRUE((*again)["objects"][0]["big"].is_number_unsigned());
    EXPECT_TRUE((*again)["objects"][0]["neg"].is_number_integer());
    EXPECT_TRUE((*again)["objects"][0]["f"].is_number_float());
    EXPECT_EQ(files.parses(), 1);

    write("a.json", R"({"objects": []})");
    // The size changed, so the stamp did too, whatever the clock's resolution.
    EXPECT_TRUE(files.get(path("a.json"))->at("objects").empty());
    EXPECT_EQ(files.parses(), 2);

    // The game's own scenes unpack to what their text parses to.
    Engine engine;
    ParsedFiles game;
    game.setCompact(true);
    for (const std::string& rel : engine.content().sceneFiles()) {
        SCOPED_TRACE(rel);
        const std::string p = engine.content().dir() + "/scenes/" + rel;
        const std::string parsed = game.get(p)->dump();  // dropped at once: kept packed
        EXPECT_EQ(game.get(p)->dump(), parsed);
    }
}

TEST_F(ParsedFilesTest, AReadStartedAheadIsTakenByTheNextUse) {
    write("a.json", R"({"objects": [{"name": "A"}]})");
    ParsedFiles files;
    files.prefetch(path("a.json"));
    files.prefetch(path("a.json"));  // asked twice, read once
    const auto doc = files.get(path("a.json"));
    EXPECT_EQ((*doc)["objects"][0]["name"], "A");
    EXPECT_EQ(files.get(path("a.json")).get(), doc.get());
    EXPECT_EQ(files.parses(), 1);
}

TEST_F(ParsedFilesTest, AReadStartedAheadOfAChangeOrOfABrokenFileGivesTheFileAsItIsNow) {
    // Changed after the read ahead: the read ahead is dropped.
    write("a.json", R"({"objects": [{"name": "A"}]})");
    ParsedFiles files;
    files.prefetch(path("a.json"));
    write("a.json", R"({"objects": [{"name": "Later"}]})");
    EXPECT_EQ((*files.get(path("a.json")))["objects"][0]["name"], "Later");

    // Broken when read ahead: refused by name when it is used.
    write("b.json", R"({"objects": [)");
    files.prefetch(path("b.json"));
    try {
        files.get(path("b.json"));
        ADD_FAILURE() << "served a broken file";
    } catch (const ContentError& e) {
        EXPECT_NE(std::string(e.what()).find(path("b.json")), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("not valid JSON"), std::string::npos) << e.what();
    }
    // A missing file asked for ahead starts nothing, and is refused by name on use.
    files.prefetch(path("missing.json"));
    EXPECT_THROW(files.get(path("missing.json")), ContentError);
}

// A behaviour whose fields the test changes after the load.
class Counter : public Behaviour {
public:
    static void describe(TypeBuilder<Counter>& t) { t.field("count", &Counter::count); }
    int count = 0;
};
ROOFHOP_COMPONENT(Counter);

struct SceneReloadTest : ParsedFilesTest {
    void SetUp() override {
        ParsedFilesTest::SetUp();
        write("scenes/index.json", R"({"scenes": ["a.json"]})");
        write("scenes/a.json", R"({"objects": [
            {"name": "A", "position": [1, 2, 0], "components": [{"type": "Counter", "count": 3}],
             "children": [{"name": "Kid"}]}]})");
    }
};

// What one load does with the objects it built never reaches the next load of the scene.
TEST_F(SceneReloadTest, AReloadBuildsTheSceneAsTheFileSaysWhateverThePreviousLoadDid) {
    Engine e(EngineOptions{dir.string()});
    e.loadSceneNow(0);
    SceneObject* a = e.findByName("A");
    ASSERT_NE(a, nullptr);
    a->get<Counter>()->count = 99;
    a->setName("Renamed");
    a->transform().setLocalPosition({7, 7, 7});
    e.loadSceneNow(0);
    a = e.findByName("A");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(e.findByName("Renamed"), nullptr);
    EXPECT_EQ(a->get<Counter>()->count, 3);
    EXPECT_EQ(a->transform().position(), (Vec3{1, 2, 0}));
    EXPECT_NE(a->child("Kid"), nullptr);
    EXPECT_EQ(e.content().sceneParses(), 2);  // the index and the scene, once each
}

TEST_F(SceneReloadTest, AnEditedSceneIsLoadedAsEditedAndAContentErrorIsRefusedOnEveryLoad) {
    Engine e(EngineOptions{dir.string()});
    e.loadSceneNow(0);
    write("scenes/a.json", R"({"objects": [{"name": "B", "components": [{"type": "Nope"}]}]})");
    for (int load = 0; load < 2; ++load) {
        SCOPED_TRACE(load);
        try {
            e.loadSceneNow(0);
            ADD_FAILURE() << "loaded a scene with an unknown component";
        } catch (const ContentError& err) {
            const std::string msg = err.what();
            EXPECT_NE(msg.find("a.json"), std::string::npos) << msg;
            EXPECT_NE(msg.find("unknown component type 'Nope'"), std::string::npos) << msg;
        }
    }
    write("scenes/a.json", R"({"objects": [{"name": "C"}]})");
    e.loadSceneNow(0);
    EXPECT_NE(e.findByName("C"), nullptr);
    EXPECT_EQ(e.findByName("A"), nullptr);
}

}  // namespace
