#pragma once
// The share controls of the game scene: the SHARE button of the game-over panel with its
// short notice ("LINK COPIED"), and the card of a shared run opened from a link, which says
// whether it verified and offers to watch it or to beat it.
#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"

namespace eng {
class Button;
class Image;
class Text;
}  // namespace eng

namespace game {

class ShareButtons : public eng::Behaviour {
public:
    static void describe(eng::TypeBuilder<ShareButtons>& t);

    // ---- authored ----
    eng::Ref<eng::Button> ShareButton;
    eng::Ref<eng::SceneObject> WatchShareButton;  // over a playback
    eng::Ref<eng::SceneObject> Notice;
    eng::Ref<eng::Text> NoticeText;
    float NoticeSeconds = 1.8f;
    eng::Ref<eng::SceneObject> Card;  // the shared run's card
    eng::Ref<eng::Text> CardHeadline, CardDetail;
    eng::Ref<eng::Image> CardProgress;  // a bar filled while verifying
    eng::Ref<eng::Button> CardWatch, CardBeat;

    void onFirstFrame() override;
    void onFrame() override;
    virtual void Share();
    virtual void WatchShared();
    virtual void BeatShared();
    virtual void CloseShared();
    // Shows the notice for a while (the front end's word after sharing a playback).
    void showNotice(const std::string& text);

private:
    void showCard();
    float noticeLeft_ = 0;
};

}  // namespace game
