/*
 * Routes ad rewards through a plain function that keeps no state: the engine arrives as an
 * argument and the manager is looked up at each reward.
 */
#include "game/services/video_rewards.h"

#include "engine/ads/ad_service.h"
#include "engine/core/engine.h"

namespace game {

void payVideoReward(eng::Engine& engine, int kind) {
    if (kind != 0 && kind != 1) return;
    eng::SceneObject* gm = engine.findByName("GameManager");
    if (!gm) return;
    gm->send(kind == 0 ? "VideoRevive" : "VideoBurgar");
}

void installVideoRewards(eng::Engine& engine) { engine.ads().setRewardHandler(&payVideoReward); }

}  // namespace game
