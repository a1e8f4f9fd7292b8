// Content files: building objects from JSON, placed templates, references, and errors that
// name the file, the object and the field.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/content.h"
#include "engine/core/engine.h"
#include "engine/core/type_registry.h"

namespace fs = std::filesystem;
using namespace eng;

namespace {

// Builds scenes from small JSON strings and checks the objects, field values and references that
// come out, or the words of the error. Holder offers a field for each kind of value the scenes
// set: numbers, text, references, templates, a colour and a vector. ContentTest writes the scene
// index and a crate template to its own temp directory, and load() rewrites the scene, replaces
// the engine and loads scene 0. That engine outlives the call, so a test can look up objects in it
// until the next load() or TearDown.
class Holder : public Behaviour {
public:
    static void describe(TypeBuilder<Holder>& t) {
        t.field("speed", &Holder::speed);
        t.field("count", &Holder::count);
        t.field("name", &Holder::label);
        t.field("target", &Holder::target);
        t.field("other", &Holder::other);
        t.field("spawn", &Holder::spawn);
        t.field("spawns", &Holder::spawns);
        t.field("tint", &Holder::tint);
        t.field("where", &Holder::where);
    }
    float speed = 0;
    int count = 0;
    std::string label;
    // In JSON this and the next field are both object paths. This one takes the object found; the
    // other takes the Holder on it, and an object without a Holder is an error.
    Ref<SceneObject> target;
    Ref<Holder> other;
    TemplateRef spawn = nullptr;
    std::vector<TemplateRef> spawns;
    Color tint{};
    Vec3 where{};
};
ROOFHOP_COMPONENT(Holder);

struct ContentTest : ::testing::Test {
    fs::path dir;
    std::unique_ptr<Engine> engine;
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("roofhop-content-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir / "scenes");
        // write() does not create directories, and an ofstream that cannot open its file fails
        // without a word, so the folders must exist before the first write.
        fs::create_directories(dir / "templates" / "parts");
        write("scenes/index.json", R"({"scenes": ["a.json"]})");
        write("templates/parts/crate.json", R"({"name": "Crate", "tag": "TNT", "layer": 9,
            "components": [{"type": "Holder", "speed": 2, "target": "Lid"}],
            "children": [{"name": "Lid", "position": [0, 0.5, 0]}]})");
    }
    void TearDown() override {
        engine.reset();
        fs::remove_all(dir);
    }
    void write(const std::string& rel, const std::string& text) {
        std::ofstream(dir / rel) << text;
    }
    // Loads scene 0 with the given objects; returns the error text, empty on success.
    std::string load(const std::string& objects) {
        write("scenes/a.json", "{\"objects\": " + objects + "}");
        // The new engine is built before the old one is destroyed. Object pointers taken after an
        // earlier load() must not be used past this line.
        engine = std::make_unique<Engine>(EngineOptions{dir.string()});
        try {
            engine->loadSceneNow(0);
        } catch (const ContentError& e) {
            return e.what();
        }
        return {};
    }
};

TEST_F(ContentTest, BuildsObjectsWithFieldsAndReferences) {
    // A refers to B and C, which come later in the file, so references can only be resolved once
    // the objects exist. "/B/C" starts at the top of the scene, and C is found although it is
    // inactive, which findByName would not do.
    ASSERT_EQ(load(R"([
        {"name": "A", "tag": "Player", "layer": 11, "position": [1, 2, 3], "scale": 2,
         "components": [{"type": "Holder", "speed": 1.5, "count": 3, "name": "x",
                         "target": "/B/C", "other": "B", "tint": "#ff000080",
                         "where": [4, 5], "spawn": "parts/crate",
                         "spawns": ["parts/crate", "parts/crate"]}]},
        {"name": "B", "components": [{"type": "Holder"}],
         "children": [{"name": "C", "active": false}]}])"),
              "");
    SceneObject* a = engine->findByName("A");
    ASSERT_NE(a, nullptr);
    auto* h = a->get<Holder>();
    EXPECT_EQ(a->tag(), "Player");
    EXPECT_EQ(a->layer(), 11);
    EXPECT_EQ(a->transform().position(), (Vec3{1, 2, 3}));
    // A single number for scale applies to all three axes.
    EXPECT_EQ(a->transform().localScale(), (Vec3{2, 2, 2}));
    EXPECT_FLOAT_EQ(h->speed, 1.5f);
    EXPECT_EQ(h->count, 3);
    EXPECT_EQ(h->label, "x");
    ASSERT_TRUE(h->target);
    EXPECT_EQ(h->target->name(), "C");
    EXPECT_FALSE(h->target->activeSelf());
    ASSERT_TRUE(h->other);
    EXPECT_EQ(h->other->object()->name(), "B");
    // The last two hex digits of "#ff000080" are the alpha: 80 hex is 128, so 128/255, about
    // 0.502.
    EXPECT_NEAR(h->tint.a, 128 / 255.0f, 1e-6);
    EXPECT_EQ(h->where, (Vec3{4, 5, 0}));
    ASSERT_NE(h->spawn, nullptr);
    EXPECT_EQ(h->spawns.size(), 2u);
}

