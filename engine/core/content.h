#pragma once
// Content files: scenes (content/scenes, listed by index in scenes/index.json) and object
// templates (content/templates/**.json, named by their path without ".json").
//
// An object entry:
//   {"name": "Player", "tag": "Player", "layer": 11, "active": true,
//    "position": [x, y, z], "rotation": [x, y, z], "scale": [x, y, z] | s,
//    "components": [{"type": "SpriteRenderer", "sprite": "hero/char00"}, ...],
//    "children": [ ...entries... ]}
// or a placed template with overrides:
//   {"template": "world/roof_a", "name": "Roof1", "position": [...],
//    "set": {"Bird1": {"Speed": 2}}, "children": [...]}
// A scene file: {"objects": [...entries...], "physics": {"ignore": [[a, b], ...]}}.
// A template file: one object entry.
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/load_context.h"
#include "engine/core/math.h"
#include "engine/core/parsed_files.h"

namespace eng {

class Engine;
class SceneObject;

class Content {
public:
    // Objects nest (children and placed templates together) no deeper than this: real
    // content nests under ten levels, and building recurses once per level.
    static constexpr int kMaxObjectDepth = 64;

    Content(Engine& engine, std::string dir);
    const std::string& dir() const { return dir_; }

    TemplateRef findTemplate(std::string_view name);
    std::vector<std::string> templateNames() const;
    std::vector<std::string> sceneFiles() const;  // paths relative to content/scenes

    // Builds the objects of scene `index` (its roots), resolving references.
    std::vector<SceneObject*> loadScene(int index);
    // Builds a template copy at a world position (no rotation).
    SceneObject* instantiate(const Template& t, Vec3 position, SceneObject* parent);
    // Builds one entry (and its subtree) from JSON; references resolve in `ctx`.
    SceneObject* build(const nlohmann::json& entry, LoadContext& ctx, SceneObject* parent,
                       std::vector<SceneObject*>* created);

    static nlohmann::json readJsonFile(const std::string& path);

    // The parsed form of a scene file (a path under content/scenes, or the index), parsed
    // once and kept for the next loads; shared read-only.
    std::shared_ptr<const nlohmann::json> sceneDocument(const std::string& path) const {
        return parsed_.get(path);
    }
    // The path of scene `index`; throws ContentError when there is none.
    std::string scenePath(int index) const;
    // Starts parsing scene `index` on a worker thread (while another scene plays), so its
    // load does not wait for it. An error is left for the load itself to report.
    void prefetchScene(int index);
    // Scene files read and parsed so far.
    int sceneParses() const { return parsed_.parses(); }
    // See ParsedFiles::setCompact.
    void setCompactScenes(bool on) { parsed_.setCompact(on); }

private:
    void indexTemplates();
    SceneObject* buildPlain(const nlohmann::json& entry, LoadContext& ctx, SceneObject* parent,
                            std::vector<SceneObject*>* created);
    SceneObject* buildFromTemplate(const nlohmann::json& entry, LoadContext& ctx,
                                   SceneObject* parent, std::vector<SceneObject*>* created);
    void applyCommon(SceneObject* o, const nlohmann::json& entry, LoadContext& ctx);
    void applyComponents(SceneObject* o, const nlohmann::json& list, LoadContext& ctx);
    void applySet(SceneObject* o, const nlohmann::json& set, LoadContext& ctx);

    Engine& engine_;
    std::string dir_;
    std::map<std::string, std::string, std::less<>> templateFiles_;  // name -> path
    std::map<std::string, std::unique_ptr<Template>, std::less<>> templates_;
    bool indexed_ = false;
    // The templates being built, outermost first: a template met again is a cycle.
    std::vector<TemplateRef> expanding_;
    int depth_ = 0;  // objects being built, nested
    mutable ParsedFiles parsed_;
};

}  // namespace eng
