/*
 * Keeps settings in two layers: the built-in values from the defaults file, and the current
 * values, which start as the same and are then overridden by the user's file and by set. A file is
 * read and checked completely before any of it is merged. Readers ask for a key with a type and
 * get the first layer's value that fits, else their fallback. One mutex guards both layers.
 */
#include "engine/platform/settings.h"

#include "engine/platform/install_paths.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace eng {

namespace {

// Settings files are small; anything bigger is not one of ours.
constexpr std::uintmax_t kMaxFileBytes = 1 << 20;

void warn(const std::string& text) { std::fprintf(stderr, "%s\n", text.c_str()); }

}  // namespace

std::string Settings::userFile() {
    namespace fs = std::filesystem;
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    // The XDG rules ignore a relative XDG_CONFIG_HOME.
    if (xdg && *xdg && fs::path(xdg).is_absolute())
        return (fs::path(xdg) / "roofhop" / "settings.json").string();
    const char* home = std::getenv("HOME");
    if (home && *home && fs::path(home).is_absolute())
        return (fs::path(home) / ".config" / "roofhop" / "settings.json").string();
    // Empty tells loadFiles that there is no user file to merge.
    return {};
}

void Settings::load(const std::string& contentDir) {
    const std::string dir = contentDir.empty() ? platform::defaultContentDir() : contentDir;
    loadFiles(dir + "/settings.json", userFile());
}

void Settings::loadFiles(const std::string& defaultsFile, const std::string& userFile) {
    clear();
    // The defaults must go first: the user's values are compared with the built-in ones for their
    // type, and later merges overwrite earlier values.
    merge(defaultsFile, true, true);
    if (!userFile.empty()) merge(userFile, false, false);
}

namespace {

// Reads a settings file into `doc`; "" when it is one object of "key": value pairs, else
// what is wrong with it (the file named).
std::string readSettingsFile(const std::string& file, nlohmann::json& doc) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) return "settings " + file + ": not a readable file";
    const auto size = fs::file_size(file, ec);
    if (ec) return "settings " + file + ": not a readable file";
    // Checked before reading, so a huge file is never brought into memory. Exactly 1048576 bytes
    // still pass.
    if (size > kMaxFileBytes) return "settings " + file + ": larger than 1 MB";
    std::ifstream in(file, std::ios::binary);
    std::stringstream buf;
    buf << in.rdbuf();
    if (!in && !in.eof()) return "settings " + file + ": cannot be read";
    // The last argument turns exceptions off; bad text then gives a discarded value, tested next.
    doc = nlohmann::json::parse(buf.str(), nullptr, false);
    if (doc.is_discarded()) return "settings " + file + ": not valid JSON";
    if (!doc.is_object())
        return "settings " + file + ": expected one object of \"key\": value pairs";
    // Arrays, nested objects and null are refused, and one such value rejects the whole file.
    for (auto it = doc.begin(); it != doc.end(); ++it)
        if (it.value().is_structured() || it.value().is_null())
            return "settings " + file + ": the value of \"" + it.key() +
                   "\" must be a text, a number or true/false";
    return {};
}

}  // namespace

std::string Settings::check(const std::string& file) {
    nlohmann::json doc;
    return readSettingsFile(file, doc);
}

namespace {

// Texts, whole numbers and true/false are the three kinds of setting.
const char* kindOf(const nlohmann::json& v) {
    // A number with a fraction, such as 1.5, is none of the three and ends as "something else".
    if (v.is_string()) return "a text";
    if (v.is_number_integer()) return "a whole number";
    if (v.is_boolean()) return "true or false";
    return "something else";
}

}  // namespace

bool Settings::merge(const std::string& file, bool mustExist, bool builtIn) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (!fs::exists(file, ec)) {
        if (mustExist) warn("settings " + file + ": not found, the built-in defaults are used");
        // A missing user file is normal and counts as success; missing defaults do not.
        return !mustExist;
    }
    nlohmann::json doc;
    // Parsed into a local document outside the lock, so a broken file leaves the layers as they
    // were.
    if (const std::string problem = readSettingsFile(file, doc); !problem.empty()) {
        warn(problem + ", ignored");
        return false;
    }
    std::lock_guard lock(mutex_);
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        if (!builtIn)
            if (auto b = builtIn_.find(it.key());
                b != builtIn_.end() && std::string_view(kindOf(*b)) != kindOf(it.value()))
                warn("settings " + file + ": \"" + it.key() + "\" should be " + kindOf(*b) +
                     ", the built-in value is used");
        // A value of the wrong type is stored all the same; find passes over it. If the built-in
        // value is the text "a" and the user gives 5, text returns "a" while integer returns 5.
        values_[it.key()] = it.value();
        if (builtIn) builtIn_[it.key()] = it.value();
    }
    return true;
}

void Settings::clear() {
    std::lock_guard lock(mutex_);
    values_ = nlohmann::json::object();
    builtIn_ = nlohmann::json::object();
}

template <class Wanted>
const nlohmann::json* Settings::find(std::string_view key, Wanted wanted) const {
    // The caller must hold mutex_ and finish with the returned pointer before releasing it, since
    // it points into a layer that set or clear may change.
    for (const nlohmann::json* layer : {&values_, &builtIn_}) {
        auto it = layer->find(key);
        if (it != layer->end() && wanted(*it)) return &*it;
    }
    return nullptr;
}

std::string Settings::text(std::string_view key, std::string fallback) const {
    std::lock_guard lock(mutex_);
    const nlohmann::json* v = find(key, [](const nlohmann::json& j) { return j.is_string(); });
    return v ? v->get<std::string>() : fallback;
}

long long Settings::integer(std::string_view key, long long fallback) const {
    std::lock_guard lock(mutex_);
    const nlohmann::json* v =
        find(key, [](const nlohmann::json& j) { return j.is_number_integer(); });
    // Only whole numbers qualify: 3.0 in a file is a floating value and is passed over.
    return v ? v->get<long long>() : fallback;
}

bool Settings::flag(std::string_view key, bool fallback) const {
    std::lock_guard lock(mutex_);
    const nlohmann::json* v = find(key, [](const nlohmann::json& j) { return j.is_boolean(); });
    return v ? v->get<bool>() : fallback;
}

void Settings::set(const std::string& key, nlohmann::json value) {
    std::lock_guard lock(mutex_);
    // Changes the upper layer only, with no type check, so the built-in value remains for readers
    // that the new one does not suit.
    values_[key] = std::move(value);
}

std::pair<std::string, nlohmann::json> Settings::parseAssignment(const std::string& keyValue) {
    // Splits at the first '=', so the value may contain more: "a=b=c" gives the key "a" and the
    // text "b=c".
    const size_t eq = keyValue.find('=');
    if (eq == std::string::npos || eq == 0)
        throw std::invalid_argument("expected KEY=VALUE, found '" + keyValue + "'");
    std::string key = keyValue.substr(0, eq);
    const std::string value = keyValue.substr(eq + 1);
    if (value == "true") return {key, true};
    if (value == "false") return {key, false};
    long long n = 0;
    const char* end = value.data() + value.size();
    auto [p, ec] = std::from_chars(value.data(), end, n);
    // The whole value must be a number that fits: "12px", "+5" and a number too large for long
    // long all go on as text.
    if (!value.empty() && ec == std::errc() && p == end) return {key, n};
    // Quotes force a text: "5" in quotes is the text 5, not the number. The length test keeps a
    // single quote character from counting as both ends.
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
        return {key, value.substr(1, value.size() - 2)};
    return {key, value};
}

}  // namespace eng
