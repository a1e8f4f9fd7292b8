/*
 * Turns component classes into types that content can build and call by name. A Registrar creates
 * the TypeInfo, stores a factory in it and passes it to the class's describe(), which adds fields
 * and operations through TypeBuilder. Loading a field runs a closure that casts the Component to
 * its concrete class and lets the FieldCodec of the member's type read the JSON. References to
 * scene objects go through LoadContext as deferred callbacks, so the component has to stay in
 * place until those have run. Operations use the same cast and then call the member with a MsgArg.
 */
#pragma once
// Component types by name: how to make one, its authored fields (name -> member) and its
// operations (name -> call), used by content loading, named messages, buttons and
// delayed calls alike.
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/load_context.h"
#include "engine/core/scene_object.h"

namespace eng {

using Json = nlohmann::json;

struct FieldInfo {
    std::string name;
    std::function<void(Component&, const Json&, LoadContext&)> load;
};

struct OpInfo {
    std::function<void(Component&, const MsgArg&)> call;
};

struct TypeInfo {
    std::string name;
    std::function<std::unique_ptr<Component>()> make;
    // std::less<> lets find() take a string_view directly, without building a std::string for each
    // lookup.
    std::map<std::string, FieldInfo, std::less<>> fields;
    std::map<std::string, OpInfo, std::less<>> ops;
    const OpInfo* findOp(std::string_view n) const {
        auto it = ops.find(n);
        return it == ops.end() ? nullptr : &it->second;
    }
};

class TypeRegistry {
public:
    static TypeRegistry& instance();
    TypeInfo& add(std::string name, std::type_index type);
    const TypeInfo* find(std::string_view name) const;
    const TypeInfo* find(std::type_index type) const;
    std::vector<std::string> names() const;

private:
    std::map<std::string, std::unique_ptr<TypeInfo>, std::less<>> byName_;
    // Borrowed pointers: byName_ owns the TypeInfo objects.
    std::unordered_map<std::type_index, TypeInfo*> byType_;
};

// ---- reading authored values --------------------------------------------------------------

template <class T, class = void>
struct FieldCodec;

// bool counts as arithmetic in C++, so it is excluded here and has its own codec, which accepts
// only true or false.
template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_arithmetic_v<T> && !std::is_same_v<T, bool>>> {
    static void read(T& out, const Json& j, LoadContext& ctx) {
        if (!j.is_number()) ctx.fail("expected a number");
        using Limits = std::numeric_limits<T>;
        if constexpr (std::is_integral_v<T>) {
            // A value written as 3.0 is held as floating point in the JSON and is refused here,
            // although it is whole.
            if (!j.is_number_integer()) ctx.fail("expected an integer");
            // Compared in 64 bits: a value the field cannot hold is refused, not wrapped.
            bool fits = false;
            // The parser stores non-negative integers as unsigned, so they take this branch. For a
            // 32-bit int field, 3000000000 is above 2147483647 and is refused.
            if (j.is_number_unsigned()) {
                fits = j.get<std::uint64_t>() <= std::uint64_t(Limits::max());
            } else {
                const std::int64_t v = j.get<std::int64_t>();
                // For an unsigned field the sign is tested before the cast: -1 turned into 64
                // unsigned bits would be 18446744073709551615, which a 64-bit field would accept.
                if constexpr (std::is_signed_v<T>)
                    fits = v >= std::int64_t(Limits::min()) && v <= std::int64_t(Limits::max());
                else
                    fits = v >= 0 && std::uint64_t(v) <= std::uint64_t(Limits::max());
            }
            if (!fits)
                ctx.fail("expected an integer from " + std::to_string(Limits::min()) + " to " +
                         std::to_string(Limits::max()));
            out = j.get<T>();
        } else {
            const double v = j.get<double>();
            // Checked as a double, before narrowing: 1e39 is finite here but beyond a float's
            // maximum of about 3.4e38.
            if (!std::isfinite(v) || std::fabs(v) > double(Limits::max()))
                ctx.fail("number out of range");
            out = T(v);
        }
    }
};
template <>
struct FieldCodec<bool> {
    static void read(bool& out, const Json& j, LoadContext& ctx) {
        if (!j.is_boolean()) ctx.fail("expected true or false");
        out = j.get<bool>();
    }
};
template <>
struct FieldCodec<std::string> {
    static void read(std::string& out, const Json& j, LoadContext& ctx) {
        if (!j.is_string()) ctx.fail("expected a text");
        out = j.get<std::string>();
    }
};
template <>
struct FieldCodec<Vec3> {
    static void read(Vec3& out, const Json& j, LoadContext& ctx) { out = ctx.readVec3(j); }
};
template <>
struct FieldCodec<Vec2> {
    // Goes through the three-component reader and drops z, so a Vec2 is authored in the same forms
    // as a Vec3.
    static void read(Vec2& out, const Json& j, LoadContext& ctx) { out = ctx.readVec3(j).xy(); }
};
template <>
struct FieldCodec<Color> {
    static void read(Color& out, const Json& j, LoadContext& ctx) { out = ctx.readColor(j); }
};
template <>
struct FieldCodec<Ref<SceneObject>> {
    static void read(Ref<SceneObject>& out, const Json& j, LoadContext& ctx) {
        // Null leaves the member as the constructor set it; the other reference and name codecs
        // treat null the same way.
        if (j.is_null()) return;
        if (!j.is_string()) ctx.fail("expected an object path");
        // The callback writes through a reference to the member itself, so the component must
        // neither move nor be destroyed before the callback has run.
        ctx.deferObject(j.get<std::string>(),
                        [&out](SceneObject* o, LoadContext&) { out.reset(o); });
    }
};
template <class C>
struct FieldCodec<Ref<C>, std::enable_if_t<std::is_base_of_v<Component, C>>> {
    static void read(Ref<C>& out, const Json& j, LoadContext& ctx) {
        if (j.is_null()) return;
        if (!j.is_string()) ctx.fail("expected an object path");
        ctx.deferObject(j.get<std::string>(), [&out](SceneObject* o, LoadContext& at) {
            // The path names an object, not a component. The component is then searched for with
            // getInChildren, and a miss is reported through the context given to the callback, not
            // the one read() was called with.
            C* c = o->getInChildren<C>();
            if (!c) at.fail("the object '" + o->path() + "' has no " + at.typeLabel<C>());
            out.reset(c);
        });
    }
};
template <>
struct FieldCodec<TemplateRef> {
    static void read(TemplateRef& out, const Json& j, LoadContext& ctx) {
        if (j.is_null()) return;
        if (!j.is_string()) ctx.fail("expected a template name");
        out = ctx.templateRef(j.get<std::string>());
    }
};
template <>
struct FieldCodec<SpriteName> {
    static void read(SpriteName& out, const Json& j, LoadContext& ctx) {
        if (j.is_null()) return;
        if (!j.is_string()) ctx.fail("expected a sprite name");
        out.name = j.get<std::string>();
        ctx.checkAsset(AssetKind::Sprite, out.name);
    }
};
template <>
struct FieldCodec<ClipName> {
    static void read(ClipName& out, const Json& j, LoadContext& ctx) {
        if (j.is_null()) return;
        if (!j.is_string()) ctx.fail("expected a sound clip name");
        out.name = j.get<std::string>();
        ctx.checkAsset(AssetKind::Clip, out.name);
    }
};
template <>
struct FieldCodec<MaterialName> {
    static void read(MaterialName& out, const Json& j, LoadContext& ctx) {
        if (j.is_null()) return;
        if (!j.is_string()) ctx.fail("expected a material name");
        out.name = j.get<std::string>();
        ctx.checkAsset(AssetKind::Material, out.name);
    }
};
template <class T>
struct FieldCodec<std::vector<T>> {
    static void read(std::vector<T>& out, const Json& j, LoadContext& ctx) {
        if (!j.is_array()) ctx.fail("expected a list");
        out.clear();
        // Sized once before any element is read: a list of references captures the address of each
        // out[i] in a deferred callback, and growing the vector later would move the elements away
        // from under it. An authored list replaces the default contents, and an empty one leaves
        // the vector empty.
        out.resize(j.size());
        for (size_t i = 0; i < j.size(); ++i) {
            auto scope = ctx.index(i);
            FieldCodec<T>::read(out[i], j[i], ctx);
        }
    }
};

// ---- describing a type ---------------------------------------------------------------------

template <class T>
class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : info_(info) {}

