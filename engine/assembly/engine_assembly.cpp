// The engine as a whole: an Engine made with every module's service, each tied into the
// frame and the loaders. The core (engine/core) runs scene objects, routines and the frame and
// knows no other module; this file is the one place that knows them all, so the modules
// depend on the core and never the other way round.
//
// In the frame: each fixed step steps the physics world after the physics ticks (its contacts
// go out then); after the component ticks the input counts its hold times; at the end the
// store retries writes another program's lock held back (it never waits). A scene file's
// "physics" section is the layer matrix. The assets a content file names are the renderer's
// (sprites, materials, animations, fonts) and the sound system's (clips).
#include "engine/core/engine.h"

#include "engine/ads/local_ad_provider.h"
#include "engine/audio/audio.h"
#include "engine/core/content.h"
#include "engine/input/input.h"
#include "engine/physics/physics.h"
#include "engine/platform/install_paths.h"
#include "engine/platform/settings.h"
#include "engine/render/assets.h"
#include "engine/store/pref_store.h"

namespace eng {

const void* const* linkBuiltinTypes();

Engine::Engine(EngineOptions options) : options_(std::move(options)), random_(options_.seed) {
    linkBuiltinTypes();
    if (options_.contentDir.empty()) options_.contentDir = platform::defaultContentDir();
    if (!options_.settings) options_.settings = std::make_shared<Settings>();
    if (!options_.ads) options_.ads = std::make_shared<LocalAdProvider>();
    physics_ = std::make_unique<PhysicsWorld>(*this);
    input_ = std::make_unique<Input>();
    prefs_ = PrefStore::open(options_.prefsPath);
    audio_ = AudioSystem::create(options_.realAudio, options_.contentDir);
    audio_->setClock(&clockTime_);
    content_ = std::make_unique<Content>(*this, options_.contentDir);
    content_->setCompactScenes(options_.compactContent);
    assets_ = std::make_unique<Assets>(options_.contentDir);

    PhysicsWorld* physics = physics_.get();
    Input* input = input_.get();
    PrefStore* prefs = prefs_.get();
    AudioSystem* audio = audio_.get();
    Assets* assets = assets_.get();
    hooks_.fixedStep = [physics](float dt) { physics->step(dt); };
    hooks_.afterTicks = [input](float unscaledDt) { input->advance(unscaledDt); };
    hooks_.frameDone = [prefs] {
        if (prefs->pendingWrites() > 0) prefs->flush();
    };
    hooks_.layerChanged = [physics](SceneObject* o) { physics->objectLayerChanged(o); };
    content_->addSceneSection("physics", [physics](const nlohmann::json* matrix, LoadContext&) {
        if (matrix)
            physics->loadLayerMatrix(*matrix);
        else
            physics->resetLayerMatrix();
    });
    content_->setAssetCheck([assets, audio](AssetKind kind, const std::string& name) {
        switch (kind) {
            case AssetKind::Sprite: return assets->hasSprite(name);
            case AssetKind::Material: return assets->hasMaterial(name);
            case AssetKind::Animation: return assets->hasAnimation(name);
            case AssetKind::Font: return !assets->fontPath(name).empty();
            case AssetKind::Clip: return audio->hasClip(name);
        }
        return false;
    });
    becomeCurrent();
}

Engine::~Engine() { removeEverything(); }

}  // namespace eng
