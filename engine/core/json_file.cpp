#include "engine/core/json_file.h"

#include <sys/stat.h>

#include <cerrno>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>

#include "engine/core/load_context.h"

namespace eng {

nlohmann::json parseJsonText(const std::string& text, const std::string& path, bool comments) {
    // The callback sees the depth of every value as it is parsed: refuse before a deep tree
    // is ever built (copying or printing one recurses once per level).
    const nlohmann::json::parser_callback_t depthCheck =
        [&path](int depth, nlohmann::json::parse_event_t, nlohmann::json&) {
            if (depth > kMaxJsonDepth)
                throw ContentError(path + ": nested deeper than " + std::to_string(kMaxJsonDepth) +
                                   " levels");
            return true;
        };
    try {
        return nlohmann::json::parse(text, depthCheck, /*allow_exceptions=*/true, comments);
    } catch (const nlohmann::json::exception& e) {
        // Syntax errors, and numbers such as 1e999 that do not fit a double.
        throw ContentError(path + ": not valid JSON: " + e.what());
    }
}

nlohmann::json readJsonFile(const std::string& path, bool comments) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        throw ContentError(path + ": cannot be read: " + std::strerror(errno));
    if (S_ISDIR(st.st_mode)) throw ContentError(path + ": is a directory, not a JSON file");
    if (!S_ISREG(st.st_mode)) throw ContentError(path + ": is not a regular file");
    if (std::size_t(st.st_size) > kMaxJsonFileBytes)
        throw ContentError(path + ": larger than " + std::to_string(kMaxJsonFileBytes >> 20) +
                           " MB, too large for a content file");
    std::ifstream in(path, std::ios::binary);
    if (!in) throw ContentError(path + ": cannot be read");
    std::ostringstream ss;
    ss << in.rdbuf();
    if (in.bad()) throw ContentError(path + ": cannot be read");
    std::string text = ss.str();
    // The file may have grown since it was measured.
    if (text.size() > kMaxJsonFileBytes) throw ContentError(path + ": too large for a content file");
    return parseJsonText(text, path, comments);
}

std::optional<double> jsonDouble(const nlohmann::json& j) {
    if (!j.is_number()) return std::nullopt;
    const double v = j.get<double>();  // any JSON integer converts to a double exactly enough
    if (!std::isfinite(v)) return std::nullopt;
    return v;
}

std::optional<float> jsonFloat(const nlohmann::json& j) {
    const auto v = jsonDouble(j);
    if (!v || std::fabs(*v) > double(FLT_MAX)) return std::nullopt;
    return float(*v);
}

std::optional<int> jsonInt(const nlohmann::json& j) {
    if (j.is_number_unsigned()) {
        const auto v = j.get<std::uint64_t>();
        if (v > std::uint64_t(INT_MAX)) return std::nullopt;
        return int(v);
    }
    if (!j.is_number_integer()) return std::nullopt;
    const auto v = j.get<std::int64_t>();
    if (v < INT_MIN || v > INT_MAX) return std::nullopt;
    return int(v);
}

}  // namespace eng
