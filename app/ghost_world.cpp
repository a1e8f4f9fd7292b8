#include "app/ghost_world.h"

#include <utility>

#include "app/run_clock.h"
#include "app/session.h"
#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/platform/settings.h"
#include "engine/render/sprite_renderer.h"
#include "engine/store/pref_store.h"
#include "engine/ui/image.h"
#include "game/core/game_manager.h"
#include "game/menus/menu_manager.h"
#include "game/player/my_player.h"
#include "game/store/store_system.h"

namespace app {

namespace {

// The parts of the hero object a ghost shows (the rest are its colliders and effects).
constexpr const char* kParts[] = {"Wings", "Body", "JetEffect"};

// The character's name as its store lists it, or "GHOST" when the store names none.
std::string characterName(eng::Engine& engine) {
    const int32_t n = engine.prefs().getInt("PlayerSelect");
    eng::SceneObject* o = engine.findByName("StoreSystem");
    const auto* store = o ? o->get<game::StoreSystem>() : nullptr;
    if (store && n >= 0 && size_t(n) < store->PlayersNames.size() &&
        !store->PlayersNames[size_t(n)].empty())
        return store->PlayersNames[size_t(n)];
    return "GHOST";
}

}  // namespace

GhostWorld::GhostWorld(const RunnerOptions& options, game::Replay replay, std::string name,
                       int serial)
    : replay_(std::move(replay)) {
    game::EnteredWorld in(world_);
    session_ = std::make_unique<Session>(options, replay_);
    // Its requests (refused or settled at once, as in any playback) stay out of the game's
    // account of its own.
    eng::Settings::instance().set("net.history", false);
    clock_ = std::make_unique<FrameClock>(*session_, replayStart(replay_));
    loadsAtStart_ = session_->engine().sceneLoads();
    pose_.serial = serial;
    pose_.name = name.empty() ? characterName(session_->engine()) : std::move(name);
    readPose();
}

GhostWorld::~GhostWorld() {
    if (!session_) return;
    game::EnteredWorld in(world_);
    clock_.reset();
    session_.reset();
}

void GhostWorld::step() {
    session_->beginFrame();
    session_->runFrame(kFrameTime);
    pose_.frames = ++frames_;
}

bool GhostWorld::runOver() {
    if (session_->over()) {
        if (session_->limitReached()) stoppedBy_ = *session_->limitReached();
        return true;
    }
    eng::Engine& engine = session_->engine();
    if (engine.sceneLoads() != loadsAtStart_) return true;  // it restarted: the run was over
    if (!game::MyPlayer::isDead || !game::GameManager::InGameOver) return false;
    // Dead, and the revive offer's ring has filled: no revive comes any more.
    eng::SceneObject* o = engine.findByName("MenuManager");
    const auto* menus = o ? o->get<game::MenuManager>() : nullptr;
    return menus && menus->ReviveCircle && menus->ReviveCircle->fillAmount() >= 1 &&
           !menus->cancelRevive();
}

void GhostWorld::follow(bool liveFlying, bool liveTimeRan) {
    if (!session_) return;
    game::EnteredWorld in(world_);
    eng::Engine& engine = session_->engine();
    bool over = runOver();
    for (int i = 0; i < kBoardingFrames && !tookOff_ && !over; ++i) {
        step();
        tookOff_ = game::GameManager::Enable;
        over = runOver();
    }
    if (tookOff_ && liveFlying && liveTimeRan && !over) {
        step();
        over = runOver();
        for (int i = 0; i < kIdleFrames && !over && engine.deltaTime() <= 0; ++i) {
            step();
            over = runOver();
        }
    }
    if (over) {
        end();
        return;
    }
    readPose();
}

void GhostWorld::readPose() {
    eng::SceneObject* hero = session_->engine().findByName("Player");
    pose_.score = game::GameManager::Score;
    if (!hero) {
        pose_.phase = game::GhostPose::Phase::Waiting;
        return;
    }
    pose_.phase = game::MyPlayer::isDead    ? game::GhostPose::Phase::Down
                  : game::GameManager::Enable ? game::GhostPose::Phase::Flying
                                              : game::GhostPose::Phase::Waiting;
    const eng::Transform& t = hero->transform();
    pose_.position = t.position();
    pose_.angle = t.worldAngleZ();
    pose_.scale = t.localScale();
    pose_.parts.clear();
    for (eng::SceneObject* child : hero->children()) {
        bool wanted = false;
        for (const char* name : kParts) wanted |= child->name() == name;
        if (!wanted) continue;
        game::GhostPart part;
        part.name = child->name();
        const auto* sprite = child->get<eng::SpriteRenderer>();
        if (sprite && sprite->enabled() && child->activeInHierarchy()) {
            part.sprite = sprite->sprite();
            part.flipX = sprite->flipX();
        }
        part.position = child->transform().localPosition();
        part.euler = child->transform().localEuler();
        part.scale = child->transform().localScale();
        pose_.parts.push_back(std::move(part));
    }
}

void GhostWorld::end() {
    // The pose keeps where it ended; the world goes (its memory with it).
    pose_.phase = game::GhostPose::Phase::Ended;
    clock_.reset();
    session_.reset();
}

}  // namespace app
