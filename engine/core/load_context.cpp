/*
 * Turns JSON values into engine values and object paths into live objects, with errors that name
 * the place in the content. Scopes push and pop the object and field stacks while a file is read,
 * and where() renders them for fail(), which throws. References to objects are queued by
 * deferObject() and looked up later by resolveAll(), since their targets may not be built yet.
 * setRoots() has to come before resolveAll(), because relative paths are searched from those
 * roots.
 */
#include "engine/core/load_context.h"

#include "engine/core/json_file.h"

#include <cxxabi.h>

#include <cstdlib>
#include <sstream>

#include "engine/core/content.h"
#include "engine/core/engine.h"
#include "engine/core/scene_object.h"

namespace eng {

LoadContext::LoadContext(Engine& engine, std::string file) : engine_(engine), file_(std::move(file)) {}

// While a deferred reference is being resolved, the place saved with it wins over the stacks,
// which have moved on by then.
std::string LoadContext::where() const {
    if (!resolvingWhere_.empty()) return resolvingWhere_;
    std::string w = file_;
    if (!objects_.empty()) {
        w += ": object '";
        for (size_t i = 0; i < objects_.size(); ++i) w += (i ? "/" : "") + objects_[i];
        w += "'";
    }
    if (!fields_.empty()) {
        w += ": field '";
        for (size_t i = 0; i < fields_.size(); ++i) {
            // An index part attaches without a dot: the parts "items", "[2]", "pos" give
            // items[2].pos.
            const bool idx = !fields_[i].empty() && fields_[i][0] == '[';
            w += (i && !idx ? "." : "") + fields_[i];
        }
        w += "'";
    }
    return w;
}

void LoadContext::fail(const std::string& message) const {
    throw ContentError(where() + ": " + message);
}

Vec3 LoadContext::readVec3(const nlohmann::json& j) const {
    auto number = [this](const nlohmann::json& e) {
        const auto v = jsonFloat(e);
        if (!v) fail(e.is_number() ? "number out of range" : "expected numbers in [x, y, z]");
        return *v;
    };
    // A single number fills all three components, so 2 reads as (2, 2, 2), while [2, 3] leaves z
    // at 0.
    if (j.is_number()) {
        const float v = number(j);
        return {v, v, v};
    }
    if (!j.is_array() || j.size() < 2 || j.size() > 3) fail("expected [x, y] or [x, y, z]");
    return {number(j[0]), number(j[1]), j.size() > 2 ? number(j[2]) : 0.0f};
}

Color LoadContext::readColor(const nlohmann::json& j) const {
    if (j.is_string()) {
        const std::string s = j.get<std::string>();
        // Reads two hex digits as 0 to 1: in "#ff8000" the pairs give 1, 128/255 (about 0.5) and
        // 0, and alpha defaults to 1.
        auto hex = [&](size_t at) -> float {
            char* end = nullptr;
            const std::string part = s.substr(at, 2);
            const long v = std::strtol(part.c_str(), &end, 16);
            if (!end || *end) fail("bad colour '" + s + "'");
            return float(v) / 255.0f;
        };
        if (s.size() != 7 && s.size() != 9) fail("expected a colour #rrggbb or #rrggbbaa");
        if (s[0] != '#') fail("expected a colour #rrggbb or #rrggbbaa");
        return {hex(1), hex(3), hex(5), s.size() == 9 ? hex(7) : 1.0f};
    }
    if (!j.is_array() || j.size() < 3 || j.size() > 4) fail("expected [r, g, b] or [r, g, b, a]");
    auto number = [this](const nlohmann::json& e) {
        const auto v = jsonFloat(e);
        if (!v) fail(e.is_number() ? "number out of range" : "expected numbers in a colour");
        return *v;
    };
    return {number(j[0]), number(j[1]), number(j[2]), j.size() > 3 ? number(j[3]) : 1.0f};
}

void LoadContext::deferObject(std::string path, Resolver fn) {
    // where() is taken now because the scopes that describe this field will have been popped when
    // the path is resolved.
    deferred_.push_back({std::move(path), where(), std::move(fn)});
}

TemplateRef LoadContext::templateRef(const std::string& name) const {
    TemplateRef t = engine_.content().findTemplate(name);
    if (!t) fail("no template named '" + name + "'");
    return t;
}

void LoadContext::checkAsset(AssetKind kind, const std::string& name) const {
    // An empty name passes, meaning no asset was given.
    if (name.empty() || engine_.content().hasAsset(kind, name)) return;
    // No case needs a break, as fail() throws and never returns.
    switch (kind) {
        case AssetKind::Sprite: fail("no sprite named '" + name + "'");
        case AssetKind::Material: fail("no material named '" + name + "'");
        case AssetKind::Animation: fail("no animation named '" + name + "'");
        case AssetKind::Clip: fail("no sound clip named '" + name + "'");
        case AssetKind::Font: fail("no font named '" + name + "'");
    }
}

void LoadContext::setRoots(std::vector<SceneObject*> roots, bool isTemplate) {
    roots_ = std::move(roots);
    isTemplate_ = isTemplate;
}

// Returns null when nothing matches, and leaves the error to resolveAll(). Empty segments are
// dropped, so "A//B" equals "A/B".
SceneObject* LoadContext::resolve(const std::string& path) const {
    if (path.empty()) return nullptr;
    if (path[0] == '@') return engine_.findByName(path.substr(1));
    std::vector<std::string> parts;
    std::stringstream ss(path[0] == '/' ? path.substr(1) : path);
    for (std::string p; std::getline(ss, p, '/');)
        if (!p.empty()) parts.push_back(p);
    SceneObject* cur = nullptr;
    size_t i = 0;
    if (path[0] == '/') {
        if (parts.empty()) return nullptr;
        cur = engine_.newestRootNamed(parts[0]);
        // Prefer the roots of this file when it is being loaded as a scene.
        for (SceneObject* r : roots_)
            if (r->name() == parts[0] && !r->parent()) cur = r;
        i = 1;
    } else if (isTemplate_) {
        if (roots_.empty()) return nullptr;
        cur = roots_[0];
        // A template path starts below its root, so "A" and "./A" both mean the root's child A,
        // and "." alone is the root.
        if (!parts.empty() && parts[0] == ".") i = 1;
    } else {
        if (parts.empty()) return nullptr;
        // Among roots of the same name the first one wins here.
        for (SceneObject* r : roots_)
            if (r->name() == parts[0]) {
                cur = r;
                break;
            }
        i = 1;
    }
    for (; cur && i < parts.size(); ++i) cur = cur->child(parts[i]);
    return cur;
}

void LoadContext::resolveAll(LoadContext* outer) {
    // The list is moved out first, so a callback that defers another reference does not grow the
    // vector being walked.
    auto list = std::move(deferred_);
    deferred_.clear();
    for (auto& d : list) {
        if (outer && !d.path.empty() && (d.path[0] == '/' || d.path[0] == '@')) {
            // The entry keeps its saved place, so an error raised by the outer context still names
            // the field inside the template.
            outer->deferred_.push_back(std::move(d));
            continue;
        }
        resolvingWhere_ = d.where;
        SceneObject* o = resolve(d.path);
        // An empty path resolves to null, so it fails here too.
        if (!o) fail("no object at path '" + d.path + "'");
        d.fn(o, *this);
    }
    resolvingWhere_.clear();
}

std::string LoadContext::demangle(const char* n) {
    int status = 0;
    char* d = abi::__cxa_demangle(n, nullptr, nullptr, &status);
    std::string out = (status == 0 && d) ? d : n;
    // The demangled name is allocated with malloc and belongs to the caller; freeing null after a
    // failure is harmless.
    std::free(d);
    // Keeps what follows the last "::", so eng::SceneObject becomes SceneObject.
    if (auto p = out.rfind("::"); p != std::string::npos) out = out.substr(p + 2);
    return out;
}

}  // namespace eng
