#pragma once
// The game's settings: addresses, links and identifiers that are data rather than code.
// content/settings.json holds the defaults as one flat object of dotted keys
// ("links.rate_android", "net.store_data_url", ...); the user's own file
// ($XDG_CONFIG_HOME/roofhop/settings.json, else ~/.config/roofhop/settings.json) overrides
// them key by key. A broken file is named in one message and ignored; reading a key never
// fails. A value of the wrong type (a number where the built-in value is a text, say) is
// named in one message and reads as the built-in value; a key with neither a usable value
// nor a built-in one gives the caller's fallback.
//
// Each engine has its own set (EngineOptions::settings, Engine::settings()): the runner loads
// it with the run's overrides and hands it in; what needs a setting reads it from there.
#include <mutex>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace eng {

class Settings {
public:
    Settings() = default;  // empty: every key reads its fallback
    Settings(const Settings&) = delete;
    Settings& operator=(const Settings&) = delete;

    // content/settings.json (an empty contentDir: the game's own content folder), overridden
    // key by key by the user's file. Replaces everything loaded or set before.
    void load(const std::string& contentDir);
    // As load, with the user's file given (empty: none). For tests and tools.
    void loadFiles(const std::string& defaultsFile, const std::string& userFile);

    std::string text(std::string_view key, std::string fallback = {}) const;
    long long integer(std::string_view key, long long fallback = 0) const;
    bool flag(std::string_view key, bool fallback = false) const;
    void set(const std::string& key, nlohmann::json value);  // tests, --setting flag

    // Removes every value (tests).
    void clear();
    // The user's settings file: $XDG_CONFIG_HOME/roofhop/settings.json, else
    // $HOME/.config/roofhop/settings.json; empty when neither variable is usable.
    static std::string userFile();
    // What is wrong with a settings file ("" when nothing): for the content check.
    static std::string check(const std::string& file);
    // Parses the value of --setting KEY=VALUE: true/false, an integer, a JSON text in double
    // quotes, otherwise the raw text. Throws std::invalid_argument on an empty key or no '='.
    static std::pair<std::string, nlohmann::json> parseAssignment(const std::string& keyValue);

private:
    // The value of the key when it has the wanted type, else the built-in value when that
    // has it, else null.
    template <class Wanted>
    const nlohmann::json* find(std::string_view key, Wanted wanted) const;
    // Merges a file's flat object; false (after one message naming the file) when broken.
    // The first file merged (content/settings.json) holds the built-in values.
    bool merge(const std::string& file, bool mustExist, bool builtIn);

    mutable std::mutex mutex_;
    nlohmann::json values_ = nlohmann::json::object();
    nlohmann::json builtIn_ = nlohmann::json::object();
};

}  // namespace eng
