// Content that is hostile rather than merely wrong: templates that place each other in a
// loop, objects nested past any real content, numbers no field can hold, files that are
// not files. Each is refused with a ContentError naming the file (and field), never a crash.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/anim/anim_controller.h"
#include "engine/core/content.h"
#include "engine/core/engine.h"
#include "engine/core/json_file.h"
#include "engine/core/type_registry.h"

namespace fs = std::filesystem;
using namespace eng;

namespace {

// Feeds the loader scenes, templates and numbers that go past its limits and checks the text of
// the ContentError that comes back. Each fixture test works in its own temp directory, where
// load() rewrites scenes/a.json and loads scene 0, and place() instantiates a template by name.
// Both build a fresh Engine and turn a ContentError into its message, so an empty string means
// success. Gauge supplies a float, an int and a byte field for the range checks, and the last test
// calls the number conversions directly, without files.
class Gauge : public Behaviour {
public:
    static void describe(TypeBuilder<Gauge>& t) {
        t.field("level", &Gauge::level);
        t.field("count", &Gauge::count);
        t.field("small", &Gauge::small);
    }
    float level = 0;
    int count = 0;
    uint8_t small = 0;
};
ROOFHOP_COMPONENT(Gauge);

// `depth` objects each the only child of the one before: {"name": "N1", "children": [...]}.
std::string nested(int depth) {
    std::string s;
    // Works for depth 1 and up. nested(2) opens N1 with its children list, then N2 without one;
    // the single brace below closes N2 and the last loop adds one "]}" to close N1.
    for (int i = 1; i <= depth; ++i) s += R"({"name": "N)" + std::to_string(i) + "\"" +
                                          (i < depth ? R"(, "children": [)" : "");
    s += "}";
    for (int i = 1; i < depth; ++i) s += "]}";
    return s;
}

struct ContentLimitsTest : ::testing::Test {
    fs::path dir;
    void SetUp() override {
        // Process id and test name together keep the directories apart when test processes run
        // side by side, since TearDown removes the whole tree.
        dir = fs::temp_directory_path() /
              ("roofhop-limits-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir / "scenes");
        write("scenes/index.json", R"({"scenes": ["a.json"]})");
    }
    void TearDown() override { fs::remove_all(dir); }
    void write(const std::string& rel, const std::string& text) {
        fs::create_directories((dir / rel).parent_path());
        std::ofstream(dir / rel) << text;
    }
    std::string file(const std::string& rel) const { return (dir / rel).string(); }
    // Loads scene 0 with these objects; the error text, empty when it loads.
    std::string load(const std::string& objects) {
        write("scenes/a.json", "{\"objects\": " + objects + "}");
        Engine engine(EngineOptions{dir.string()});
        // Only a ContentError becomes text. Any other exception leaves the function and gtest
        // reports the test as failed, so a wrong kind of error cannot pass as a refusal.
        try {
            engine.loadSceneNow(0);
        } catch (const ContentError& e) {
            return e.what();
        }
        return {};
    }
    std::string place(const std::string& name) {
        Engine engine(EngineOptions{dir.string()});
        try {
            engine.instantiate(name, {0, 0, 0});
        } catch (const ContentError& e) {
            return e.what();
        }
        return {};
    }
};

TEST_F(ContentLimitsTest, TemplatesPlacingEachOtherInALoopAreNamedFileByFile) {
    write("templates/self.json", R"({"name": "S", "children": [{"template": "self"}]})");
    write("templates/a.json", R"({"name": "A", "children": [{"template": "b"}]})");
    write("templates/b.json", R"({"name": "B", "children": [{"name": "X", "children": [
        {"template": "a"}]}]})");
    write("templates/root.json", R"({"template": "root"})");
    struct Case {
        std::string objects;
        std::vector<std::string> loop;  // the files of the loop, in order
    };
    const std::string self = file("templates/self.json"), a = file("templates/a.json"),
                      b = file("templates/b.json"), root = file("templates/root.json");
    // The chain starts at the first template of the loop that the scene reaches and ends where
    // that file comes round again: placing a gives a, b, a, and placing b gives b, a, b. The plain
    // object X inside b adds no link.
    const Case cases[] = {
        {R"([{"template": "self"}])", {self, self}},
        {R"([{"name": "P", "children": [{"template": "a"}]}])", {a, b, a}},
        {R"([{"template": "b"}])", {b, a, b}},
        {R"([{"template": "root"}])", {root, root}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.objects);
        const std::string err = load(c.objects);
        ASSERT_NE(err.find("in a loop"), std::string::npos) << err;
        std::string chain;
        for (size_t i = 0; i < c.loop.size(); ++i) chain += (i ? " places " : "") + c.loop[i];
        EXPECT_NE(err.find(chain), std::string::npos) << err;
    }
    // Placed at run time, the same loop is refused the same way.
    EXPECT_NE(place("a").find(a + " places " + b + " places " + a), std::string::npos);
    // A template placed twice side by side is no loop.
    write("templates/pair.json", R"({"name": "P", "children": [{"template": "leaf"},
        {"template": "leaf"}]})");
    write("templates/leaf.json", R"({"name": "L"})");
    // The scene places pair twice and each pair places leaf twice, four leaves in all. A template
    // is refused when it is reached from inside itself, not because it was used before.
    EXPECT_EQ(load(R"([{"template": "pair"}, {"template": "pair"}])"), "");
}

