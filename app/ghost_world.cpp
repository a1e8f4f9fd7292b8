/*
 * Plays a recorded run in a world of its own and copies its hero into pose_. The constructor takes
 * a first pose; follow then steps the world, asks runOver after each step whether the run has
 * ended, and refreshes the pose through readPose. The ghost's state is read while a
 * PlaybackWorld::Inside is alive, which is why the live run's state arrives as arguments. Once the
 * run is over the world is freed and only the pose remains.
 */
#include "app/ghost_world.h"

#include <utility>

#include "app/session.h"
#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/render/sprite_renderer.h"
#include "engine/store/pref_store.h"
#include "engine/ui/image.h"
#include "game/core/run_view.h"
#include "game/core/stored_keys.h"
#include "game/menus/menu_manager.h"
#include "game/store/store_system.h"

namespace app {

namespace {

// The parts of the hero object a ghost shows (the rest are its colliders and effects).
constexpr const char* kParts[] = {"Wings", "Body", "JetEffect"};

// The character's name as its store lists it, or "GHOST" when the store names none.
std::string characterName(eng::Engine& engine) {
    const int32_t n = engine.prefs().getInt(game::keys::kPlayerSelect);
    eng::SceneObject* o = engine.findByName("StoreSystem");
    const auto* store = o ? o->get<game::StoreSystem>() : nullptr;
    // The stored number is checked against both ends of the list, so a negative or too large
    // choice falls back to "GHOST".
    if (store && n >= 0 && size_t(n) < store->PlayersNames.size() &&
        !store->PlayersNames[size_t(n)].empty())
        return store->PlayersNames[size_t(n)];
    return "GHOST";
}

}  // namespace

GhostWorld::GhostWorld(const RunnerOptions& options, game::Replay replay, std::string name,
                       int serial)
    : world_(std::make_unique<PlaybackWorld>(options, std::move(replay))) {
    PlaybackWorld::Inside in(*world_);
    // The baseline for runOver: any later load in this engine counts as a restart.
    loadsAtStart_ = in.session().engine().sceneLoads();
    pose_.serial = serial;
    pose_.name = name.empty() ? characterName(in.session().engine()) : std::move(name);
    readPose(in.session());
}

bool GhostWorld::runOver(PlaybackWorld::Inside& in) {
    if (in.over()) return true;
    eng::Engine& engine = in.session().engine();
    if (engine.sceneLoads() != loadsAtStart_) return true;  // it restarted: the run was over
    if (!game::runView().gameOver) return false;
    // On the game-over panel, and the revive offer's ring has filled: no revive comes.
    eng::SceneObject* o = engine.findByName("MenuManager");
    const auto* menus = o ? o->get<game::MenuManager>() : nullptr;
    // Without a menu or its ring this gives false, and the run ends only by the recording's end or
    // a reload.
    return menus && menus->ReviveCircle && menus->ReviveCircle->fillAmount() >= 1 &&
           !menus->cancelRevive();
}

void GhostWorld::follow(bool liveFlying, bool liveTimeRan) {
    if (!world_) return;
    bool over;
    {
        PlaybackWorld::Inside in(*world_);
        eng::Engine& engine = in.session().engine();
        over = runOver(in);
        // Until the recording takes off, each call runs up to kBoardingFrames steps, whatever the
        // live run is doing. tookOff_ then stays true, so this loop is not entered again.
        for (int i = 0; i < kBoardingFrames && !tookOff_ && !over; ++i) {
            in.step();
            tookOff_ = game::runView().flying;
            over = runOver(in);
        }
        if (tookOff_ && liveFlying && liveTimeRan && !over) {
            in.step();
            over = runOver(in);
            // Frames on which the ghost's own time stood still are skipped, up to kIdleFrames per
            // call: after two such frames, the third step moves it within the same live frame.
            for (int i = 0; i < kIdleFrames && !over && engine.deltaTime() <= 0; ++i) {
                in.step();
                over = runOver(in);
            }
        }
        pose_.frames = world_->frames();
        // Not read once over, so a restarted scene cannot overwrite the last pose of the run.
        if (!over) readPose(in.session());
    }
    if (over) {
        // The pose keeps where it ended; the world goes, and its memory with it.
        pose_.phase = game::GhostPose::Phase::Ended;
        world_.reset();
    }
}

void GhostWorld::readPose(Session& ghost) {
    eng::SceneObject* hero = ghost.engine().findByName("Player");
    const game::RunView run = game::runView();
    pose_.score = run.score;
    // With no hero the position and parts of the previous reading stay; only score and phase
    // change.
    if (!hero) {
        pose_.phase = game::GhostPose::Phase::Waiting;
        return;
    }
    pose_.phase = run.gameOver ? game::GhostPose::Phase::Down
                  : run.flying ? game::GhostPose::Phase::Flying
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
        // A hidden part is still listed, but its sprite is left at the default.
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

}  // namespace app
