// The clip table of a content folder (sound/clips.json): it is the list of clips the sound
// system knows, and a broken one is refused whole with the file and the fault named.
#include "engine/audio/clip_table.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/core/engine.h"
#include "engine/core/json_file.h"
#include "engine/core/load_context.h"

namespace {

namespace fs = std::filesystem;
using eng::ClipTable;

// One recipe text serves every clip here. The tests mostly look at names and at which files exist,
// but the one that fetches "tap" needs a clip made from it, so it has to stay a valid recipe.
const std::string kRecipe = R"({"voices": [{"wave": "sine", "freq": 440, "length": 0.05}]})";

// Each test works in a folder of its own, named after the running test, so recipes one test writes
// are not seen by another.
class ClipTableTest : public testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::path(testing::TempDir()) /
               ("clip-table-" + std::string(testing::UnitTest::GetInstance()
                                                ->current_test_info()
                                                ->name()));
        // A run that was cut short never reached TearDown. Its leftover recipes would count as
        // unlisted ones and change the refusal, so the folder is emptied first.
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "sound");
    }
    void TearDown() override { fs::remove_all(dir_); }
    void recipe(const std::string& name) { put("sound/" + name + ".json", kRecipe); }
    void table(const std::string& text) { put("sound/clips.json", text); }
    void put(const std::string& rel, const std::string& text) {
        // The stream is a temporary that closes at the end of this statement, so the text is
        // written out before the next line reads it. Truncating lets a test replace its table
        // again and again. The parent folder has to exist already, because ofstream creates none.
        std::ofstream(dir_ / rel, std::ios::binary | std::ios::trunc) << text;
    }
    std::string tableFile() const { return (dir_ / "sound" / "clips.json").string(); }
    // The refusal of the folder's table ("" when it reads).
    std::string refusal() const {
        // Only ContentError counts as a refusal; an exception of another type passes through and
        // fails the test.
        try {
            ClipTable::read(dir_.string());
        } catch (const eng::ContentError& e) {
            return e.what();
        }
        return "";
    }

    fs::path dir_;
};

TEST_F(ClipTableTest, ListsItsClipsSorted) {
    // The recipes are written in one order and listed in a second, and neither is the sorted one,
    // so the expected names can't come out right by accident.
    for (const char* n : {"tap", "bark2", "music"}) recipe(n);
    table(R"({"clips": [{"name": "tap", "for": "a tap"}, {"name": "music", "for": "the loop"},
                        {"name": "bark2", "for": "a bark"}]})");
    const ClipTable t = ClipTable::read(dir_.string());
    EXPECT_EQ(t.names, (std::vector<std::string>{"bark2", "music", "tap"}));
    EXPECT_TRUE(t.has("music"));
    // "mus" is the start of a listed name, which would show a lookup that matches prefixes.
    EXPECT_FALSE(t.has("mus"));
    EXPECT_FALSE(t.has(""));
}

TEST_F(ClipTableTest, AFolderWithoutSoundsHasNoClipsAndNeedsNoTable) {
    // SetUp made this folder, so it has to go again. A sound folder that holds a recipe but no
    // table is refused instead.
    fs::remove_all(dir_ / "sound");
    EXPECT_TRUE(ClipTable::read(dir_.string()).names.empty());
}

// Each fault is refused with the table's file and what is wrong with it.
TEST_F(ClipTableTest, ABrokenTableIsRefusedNamingTheFileAndTheFault) {
    // tap.json stays on disk for all cases, so those listing "tap" fail for their own fault and
    // not for a lacking recipe. In the last case this same file is the fault.
    recipe("tap");
    const std::string entry = R"({"name": "tap", "for": "a tap"})";
    struct Case {
        const char* what;
        std::string text;
        std::string says;
    };
    // Entries are counted from zero: where a sound entry for "tap" comes first and the bad one
    // second, the message has to say clips[1].
    const Case cases[] = {
        {"not JSON", R"({"clips": [)", "not valid JSON"},
        {"an array", "[" + entry + "]", "expected {\"clips\""},
        {"no clips", R"({"sounds": []})", "expected {\"clips\""},
        {"a key more", R"({"clips": [], "extra": 1})", "expected {\"clips\""},
        {"an entry that is a text", R"({"clips": ["tap"]})", "clips[0]: expected"},
        {"no line", R"({"clips": [{"name": "tap"}]})", "clips[0]: expected"},
        {"an empty line", R"({"clips": [{"name": "tap", "for": ""}]})", "\"for\" is empty"},
        {"a number for a name", R"({"clips": [{"name": 7, "for": "x"}]})", "clips[0]: expected"},
        {"a key more in an entry", R"({"clips": [{"name": "tap", "for": "x", "at": 1}]})",
         "clips[0]: expected"},
        {"a path for a name", R"({"clips": [)" + entry + R"(, {"name": "../tap", "for": "x"}]})",
         "clips[1]: \"../tap\" is not a clip name"},
        {"an empty name", R"({"clips": [{"name": "", "for": "x"}]})", "is not a clip name"},
        {"a name twice", R"({"clips": [)" + entry + "," + entry + "]}",
         "clips[1]: \"tap\" is listed twice"},
        {"a clip without its recipe",
         R"({"clips": [)" + entry + R"(, {"name": "gone", "for": "x"}]})",
         "\"gone\" has no recipe"},
        {"a recipe left out", R"({"clips": []})", "does not list the recipe tap.json"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        table(c.text);
        const std::string why = refusal();
        // Searching backwards from position 0 can only match at the very start, so 0 means the
        // message begins with the table's path. A table that was accepted gives "", which fails
        // here too.
        EXPECT_EQ(why.rfind(tableFile(), 0), 0u) << why;
        EXPECT_NE(why.find(c.says), std::string::npos) << why;
    }
}

TEST_F(ClipTableTest, AMissingTableIsNamedAndAHugeOneRefused) {
    recipe("tap");
    EXPECT_NE(refusal().find(tableFile() + ": not found"), std::string::npos) << refusal();

    std::string many = R"({"clips": [)";
    // The bound is inclusive, so this writes one entry more than the limit: c0 to c1024 for a
    // limit of 1024. None has a recipe, yet the refusal has to name the limit.
    for (size_t i = 0; i <= ClipTable::kMaxClips; ++i)
        many += (i ? "," : "") + std::string(R"({"name": "c)") + std::to_string(i) +
                R"(", "for": "x"})";
    table(many + "]}");
    EXPECT_NE(refusal().find("more than 1024 clips"), std::string::npos) << refusal();
}

