#include "game/world/flight_search.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <map>
#include <ostream>
#include <set>

#include "engine/core/content.h"
#include "engine/core/engine.h"
#include "engine/core/report.h"
#include "engine/core/type_registry.h"
#include "engine/input/input.h"
#include "engine/physics/physics.h"
#include "game/core/binding_check.h"
#include "game/core/game_manager.h"
#include "game/fx/fx_manager.h"
#include "game/player/my_player.h"
#include "game/store/store_system.h"
#include "game/world/map_generator.h"
#include "game/world/mode_manager.h"

namespace game {

namespace fs = std::filesystem;
using Json = nlohmann::json;

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr float kStageY = -5;     // where the generator places every chunk
constexpr float kHalfBlock = 10;  // a chunk's origin is the middle of its first block
constexpr float kFellOut = -12;   // below every street: the hero is lost

// ---- class-level state ---------------------------------------------------------------------

// The run state and hero flags are class-level and shared with the live game: a scratch
// world must leave them as it found them.
struct StaticsGuard {
    int32_t score = GameManager::Score, stage = GameManager::Stage;
    bool enable = GameManager::Enable, inMenu = GameManager::InMenu;
    int32_t reviveNumber = GameManager::ReviveNumber;
    bool night = GameManager::Night, noon = GameManager::Noon;
    bool inGameOver = GameManager::InGameOver;
    int32_t reviveVideo = GameManager::ReviveVideo, inPlayBurger = GameManager::InPlayBurger;
    bool isDead = MyPlayer::isDead;
    int32_t direction = MyPlayer::Direction;
    bool turbo = MyPlayer::Turbo;
    int32_t style = ModeManager::Style;
    ~StaticsGuard() {
        GameManager::Score = score;
        GameManager::Stage = stage;
        GameManager::Enable = enable;
        GameManager::InMenu = inMenu;
        GameManager::ReviveNumber = reviveNumber;
        GameManager::Night = night;
        GameManager::Noon = noon;
        GameManager::InGameOver = inGameOver;
        GameManager::ReviveVideo = reviveVideo;
        GameManager::InPlayBurger = inPlayBurger;
        MyPlayer::isDead = isDead;
        MyPlayer::Direction = direction;
        MyPlayer::Turbo = turbo;
        ModeManager::Style = style;
    }
};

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

float heroGravity(const Json& entry) {
    if (entry.contains("components"))
        for (const Json& c : entry["components"])
            if (c.value("type", "") == "RigidBody2D" && c.contains("gravityScale"))
                return c["gravityScale"].get<float>();
    return 1;
}

// ---- a scratch world -----------------------------------------------------------------------

struct Scratch {
    std::unique_ptr<eng::Engine> engine;
    eng::SceneObject* hero = nullptr;
    MyPlayer* player = nullptr;
    eng::RigidBody2D* body = nullptr;
    float gravity = 1;
    long frames = 0;

