#pragma once
// The visual style of the town, chosen by the selected character: custom skies, filter and
// particle layers, and the textures of the shared house materials. Also the cloud colour
// and far-house texture by style and time of day.
#include <array>
#include <cstdint>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/load_context.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"
#include "engine/render/sprite_renderer.h"

namespace game {

class ModeManager : public eng::Behaviour {
public:
    static void describe(eng::TypeBuilder<ModeManager>& t);

    // The current style number (0 to 12), shared by the whole game.
    static inline int32_t Style = 0;

    // One row of the style table.
    struct StyleRow {
        int32_t style = 0;
        std::vector<int> particles;  // entries of Particles switched on
        std::vector<int> filters;    // entries of Filters switched on
        bool castomSky = false;
        bool castomSky2 = false;
        int skyTexture = -1;   // entry of SkyTextures shown on the custom sky, -1: none
        int houseTexture = 0;  // entry of every HouseTextures list
        int farTexture = 0;    // entry of HouseBackTextures
    };
    // The row for a "PlayerSelect" value; values without a row (also out of 0-37) get style 0.
    static const StyleRow& styleFor(int32_t playerSelect);

    // ---- authored ----
    std::vector<eng::Ref<eng::SceneObject>> Filters;
    std::vector<eng::Ref<eng::SceneObject>> Particles;
    eng::Ref<eng::SceneObject> CastomSky;
    eng::Ref<eng::SceneObject> CastomSky2;
    std::vector<eng::SpriteName> SkyTextures;
    std::vector<eng::MaterialName> HouseMaterial;
    std::vector<eng::SpriteName> HouseTextures1, HouseTextures2, HouseTextures3, HouseTextures4;
    eng::MaterialName HouseBackMaterial;
    std::vector<eng::SpriteName> HouseBackTextures;
    eng::MaterialName CluodMaterial;

    // ---- operations ----
    void onFirstFrame() override;
    virtual void SetMode();
    virtual void SetCluodColor();
    virtual void RestartMode();

private:
    void setTexture(const eng::MaterialName& material, const std::vector<eng::SpriteName>& list,
                    int entry);
    eng::SpriteRenderer* CastomSkyTexture = nullptr;
};

}  // namespace game