// A folder full of recipes the table leaves out is counted, not listed one by one.
TEST_F(ClipTableTest, ManyRecipesLeftOutAreNamedAFewAndCounted) {
    // Starting at 100 keeps all numbers at three digits, so r100 to r119 sort the same as text and
    // as numbers. Of the 20, 12 are only counted, which leaves r100 to r107 to be named.
    for (int i = 0; i < 20; ++i) recipe("r" + std::to_string(100 + i));
    table(R"({"clips": []})");
    const std::string why = refusal();
    EXPECT_NE(why.find("r100.json, r101.json"), std::string::npos) << why;
    EXPECT_NE(why.find(" and 12 more of its folder"), std::string::npos) << why;
    // The message also holds the table's path, so the length of the temporary folder's name counts
    // towards this bound.
    EXPECT_LT(why.size(), 400u);
}

// The sound system knows the table's clips only; a broken table is refused the same way at
// every use, while making clips ahead leaves it for that use.
TEST_F(ClipTableTest, TheSoundSystemKnowsTheTablesClipsOnly) {
    recipe("tap");
    recipe("extra");
    table(R"({"clips": [{"name": "tap", "for": "a tap"}]})");
    auto audio = eng::AudioSystem::create(false, dir_.string());
    // extra.json is on disk but not listed, so the table is already broken here. Neither create
    // nor this call may throw, or the test fails.
    audio->prepareClips();
    // Even a listed clip gets the exception and not a plain yes or no, since the table is refused
    // whole.
    EXPECT_THROW(audio->hasClip("tap"), eng::ContentError);
    try {
        // This is the second use after a refusal: the fault has to be reported again, not
        // remembered as an empty table.
        audio->clip("tap");
        ADD_FAILURE() << "a broken table served a clip";
    } catch (const eng::ContentError& e) {
        EXPECT_NE(std::string(e.what()).find("does not list the recipe extra.json"),
                  std::string::npos)
            << e.what();
    }

    fs::remove(dir_ / "sound" / "extra.json");
    // A new system is made for the mended folder; the test makes no claim about the first one
    // noticing the change.
    auto fixed = eng::AudioSystem::create(false, dir_.string());
    EXPECT_TRUE(fixed->hasClip("tap"));
    EXPECT_FALSE(fixed->hasClip("extra"));
    ASSERT_NE(fixed->clip("tap"), nullptr);
    // With a good table, an unlisted name is an ordinary null and no exception.
    EXPECT_EQ(fixed->clip("extra"), nullptr);
}

// A scene that names a clip the table does not list is refused as it loads.
TEST_F(ClipTableTest, ASceneNamingAnUnlistedClipIsRefused) {
    recipe("tap");
    // The table itself is good, so the refusal can only be about the name the scene asks for.
    table(R"({"clips": [{"name": "tap", "for": "a tap"}]})");
    fs::create_directories(dir_ / "scenes");
    put("scenes/index.json", R"({"scenes": ["a.json"]})");
    put("scenes/a.json", R"({"objects": [{"name": "Speaker",
        "components": [{"type": "AudioSource", "clip": "boom"}]}]})");
    eng::EngineOptions o;
    o.contentDir = dir_.string();
    // The engine is built outside the try, so an exception from its constructor would fail the
    // test: the refusal has to come from loading the scene.
    eng::Engine engine(std::move(o));
    try {
        engine.loadSceneNow(0);
        ADD_FAILURE() << "the scene loaded";
    } catch (const eng::ContentError& e) {
        EXPECT_NE(std::string(e.what()).find("no sound clip named 'boom'"), std::string::npos)
            << e.what();
    }
}

}  // namespace
