/*
 * Keeps one advertising service whose video request stores the reward kind and uses up a ready
 * video, and whose delivery then sends the matching message.
 */
#include "engine/ads/ads.h"

#include "engine/core/engine.h"
#include "engine/store/pref_store.h"

namespace eng {

AdService& AdService::instance() {
    static AdService service;
    return service;
}

void AdService::requestRewardedVideo(Engine& engine, int kind) {
    ++requests_;
    engine.prefs().setInt("RewardKey", kind);
    if (videoReady_) {
        showing_ = true;
        videoReady_ = false;
    }
}

void AdService::deliverReward(Engine& engine) {
    if (!showing_) return;
    // Cleared before the message goes out, so one showing pays at most once.
    showing_ = false;
    const int kind = engine.prefs().getInt("RewardKey");
    SceneObject* gm = engine.findByName("GameManager");
    if (!gm) return;
    if (kind == 0) gm->send("VideoRevive");
    if (kind == 1) gm->send("VideoBurgar");
}

void AdService::reset() { *this = AdService(); }

}  // namespace eng
