#pragma once
// State of loading one content file: where we are (file, object path, field) for error
// messages, and the references to resolve once the whole tree exists.
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/core/math.h"

namespace eng {

class Engine;
class SceneObject;

// An object template: a parsed tree of objects that can be placed many times.
struct Template {
    std::string name;
    std::string file;
    nlohmann::json root;
};
using TemplateRef = const Template*;

// Names of assets, checked when the content is loaded.
enum class AssetKind { Sprite, Clip, Material, Animation, Font };
struct SpriteName {
    std::string name;
    bool empty() const { return name.empty(); }
};
struct ClipName {
    std::string name;
    bool empty() const { return name.empty(); }
};
struct MaterialName {
    std::string name;
    bool empty() const { return name.empty(); }
};

class ContentError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class LoadContext {
public:
    LoadContext(Engine& engine, std::string file);

    Engine& engine() const { return engine_; }
    const std::string& file() const { return file_; }

    // Error naming the file, the object path and the field being read.
    [[noreturn]] void fail(const std::string& message) const;
    std::string where() const;

    class Scope {
    public:
        Scope(std::vector<std::string>& stack, std::string part) : stack_(&stack) {
            stack.push_back(std::move(part));
        }
        Scope(Scope&& o) noexcept : stack_(o.stack_) { o.stack_ = nullptr; }
        Scope(const Scope&) = delete;
        ~Scope() {
            if (stack_) stack_->pop_back();
        }

    private:
        std::vector<std::string>* stack_;
    };
    Scope object(const std::string& name) { return Scope(objects_, name); }
    Scope field(const std::string& name) { return Scope(fields_, name); }
    Scope index(size_t i) {
        std::string part = "[";
        part += std::to_string(i);
        part += ']';
        return Scope(fields_, std::move(part));
    }

    Vec3 readVec3(const nlohmann::json& j) const;
    Color readColor(const nlohmann::json& j) const;

    // Object paths: "/A/B" from the scene's root objects, "A/B" from the roots of this file
    // (for a template: from its root object, "." being the root itself), "@Name" any live
    // object of that name.
    // The callback gets the context that resolves it (for errors), which may be an outer one.
    using Resolver = std::function<void(SceneObject*, LoadContext&)>;
    void deferObject(std::string path, Resolver fn);
    TemplateRef templateRef(const std::string& name) const;
    void checkAsset(AssetKind kind, const std::string& name) const;
    template <class C>
    std::string typeLabel() const {
        return demangle(typeid(C).name());
    }

    void setRoots(std::vector<SceneObject*> roots, bool isTemplate);
    // Resolves every deferred reference; the first failure throws. With an outer context
    // (a template placed inside a scene or another template), scene paths ("/A", "@A") are
    // handed to the outer one, which resolves them once its whole file is built.
    void resolveAll(LoadContext* outer = nullptr);

private:
    static std::string demangle(const char* n);
    SceneObject* resolve(const std::string& path) const;
    struct Deferred {
        std::string path;
        std::string where;
        Resolver fn;
    };
    Engine& engine_;
    std::string file_;
    std::vector<std::string> objects_;
    std::vector<std::string> fields_;
    std::vector<Deferred> deferred_;
    std::vector<SceneObject*> roots_;
    bool isTemplate_ = false;
    mutable std::string resolvingWhere_;
};

}  // namespace eng
