/*
 * Lets several game worlds take turns with the same global variables. A WorldState holds one
 * world's values while that world is not running, and exchange() trades them with the live ones.
 * One call brings the world in, and the next puts the former values back and keeps the world's
 * progress for its next turn. Calls therefore come in pairs, and with several WorldStates the last
 * one brought in must be the first taken out.
 */
#include "game/ghost/world_state.h"

#include <functional>
#include <string>
#include <utility>

#include "engine/core/engine.h"
#include "engine/platform/platform.h"
#include "game/core/game_manager.h"
#include "game/core/run_mode.h"
#include "game/ghost/ghost_pose.h"
#include "game/share/share_hooks.h"
#include "game/menus/menu_manager.h"
#include "game/player/my_player.h"
#include "game/world/mode_manager.h"

namespace game {

// The values of a world while it is not the program's. Their starting values are the ones
// a program starts with (the declarations' own).
struct WorldState::Values {
    // GameManager
    int32_t Score = 0, Stage = 0, ReviveNumber = 0, ReviveVideo = 0, InPlayBurger = 0;
    bool Enable = false, InMenu = false, Night = false, Noon = false, InGameOver = false;
    // MyPlayer
    bool isDead = false, Turbo = false;
    // Starts at 1, unlike the zeros around it, so a new world's first exchange puts 1 in
    // MyPlayer::Direction.
    int32_t Direction = 1;
    // ModeManager
    int32_t Style = 0;
    // RunMode
    bool daily = false, playback = false, challenge = false;
    uint64_t challengeSeed = 0;
    int32_t challengeScore = 0;
    uint64_t dailySeed = 0;
    int32_t dailyDate = 0;
    std::function<void()> watchHandler;
    std::function<bool()> bestAvailable;
    // MenuManager
    StoreData storeData{};
    bool RunShown = false;
    // The ghost shown in this world: none (a ghost's own world shows no ghost).
    std::function<const GhostPose*()> ghostPose;
    // The share controls' front end: none (only the player's own world shares).
    ShareHooks shareHooks;
    // The program's services as this world sees them.
    eng::Engine* current = nullptr;
    // Empty until the first exchange, like the handlers above.
    std::function<eng::platform::LocalTime()> now;
    eng::platform::LinkState links;
};

WorldState::WorldState() : values_(std::make_unique<Values>()) {}
// Defaulted here, where Values is a complete type, because the unique_ptr needs that to delete it.
WorldState::~WorldState() = default;

// Names what exchange() trades, entry for entry. A new global needs a field in Values, a swap and
// a name here; without the swap its value would carry over from one world into the other. The
// views point at string literals, so they stay valid for the whole program.
std::vector<std::string_view> WorldState::names() {
    return {"GameManager::Score",        "GameManager::Stage",
            "GameManager::Enable",       "GameManager::InMenu",
            "GameManager::ReviveNumber", "GameManager::Night",
            "GameManager::Noon",         "GameManager::InGameOver",
            "GameManager::ReviveVideo",  "GameManager::InPlayBurger",
            "MyPlayer::isDead",          "MyPlayer::Direction",
            "MyPlayer::Turbo",           "ModeManager::Style",
            "RunMode::daily",            "RunMode::dailySeed",
            "RunMode::dailyDate",        "RunMode::playback",
            "RunMode::challenge",        "RunMode::challengeSeed",
            "RunMode::challengeScore",
            "RunMode::watchHandler",     "RunMode::bestAvailable",
            "MenuManager::storeData",    "MenuManager::RunShown",
            "ghostPoseSource",
            "shareHooks",
            "eng::Engine::current",
            "eng::platform::setNowSource",
            "eng::platform::LinkState"};
}

// With a live Score of 120 and a stored 0, the first call makes the live one 0 and stores 120. If
// the world then scores 7, the second call brings 120 back and stores 7.
void WorldState::exchange() {
    Values& v = *values_;
    using std::swap;
    swap(v.Score, GameManager::Score);
    swap(v.Stage, GameManager::Stage);
    swap(v.Enable, GameManager::Enable);
    swap(v.InMenu, GameManager::InMenu);
    swap(v.ReviveNumber, GameManager::ReviveNumber);
    swap(v.Night, GameManager::Night);
    swap(v.Noon, GameManager::Noon);
    swap(v.InGameOver, GameManager::InGameOver);
    swap(v.ReviveVideo, GameManager::ReviveVideo);
    swap(v.InPlayBurger, GameManager::InPlayBurger);
    swap(v.isDead, MyPlayer::isDead);
    swap(v.Direction, MyPlayer::Direction);
    swap(v.Turbo, MyPlayer::Turbo);
    swap(v.Style, ModeManager::Style);
    swap(v.daily, RunMode::daily);
    swap(v.dailySeed, RunMode::dailySeed);
    swap(v.dailyDate, RunMode::dailyDate);
    swap(v.playback, RunMode::playback);
    swap(v.challenge, RunMode::challenge);
    swap(v.challengeSeed, RunMode::challengeSeed);
    swap(v.challengeScore, RunMode::challengeScore);
    // The accessors return references, so the swap trades the stored functions themselves and a
    // handler set in one world is not called from the other.
    swap(v.watchHandler, RunMode::watchHandler());
    swap(v.bestAvailable, RunMode::bestAvailable());
    swap(v.storeData, MenuManager::storeData);
    swap(v.RunShown, MenuManager::RunShown);
    swap(v.ghostPose, ghostPoseSource());
    swap(v.shareHooks, shareHooks());
    // The pointer starts null, so the first exchange passes null here. Whatever makeCurrent
    // returns is kept and handed back on the next call; Values doesn't own the engine, which must
    // still exist by then.
    v.current = eng::Engine::makeCurrent(v.current);
    eng::platform::swapNowSource(v.now);
    eng::platform::swapLinkState(v.links);
}

}  // namespace game
