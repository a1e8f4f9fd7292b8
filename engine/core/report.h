#pragma once
// Sections of the headless runner's report that the game contributes (its run state and the
// like), registered from static initialisers so the engine and runner need not know them.
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <string>

namespace eng {

class Engine;

class ReportSections {
public:
    using Fn = std::function<nlohmann::json(Engine&)>;
    static std::map<std::string, Fn>& all() {
        static std::map<std::string, Fn> sections;
        return sections;
    }
    static bool add(std::string name, Fn fn) {
        all()[std::move(name)] = std::move(fn);
        return true;
    }
};

}  // namespace eng
