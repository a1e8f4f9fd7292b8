#pragma once
// Reading one JSON content file safely: only a regular file of a sane size, nested no deeper
// than any real content, and every failure a ContentError that names the file.
#include <cstddef>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace eng {

// Larger than any content file will ever be (the biggest scene is ~120 KB).
constexpr std::size_t kMaxJsonFileBytes = 16u << 20;
// Content nests ~16 levels deep; a file nested far deeper is a mistake or an attack on the
// stack of whatever walks it.
constexpr int kMaxJsonDepth = 256;

// Reads and parses PATH. `comments` allows // and /* */ comments. Throws ContentError
// "PATH: ..." when the file is missing, not a regular file, too large, too deep, or not valid
// JSON (numbers out of range included).
nlohmann::json readJsonFile(const std::string& path, bool comments = true);
// The same checks on text already read; `path` names it in messages.
nlohmann::json parseJsonText(const std::string& text, const std::string& path,
                             bool comments = true);

// A JSON number converted without overflow: nullopt when `j` is not a number, or is not
// finite, or lies outside the range of the type (1e300 is not a float, 2^40 not an int).
std::optional<float> jsonFloat(const nlohmann::json& j);
std::optional<double> jsonDouble(const nlohmann::json& j);
// A JSON integer (not 1.5) that fits an int.
std::optional<int> jsonInt(const nlohmann::json& j);

}  // namespace eng
