#pragma once
// Draws what the local advertising provider shows: the game's own house ads at the banner
// and box positions that panels asked for, and the rewarded-video panel with its countdown,
// its close button and the "reward earned" card. It also drives the provider's clock (real
// frame time, so a video plays on while the game's time is held) and applies the provider's
// test modes, from the settings once per engine (the first load of the game scene) or from a
// script message.
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"

namespace eng {
class Image;
class LocalAdProvider;
class Text;
}  // namespace eng

namespace game {

class HouseAds : public eng::Behaviour {
public:
    static void describe(eng::TypeBuilder<HouseAds>& t);

    // ---- authored ----
    // One house ad per banner position (bottom left, bottom right, top left, top right,
    // bottom centre, top centre) and one box per box position (0 to 8).
    std::vector<eng::Ref<eng::SceneObject>> Banners;
    std::vector<eng::Ref<eng::SceneObject>> Boxes;
    eng::Ref<eng::SceneObject> VideoPanel;    // covers the screen while a video shows
    eng::Ref<eng::SceneObject> VideoPlaying;  // the video with its countdown and close button
    eng::Ref<eng::SceneObject> VideoEarned;   // shown once the countdown has run out
    eng::Ref<eng::Text> VideoCountdown;       // whole seconds left
    eng::Ref<eng::Image> VideoProgress;       // fills from 0 to 1 as the video plays
    eng::Ref<eng::SceneObject> NoVideoNotice; // a short notice when a request found no video
    float NoVideoSeconds = 2.0f;              // how long the notice stays

    void onFirstFrame() override;
    void onFrame() override;

    // The close button of the video panel.
    virtual void CloseVideo();
    // A house ad was tapped: it opens what it advertises. 0 the store, 1 the store's
    // power-ups page, 2 the gift shop, 3 today's run (the daily run's town).
    virtual void Open(int what);
    // Test modes: 0 a video ready and loads that succeed, 1 no video ready (the next load
    // succeeds), 2 no video ready and every load fails, 3 the viewer closes videos halfway.
    virtual void VideoTestMode(int mode);

private:
    // The engine's local provider; null when its ads come from another service.
    eng::LocalAdProvider* provider();
    // Configures the provider from the settings ("ads.*" keys).
    void applySettings(eng::LocalAdProvider& ads);
    void sync();
    int seenUnfilled_ = 0;      // unfilled requests already noticed
    float noticeLeft_ = 0;      // real seconds the notice still shows
};

}  // namespace game
