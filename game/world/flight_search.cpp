#include "game/world/flight_search.h"

#include <algorithm>
#include <filesystem>
#include <optional>

#include "engine/core/content.h"
#include "engine/core/json_file.h"
#include "engine/core/load_context.h"
#include "engine/core/type_registry.h"
#include "engine/input/input.h"

namespace game {

namespace fs = std::filesystem;
using Json = nlohmann::json;

namespace {

// ---- the hero recipe -----------------------------------------------------------------------

// References to objects outside the hero ("/MapGenerator", "@Name") have nothing to point at
// in a scratch world: drop them, so the hero flies without a generator, menus or effects.
void stripOutsideRefs(Json& entry) {
    if (entry.contains("components") && entry["components"].is_array()) {
        for (Json& c : entry["components"]) {
            if (!c.is_object()) continue;
            for (auto it = c.begin(); it != c.end();) {
                const Json& v = it.value();
                const bool outside =
                    v.is_string() && !v.get<std::string>().empty() &&
                    (v.get<std::string>()[0] == '/' || v.get<std::string>()[0] == '@');
                it = outside ? c.erase(it) : std::next(it);
            }
        }
    }
    if (entry.contains("children") && entry["children"].is_array())
        for (Json& k : entry["children"]) stripOutsideRefs(k);
}

// A text field of an object entry, or "" when the entry is not an object or the field is
// missing or not a text (the content check reports those with the file and field).
std::string textField(const Json& entry, const char* key) {
    if (!entry.is_object()) return {};
    auto it = entry.find(key);
    return it != entry.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// The number `key` of the component of type `type` in an entry, if it has a usable one.
std::optional<float> componentNumber(const Json& entry, const char* type, const char* key) {
    if (!entry.is_object() || !entry.contains("components") || !entry["components"].is_array())
        return std::nullopt;
    for (const Json& c : entry["components"])
        if (textField(c, "type") == type && c.contains(key)) return eng::jsonFloat(c[key]);
    return std::nullopt;
}

float heroGravity(const Json& entry) {
    return componentNumber(entry, "RigidBody2D", "gravityScale").value_or(1.0f);
}

}  // namespace

namespace flight {

Scratch::Scratch(const std::string& contentDir, const HeroRecipe& recipe, uint64_t seed) {
    eng::EngineOptions eo;
    eo.contentDir = contentDir;
    eo.seed = seed;
    engine = std::make_unique<eng::Engine>(std::move(eo));
    if (!recipe.physics.is_null()) engine->physics().loadLayerMatrix(recipe.physics);
    // Hazards look these up by tag when they start.
    service("FxManager", "FxManager", "FxManager");
    service("AudioManager", "Audio", "AudioManager");
    Json entry = recipe.entry;
    stripOutsideRefs(entry);
    eng::LoadContext ctx(*engine, recipe.file);
    std::vector<eng::SceneObject*> created;
    hero = engine->content().build(entry, ctx, nullptr, &created);
    ctx.setRoots({hero}, false);
    ctx.resolveAll();
    engine->finishCreation(hero);
    player = hero->get<MyPlayer>();
    body = hero->get<eng::RigidBody2D>();
    gravity = heroGravity(recipe.entry);
}
void Scratch::service(const char* name, const char* tag, const char* type) {
    eng::SceneObject* o = engine->create(name);
    o->setTag(tag);
    if (const eng::TypeInfo* info = eng::TypeRegistry::instance().find(type)) {
        auto c = info->make();
        o->attach(std::move(c));
    }
}

uint8_t preferred(Scratch& s, float targetY) {
    const eng::Vec3 p = s.heroPos();
    const float vy = s.body ? s.body->velocity().y : 0;
    return (p.y < targetY && vy <= 0.5f) ? 1 : 0;
}

SearchOutcome depthFirst(const World& w, int k, long budget, int maxLevels, float targetY) {
    SearchOutcome out;
    std::vector<Level> levels;
    std::vector<uint8_t> bestPath;
    std::unique_ptr<Scratch> s = w.make();
    long simulated = 0;
    auto open = [&] {
        Level l;
        l.first = preferred(*s, targetY);
        levels.push_back(l);
    };
    // Back to the state before the last level's decision: a fresh world and the recorded
    // decisions of the levels above it.
    auto replay = [&] {
        s.reset();
        s = w.make();
        for (size_t i = 0; i + 1 < levels.size(); ++i)
            for (int f = 0; f < k; ++f) s->step(f == 0 && levels[i].chosen);
        simulated += long(levels.size() - 1) * k;
    };
    open();
    for (;;) {
        if (simulated > budget) {
            out.reason = "no path within the search budget";
            break;
        }
        Level& l = levels.back();
        l.chosen = l.tried == 0 ? l.first : uint8_t(1 - l.first);
        ++l.tried;
        bool died = false, reached = false;
        for (int f = 0; f < k && !died && !reached; ++f) {
            s->step(f == 0 && l.chosen);
            ++simulated;
            died = s->dead();
            reached = !died && w.goal(*s);
        }
        if (reached) {
            out.found = true;
            break;
        }
        if (!died) {
            const float progress = w.progress(*s);
            if (progress > out.best) {
                out.best = progress;
                bestPath.clear();
                for (const Level& x : levels) bestPath.push_back(x.chosen);
            }
            if (int(levels.size()) >= maxLevels) {
                out.found = true;  // survived the whole horizon
                break;
            }
            open();
            continue;
        }
        while (!levels.empty() && levels.back().tried >= 2) levels.pop_back();
        if (levels.empty()) {
            out.reason = "every path ends in a deadly contact or a fall";
            break;
        }
        replay();
    }
    out.simulated = simulated;
    if (out.found)
        for (const Level& x : levels) out.decisions.push_back(x.chosen);
    else
        out.decisions = bestPath;
    return out;
}

}  // namespace flight

using namespace flight;

// ---- public: the recipe ------------------------------------------------------------------

HeroRecipe loadHeroRecipe(const std::string& contentDir) {
    eng::EngineOptions eo;
    eo.contentDir = contentDir;
    eng::Engine scratch(std::move(eo));
    return loadHeroRecipe(scratch.content());
}

HeroRecipe loadHeroRecipe(const eng::Content& content) {
    const auto files = content.sceneFiles();
    if (files.size() < 2) throw eng::ContentError("scenes/index.json: no game scene (index 1)");
    HeroRecipe r;
    r.file = content.scenePath(1);
    // The scene's parsed form is shared with its loads: read from it, copy what is kept.
    const auto parsed = content.sceneDocument(r.file);
    const Json& scene = *parsed;
    if (!scene.is_object() || !scene.contains("objects") || !scene["objects"].is_array())
        throw eng::ContentError(r.file + ": a scene file is {\"objects\": [...]}");
    if (scene.contains("physics")) r.physics = scene["physics"];
    for (const Json& o : scene["objects"])
        if (textField(o, "name") == "Player") r.entry = o;
    if (r.entry.is_null()) throw eng::ContentError(r.file + ": no object named 'Player'");
    if (auto v = componentNumber(r.entry, "MyPlayer", "DirectionVelocity")) r.directionVelocity = *v;
    return r;
}

// ---- public: one chunk ---------------------------------------------------------------------

FlightResult searchStage(const std::string& contentDir, const HeroRecipe& hero,
                         const std::string& stageTemplate, const SearchOptions& options,
                         int blocks) {
    StaticsGuard guard;
    FlightResult result;
    const float left = -kHalfBlock;
    long budgetLeft = options.frameBudget;
    for (float h : options.entryHeights) {
        World w;
        w.make = [&, h] {
            auto s = std::make_unique<Scratch>(contentDir, hero, 1);
            eng::SceneObject* stage = s->engine->instantiate(stageTemplate, {0, kStageY, 2});
            if (!stage) throw eng::ContentError("no template named '" + stageTemplate + "'");
            s->begin({left - 0.5f, h, 0}, {hero.directionVelocity, 0}, -175);
            return s;
        };
        // Through the gate (the hero switches its trigger off) and on to the far edge, where
        // the next chunk begins.
        const float exit = left + kHalfBlock * 2 * float(std::max(1, blocks)) - 0.5f;
        w.goal = [exit](Scratch& s) {
            if (s.heroPos().x < exit) return false;
            for (eng::SceneObject* g : s.engine->findAllByTag("Pass"))
                if (auto* c = g->get<eng::Collider2D>(); c && !c->enabled()) return true;
            return false;
        };
        w.progress = [](Scratch& s) { return s.heroPos().x; };
        {
            // A chunk without a gate can never lead on.
            auto probe = w.make();
            if (probe->engine->findAllByTag("Pass").empty()) {
                result.reason = "it has no trigger tagged \"Pass\"";
                return result;
            }
        }
        const int k = std::max(1, options.framesPerDecision);
        const int maxLevels = int(options.maxSeconds * 60 / float(k));
        SearchOutcome o = depthFirst(w, k, budgetLeft, maxLevels, 1.0f);
        result.simulatedFrames += o.simulated;
        budgetLeft -= o.simulated;
        result.furthestX = std::max(result.furthestX, o.best - left);
        if (o.found && !o.decisions.empty()) {
            // A path that survives the whole time without reaching the gate is no path.
            auto s = w.make();
            bool reached = false;
            int frame = 0;
            for (size_t i = 0; i < o.decisions.size() && !reached; ++i)
                for (int f = 0; f < k && !reached; ++f, ++frame) {
                    s->step(f == 0 && o.decisions[i]);
                    if (s->dead()) break;
                    reached = w.goal(*s);
                }
            if (reached) {
                result.passed = true;
                result.entryHeight = h;
                result.frames = frame;
                for (size_t i = 0; i < o.decisions.size(); ++i)
                    if (o.decisions[i]) result.taps.push_back(int(i) * k);
                return result;
            }
            result.reason = "the gate and the far edge are not reached within " +
                            std::to_string(int(options.maxSeconds)) + " s of flight";
        } else {
            result.reason = o.reason;
        }
        if (budgetLeft <= 0) break;
    }
    return result;
}

}  // namespace game
