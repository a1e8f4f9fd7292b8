/*
 * Connects the scene's share controls to the front end through the hooks. Button operations call a
 * hook if it is set, and the card is drawn from the view the front end supplies, polled every
 * frame, so this component holds no copy of the shared run. The only state kept here is the time
 * left for the notice. Authored references are tested before use, so a scene may leave controls
 * out.
 */
#include "game/share/share_buttons.h"

#include "engine/core/engine.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/core/run_mode.h"
#include "game/share/share_hooks.h"

namespace game {

// The operations are registered under text names, as the fields are; renaming one here changes the
// name it is known by outside the code.
void ShareButtons::describe(eng::TypeBuilder<ShareButtons>& t) {
    t.field("ShareButton", &ShareButtons::ShareButton)
        .field("WatchShareButton", &ShareButtons::WatchShareButton)
        .field("Notice", &ShareButtons::Notice)
        .field("NoticeText", &ShareButtons::NoticeText)
        .field("NoticeSeconds", &ShareButtons::NoticeSeconds)
        .field("Card", &ShareButtons::Card)
        .field("CardHeadline", &ShareButtons::CardHeadline)
        .field("CardDetail", &ShareButtons::CardDetail)
        .field("CardProgress", &ShareButtons::CardProgress)
        .field("CardWatch", &ShareButtons::CardWatch)
        .field("CardBeat", &ShareButtons::CardBeat);
    t.op("Share", &ShareButtons::Share);
    t.op("WatchShared", &ShareButtons::WatchShared);
    t.op("BeatShared", &ShareButtons::BeatShared);
    t.op("CloseShared", &ShareButtons::CloseShared);
}
ROOFHOP_COMPONENT(ShareButtons);

void ShareButtons::onFirstFrame() {
    if (Notice) Notice->setActive(false);
    // A playback only shows a run: nothing in it shares anything.
    if (ShareButton) ShareButton->setInteractable(!RunMode::playback && shareHooks().shareRun);
    if (WatchShareButton) WatchShareButton->setActive(RunMode::playback);
    // Sets the card's visibility at once instead of leaving its authored state until the first
    // update.
    showCard();
}

void ShareButtons::onFrame() {
    // The guard makes the hiding happen once per notice, when the countdown crosses zero.
    if (noticeLeft_ > 0) {
        // Real time: the notice goes even while the game stands still.
        noticeLeft_ -= engine().clock().unscaledDeltaTime();
        if (noticeLeft_ <= 0 && Notice) Notice->setActive(false);
    }
    showCard();
}

void ShareButtons::Share() {
    // Checked again because the operation can be called without going through the button's enabled
    // state.
    if (RunMode::playback || !shareHooks().shareRun) return;
    showNotice(shareHooks().shareRun());
}

// An empty text leaves a notice already on screen untouched. A new text replaces the old one and
// restarts the full countdown.
void ShareButtons::showNotice(const std::string& text) {
    if (text.empty() || !Notice) return;
    if (NoticeText) NoticeText->setText(text);
    Notice->setActive(true);
    noticeLeft_ = NoticeSeconds;
}

// Brings the card in line with the current view. It runs every frame, so activation and text are
// changed only when they differ. A null view, or no hook at all, means no run is open and hides
// the card.
void ShareButtons::showCard() {
    const SharedRunView* run = shareHooks().sharedRun ? shareHooks().sharedRun() : nullptr;
    if (!Card) return;
    if (!run) {
        if (Card->activeSelf()) Card->setActive(false);
        return;
    }
    if (!Card->activeSelf()) Card->setActive(true);
    const bool verified = run->phase == SharedRunView::Phase::Verified;
    if (CardHeadline && CardHeadline->text() != run->headline) CardHeadline->setText(run->headline);
    if (CardDetail && CardDetail->text() != run->detail) CardDetail->setText(run->detail);
    if (CardProgress) {
        // The bar is the fill's track: both go once the verification is over.
        eng::SceneObject* bar = CardProgress->object()->parent();
        // A fill without a parent has no track, so it is switched itself.
        if (!bar) bar = CardProgress->object();
        const bool verifying = run->phase == SharedRunView::Phase::Verifying;
        if (bar->activeSelf() != verifying) bar->setActive(verifying);
        CardProgress->setFillAmount(run->progress);
    }
    // Only a verified run is watched or beaten.
    if (CardWatch) CardWatch->setInteractable(verified);
    if (CardBeat) CardBeat->setInteractable(verified);
}

void ShareButtons::WatchShared() {
    if (shareHooks().watchShared) shareHooks().watchShared();
}

void ShareButtons::BeatShared() {
    if (shareHooks().beatShared) shareHooks().beatShared();
}

void ShareButtons::CloseShared() {
    if (shareHooks().closeShared) shareHooks().closeShared();
}

}  // namespace game