TEST_F(ContentTest, PlacedTemplatesTakeOverridesAndResolveInsideThemselves) {
    // The placement replaces the name and position, "set" changes speed from 2 to 7, and Extra
    // joins Lid instead of replacing the template's children. The tag is not mentioned, so TNT
    // stays.
    ASSERT_EQ(load(R"([
        {"template": "parts/crate", "name": "Crate1", "position": [10, 0, 0],
         "set": {"Holder": {"speed": 7}}, "children": [{"name": "Extra"}]},
        {"name": "Spawner", "components": [{"type": "Holder", "target": "/Crate1/Lid"}]}])"),
              "");
    SceneObject* c = engine->findByName("Crate1");
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->tag(), "TNT");
    EXPECT_FLOAT_EQ(c->get<Holder>()->speed, 7);
    EXPECT_EQ(c->get<Holder>()->target.get(), c->child("Lid"));
    EXPECT_NE(c->child("Extra"), nullptr);
    EXPECT_EQ(engine->findByName("Spawner")->get<Holder>()->target.get(), c->child("Lid"));
    // A copy placed at run time lands where it is asked to, with no rotation.
    SceneObject* copy = engine->instantiate("parts/crate", {5, 6, 2});
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->transform().position(), (Vec3{5, 6, 2}));
    // Crate1 has a Lid as well, so this shows that the template's "Lid" is looked up inside the
    // new copy and not in the scene at large.
    EXPECT_EQ(copy->get<Holder>()->target.get(), copy->child("Lid"));
}

TEST_F(ContentTest, ErrorsNameTheFileTheObjectAndTheField) {
    struct Case {
        const char* objects;
        std::vector<std::string> want;
    };
    // Each string in want must occur somewhere in the message, in no set order. Nested objects are
    // named by path, as in 'A/B', and list entries by index from 0: in spawns the first name is
    // good, so the error points at spawns[1].
    const Case cases[] = {
        {R"([{"name": "A", "children": [{"name": "B", "components": [
              {"type": "Holder", "speed": "fast"}]}]}])",
         {"a.json", "object 'A/B'", "Holder.speed", "expected a number"}},
        {R"([{"name": "A", "components": [{"type": "Holder", "count": 1.5}]}])",
         {"'A'", "Holder.count", "integer"}},
        {R"([{"name": "A", "components": [{"type": "Holder", "nope": 1}]}])",
         {"'A'", "Holder.nope", "unknown field"}},
        {R"([{"name": "A", "components": [{"type": "NoSuchType"}]}])",
         {"'A'", "unknown component type 'NoSuchType'"}},
        {R"([{"name": "A", "components": [{"type": "Holder", "target": "/Missing"}]}])",
         {"'A'", "Holder.target", "no object at path '/Missing'"}},
        {R"([{"name": "A", "components": [{"type": "Holder", "other": "B"}]}, {"name": "B"}])",
         {"Holder.other", "has no Holder"}},
        {R"([{"name": "A", "components": [{"type": "Holder", "spawns": ["parts/crate", "x/y"]}]}])",
         {"Holder.spawns[1]", "no template named 'x/y'"}},
        {R"([{"template": "parts/nothing"}])", {"no template named 'parts/nothing'"}},
        {R"([{"name": "A", "layer": 16}])", {"'A'", "layer"}},
        {R"([{"name": "A", "colour": 1}])", {"unknown key 'colour'"}},
        {R"([{"name": "A", "components": [{"type": "Holder", "tint": "#12"}]}])",
         {"Holder.tint", "colour"}},
    };
    for (const Case& c : cases) {
        const std::string err = load(c.objects);
        SCOPED_TRACE(c.objects);
        ASSERT_FALSE(err.empty());
        for (const std::string& w : c.want) EXPECT_NE(err.find(w), std::string::npos) << err;
    }
}

TEST_F(ContentTest, BrokenJsonNamesTheFile) {
    // Written directly because load() would close the outer object itself. The fixture's engine
    // stays null in this test, and resetting a null pointer in TearDown does nothing.
    write("scenes/a.json", "{\"objects\": [ {\"name\": }");
    Engine e(EngineOptions{dir.string()});
    try {
        e.loadSceneNow(0);
        FAIL() << "loaded a broken file";
    } catch (const ContentError& err) {
        EXPECT_NE(std::string(err.what()).find("a.json"), std::string::npos);
        EXPECT_NE(std::string(err.what()).find("not valid JSON"), std::string::npos);
    }
}

}  // namespace
