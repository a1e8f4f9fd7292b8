/*
 * Dresses the town for the selected character by looking up a style row and applying it to scene
 * objects and shared materials. The first frame caches the sky's sprite renderer and calls
 * SetMode, which clears the previous look, reads the stored selection, switches on the row's
 * layers and sets sky and house textures. SetCluodColor comes last, because it reads the static
 * Style and may replace the far-house texture just written. Missing objects, materials and list
 * entries are skipped.
 */
#include "game/world/mode_manager.h"

#include "engine/core/engine.h"
#include "engine/render/assets.h"
#include "engine/render/particles.h"
#include "game/core/game_data_manager.h"
#include "game/core/game_manager.h"
#include "game/core/stored_keys.h"

namespace game {

void ModeManager::describe(eng::TypeBuilder<ModeManager>& t) {
    t.field("Filters", &ModeManager::Filters);
    t.field("Particles", &ModeManager::Particles);
    t.field("CastomSky", &ModeManager::CastomSky);
    t.field("CastomSky2", &ModeManager::CastomSky2);
    t.field("SkyTextures", &ModeManager::SkyTextures);
    t.field("HouseMaterial", &ModeManager::HouseMaterial);
    t.field("HouseTextures1", &ModeManager::HouseTextures1);
    t.field("HouseTextures2", &ModeManager::HouseTextures2);
    t.field("HouseTextures3", &ModeManager::HouseTextures3);
    t.field("HouseTextures4", &ModeManager::HouseTextures4);
    t.field("HouseBackMaterial", &ModeManager::HouseBackMaterial);
    t.field("HouseBackTextures", &ModeManager::HouseBackTextures);
    t.field("CluodMaterial", &ModeManager::CluodMaterial);
    t.op("SetMode", &ModeManager::SetMode);
    t.op("SetCluodColor", &ModeManager::SetCluodColor);
    t.op("RestartMode", &ModeManager::RestartMode);
}
ROOFHOP_COMPONENT(ModeManager);

// The style layers use the engine's particle emitter: keep its registration linked in.
[[maybe_unused]] static const volatile void* const kParticlesLinked =
    reinterpret_cast<const void*>(&eng::ParticleEmitter::describe);

// Scans the table in order and returns the first row listing the value. For example, 22 is found
// in the fifth row: style 6, custom sky with SkyTextures entry 0, house and far-house texture 1.
// The reference points into a function static, so it stays valid after the call.
const ModeManager::StyleRow& ModeManager::styleFor(int32_t playerSelect) {
    struct Entry {
        std::vector<int32_t> selects;
        StyleRow row;
    };
    // style, particles, filters, custom sky, second custom sky, sky texture, houses, far houses
    static const std::vector<Entry> kTable = {
        {{2, 25}, {1, {0}, {}, false, false, -1, 5, 6}},
        {{5, 18}, {2, {0}, {}, false, false, -1, 5, 7}},
        {{16, 29, 33}, {3, {1}, {2}, false, false, -1, 0, 5}},
        {{14, 35}, {4, {}, {3}, true, false, 4, 0, 5}},
        {{9, 22, 24, 30}, {6, {}, {}, true, false, 0, 1, 1}},
        {{10, 19, 28, 34, 36}, {7, {}, {}, true, false, 1, 2, 2}},
        {{11, 20, 27}, {8, {}, {}, true, false, 2, 4, 4}},
        {{4, 8}, {9, {}, {1}, false, false, -1, 0, 0}},
        {{3}, {10, {}, {}, false, true, -1, 0, 8}},
        {{1, 15}, {11, {2}, {}, false, true, -1, 0, 8}},
        {{26, 32, 37}, {12, {}, {}, true, false, 3, 3, 3}},
    };
    static const StyleRow kHome{};  // style 0: 0, 6, 7, 12, 13, 17, 21, 23, 31 and the rest
    for (const Entry& e : kTable)
        for (int32_t s : e.selects)
            if (s == playerSelect) return e.row;
    return kHome;
}

namespace {
// Bounds-checked lookup: null for a negative or too large index, so -1 can mean none. The pointer
// refers into the list and is valid only until the list is resized.
template <class T>
const T* entry(const std::vector<T>& list, int i) {
    return i >= 0 && i < int(list.size()) ? &list[i] : nullptr;
}
void switchOn(const std::vector<eng::Ref<eng::SceneObject>>& list, int i) {
    if (auto* r = entry(list, i); r && *r) (*r)->setActive(true);
}
}  // namespace

void ModeManager::onFirstFrame() {
    // Must come before SetMode, which uses this pointer to change the sky's sprite.
    CastomSkyTexture = CastomSky ? CastomSky->get<eng::SpriteRenderer>() : nullptr;
    Style = 0;
    SetMode();
}

// Only switches layers off; Style, textures and the cloud colour keep their values until SetMode
// runs.
void ModeManager::RestartMode() {
    if (CastomSky) CastomSky->setActive(false);
    if (CastomSky2) CastomSky2->setActive(false);
    for (auto& f : Filters)
        if (f) f->setActive(false);
    for (auto& p : Particles)
        if (p) p->setActive(false);
}

// Leaves the material's current sprite in place when the material is not found or the index is
// outside the list.
void ModeManager::setTexture(const eng::MaterialName& material,
                             const std::vector<eng::SpriteName>& list, int i) {
    eng::Material* m = engine().assets().material(material.name);
    const eng::SpriteName* tex = entry(list, i);
    if (m && tex) m->sprite = tex->name;
}

void ModeManager::SetMode() {
    RestartMode();
    Style = 0;
    const std::vector<eng::SpriteName>* houses[4] = {&HouseTextures1, &HouseTextures2,
                                                     &HouseTextures3, &HouseTextures4};
    // Pairs the k-th house material with the k-th texture list. Materials past the fourth are
    // ignored, and absent ones are skipped.
    auto setHouses = [&](int texture) {
        for (int k = 0; k < 4; ++k)
            if (const eng::MaterialName* m = entry(HouseMaterial, k))
                setTexture(*m, *houses[k], texture);
    };
    // Start from entry 0, so that a list too short for the row's index falls back to it instead of
    // keeping the previous style's texture.
    setHouses(0);
    setTexture(HouseBackMaterial, HouseBackTextures, 0);

    const StyleRow& row = styleFor(GameDataManager::GetData(keys::kPlayerSelect));
    Style = row.style;
    for (int p : row.particles) switchOn(Particles, p);
    for (int f : row.filters) switchOn(Filters, f);
    if (row.castomSky && CastomSky) CastomSky->setActive(true);
    if (row.castomSky2 && CastomSky2) CastomSky2->setActive(true);
    if (row.skyTexture >= 0 && CastomSkyTexture)
        if (const eng::SpriteName* s = entry(SkyTextures, row.skyTexture))
            CastomSkyTexture->setSprite(s->name);
    setHouses(row.houseTexture);
    setTexture(HouseBackMaterial, HouseBackTextures, row.farTexture);
    SetCluodColor();
}

void ModeManager::SetCluodColor() {
    eng::Material* cloud = engine().assets().material(CluodMaterial.name);
    auto color = [cloud](eng::Color c) {
        if (cloud) cloud->color = c;
    };
    // Styles with a case here return early, so time of day affects neither their clouds nor their
    // far houses.
    switch (Style) {
        case 4:
        case 10:
        case 11:
            color({0.5f, 0.5f, 1, 0.1f});
            return;
        case 6:
            color({1, 1, 1, 0.4f});
            return;
        case 7:
            color({0, 1, 0.6f, 0.25f});
            return;
        case 8:
            color({0.17f, 0.29f, 1, 0.15f});
            return;
        case 12:
            color({0, 0, 0, 0.2f});
            return;
        default:
            break;
    }
    // Winter and autumn keep their own far houses at every time of day.
    const bool ownFarHouses = Style == 1 || Style == 2 || Style == 3;
    // Night is tested first and wins over Noon. With style 0 at night, the far houses change from
    // the row's entry 0 to entry 5.
    if (GameManager::Night) {
        color({1, 1, 1, 0.15f});
        if (!ownFarHouses) setTexture(HouseBackMaterial, HouseBackTextures, 5);
    } else {
        color({1, 1, 1, GameManager::Noon ? 0.25f : 0.55f});
        if (!ownFarHouses) setTexture(HouseBackMaterial, HouseBackTextures, 0);
    }
}

}  // namespace game