TEST_F(ContentLimitsTest, NestingIsCappedForChildrenTemplatesAndTheJsonItself) {
    // Exactly the limit loads and one more level fails. The expected text spells out 64, so a
    // change to kMaxObjectDepth needs a change there too.
    EXPECT_EQ(load("[" + nested(Content::kMaxObjectDepth) + "]"), "");
    const std::string tooDeep = load("[" + nested(Content::kMaxObjectDepth + 1) + "]");
    EXPECT_NE(tooDeep.find(file("scenes/a.json")), std::string::npos) << tooDeep;
    EXPECT_NE(tooDeep.find("nested deeper than 64"), std::string::npos) << tooDeep;

    // A chain of templates, each placing the next, counts its levels too.
    const int chain = Content::kMaxObjectDepth + 6;
    // With a limit of 64 this writes c0 to c69: c0 to c68 just place the next file and c69 is a
    // plain object. No single file is deep; the depth comes from following them.
    for (int i = 0; i < chain; ++i)
        write("templates/c" + std::to_string(i) + ".json",
              i + 1 < chain ? R"({"template": "c)" + std::to_string(i + 1) + "\"}"
                            : std::string(R"({"name": "End"})"));
    EXPECT_NE(load(R"([{"template": "c0"}])").find("nested deeper than 64"), std::string::npos);

    // 20,000 levels never reach the builder: the reader refuses the file.
    const std::string huge = load("[" + nested(20000) + "]");
    EXPECT_NE(huge.find(file("scenes/a.json") + ": nested deeper than"), std::string::npos)
        << huge.substr(0, 300);
}

