// The game's parts of the runner's report: the run state and the hero.
#include "engine/core/engine.h"
#include "engine/core/report.h"
#include "game/core/game_manager.h"
#include "game/player/my_player.h"

namespace game {
namespace {

// The values are statics of GameManager, so the section needs no object in the scene and leaves
// the engine argument unused.
nlohmann::json runSection(eng::Engine&) {
    return {{"Score", GameManager::Score},
            {"Stage", GameManager::Stage},
            {"Enable", GameManager::Enable},
            {"InMenu", GameManager::InMenu},
            {"ReviveNumber", GameManager::ReviveNumber},
            {"Night", GameManager::Night},
            {"Noon", GameManager::Noon},
            {"InGameOver", GameManager::InGameOver},
            {"ReviveVideo", GameManager::ReviveVideo},
            {"InPlayBurger", GameManager::InPlayBurger}};
}

// The statics go in first, so a scene without a hero still reports three keys; the rest are added
// only once the tagged object and its MyPlayer component are found.
nlohmann::json heroSection(eng::Engine& engine) {
    nlohmann::json j = {{"isDead", MyPlayer::isDead},
                        {"Direction", MyPlayer::Direction},
                        {"Turbo", MyPlayer::Turbo}};
    eng::SceneObject* o = engine.findByTag("Player");
    MyPlayer* p = o ? o->get<MyPlayer>() : nullptr;
    if (!p) return j;
    const eng::Vec3 pos = o->transform().position();
    j["x"] = pos.x;
    j["y"] = pos.y;
    // A hero without a body reports a default vector, so vx and vy are present whenever x and y
    // are.
    const eng::Vec2 v = p->body() ? p->body()->velocity() : eng::Vec2{};
    j["vx"] = v.x;
    j["vy"] = v.y;
    j["layer"] = o->layer();
    j["Shield"] = p->shieldOn();
    j["Jet"] = p->jetOn();
    return j;
}

// Initialising this constant does the registering; "hero" is added only if adding "run" returned
// true.
const bool registered = eng::ReportSections::add("run", runSection) &&
                        eng::ReportSections::add("hero", heroSection);

}  // namespace
}  // namespace game
