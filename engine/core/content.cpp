/*
 * Turns scene and template JSON into trees of scene objects owned by the engine. Loading a scene,
 * or instantiating a template, recurses through build(), which sends each entry to buildPlain or
 * buildFromTemplate; the latter builds the template's root through build() again and then lays the
 * entry's overrides on top. A LoadContext carries the error path and the references of one file,
 * so references are resolved after the objects they may name exist, and finishCreation comes last.
 * The stack expanding_ and the counter depth_ are shared by the whole recursion and stop template
 * loops and runaway nesting.
 */
#include "engine/core/content.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "engine/core/engine.h"
#include "engine/core/json_file.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"

namespace fs = std::filesystem;

namespace eng {

namespace {
// The keys build() accepts; anything else fails the load, so a misspelt key is reported instead of
// ignored. A new key must be added here as well as where it is read. "comment" is accepted but has
// no effect.
const std::set<std::string, std::less<>> kEntryKeys = {
    "name", "tag", "layer", "active", "position", "rotation", "scale",
    "components", "children", "template", "set", "comment"};

// Pushes on entry, pops on exit however the scope is left (a load error throws).
struct TemplateScope {
    std::vector<TemplateRef>& stack;
    TemplateScope(std::vector<TemplateRef>& s, TemplateRef t) : stack(s) { stack.push_back(t); }
    ~TemplateScope() { stack.pop_back(); }
};
// Counts one level of nesting and takes it back even when a load error unwinds the stack, so a
// failed load does not use up depth for the next one.
struct DepthScope {
    int& depth;
    explicit DepthScope(int& d) : depth(d) { ++depth; }
    ~DepthScope() { --depth; }
};
}

Content::Content(Engine& engine, std::string dir) : engine_(engine), dir_(std::move(dir)) {}

nlohmann::json Content::readJsonFile(const std::string& path) {
    return eng::readJsonFile(path, /*comments=*/true);
}

// Maps template names to file paths without parsing anything: templates/props/street.json becomes
// "props/street". The flag is set before the walk, so the folder is scanned once even if it is
// missing, and files added later are not noticed. The error_code overloads end the walk on a
// directory error instead of throwing.
void Content::indexTemplates() {
    if (indexed_) return;
    indexed_ = true;
    const fs::path root = fs::path(dir_) / "templates";
    std::error_code ec;
    if (!fs::exists(root, ec)) return;
    for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::end(it);
         it.increment(ec)) {
        if (!it->is_regular_file() || it->path().extension() != ".json") continue;
        // Lexically: relative() would resolve both paths on disk, a dozen system calls a file.
        std::string name = it->path().lexically_relative(root).replace_extension().generic_string();
        templateFiles_[name] = it->path().string();
    }
}

std::vector<std::string> Content::templateNames() const {
    const_cast<Content*>(this)->indexTemplates();
    std::vector<std::string> out;
    for (auto& [n, _] : templateFiles_) out.push_back(n);
    return out;
}

// Parses a template on first use and keeps it. Because each one sits behind a unique_ptr, the
// returned pointer stays the same as the map grows, and the loop check in buildFromTemplate relies
// on that by comparing pointers. An unknown name gives null; a file that is not an object throws
// before it is stored, so the next call reads it again.
TemplateRef Content::findTemplate(std::string_view name) {
    if (auto it = templates_.find(name); it != templates_.end()) return it->second.get();
    indexTemplates();
    auto f = templateFiles_.find(name);
    if (f == templateFiles_.end()) return nullptr;
    auto t = std::make_unique<Template>();
    t->name = std::string(name);
    t->file = f->second;
    t->root = readJsonFile(f->second);
    if (!t->root.is_object()) throw ContentError(f->second + ": a template is one object entry");
    TemplateRef raw = t.get();
    templates_[std::string(name)] = std::move(t);
    return raw;
}

