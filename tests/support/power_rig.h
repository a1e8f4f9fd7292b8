#pragma once
// A small game scene for the power-up, death and sound tests: a game manager, a stage
// generator, a sound controller with its own source, an effects probe that records what it
// is sent, and a hero with its kill zones, jet flame, magnet zone, shield bubble and trail,
// all made in code before the first frame (as a loaded scene would have them).
#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/physics/physics.h"
#include "engine/render/sprite_renderer.h"
#include "engine/store/pref_store.h"
#include "game/audio/audio_manager.h"
#include "game/core/game_manager.h"
#include "game/player/my_player.h"
#include "game/world/map_generator.h"

namespace power_rig {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kHeroLayer = 11;
constexpr int kProtectedLayer = 12;

// Stands in for the effect spawner: remembers every effect message with its position.
class FxProbe : public eng::Behaviour {
public:
    struct Sent {
        std::string message;
        eng::Vec3 pos;
        double time;
    };
    std::vector<Sent> sent;
    static void describe(eng::TypeBuilder<FxProbe>& t) {
        for (const char* m : {"GetBurgarFx", "CircleFx", "TNTExplod", "BlimboDie"}) {
            const std::string name = m;
            t.op(name, std::function<void(FxProbe&, const eng::MsgArg&)>(
                           [name](FxProbe& p, const eng::MsgArg& a) {
                               p.sent.push_back({name, a.asPos(), p.engine().time()});
                           }));
        }
    }
    int count(const std::string& m) const {
        int n = 0;
        for (auto& s : sent) n += s.message == m;
        return n;
    }
};
ROOFHOP_COMPONENT(FxProbe);

struct PowerRig {
    eng::Engine engine;
    game::GameManager* manager = nullptr;
    game::MapGenerator* map = nullptr;
    game::AudioManager* audio = nullptr;
    FxProbe* fx = nullptr;
    eng::SceneObject* hero = nullptr;
    game::MyPlayer* player = nullptr;
    eng::RigidBody2D* body = nullptr;
    eng::Collider2D* collider = nullptr;
    eng::Collider2D* killLarge = nullptr;
    eng::Collider2D* killSmall = nullptr;
    eng::Collider2D* killRevive = nullptr;
    eng::SceneObject* jetFlame = nullptr;
    eng::SceneObject* magnetZone = nullptr;
    eng::SpriteRenderer* bubble = nullptr;
    eng::SceneObject* trail = nullptr;

    // prefs: values stored before the first frame (upgrade levels, stock, settings).
    explicit PowerRig(std::vector<std::pair<std::string, int>> prefs = {}) {
        // Sound and music on, as the first start stores them.
        engine.prefs().setInt("VoiceVolium", 1);
        engine.prefs().setInt("MusicVolium", 1);
        for (auto& [k, v] : prefs) engine.prefs().setInt(k, v);
        eng::SceneObject* gm = engine.create("GameManager");
        manager = gm->add<game::GameManager>();
        map = engine.create("MapGenerator")->add<game::MapGenerator>();
        eng::SceneObject* fxObject = engine.create("FxManager");
        fxObject->setTag("FxManager");
        fx = fxObject->add<FxProbe>();
        eng::SceneObject* am = engine.create("AudioManager");
        am->setTag("Audio");
        am->add<eng::AudioSource>();
        audio = am->add<game::AudioManager>();
        audio->GetBurgarkSnd.name = "burger";
        audio->TntSnd.name = "tnt";
        audio->ReviveSnd.name = "revive";

        hero = engine.create("Player");
        hero->setTag("Player");
        hero->setLayer(kHeroLayer);
        body = hero->add<eng::RigidBody2D>();
        body->gravityScale_ = 2;
        collider = hero->add<eng::Collider2D>();
        collider->shape_ = eng::ShapeKind::Circle;
        collider->radius_ = 0.4f;
        hero->add<eng::AudioSource>();
        killLarge = killZone("KillTrigger", 1.6f);
        killSmall = killZone("KillTriggerSmall", 0.9f);
        killRevive = killZone("KillTriggerRiveve", 1.3f);
        jetFlame = engine.create("JetEffect", hero);
        auto* flame = jetFlame->add<eng::SpriteRenderer>();
        flame->setEnabled(false);
        magnetZone = engine.create("Magnet", hero);
        magnetZone->setLayer(15);
        magnetZone->setActive(false);
        bubble = engine.create("Shield")->add<eng::SpriteRenderer>();
        bubble->setEnabled(false);
        trail = engine.create("PowerTrail");
        trail->setActive(false);

        player = hero->add<game::MyPlayer>();
        player->Velocity = 6;
        player->DirectionVelocity = 3;
        player->DirectionForce = 2;
        player->TapSnd.name = "tap";
        player->BunceSnd.name = "bounce";
        player->DieSnd.name = "die";
        player->Map.reset(map);
        player->GameManager_.reset(manager);
        player->FxManager.reset(fxObject);
        player->JetEffect.reset(jetFlame);
        player->ShieldEffect.reset(bubble);
        player->Magnet.reset(magnetZone);
        player->KillTrigger.reset(killLarge);
        player->KillTriggerSmall.reset(killSmall);
        player->KillTriggerRiveve.reset(killRevive);
        player->PowerTrail.reset(trail);
        manager->Player.reset(player);
        audio->PlayerSoundSource.reset(hero->get<eng::AudioSource>());
        frames(1);
    }

    // The hero flags and the run state are class-level: leave them as a fresh load would.
    ~PowerRig() {
        game::MyPlayer::isDead = false;
        game::MyPlayer::Direction = 1;
        game::MyPlayer::Turbo = false;
        game::GameManager::ResetRunState();
    }
    PowerRig(const PowerRig&) = delete;
    PowerRig& operator=(const PowerRig&) = delete;

    eng::Collider2D* killZone(const char* name, float r) {
        eng::SceneObject* o = engine.create(name, hero);
        o->setTag("KillTrigger");
        o->setLayer(14);
        auto* c = o->add<eng::Collider2D>();
        c->shape_ = eng::ShapeKind::Circle;
        c->radius_ = r;
        c->trigger_ = true;
        c->setEnabled(false);
        return c;
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            engine.input().beginFrame();
            engine.frame(kFrame);
        }
    }
    // Whole frames for a span of game time (rounded to the nearest frame).
    void seconds(double s) { frames(int(s * 60 + 0.5)); }
    void startRun() {
        manager->GameStart();
        seconds(0.25);
    }
    // No gravity, no speed, at a place: for exact checks.
    void holdAt(float x, float y) {
        body->setGravityScale(0);
        body->setVelocity({0, 0});
        hero->transform().setPosition({x, y, 0});
    }
    int stored(const char* key) { return engine.prefs().getInt(key); }
    eng::Vec3 heroPos() const { return hero->transform().position(); }

    // Sounds played on the object of that name since the last clear, by clip.
    std::vector<eng::AudioSystem::Played> playedOn(const std::string& source,
                                                   const std::string& clip = "") {
        std::vector<eng::AudioSystem::Played> out;
        for (auto& p : engine.audio().played())
            if (p.source == source && (clip.empty() || p.clip == clip)) out.push_back(p);
        return out;
    }
};

}  // namespace power_rig