TEST_F(ContentLimitsTest, NumbersNoFieldCanHoldAreRefusedNamingTheField) {
    struct Case {
        const char* objects;
        std::vector<std::string> want;
    };
    // Cast without a check, some of these would turn into ordinary values: 4294967296 is 0 in 32
    // bits, 256 is 0 in a byte and -1 is 255. 1e300 and 1e39 fit a double but pass the float limit
    // of about 3.4e38, while 1e999 is too big even for a double, so it fails in parsing, before
    // there is an object to name.
    const Case cases[] = {
        {R"([{"name": "A", "components": [{"type": "Gauge", "level": 1e300}]}])",
         {"'A'", "Gauge.level", "out of range"}},
        {R"([{"name": "A", "components": [{"type": "Gauge", "count": 4294967296}]}])",
         {"Gauge.count", "from -2147483648 to 2147483647"}},
        {R"([{"name": "A", "components": [{"type": "Gauge", "count": -9223372036854775808}]}])",
         {"Gauge.count", "from -2147483648"}},
        {R"([{"name": "A", "components": [{"type": "Gauge", "small": 256}]}])",
         {"Gauge.small", "from 0 to 255"}},
        {R"([{"name": "A", "components": [{"type": "Gauge", "small": -1}]}])",
         {"Gauge.small", "from 0 to 255"}},
        // 2^32 + 11 once wrapped to layer 11.
        {R"([{"name": "A", "layer": 4294967307}])", {"'A'", "layer", "0 to 15"}},
        {R"([{"name": "A", "position": [1e39, 0]}])", {"'A'", "position", "out of range"}},
        {R"([{"name": "A", "scale": -1e300}])", {"'A'", "scale", "out of range"}},
        {R"([{"name": "A", "position": [1, 2, 1e999]}])", {"a.json", "not valid JSON"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.objects);
        const std::string err = load(c.objects);
        ASSERT_FALSE(err.empty());
        for (const std::string& w : c.want) EXPECT_NE(err.find(w), std::string::npos) << err;
    }
    // The largest values that fit still load.
    EXPECT_EQ(load(R"([{"name": "A", "components": [{"type": "Gauge", "level": 3.4e38,
        "count": 2147483647, "small": 255}]}])"), "");
}

TEST_F(ContentLimitsTest, EveryBrokenFileIsNamed) {
    // 1e999 in a template and in an animation controller: not a bare parser message.
    write("templates/t.json", R"({"name": "T", "position": [1e999, 0]})");
    const std::string t = place("t");
    EXPECT_NE(t.find(file("templates/t.json") + ": not valid JSON"), std::string::npos) << t;
    write("anim/a.json", R"({"entry": "S", "states": {"S": {"length": 1e999}}})");
    try {
        (void)AnimController::load(file("anim/a.json"));
        ADD_FAILURE() << "loaded 1e999";
    } catch (const ContentError& e) {
        EXPECT_NE(std::string(e.what()).find(file("anim/a.json")), std::string::npos) << e.what();
    }
    // The scene index as a directory, and as a device.
    fs::remove(dir / "scenes" / "index.json");
    // The file has to be removed first, because a directory cannot take the name of an existing
    // file. load() can still write a.json beside it, so the index is what fails.
    fs::create_directory(dir / "scenes" / "index.json");
    EXPECT_NE(load("[]").find(file("scenes/index.json") + ": is a directory"), std::string::npos);
    // /dev/zero has no end, so reading it to the end would not return; the kind of file has to be
    // settled before its contents are read.
    try {
        (void)readJsonFile("/dev/zero");
        ADD_FAILURE() << "read a device";
    } catch (const ContentError& e) {
        EXPECT_STREQ(e.what(), "/dev/zero: is not a regular file");
    }
}

TEST(JsonNumbers, ConversionsRefuseWhatTheTypeCannotHold) {
    using nlohmann::json;
    // A refusal gives a result that tests false, not a zero or a clamped number. Whole numbers are
    // accepted as floats, but text that looks like a number is not.
    EXPECT_EQ(jsonFloat(json(1.5)), 1.5f);
    EXPECT_EQ(jsonFloat(json(-7)), -7.0f);
    EXPECT_FALSE(jsonFloat(json(1e300)));
    EXPECT_FALSE(jsonFloat(json("1")));
    EXPECT_EQ(jsonDouble(json(1e300)), 1e300);
    EXPECT_EQ(jsonInt(json(2147483647)), 2147483647);
    EXPECT_EQ(jsonInt(json(-2147483648LL)), -2147483647 - 1);
    EXPECT_FALSE(jsonInt(json(2147483648LL)));
    EXPECT_FALSE(jsonInt(json(-2147483649LL)));
    // The largest unsigned 64-bit value. Read as signed 64-bit it would become -1, which fits an
    // int, so the range check must respect the unsigned type.
    EXPECT_FALSE(jsonInt(json(18446744073709551615ULL)));
    EXPECT_FALSE(jsonInt(json(2.0)));
}

}  // namespace
