/*
 * Resolves the names used by content into sprites, materials, animations and fonts, and keeps what
 * it learns about sprites, materials and fonts in mutable maps behind const methods. A sprite
 * lookup checks the name, measures the SVG and then lays any sprites.json entry over the result.
 * Loading the materials looks up each sprite they name, so it can set off that whole path. A
 * malformed JSON entry ends in a ContentError, whereas an unknown name gives null, false or an
 * empty path.
 */
#include "engine/render/assets.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/json_file.h"
#include "engine/core/load_context.h"
#include "engine/render/svg_text.h"

namespace eng {
namespace fs = std::filesystem;

namespace {

constexpr const char* kDisplayFont = "/usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf";
constexpr const char* kPlainFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Binary mode keeps the bytes as they are on disk. When the file cannot be opened, `out` is left
// untouched.
bool readFile(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream ss;
    ss << in.rdbuf();
    out = ss.str();
    return true;
}

// A sprite name is a relative path inside content/art: no root, no "..", no empty parts.
bool validName(std::string_view name) {
    if (name.empty() || name.front() == '/' || name.back() == '/') return false;
    if (name.find('\\') != std::string_view::npos || name.find('\0') != std::string_view::npos)
        return false;
    // Walks the parts between slashes: "ui/star" gives [0, 2) and [3, 7), then start becomes 8 and
    // the loop ends. "a//b" fails on the empty part at 2.
    size_t start = 0;
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        if (end == std::string_view::npos) end = name.size();
        const std::string_view part = name.substr(start, end - start);
        if (part.empty() || part == "." || part == "..") return false;
        start = end + 1;
    }
    return true;
}


// Names the place of a mistake in a content file. It only refers to the file and entry strings, so
// it must not outlive the loop step that made it.
struct EntryError {
    const std::string& file;
    const std::string& entry;
    [[noreturn]] void fail(const std::string& field, const std::string& message) const {
        throw ContentError(file + ": entry '" + entry + "': field '" + field + "': " + message);
    }
    Vec2 vec2(const nlohmann::json& j, const char* field) const {
        if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number())
            fail(field, "expected [x, y]");
        const auto x = jsonFloat(j[0]), y = jsonFloat(j[1]);
        if (!x || !y) fail(field, "number out of range");
        return {*x, *y};
    }
    Color color(const nlohmann::json& j) const {
        if (j.is_string()) {
            const std::string s = j.get<std::string>();
            if ((s.size() != 7 && s.size() != 9) || s[0] != '#')
                fail("color", "expected a colour #rrggbb or #rrggbbaa");
            // Reads the two digits at `at` as a 0..1 channel: "#ff8000" gives 255/255 = 1, 128/255
            // = about 0.502 and 0, with alpha 1 because there is no fourth pair.
            auto hex = [&](size_t at) {
                const std::string part = s.substr(at, 2);
                char* end = nullptr;
                const long v = std::strtol(part.c_str(), &end, 16);
                if (!end || *end) fail("color", "bad colour '" + s + "'");
                return float(v) / 255.0f;
            };
            return {hex(1), hex(3), hex(5), s.size() == 9 ? hex(7) : 1.0f};
        }
        if (!j.is_array() || j.size() < 3 || j.size() > 4)
            fail("color", "expected [r, g, b] or [r, g, b, a]");
        // Array channels are taken as written, neither divided by 255 nor clamped: opaque white is
        // [1, 1, 1], not [255, 255, 255].
        auto number = [&](const nlohmann::json& e) {
            const auto v = jsonFloat(e);
            if (!v) fail("color", e.is_number() ? "number out of range" : "expected numbers in a colour");
            return *v;
        };
        return {number(j[0]), number(j[1]), number(j[2]), j.size() > 3 ? number(j[3]) : 1.0f};
    }
};

}  // namespace

Assets::Assets(std::string contentDir) : contentDir_(std::move(contentDir)) {}

std::unique_ptr<SpriteInfo> Assets::findSprite(const std::string& name) const {
    if (!validName(name)) return nullptr;
    const std::string file = contentDir_ + "/art/" + name + ".svg";
    std::string text;
    std::error_code ec;
    if (!fs::is_regular_file(file, ec) || !readFile(file, text)) return nullptr;
    auto info = std::make_unique<SpriteInfo>();
    info->name = name;
    info->file = fs::absolute(file, ec).lexically_normal().string();
    // fs::absolute() gives an empty path when it fails; the path as built above then stands in.
    if (info->file.empty()) info->file = file;
    if (auto size = svg::documentSize(text)) {
        // An SVG of 250 x 100 px becomes 2.5 x 1 world units.
        info->size = {size->width / kPixelsPerUnit, size->height / kPixelsPerUnit};
    } else {
        std::fprintf(stderr,
                     "roofhop: %s: the svg root has no usable size (width/height or viewBox, "
                     "each side more than 0 and at most %g px)\n",
                     file.c_str(), double(svg::kMaxDocumentPx));
        return nullptr;
    }
    // Overrides come after the SVG has been measured, so a size in sprites.json does not rescue a
    // file without a usable size of its own. Size and pivot are replaced independently of each
    // other.
    loadOverrides();
    if (auto it = overrides_.find(name); it != overrides_.end()) {
        if (it->second.hasSize) info->size = it->second.size;
        if (it->second.hasPivot) info->pivot = it->second.pivot;
    }
    return info;
}

// A failed lookup is stored as a null entry, so the disk is not asked again and a file added later
// under that name goes unnoticed. Entries are never erased and each info has its own allocation,
// so the returned pointer holds as long as this object.
const SpriteInfo* Assets::sprite(std::string_view name) const {
    auto it = sprites_.find(name);
    if (it == sprites_.end()) {
        std::string key(name);
        auto found = findSprite(key);
        it = sprites_.emplace(std::move(key), std::move(found)).first;
    }
    return it->second.get();
}

