#pragma once
// The catalogue of art the content may name: sprites (SVG files under content/art, named by
// their path without ".svg"), shared materials (content/art/materials.json), fonts.
// Rasterising is done by the renderer; the catalogue itself needs no window.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"

namespace eng {

// A shared material: every renderer that names it draws with its current texture, colour
// and texture offset (offsets wrap).
struct Material {
    std::string name;
    std::string sprite;  // texture: a sprite name
    Color color{};
    Vec2 offset{};  // texture offset, wraps
    Vec2 tiling{1, 1};
    bool gray = false;  // images drawn through it are desaturated (locked store items)
};

// The looks a sprite can be drawn with: as authored, desaturated (what is not unlocked yet),
// or a black silhouette keeping the outline's alpha.
enum class SpriteVariant { Normal, Gray, Silhouette };

struct SpriteInfo {
    std::string name;
    std::string file;  // absolute path of the SVG
    Vec2 size{1, 1};   // world units (from the SVG's size at 100 px per unit unless set)
    Vec2 pivot{0.5f, 0.5f};
};

class Assets {
public:
    explicit Assets(std::string contentDir);
    const std::string& contentDir() const { return contentDir_; }

    // Sprites are found on first use and remembered (unknown names too). Names are relative
    // paths without ".svg"; absolute paths and ".." never name a sprite.
    bool hasSprite(std::string_view name) const;
    const SpriteInfo* sprite(std::string_view name) const;  // null when there is none
    // Every sprite under content/art, sorted (for warming the texture cache).
    std::vector<std::string> spriteNames() const;

    // content/art/materials.json and content/art/sprites.json are read on first use; a
    // malformed file throws ContentError naming the file, the entry and the field.
    bool hasMaterial(std::string_view name) const;
    Material* material(std::string_view name);  // shared, mutable
    const Material* material(std::string_view name) const;
    bool hasAnimation(std::string_view name) const;     // content/anim/NAME.json
    const std::string& fontPath(std::string_view name) const;  // "display" or "plain"

    static constexpr float kPixelsPerUnit = 100.0f;  // authored SVG pixels per world unit

private:
    struct Override {
        bool hasSize = false, hasPivot = false;
        Vec2 size{}, pivot{};
    };
    std::string contentDir_;
    mutable std::map<std::string, std::unique_ptr<SpriteInfo>, std::less<>> sprites_;
    mutable std::map<std::string, std::unique_ptr<Material>, std::less<>> materials_;
    mutable std::map<std::string, Override, std::less<>> overrides_;
    mutable std::map<std::string, std::string, std::less<>> fontPaths_;
    mutable bool materialsLoaded_ = false;
    mutable bool overridesLoaded_ = false;
    void loadMaterials() const;
    void loadOverrides() const;
    std::unique_ptr<SpriteInfo> findSprite(const std::string& name) const;
    static std::string findFont(std::string_view name);
};

}  // namespace eng
