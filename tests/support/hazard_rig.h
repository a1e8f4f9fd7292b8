#pragma once
// Fixtures for the hazard tests: an engine with a sound controller and an effect spawner that
// record what the hazards ask of them, a stand-in hero that records "BoxForce", and helpers
// to place the hazard templates, make synthetic contacts and follow new objects.
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/core/content.h"
#include "engine/core/engine.h"
#include "engine/core/type_registry.h"
#include "engine/physics/physics.h"
#include "game/audio/audio_manager.h"
#include "game/fx/fx_manager.h"

namespace hazard_rig {

constexpr float kFrame = 1.0f / 60.0f;

// One request a hazard made: its name, the argument (x in pos.x for the positional sounds)
// and the game time at which it came.
struct Call {
    std::string name;
    eng::Vec3 pos;
    double at;
};

class RecordingAudio : public game::AudioManager {
public:
    static void describe(eng::TypeBuilder<RecordingAudio>& t) {
        using Fn = std::function<void(RecordingAudio&, const eng::MsgArg&)>;
        t.op("Fance", Fn([](RecordingAudio& a, const eng::MsgArg&) { a.Fance(); }));
        t.op("TNT", Fn([](RecordingAudio& a, const eng::MsgArg&) { a.TNT(); }));
    }
    void onFirstFrame() override {}
    void DogBark(float x) override { add("DogBark", x); }
    void Bird(float x) override { add("Bird", x); }
    void Fance() override { add("Fance", 0); }
    void TNT() override { add("TNT", 0); }
    std::vector<Call> calls;
    int count(const std::string& n) const {
        int k = 0;
        for (auto& c : calls) k += c.name == n;
        return k;
    }

private:
    void add(const char* n, float x) { calls.push_back({n, {x, 0, 0}, engine().time()}); }
};

class RecordingFx : public game::FxManager {
public:
    static void describe(eng::TypeBuilder<RecordingFx>& t) {
        using Fn = std::function<void(RecordingFx&, const eng::MsgArg&)>;
        t.op("Bird1Fx", Fn([](RecordingFx& f, const eng::MsgArg& a) { f.Bird1Fx(a.asPos()); }));
        t.op("BirdDieFx", Fn([](RecordingFx& f, const eng::MsgArg& a) { f.BirdDieFx(a.asPos()); }));
        t.op("TNTExplod", Fn([](RecordingFx& f, const eng::MsgArg& a) { f.TNTExplod(a.asPos()); }));
        t.op("Box", Fn([](RecordingFx& f, const eng::MsgArg& a) { f.Box(a.asPos()); }));
    }
    void Bird1Fx(eng::Vec3 p) override { add("Bird1Fx", p); }
    void BirdDieFx(eng::Vec3 p) override { add("BirdDieFx", p); }
    void TNTExplod(eng::Vec3 p) override { add("TNTExplod", p); }
    void Box(eng::Vec3 p) override { add("Box", p); }
    std::vector<Call> calls;
    int count(const std::string& n) const {
        int k = 0;
        for (auto& c : calls) k += c.name == n;
        return k;
    }

private:
    void add(const char* n, eng::Vec3 p) { calls.push_back({n, p, engine().time()}); }
};

// Stands in for the hero where only the box bounce matters.
class BounceCounter : public eng::Behaviour {
public:
    static void describe(eng::TypeBuilder<BounceCounter>& t) {
        t.op("BoxForce", std::function<void(BounceCounter&, const eng::MsgArg&)>(
                             [](BounceCounter& b, const eng::MsgArg&) { ++b.boxForces; }));
    }
    int boxForces = 0;
};

inline const eng::Registrar<RecordingAudio> kRecordingAudio("RecordingAudio");
inline const eng::Registrar<RecordingFx> kRecordingFx("RecordingFx");
inline const eng::Registrar<BounceCounter> kBounceCounter("BounceCounter");

struct HazardRig {
    eng::Engine engine;
    RecordingAudio* audio = nullptr;
    RecordingFx* fx = nullptr;

    explicit HazardRig(uint64_t seed = 1) : engine(eng::EngineOptions{.seed = seed}) {
        eng::SceneObject* a = engine.create("AudioManager");
        a->setTag("Audio");
        audio = a->add<RecordingAudio>();
        eng::SceneObject* f = engine.create("FxManager");
        f->setTag("FxManager");
        fx = f->add<RecordingFx>();
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i) engine.frame(kFrame);
    }
    void seconds(double s) { frames(int(s * 60 + 0.5)); }
    // Runs frames until the predicate holds (checked after each frame) or the time is up;
    // true when it held.
    bool runUntil(const std::function<bool()>& done, double maxSeconds) {
        const int n = int(maxSeconds * 60 + 0.5);
        for (int i = 0; i < n; ++i) {
            engine.frame(kFrame);
            if (done()) return true;
        }
        return false;
    }

    // The layer matrix of the game scene, as authored.
    void useGameLayers() {
        const auto scene = eng::Content::readJsonFile(engine.content().dir() + "/scenes/game.json");
        engine.physics().loadLayerMatrix(scene.at("physics"));
    }

    eng::SceneObject* place(const char* templ, eng::Vec3 pos) {
        return engine.instantiate(templ, pos);
    }

    // A dynamic body tagged "Player" on the hero's layer, without gravity.
    eng::SceneObject* hero(eng::Vec3 pos, float radius = 0.4f) {
        eng::SceneObject* h = engine.create("Player");
        h->setTag("Player");
        h->setLayer(11);
        h->transform().setPosition(pos);
        auto* b = h->add<eng::RigidBody2D>();
        b->gravityScale_ = 0;
        auto* c = h->add<eng::Collider2D>();
        c->shape_ = eng::ShapeKind::Circle;
        c->radius_ = radius;
        return h;
    }

    // Objects alive now whose name is `name`.
    std::vector<eng::SceneObject*> named(const std::string& name) {
        std::vector<eng::SceneObject*> out;
        engine.forEachObject([&](eng::SceneObject& o) {
            if (o.name() == name && !o.removed()) out.push_back(&o);
        });
        return out;
    }
};

// Whether the object is gone (removed, or about to be at the end of this frame).
inline bool gone(const eng::Ref<eng::SceneObject>& r) {
    return !r || r->removed();
}

// A contact as the physics would hand it over, with the other side described by hand.
inline eng::Contact contactFrom(const std::string& tag, eng::SceneObject* other = nullptr,
                                std::vector<eng::Vec2> points = {}) {
    eng::Contact c;
    c.otherObject = other;
    c.otherTag = tag;
    c.points = std::move(points);
    if (other) {
        c.other = other->get<eng::Collider2D>();
        c.otherLayer = other->layer();
    }
    return c;
}

// Follows the objects of one name as they appear: call after each frame.
struct Spawns {
    std::string name;
    std::set<unsigned> seen;
    std::vector<std::pair<double, eng::SceneObject*>> list;  // game time of the first sighting
    void poll(HazardRig& rig) {
        for (eng::SceneObject* o : rig.named(name))
            if (seen.insert(o->id()).second) list.push_back({rig.engine.time(), o});
    }
};

}  // namespace hazard_rig