std::vector<std::string> Content::sceneFiles() const {
    const std::string index = (fs::path(dir_) / "scenes" / "index.json").string();
    const auto parsed = parsed_.get(index);
    const nlohmann::json& j = *parsed;
    if (!j.is_object() || !j.contains("scenes") || !j["scenes"].is_array())
        throw ContentError(index + ": expected {\"scenes\": [file, ...]}");
    std::vector<std::string> out;
    for (auto& s : j["scenes"]) {
        if (!s.is_string()) throw ContentError(index + ": scene entries are file names");
        out.push_back(s.get<std::string>());
    }
    return out;
}

std::string Content::scenePath(int index) const {
    const auto files = sceneFiles();
    if (index < 0 || index >= int(files.size()))
        throw ContentError("no scene with index " + std::to_string(index));
    return (fs::path(dir_) / "scenes" / files[index]).string();
}

// The index is read here on the calling thread; just the scene file itself is handed over for
// prefetching.
void Content::prefetchScene(int index) {
    try {
        parsed_.prefetch(scenePath(index));
    } catch (const ContentError&) {
        // A broken index: the load reports it.
    }
}

std::vector<SceneObject*> Content::loadScene(int index) {
    const std::string path = scenePath(index);
    // Kept alive for the whole build even if a later load replaces the cached one.
    const auto parsed = parsed_.get(path);
    const nlohmann::json& j = *parsed;
    LoadContext ctx(engine_, path);
    if (!j.is_object() || !j.contains("objects") || !j["objects"].is_array())
        ctx.fail("a scene file is {\"objects\": [...]}");
    // Readers run before any object is built, and one whose section is absent is still called,
    // with null, so it can tell that this scene has none.
    for (const auto& [key, read] : sections_) {
        if (!j.contains(key)) {
            read(nullptr, ctx);
            continue;
        }
        auto scope = ctx.field(key);
        read(&j[key], ctx);
    }
    std::vector<SceneObject*> roots;
    std::vector<SceneObject*> created;
    for (auto& entry : j["objects"]) roots.push_back(build(entry, ctx, nullptr, &created));
    ctx.setRoots(roots, false);
    // Waits until every root is built, so an entry can refer to an object that comes later in the
    // file. Creation is finished in a separate loop after this, when all references are in place.
    ctx.resolveAll();
    for (SceneObject* r : roots) engine_.finishCreation(r);
    return roots;
}

void Content::addSceneSection(std::string key, SectionReader reader) {
    sections_.emplace_back(std::move(key), std::move(reader));
}

// The given position and a zero local rotation replace whatever the template's root entry says;
// its scale is kept. Both are set before finishCreation, so creation hooks see the object where it
// was placed.
SceneObject* Content::instantiate(const Template& t, Vec3 position, SceneObject* parent) {
    LoadContext ctx(engine_, t.file);
    std::vector<SceneObject*> created;
    // Puts the outermost template on the stack too, so that one placing itself is caught at its
    // first nested copy.
    TemplateScope expanding(expanding_, &t);
    SceneObject* root = build(t.root, ctx, parent, &created);
    ctx.setRoots({root}, true);
    ctx.resolveAll();
    root->transform().setPosition(position);
    root->transform().setLocalEuler({});
    engine_.finishCreation(root);
    return root;
}

SceneObject* Content::build(const nlohmann::json& entry, LoadContext& ctx, SceneObject* parent,
                            std::vector<SceneObject*>* created) {
    if (!entry.is_object()) ctx.fail("an object entry must be a JSON object");
    DepthScope depth(depth_);
    // The level is counted before the test, so 64 passes and 65 fails. A placed template takes two
    // levels: its entry is level 1, the template's root level 2 and that root's children level 3.
    if (depth_ > kMaxObjectDepth)
        ctx.fail("objects nested deeper than " + std::to_string(kMaxObjectDepth) +
                 " levels (children and placed templates together)");
    for (auto& [k, _] : entry.items())
        if (!kEntryKeys.count(k)) {
            auto scope = ctx.object(entry.value("name", std::string("?")));
            ctx.fail("unknown key '" + k + "'");
        }
    if (entry.contains("template")) return buildFromTemplate(entry, ctx, parent, created);
    return buildPlain(entry, ctx, parent, created);
}