    template <class M>
    TypeBuilder& field(std::string name, M T::*member) {
        // The closure remembers only which member to write. Its static_cast is unchecked, so the
        // component passed in must be a T, that is, one matching this TypeInfo. Describing the
        // same name twice keeps the later field.
        info_.fields[name] = FieldInfo{name, [member](Component& c, const Json& j, LoadContext& ctx) {
                                           FieldCodec<M>::read(static_cast<T&>(c).*member, j, ctx);
                                       }};
        return *this;
    }
    // A field with its own reader.
    TypeBuilder& field(std::string name, std::function<void(T&, const Json&, LoadContext&)> fn) {
        info_.fields[name] = FieldInfo{name, [fn](Component& c, const Json& j, LoadContext& ctx) {
                                           fn(static_cast<T&>(c), j, ctx);
                                       }};
        return *this;
    }

    // Operations reachable by name. A routine operation is started on the receiver.
    TypeBuilder& op(std::string name, void (T::*fn)()) {
        return add(name, [fn](T& t, const MsgArg&) { (t.*fn)(); });
    }
    TypeBuilder& op(std::string name, void (T::*fn)(int)) {
        return add(name, [fn](T& t, const MsgArg& a) { (t.*fn)(a.asInt()); });
    }
    TypeBuilder& op(std::string name, void (T::*fn)(Vec3)) {
        return add(name, [fn](T& t, const MsgArg& a) { (t.*fn)(a.asPos()); });
    }
    TypeBuilder& op(std::string name, Routine (T::*fn)()) {
        // Calling the member function only yields the Routine object; startOn() decides what
        // becomes of it.
        return add(name, [fn](T& t, const MsgArg&) { startOn(t, (t.*fn)()); });
    }
    TypeBuilder& op(std::string name, Routine (T::*fn)(int)) {
        return add(name, [fn](T& t, const MsgArg& a) { startOn(t, (t.*fn)(a.asInt())); });
    }
    TypeBuilder& op(std::string name, std::function<void(T&, const MsgArg&)> fn) {
        return add(name, std::move(fn));
    }

private:
    static void startOn(T& t, Routine r) {
        // Chosen at compile time: a Behaviour takes the routine over and runs it. Another kind of
        // component has no startRoutine to rely on, so only a failure already stored in the
        // routine is passed on, and the routine is dropped on return.
        if constexpr (std::is_base_of_v<Behaviour, T>)
            t.startRoutine(std::move(r));
        else
            r.rethrowIfFailed();
    }
    // Every op() overload ends here, reduced to one signature. Entries are keyed by name alone, so
    // a second operation of the same name replaces the first even when its argument type differs.
    TypeBuilder& add(const std::string& name, std::function<void(T&, const MsgArg&)> fn) {
        info_.ops[name] = OpInfo{[fn](Component& c, const MsgArg& a) { fn(static_cast<T&>(c), a); }};
        return *this;
    }
    TypeInfo& info_;
};

template <class T>
struct Registrar {
    // Runs during static initialization, through the objects that the macro below defines. The
    // registry is a function-local static built on first use, so the order in which source files
    // are initialized does not matter. T needs a default constructor for the factory.
    explicit Registrar(const char* name) {
        TypeInfo& info = TypeRegistry::instance().add(name, typeid(T));
        info.make = [] { return std::unique_ptr<Component>(new T()); };
        TypeBuilder<T> b(info);
        T::describe(b);
    }
};

}  // namespace eng

// Registers a component type under its class name; the class provides
//   static void describe(eng::TypeBuilder<Class>&);
#define ROOFHOP_COMPONENT(Class) \
    static const ::eng::Registrar<Class> roofhop_registrar_##Class(#Class)
