/*
 * Holds one process-wide table of component types, owned by name and indexed again by C++ type, so
 * a lookup from either side reaches the same TypeInfo.
 */
#include "engine/core/type_registry.h"

namespace eng {

TypeRegistry& TypeRegistry::instance() {
    static TypeRegistry registry;
    return registry;
}

TypeInfo& TypeRegistry::add(std::string name, std::type_index type) {
    auto info = std::make_unique<TypeInfo>();
    info->name = name;
    TypeInfo* raw = info.get();
    // Moving the unique_ptr leaves the TypeInfo at its address, so raw, taken beforehand, still
    // points to it.
    byName_[std::move(name)] = std::move(info);
    byType_[type] = raw;
    return *raw;
}

const TypeInfo* TypeRegistry::find(std::string_view name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second.get();
}

const TypeInfo* TypeRegistry::find(std::type_index type) const {
    auto it = byType_.find(type);
    return it == byType_.end() ? nullptr : it->second;
}

std::vector<std::string> TypeRegistry::names() const {
    std::vector<std::string> out;
    for (auto& [n, _] : byName_) out.push_back(n);
    return out;
}

}  // namespace eng