// Touches just the keys that are present. That lets it serve twice for a placed template: first
// with the template's own root entry, then with the placing entry, whose values win while the
// others stay.
void Content::applyCommon(SceneObject* o, const nlohmann::json& e, LoadContext& ctx) {
    if (e.contains("name")) {
        auto s = ctx.field("name");
        if (!e["name"].is_string()) ctx.fail("expected a text");
        o->setName(e["name"].get<std::string>());
    }
    if (e.contains("tag")) {
        auto s = ctx.field("tag");
        if (!e["tag"].is_string()) ctx.fail("expected a text");
        o->setTag(e["tag"].get<std::string>());
    }
    if (e.contains("layer")) {
        auto s = ctx.field("layer");
        const auto layer = jsonInt(e["layer"]);
        if (!layer || *layer < 0 || *layer > 15) ctx.fail("expected a layer number 0 to 15");
        o->layer_ = *layer;
    }
    if (e.contains("active")) {
        auto s = ctx.field("active");
        if (!e["active"].is_boolean()) ctx.fail("expected true or false");
        o->active_ = e["active"].get<bool>();
    }
    Transform& t = o->transform();
    if (e.contains("position")) {
        auto s = ctx.field("position");
        t.setLocalPosition(ctx.readVec3(e["position"]));
    }
    if (e.contains("rotation")) {
        auto s = ctx.field("rotation");
        t.setLocalEuler(ctx.readVec3(e["rotation"]));
    }
    if (e.contains("scale")) {
        auto s = ctx.field("scale");
        Vec3 sc = ctx.readVec3(e["scale"]);
        // A two-number scale is flat: [2, 3] becomes (2, 3, 1), leaving depth unscaled.
        if (e["scale"].is_array() && e["scale"].size() == 2) sc.z = 1;
        t.setLocalScale(sc);
    }
}

void Content::applyComponents(SceneObject* o, const nlohmann::json& list, LoadContext& ctx) {
    auto scope = ctx.field("components");
    if (!list.is_array()) ctx.fail("expected a list of components");
    for (size_t i = 0; i < list.size(); ++i) {
        auto is = ctx.index(i);
        const auto& c = list[i];
        if (!c.is_object() || !c.contains("type") || !c["type"].is_string())
            ctx.fail("a component is {\"type\": name, fields...}");
        const std::string type = c["type"].get<std::string>();
        const TypeInfo* info = TypeRegistry::instance().find(type);
        if (!info) ctx.fail("unknown component type '" + type + "'");
        auto comp = info->make();
        Component* raw = comp.get();
        raw->type_ = info;
        o->attach(std::move(comp));
        // The JSON library keeps object keys sorted, so fields load in alphabetical order, not in
        // the order written; a field's loader must not count on an earlier line of the file having
        // been applied.
        for (auto& [k, v] : c.items()) {
            if (k == "type" || k == "comment") continue;
            auto fs = ctx.field(type + "." + k);
            if (k == "enabled") {
                if (!v.is_boolean()) ctx.fail("expected true or false");
                raw->enabled_ = v.get<bool>();
                continue;
            }
            auto f = info->fields.find(k);
            if (f == info->fields.end()) ctx.fail("unknown field");
            f->second.load(*raw, v, ctx);
        }
    }
}