    Scratch(const std::string& contentDir, const HeroRecipe& recipe, uint64_t seed) {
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
    void service(const char* name, const char* tag, const char* type) {
        eng::SceneObject* o = engine->create(name);
        o->setTag(tag);
        if (const eng::TypeInfo* info = eng::TypeRegistry::instance().find(type)) {
            auto c = info->make();
            o->attach(std::move(c));
        }
    }
    // The first frame starts every behaviour (the hero hangs); then the run begins with the
    // hero where the flight starts.
    void begin(eng::Vec3 pos, eng::Vec2 velocity, float angular) {
        GameManager::ResetRunState();
        MyPlayer::isDead = false;
        step(false);
        GameManager::Enable = true;
        MyPlayer::Direction = 1;
        hero->transform().setPosition(pos);
        if (body) {
            body->setGravityScale(gravity);
            body->setVelocity(velocity);
            body->setAngularVelocity(angular);
        }
    }
    void step(bool tap) {
        eng::Input& in = engine->input();
        in.beginFrame();
        if (tap) {
            in.pressDown({640, 360}, false);
            in.pressUp({640, 360});
        }
        engine->frame(kFrame);
        ++frames;
    }
    eng::Vec3 heroPos() const { return hero->transform().position(); }
    // Above the ceiling counts as lost too: the hero would pass over the gates.
    bool dead() const {
        const float y = heroPos().y;
        return MyPlayer::isDead || y < kFellOut || y > ceiling;
    }
    float ceiling = 1e9f;
};

// ---- the search ----------------------------------------------------------------------------

// What a search needs from its world: make a fresh one at the start of the flight, tell
// whether the goal is reached.
struct World {
    std::function<std::unique_ptr<Scratch>()> make;
    std::function<bool(Scratch&)> goal;
    std::function<float(Scratch&)> progress;  // for the best partial path
};

struct Level {
    uint8_t first = 0;  // the preferred decision, tried first
    uint8_t tried = 0;
    uint8_t chosen = 0;
};

struct SearchOutcome {
    bool found = false;
    std::vector<uint8_t> decisions;  // of the path found, or the best partial path
    long simulated = 0;
    float best = -1e9f;
    std::string reason;
};

// Prefer to tap when the hero is low and sinking: it keeps a steady height with a tap
// rhythm of two or three a second, which suits most chunks; the search flips decisions
// where that rhythm meets something deadly.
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

// ---- stage chunks --------------------------------------------------------------------------

void collectTagged(eng::SceneObject* o, const std::string& tag,
                   std::vector<eng::SceneObject*>& out) {
    if (o->tag() == tag) out.push_back(o);
    for (eng::SceneObject* c : o->children()) collectTagged(c, tag, out);
}

bool jsonHasTag(const Json& entry, const std::string& tag, eng::Content& content, int depth = 0) {
    if (!entry.is_object() || depth > 16) return false;
    if (entry.value("tag", "") == tag) return true;
    if (entry.contains("template") && entry["template"].is_string()) {
        if (eng::TemplateRef t = content.findTemplate(entry["template"].get<std::string>()))
            if (jsonHasTag(t->root, tag, content, depth + 1)) return true;
    }
    if (entry.contains("children") && entry["children"].is_array())
        for (const Json& c : entry["children"])
            if (jsonHasTag(c, tag, content, depth + 1)) return true;
    return false;
}

}  // namespace

// ---- public: the recipe ------------------------------------------------------------------

HeroRecipe loadHeroRecipe(const std::string& contentDir) {
    eng::EngineOptions eo;
    eo.contentDir = contentDir;
    eng::Engine scratch(std::move(eo));
    const auto files = scratch.content().sceneFiles();
    if (files.size() < 2) throw eng::ContentError("scenes/index.json: no game scene (index 1)");
    HeroRecipe r;
    r.file = (fs::path(scratch.content().dir()) / "scenes" / files[1]).string();
    const Json scene = eng::Content::readJsonFile(r.file);
    if (scene.contains("physics")) r.physics = scene["physics"];
    if (scene.contains("objects"))
        for (const Json& o : scene["objects"])
            if (o.value("name", "") == "Player") r.entry = o;
    if (r.entry.is_null()) throw eng::ContentError(r.file + ": no object named 'Player'");
    if (r.entry.contains("components"))
        for (const Json& c : r.entry["components"])
            if (c.value("type", "") == "MyPlayer" && c.contains("DirectionVelocity"))
                r.directionVelocity = c["DirectionVelocity"].get<float>();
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

// ---- public: --validate-content ------------------------------------------------------------

namespace {

std::string naming(const std::string& file, const std::string& message) {
    if (message.find(file) != std::string::npos) return message;
    return file + ": " + message;
}

template <class T>
void atLeast(const std::vector<T>& list, size_t n, const std::string& what, std::ostream& out,
             int& errors) {
    if (list.size() >= n) return;
    out << what << ": " << list.size() << (list.size() == 1 ? " entry" : " entries")
        << ", at least " << n << " needed\n";
    ++errors;
}

}  // namespace

int validateContent(const std::string& contentDir, std::ostream& out) {
    return validateContent(contentDir, out, ValidateOptions{});
}

int validateContent(const std::string& contentDir, std::ostream& out,
                    const ValidateOptions& validate) {
    StaticsGuard guard;
    int errors = 0, scenes = 0, templates = 0, chunks = 0;
    auto options = [&] {
        eng::EngineOptions eo;
        eo.contentDir = contentDir;
        return eo;
    };

    // Every file loads.
    std::vector<std::string> sceneFiles;
    std::string dir;
    {
        eng::Engine scratch(options());
        dir = scratch.content().dir();
        try {
            sceneFiles = scratch.content().sceneFiles();
        } catch (const std::exception& e) {
            out << naming((fs::path(dir) / "scenes" / "index.json").string(), e.what()) << "\n";
            ++errors;
        }
    }
    std::set<std::string> stageNames;
    std::set<std::string> twoBlocks;  // the tractor and turbo chunks
    for (size_t i = 0; i < sceneFiles.size(); ++i) {
        const std::string file = (fs::path(dir) / "scenes" / sceneFiles[i]).string();
        eng::Engine scratch(options());
        try {
            scratch.loadSceneNow(int(i));
            ++scenes;
            errors += checkBindings(scratch, file, out);
        } catch (const std::exception& e) {
            out << naming(file, e.what()) << "\n";
            ++errors;
            continue;
        }
        // The lists the behaviours index by fixed numbers.
        const std::string at = file + ": ";
        scratch.forEachObject([&](eng::SceneObject& o) {
            const std::string where = at + o.path() + ": ";
            if (auto* m = o.get<MapGenerator>()) {
                atLeast(m->Stages, 6, where + "MapGenerator.Stages", out, errors);
                atLeast(m->FirstStage, 1, where + "MapGenerator.FirstStage", out, errors);
                atLeast(m->StageEmpty, 1, where + "MapGenerator.StageEmpty", out, errors);
                atLeast(m->TurboStage, 1, where + "MapGenerator.TurboStage", out, errors);
                atLeast(m->CloudBackUp, 4, where + "MapGenerator.CloudBackUp", out, errors);
                atLeast(m->CloudBackDown, 5, where + "MapGenerator.CloudBackDown", out, errors);
                atLeast(m->Lights, 5, where + "MapGenerator.Lights", out, errors);
                atLeast(m->LightsDisco, 4, where + "MapGenerator.LightsDisco", out, errors);
                atLeast(m->Sky, 3, where + "MapGenerator.Sky", out, errors);
                auto sets = [&](const std::vector<StageObjects>& list, const std::string& name) {
                    for (size_t k = 0; k < list.size(); ++k) {
                        atLeast(list[k].StagePrefabs, 1,
                                where + "MapGenerator." + name + "[" + std::to_string(k) +
                                    "].StagePrefabs",
                                out, errors);
                        for (eng::TemplateRef t : list[k].StagePrefabs)
                            if (t) stageNames.insert(t->name);
                    }
                };
                sets(m->FirstStage, "FirstStage");
                sets(m->Stages, "Stages");
                for (eng::TemplateRef t : m->StageEmpty)
                    if (t) stageNames.insert(t->name);
                for (eng::TemplateRef t : m->TurboStage)
                    if (t) {
                        stageNames.insert(t->name);
                        twoBlocks.insert(t->name);
                    }
                if (m->TractorStage) twoBlocks.insert(m->TractorStage->name);
                for (eng::TemplateRef t : {m->TractorStage, m->PreTurboStage, m->SkyChangeStage}) {
                    if (t) stageNames.insert(t->name);
                }
                if (!m->TractorStage || !m->PreTurboStage || !m->SkyChangeStage) {
                    out << where
                        << "MapGenerator: TractorStage, PreTurboStage and SkyChangeStage are "
                           "all needed\n";
                    ++errors;
                }
                for (size_t k = 0; k < m->Sky.size(); ++k)
                    if (!m->Sky[k]) {
                        out << where << "MapGenerator.Sky[" << k << "] names no sprite renderer\n";
                        ++errors;
                    }
            }
            if (auto* mm = o.get<ModeManager>()) {
                atLeast(mm->Filters, 4, where + "ModeManager.Filters", out, errors);
                atLeast(mm->Particles, 3, where + "ModeManager.Particles", out, errors);
                atLeast(mm->SkyTextures, 5, where + "ModeManager.SkyTextures", out, errors);
                atLeast(mm->HouseMaterial, 4, where + "ModeManager.HouseMaterial", out, errors);
                atLeast(mm->HouseTextures1, 6, where + "ModeManager.HouseTextures1", out, errors);
                atLeast(mm->HouseTextures2, 6, where + "ModeManager.HouseTextures2", out, errors);
                atLeast(mm->HouseTextures3, 6, where + "ModeManager.HouseTextures3", out, errors);
                atLeast(mm->HouseTextures4, 6, where + "ModeManager.HouseTextures4", out, errors);
                atLeast(mm->HouseBackTextures, 9, where + "ModeManager.HouseBackTextures", out,
                        errors);
            }
            if (auto* p = o.get<MyPlayer>())
                atLeast(p->CharactersTexture, 38, where + "MyPlayer.CharactersTexture", out,
                        errors);
            if (auto* st = o.get<StoreSystem>()) {
                const std::string s = where + "StoreSystem.";
                atLeast(st->StoreItems, 3, s + "StoreItems", out, errors);
                atLeast(st->Players, 38, s + "Players", out, errors);
                atLeast(st->PlayersNames, 38, s + "PlayersNames", out, errors);
                atLeast(st->PlayersBuyPrice, 38, s + "PlayersBuyPrice", out, errors);
                atLeast(st->CharacterTexture, 40, s + "CharacterTexture", out, errors);
                atLeast(st->ShieldLine, 4, s + "ShieldLine", out, errors);
                atLeast(st->TurboLine, 4, s + "TurboLine", out, errors);
                atLeast(st->MagnetLine, 4, s + "MagnetLine", out, errors);
                atLeast(st->UpgradePrices, 3, s + "UpgradePrices", out, errors);
                atLeast(st->UpgradePricesAmount, 5, s + "UpgradePricesAmount", out, errors);
                atLeast(st->RandomCharacterBtnTexture, 2, s + "RandomCharacterBtnTexture", out,
                        errors);
            }
            if (auto* fx = o.get<FxManager>()) {
                if (!fx->BurgarFx || !fx->BirdFx || !fx->BlimboDieFx || !fx->CircleEffect ||
                    !fx->TntFx || !fx->BoxFx) {
                    out << where << "FxManager: all six effect templates are needed\n";
                    ++errors;
                }
            }
        });
    }
    {
        eng::Engine scratch(options());
        for (const std::string& name : scratch.content().templateNames()) {
            try {
                eng::TemplateRef t = scratch.content().findTemplate(name);
                if (!t) throw eng::ContentError("no template " + name);
                eng::SceneObject* o = scratch.instantiate(t, {0, 0, 0});
                if (o) scratch.destroy(o);
                ++templates;
                // Chunks of the stages folder count as stages even when no list names them.
                if (name.rfind("stages/", 0) == 0 && jsonHasTag(t->root, "Pass", scratch.content()))
                    stageNames.insert(name);
            } catch (const std::exception& e) {
                out << naming("template " + name, e.what()) << "\n";
                ++errors;
            }
        }
    }

    // Every chunk can be flown through.
    if (validate.flights && !stageNames.empty()) {
        HeroRecipe hero;
        bool haveHero = true;
        try {
            hero = loadHeroRecipe(contentDir);
        } catch (const std::exception& e) {
            out << e.what() << "\n";
            ++errors;
            haveHero = false;
        }
        for (const std::string& name : stageNames) {
            if (!haveHero) break;
            FlightResult r;
            try {
                r = searchStage(contentDir, hero, name, validate.search,
                                twoBlocks.count(name) ? 2 : 1);
            } catch (const std::exception& e) {
                out << "stage chunk " << name << ": " << e.what() << "\n";
                ++errors;
                continue;
            }
            ++chunks;
            if (r.passed)
                out << "stage chunk " << name << ": flown through in " << r.frames << " frames, "
                    << r.taps.size() << " taps, entry height " << r.entryHeight << " ("
                    << r.simulatedFrames << " frames searched)\n";
            if (!r.passed) {
                out << "stage chunk " << name << " cannot be flown through: " << r.reason
                    << " (furthest " << int(r.furthestX) << " units from its left edge)\n";
                ++errors;
            }
        }
    }
    if (errors) {
        out << errors << (errors == 1 ? " content error\n" : " content errors\n");
        return 1;
    }
    out << "content OK: " << scenes << " scenes, " << templates << " templates, " << chunks
        << " stage chunks flyable\n";
    return 0;
}

// ---- public: --autoplay ---------------------------------------------------------------------

namespace {

constexpr int kPlanDecision = 6;    // frames per decision while flying a live run
constexpr int kPlanLevels = 16;     // a horizon of 1.6 s
constexpr int kReplanEvery = 12;    // frames of a plan flown before planning again
constexpr long kPlanBudget = 2500;  // simulated frames per plan
constexpr int kMenuWait = 90;       // frames the main menu shows before play is pressed
constexpr int kDeadWait = 90;       // frames after a death before the restart
constexpr float kCeiling = 5.5f;    // the top of the view, where a gate can still be met

struct Autopilot {
    std::string contentDir;
    std::unique_ptr<HeroRecipe> recipe;
    bool recipeFailed = false;
    std::vector<uint8_t> plan;  // a tap or not for each coming frame
    size_t planPos = 0;
    int sceneLoads = -1;
    long framesInScene = 0;
    long deadFrames = 0;
    bool startSent = false, restartSent = false, running = false;
    double runStart = 0;
    AutopilotStats stats;
};

Autopilot& pilot() {
    static Autopilot a;
    return a;
}

// Makes the objects of a scratch tree match their live counterparts: transforms, activity,
// bodies and colliders. Children are matched by name and, among namesakes, by the nearest
// position; what the live tree has lost (burgers taken, crates blown up) is removed.
void syncTree(eng::SceneObject* a, eng::SceneObject* b) {
    eng::Transform& ta = a->transform();
    eng::Transform& tb = b->transform();
    tb.setLocalPosition(ta.localPosition());
    tb.setLocalEuler(ta.localEuler());
    tb.setLocalScale(ta.localScale());
    if (a->activeSelf() != b->activeSelf()) b->setActive(a->activeSelf());
    if (b->layer() != a->layer()) b->setLayer(a->layer());
    auto* ra = a->get<eng::RigidBody2D>();
    auto* rb = b->get<eng::RigidBody2D>();
    if (ra && rb) {
        rb->setKinematic(ra->isKinematic());
        rb->setSimulated(ra->simulated());
        rb->setGravityScale(ra->gravityScale());
        rb->setVelocity(ra->velocity());
        rb->setAngularVelocity(ra->angularVelocity());
    }
    const auto ca = a->getAll<eng::Collider2D>();
    const auto cb = b->getAll<eng::Collider2D>();
    for (size_t i = 0; i < ca.size() && i < cb.size(); ++i) cb[i]->setEnabled(ca[i]->enabled());
    const std::vector<eng::SceneObject*> live = a->children();
    const std::vector<eng::SceneObject*> copies = b->children();
    std::vector<bool> used(live.size(), false);
    for (eng::SceneObject* c : copies) {
        int best = -1;
        float bestD = 1e30f;
        for (size_t i = 0; i < live.size(); ++i) {
            if (used[i] || live[i]->removed() || live[i]->name() != c->name()) continue;
            const float d =
                (live[i]->transform().localPosition() - c->transform().localPosition()).length();
            if (d < bestD) {
                bestD = d;
                best = int(i);
            }
        }
        if (best < 0) {
            b->engine().destroy(c);
            continue;
        }
        used[size_t(best)] = true;
        syncTree(live[size_t(best)], c);
    }
}

struct LiveView {
    eng::SceneObject* hero = nullptr;
    MyPlayer* player = nullptr;
    std::vector<MapGenerator::Placement> stages;
};

// A scratch copy of the live world around the hero, in the state of the last live frame.
std::unique_ptr<Scratch> mirror(const Autopilot& ap, const LiveView& v) {
    auto s = std::make_unique<Scratch>(ap.contentDir, *ap.recipe, 7);
    s->ceiling = kCeiling;
    std::vector<std::pair<eng::SceneObject*, eng::SceneObject*>> pairs;
    for (const MapGenerator::Placement& p : v.stages)
        if (eng::SceneObject* copy = s->engine->instantiate(p.stage, p.position))
            pairs.emplace_back(p.object.get(), copy);
    eng::RigidBody2D* body = v.player->body();
    s->begin(v.hero->transform().position(), body ? body->velocity() : eng::Vec2{},
             body ? body->angularVelocity() : 0);
    for (auto& [live, copy] : pairs)
        if (live && !live->removed()) syncTree(live, copy);
    s->hero->transform().setLocalEuler(v.hero->transform().localEuler());
    s->hero->setLayer(v.hero->layer());
    return s;
}

void press(eng::Engine& live) {
    live.input().pressDown({640, 360}, false);
    live.input().pressUp({640, 360});
}

void planFlight(Autopilot& ap, const LiveView& v) {
    const auto start = std::chrono::steady_clock::now();
    {
        StaticsGuard guard;
        World w;
        w.make = [&] { return mirror(ap, v); };
        w.goal = [](Scratch&) { return false; };
        w.progress = [](Scratch& s) { return s.heroPos().x; };
        SearchOutcome o = depthFirst(w, kPlanDecision, kPlanBudget, kPlanLevels, 0.8f);
        ap.plan.clear();
        for (uint8_t d : o.decisions)
            for (int f = 0; f < kPlanDecision; ++f) ap.plan.push_back(f == 0 && d);
        ap.planPos = 0;
        ++ap.stats.plans;
        ap.stats.simulatedFrames += o.simulated;
    }
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    ap.stats.worstPlanMs = std::max(ap.stats.worstPlanMs, ms);
}

}  // namespace

const AutopilotStats& autopilotStats() {
    return pilot().stats;
}

namespace {
// The autopilot's figures in the runner's report (only once it has flown).
const bool kReported = eng::ReportSections::add("autoplay", [](eng::Engine&) -> nlohmann::json {
    const AutopilotStats& s = pilot().stats;
    if (s.runs == 0) return nullptr;
    return {{"runs", s.runs},
            {"deaths", s.deaths},
            {"longest_run_s", s.longestRun},
            {"best_score", s.bestScore},
            {"plans", s.plans},
            {"simulated_frames", s.simulatedFrames},
            {"worst_plan_ms", s.worstPlanMs}};
});
}  // namespace

void autopilotFrame(eng::Engine& live) {
    Autopilot& ap = pilot();
    if (live.sceneIndex() != 1) return;
    if (ap.contentDir.empty()) ap.contentDir = live.content().dir();
    if (!ap.recipe && !ap.recipeFailed) {
        try {
            ap.recipe = std::make_unique<HeroRecipe>(loadHeroRecipe(ap.contentDir));
        } catch (const std::exception&) {
            ap.recipeFailed = true;  // no hero to copy: taps by the simple rule below
        }
    }
    if (live.sceneLoads() != ap.sceneLoads) {
        ap.sceneLoads = live.sceneLoads();
        ap.framesInScene = 0;
        ap.deadFrames = 0;
        ap.startSent = ap.restartSent = ap.running = false;
        ap.plan.clear();
    }
    ++ap.framesInScene;

    LiveView v;
    v.hero = live.findByName("Player");
    v.player = v.hero ? v.hero->get<MyPlayer>() : nullptr;
    eng::SceneObject* manager = live.findByName("GameManager");
    if (!v.player || !manager) return;

    if (MyPlayer::isDead) {
        if (ap.running) {
            ap.running = false;
            ++ap.stats.deaths;
            ap.stats.longestRun = std::max(ap.stats.longestRun, float(live.time() - ap.runStart));
        }
        if (++ap.deadFrames == kDeadWait && !ap.restartSent) {
            manager->send("Restart");
            ap.restartSent = true;
        }
        return;
    }
    if (!GameManager::Enable) {
        // The main menu is back: press play once it has settled.
        if (!ap.startSent && ap.framesInScene > kMenuWait) {
            manager->send("GameStart");
            ap.startSent = true;
        }
        return;
    }
    if (!ap.running) {
        ap.running = true;
        ap.runStart = live.time();
        ++ap.stats.runs;
    }
    ap.stats.longestRun = std::max(ap.stats.longestRun, float(live.time() - ap.runStart));
    ap.stats.bestScore = std::max(ap.stats.bestScore, int(GameManager::Score));
    if (MyPlayer::Turbo) return;  // taps do nothing during a turbo

    eng::RigidBody2D* body = v.player->body();
    const eng::Vec3 pos = v.hero->transform().position();
    if (v.player->jetOn() || !ap.recipe) {
        // The jet carries the hero about level and keeps whatever climb a tap gives it, so
        // tap only to save it from the street.
        if (body && pos.y < -2.0f && body->velocity().y < -0.5f) press(live);
        return;
    }
    if (live.clock().timeScale() <= 0) return;  // paused
    if (ap.plan.empty() || ap.planPos >= std::min(ap.plan.size(), size_t(kReplanEvery))) {
        if (auto* gen = live.findByName("MapGenerator")) {
            if (auto* m = gen->get<MapGenerator>()) {
                for (const MapGenerator::Placement& p : m->placedStages()) {
                    const float dx = p.position.x - pos.x;
                    if (dx > -45 && dx < 45) v.stages.push_back(p);
                }
            }
        }
        planFlight(ap, v);
    }
    bool tap = ap.planPos < ap.plan.size() && ap.plan[ap.planPos++];
    // A tap in the frame the jet is taken would stay in the jet's climb for its whole
    // length (the jet holds any vertical speed) and carry the hero over the next gates.
    if (tap)
        for (eng::SceneObject* jet : live.findAllByTag("Jet"))
            if ((jet->transform().position().xy() - pos.xy()).length() < 1.6f) tap = false;
    if (tap) press(live);
}

}  // namespace game
