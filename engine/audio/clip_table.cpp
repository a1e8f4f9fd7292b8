/*
 * Reads a content folder's clip table and checks it against the recipe files beside it, in both
 * directions. The table's entries are checked first, in file order, and their names collected in a
 * set; the folder is then scanned for recipes missing from that set. The first fault found throws,
 * so a caller gets either a complete table or none. Names are sorted last, which is what lookups
 * by name rely on.
 */
#include "engine/audio/clip_table.h"

#include <algorithm>
#include <filesystem>
#include <set>

#include "engine/core/json_file.h"
#include "engine/core/load_context.h"

namespace eng {

bool ClipTable::validName(std::string_view name) {
    if (name.empty() || name.size() > 64) return false;
    for (char c : name) {
        // Explicit ranges keep the answer independent of the locale; with '.' and '/' excluded, a
        // valid name plus ".json" is always one plain file name.
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                        (c >= '0' && c <= '9') || c == '_' || c == '-';
        if (!ok) return false;
    }
    return true;
}

bool ClipTable::has(std::string_view name) const {
    return std::binary_search(names.begin(), names.end(), name);
}

ClipTable ClipTable::read(const std::string& contentDir) {
    namespace fs = std::filesystem;
    const fs::path folder = fs::path(contentDir) / "sound";
    const std::string file = (folder / std::string(kFile)).string();
    std::error_code ec;
    if (!fs::exists(folder, ec)) return {};
    if (!fs::exists(file, ec))
        throw ContentError(file + ": not found: it lists the clips of " + folder.string());
    const nlohmann::json doc = readJsonFile(file, /*comments=*/false);
    const auto fail = [&file](const std::string& what) { throw ContentError(file + ": " + what); };
    // One member in total and "clips" present together mean that no other key is accepted.
    if (!doc.is_object() || doc.size() != 1 || !doc.contains("clips") || !doc["clips"].is_array())
        fail("expected {\"clips\": [{\"name\": ..., \"for\": ...}, ...]}");
    const nlohmann::json& clips = doc["clips"];
    if (clips.size() > kMaxClips)
        fail("lists more than " + std::to_string(kMaxClips) + " clips");

    ClipTable table;
    std::set<std::string, std::less<>> seen;
    for (size_t i = 0; i < clips.size(); ++i) {
        const nlohmann::json& e = clips[i];
        const std::string at = "clips[" + std::to_string(i) + "]";
        if (!e.is_object() || e.size() != 2 || !e.contains("name") || !e.contains("for") ||
            !e["name"].is_string() || !e["for"].is_string())
            fail(at + ": expected {\"name\": a clip name, \"for\": a line on what it is played for}");
        if (e["for"].get_ref<const std::string&>().empty())
            fail(at + ": \"for\" is empty: say what the clip is played for");
        const std::string name = e["name"].get<std::string>();
        // Has to come before the name is used to build a path below. The message quotes at most 64
        // characters of a bad name.
        if (!validName(name))
            fail(at + ": \"" + name.substr(0, 64) +
                 "\" is not a clip name (1 to 64 letters, digits, '_' or '-')");
        if (!seen.insert(name).second) fail(at + ": \"" + name + "\" is listed twice");
        if (!fs::is_regular_file(folder / (name + ".json"), ec))
            fail(at + ": \"" + name + "\" has no recipe " + (folder / (name + ".json")).string());
        table.names.push_back(name);
    }
    // Every recipe of the folder is a clip of the table: one left out would never be heard.
    std::vector<std::string> unlisted;
    size_t unlistedCount = 0;
    // An error opening or advancing the iterator ends the loop and stays in ec, to be reported
    // after it.
    for (auto it = fs::directory_iterator(folder, ec); !ec && it != fs::directory_iterator();
         it.increment(ec)) {
        const fs::path& p = it->path();
        if (p.extension() != ".json" || p.filename() == std::string(kFile)) continue;
        if (seen.count(p.stem().string())) continue;
        // The first few by name are named; a folder full of strays is counted, not listed.
        ++unlistedCount;
        const std::string f = p.filename().string();
        // Inserting in order and dropping the last keeps the eight names that sort first, whatever
        // order the folder is read in.
        unlisted.insert(std::upper_bound(unlisted.begin(), unlisted.end(), f), f);
        if (unlisted.size() > 8) unlisted.pop_back();
    }
    // Checked before the count, since a scan cut short may have missed strays.
    if (ec) fail("its folder cannot be read: " + ec.message());
    if (unlistedCount) {
        std::string list;
        for (const std::string& u : unlisted) list += (list.empty() ? "" : ", ") + u;
        // With 11 strays, eight are named and "and 3 more" follows.
        if (unlistedCount > unlisted.size())
            list += " and " + std::to_string(unlistedCount - unlisted.size()) + " more";
        fail("does not list the recipe" + std::string(unlistedCount > 1 ? "s " : " ") + list +
             " of its folder");
    }
    // has() does a binary search, so the names must leave here sorted.
    std::sort(table.names.begin(), table.names.end());
    return table;
}

std::vector<std::string> listClips(const std::string& contentDir) {
    return ClipTable::read(contentDir).names;
}

}  // namespace eng