// Overrides fields of components the placed root already has. The first component with the type
// name is taken, so a second one of the same type cannot be reached, nor can components on the
// template's children.
void Content::applySet(SceneObject* o, const nlohmann::json& set, LoadContext& ctx) {
    auto scope = ctx.field("set");
    if (!set.is_object()) ctx.fail("expected {\"ComponentType\": {field: value}}");
    for (auto& [type, fields] : set.items()) {
        Component* target = nullptr;
        for (auto& c : o->components_)
            if (c->type_ && c->type_->name == type) {
                target = c.get();
                break;
            }
        auto ts = ctx.field(type);
        if (!target) ctx.fail("the template has no component of this type");
        if (!fields.is_object()) ctx.fail("expected {field: value}");
        for (auto& [k, v] : fields.items()) {
            auto fs = ctx.field(k);
            if (k == "enabled") {
                if (!v.is_boolean()) ctx.fail("expected true or false");
                target->enabled_ = v.get<bool>();
                continue;
            }
            auto f = target->type_->fields.find(k);
            if (f == target->type_->fields.end()) ctx.fail("unknown field");
            f->second.load(*target, v, ctx);
        }
    }
}

SceneObject* Content::buildPlain(const nlohmann::json& e, LoadContext& ctx, SceneObject* parent,
                                 std::vector<SceneObject*>* created) {
    // A name that is not a text falls back to "Object" here just to label errors; applyCommon then
    // rejects it.
    const std::string name = e.contains("name") && e["name"].is_string()
                                 ? e["name"].get<std::string>()
                                 : std::string("Object");
    auto scope = ctx.object(name);
    auto owned = std::make_unique<SceneObject>(engine_, name);
    SceneObject* o = owned.get();
    // The engine owns the object from here on, so parent and child links and the created list hold
    // plain pointers.
    engine_.registerObject(std::move(owned));
    if (created) created->push_back(o);
    if (parent) {
        o->parent_ = parent;
        parent->children_.push_back(o);
    }
    applyCommon(o, e, ctx);
    if (e.contains("components")) applyComponents(o, e["components"], ctx);
    if (e.contains("children")) {
        if (!e["children"].is_array()) {
            auto cs = ctx.field("children");
            ctx.fail("expected a list of objects");
        }
        for (auto& c : e["children"]) build(c, ctx, o, created);
    }
    if (e.contains("set")) ctx.fail("\"set\" is only for placed templates");
    return o;
}

SceneObject* Content::buildFromTemplate(const nlohmann::json& e, LoadContext& ctx,
                                        SceneObject* parent, std::vector<SceneObject*>* created) {
    auto ts = ctx.field("template");
    if (!e["template"].is_string()) ctx.fail("expected a template name");
    const std::string tname = e["template"].get<std::string>();
    TemplateRef t = findTemplate(tname);
    if (!t) ctx.fail("no template named '" + tname + "'");
    // If a.json places b and b.json places a, the stack holds a, b when a is met again, and the
    // message reads "a.json places b.json places a.json".
    if (auto loop = std::find(expanding_.begin(), expanding_.end(), t); loop != expanding_.end()) {
        std::string chain;
        for (auto it = loop; it != expanding_.end(); ++it) chain += (*it)->file + " places ";
        ctx.fail("templates place each other in a loop: " + chain + t->file);
    }
    // The template's own references resolve inside the template.
    LoadContext inner(engine_, t->file);
    TemplateScope expanding(expanding_, t);
    SceneObject* o = build(t->root, inner, parent, created);
    inner.setRoots({o}, true);
    inner.resolveAll(&ctx);
    {
        // Ends the "template" scope early by moving it into a variable that dies at once, so
        // errors in the overrides below are reported under the object and not under its "template"
        // field.
        auto pop = std::move(ts);
    }
    auto scope = ctx.object(e.value("name", o->name()));
    // Overrides come after the template is complete and use the outer context, so references in
    // them resolve in the placing file. "set" follows "components", so it can also reach
    // components this entry adds.
    applyCommon(o, e, ctx);
    if (e.contains("components")) applyComponents(o, e["components"], ctx);
    if (e.contains("set")) applySet(o, e["set"], ctx);
    if (e.contains("children")) {
        if (!e["children"].is_array()) {
            auto cs = ctx.field("children");
            ctx.fail("expected a list of objects");
        }
        // These are appended after the children the template itself brought.
        for (auto& c : e["children"]) build(c, ctx, o, created);
    }
    return o;
}

}  // namespace eng
