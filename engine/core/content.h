#pragma once
// Content files: scenes (content/scenes, listed by index in scenes/index.json) and object
// templates (content/templates/**.json, named by their path without ".json").
//
// An object entry:
//   {"name": "Lamp", "tag": "Light", "layer": 3, "active": true,
//    "position": [x, y, z], "rotation": [x, y, z], "scale": [x, y, z] | s,
//    "components": [{"type": "SpriteRenderer", "sprite": "props/lamp"}, ...],
//    "children": [ ...entries... ]}
// or a placed template with overrides:
//   {"template": "props/street", "name": "Street1", "position": [...],
//    "set": {"Lamp1": {"Brightness": 2}}, "children": [...]}
// A scene file: {"objects": [...entries...], "physics": {"ignore": [[a, b], ...]}}: the sections
// beside "objects" belong to other modules (the physics layer matrix), each read by the reader
// its module gives (addSceneSection).
// A template file: one object entry.
#include <functional>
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

    // ---- what other modules read and answer ----
    // Called at each scene load, before its objects are made, with the scene file's section
    // `key` (null when the file has none); may throw ContentError. Readers run in the order
    // added.
    using SectionReader = std::function<void(const nlohmann::json* section, LoadContext& ctx)>;
    void addSceneSection(std::string key, SectionReader reader);
    // Whether an asset of a kind exists (sprites, materials, animations and fonts are the
    // renderer's, clips the sound system's): asked for every asset a file names.
    using AssetCheck = std::function<bool(AssetKind kind, const std::string& name)>;
    void setAssetCheck(AssetCheck check) { assetCheck_ = std::move(check); }
    bool hasAsset(AssetKind kind, const std::string& name) const {
        return !assetCheck_ || assetCheck_(kind, name);
    }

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
    std::vector<std::pair<std::string, SectionReader>> sections_;
    AssetCheck assetCheck_;
};

}  // namespace eng