bool Assets::hasSprite(std::string_view name) const {
    return sprite(name) != nullptr;
}

// Goes by path alone without opening the files, so a listed name can still give null from
// sprite(). An error while walking ends the loop, and the names found until then are returned.
std::vector<std::string> Assets::spriteNames() const {
    std::vector<std::string> out;
    const fs::path root = fs::path(contentDir_) / "art";
    std::error_code ec;
    if (!fs::is_directory(root, ec)) return out;
    for (auto it = fs::recursive_directory_iterator(root, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (!it->is_regular_file(ec) || it->path().extension() != ".svg") continue;
        std::string rel = fs::relative(it->path(), root, ec).generic_string();
        if (ec) continue;
        // Drops the four characters of ".svg": "ui/star.svg" becomes "ui/star", with forward
        // slashes on every platform, as validName() expects.
        rel.resize(rel.size() - 4);
        out.push_back(std::move(rel));
    }
    // Directory iteration has no specified order.
    std::sort(out.begin(), out.end());
    return out;
}

void Assets::loadOverrides() const {
    if (overridesLoaded_) return;
    // Set before the file is looked for, so a missing file is not checked for again either.
    overridesLoaded_ = true;
    const std::string file = contentDir_ + "/art/sprites.json";
    std::error_code ec;
    if (!fs::exists(file, ec)) return;
    const nlohmann::json j = readJsonFile(file);
    if (!j.is_object()) throw ContentError(file + ": expected an object of sprite names");
    for (auto& [name, e] : j.items()) {
        const EntryError err{file, name};
        if (!e.is_object()) err.fail("", "expected {\"size\": [w, h], \"pivot\": [x, y]}");
        Override o;
        for (auto& [key, value] : e.items()) {
            if (key == "size") {
                o.size = err.vec2(value, "size");
                o.hasSize = true;
                // Written as a negation so that a NaN would be refused too, along with zero and
                // negative sides.
                if (!(o.size.x > 0 && o.size.y > 0)) err.fail("size", "must be positive");
            } else if (key == "pivot") {
                o.pivot = err.vec2(value, "pivot");
                o.hasPivot = true;
            } else {
                err.fail(key, "unknown field (size, pivot)");
            }
        }
        overrides_[name] = o;
    }
}

void Assets::loadMaterials() const {
    if (materialsLoaded_) return;
    materialsLoaded_ = true;
    const std::string file = contentDir_ + "/art/materials.json";
    std::error_code ec;
    if (!fs::exists(file, ec)) return;
    const nlohmann::json j = readJsonFile(file);
    if (!j.is_object()) throw ContentError(file + ": expected an object of material names");
    for (auto& [name, e] : j.items()) {
        const EntryError err{file, name};
        if (!e.is_object()) err.fail("", "expected an object");
        auto m = std::make_unique<Material>();
        m->name = name;
        for (auto& [key, value] : e.items()) {
            if (key == "sprite") {
                if (!value.is_string()) err.fail(key, "expected a sprite name");
                m->sprite = value.get<std::string>();
                // This check runs the full sprite lookup, so it also reads sprites.json and can
                // throw over an entry there. A material that leaves out "sprite" skips it and
                // keeps an empty name.
                if (!hasSprite(m->sprite)) err.fail(key, "no sprite named '" + m->sprite + "'");
            } else if (key == "color") {
                m->color = err.color(value);
            } else if (key == "offset") {
                m->offset = err.vec2(value, "offset");
            } else if (key == "tiling") {
                m->tiling = err.vec2(value, "tiling");
            } else if (key == "gray") {
                if (!value.is_boolean()) err.fail(key, "expected true or false");
                m->gray = value.get<bool>();
            } else {
                err.fail(key, "unknown field (sprite, color, offset, tiling, gray)");
            }
        }
        // Stored only once all its fields have passed, so no half-read material can be found by
        // name.
        materials_[name] = std::move(m);
    }
}

bool Assets::hasMaterial(std::string_view name) const {
    loadMaterials();
    return materials_.find(name) != materials_.end();
}

Material* Assets::material(std::string_view name) {
    loadMaterials();
    auto it = materials_.find(name);
    return it == materials_.end() ? nullptr : it->second.get();
}

const Material* Assets::material(std::string_view name) const {
    // The cast adds no new kind of change: the other overload writes only to the mutable cache,
    // and the result is const again.
    return const_cast<Assets*>(this)->material(name);
}

// Looks at the disk on each call and checks only that the file is there, not what it holds.
bool Assets::hasAnimation(std::string_view name) const {
    if (!validName(name)) return false;
    std::error_code ec;
    return fs::is_regular_file(contentDir_ + "/anim/" + std::string(name) + ".json", ec);
}

const std::string& Assets::fontPath(std::string_view name) const {
    // The font files do not change while the game runs; each is looked up once.
    auto it = fontPaths_.find(name);
    // An unknown name, or no font installed, is remembered as an empty path. Map entries stay
    // where they are, so the returned reference survives later insertions.
    if (it == fontPaths_.end()) it = fontPaths_.emplace(std::string(name), findFont(name)).first;
    return it->second;
}

std::string Assets::findFont(std::string_view name) {
    std::error_code ec;
    const bool display = fs::is_regular_file(kDisplayFont, ec);
    const bool plain = fs::is_regular_file(kPlainFont, ec);
    // Each falls back on the other, so text shows whichever font package is installed.
    if (name == "display") return display ? kDisplayFont : (plain ? kPlainFont : "");
    if (name == "plain") return plain ? kPlainFont : (display ? kDisplayFont : "");
    return {};
}

}  // namespace eng
