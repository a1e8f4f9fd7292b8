/*
 * Drives a single rewarded video through a small state machine, alongside a record of banner
 * calls. A request either shows the video and stops the game clock, or counts as unfilled and may
 * start a load. Calls to update move loads and countdowns on in real time, and both update and
 * closeVideo end a video through endIfAnswered, where installed answers can overrule the decision.
 * finishVideo restores the clock, starts the next load and pays.
 */
#include "engine/ads/local_ad_provider.h"

#include "engine/core/engine.h"
#include "engine/store/pref_store.h"

namespace eng {

void LocalAdProvider::requestBanner(BannerPos p) {
    banners_[int(p)] = true;
    calls_.push_back("show " + std::string(bannerPosName(p)));
}

void LocalAdProvider::hideBanner(BannerPos p) {
    banners_[int(p)] = false;
    calls_.push_back("hide " + std::string(bannerPosName(p)));
}

void LocalAdProvider::showBoxBanner(BannerBoxPos p) {
    const int n = int(p);
    // An unknown position (broken authored data) shows nothing rather than a box off screen.
    box_ = (n >= 0 && n < kBoxPositions) ? n : -1;
    // The number asked for is logged even when it was rejected, so -1 leaves no box shown yet
    // records "box -1".
    calls_.push_back("box " + std::to_string(n));
}

void LocalAdProvider::hideBoxBanner() {
    box_ = -1;
    calls_.push_back("hide box");
}

void LocalAdProvider::requestRewardedVideo(Engine& engine, int kind) {
    ++requests_;
    // Written before any decision, so a request made while a video is up still replaces the stored
    // kind.
    engine.prefs().setInt("RewardKey", kind);
    bool show = video_ == Video::Ready;
    // Answers are not consulted while a video is up; otherwise they may show one even when none is
    // loaded.
    if (answers_ && video_ != Video::Showing && video_ != Video::Earned)
        show = answers_->request(kind, show);
    if (show) {
        video_ = Video::Showing;
        remaining_ = config_.videoSeconds;
        played_ = 0;
        GameClock& clock = engine.clock();
        heldTimeScale_ = clock.timeScale();
        clock.setTimeScale(0);
        return;
    }
    // Nothing to show: start a load unless one is under way or a video is already up.
    if (video_ == Video::Showing || video_ == Video::Earned) return;
    ++unfilled_;
    if (video_ == Video::None) startLoad();
}

void LocalAdProvider::endIfAnswered(Engine& engine, bool byButton,
                                    std::optional<bool> wouldEnd) {
    const std::optional<bool> ends = answers_ ? answers_->end(byButton, wouldEnd) : wouldEnd;
    if (ends) finishVideo(engine, *ends);
}

void LocalAdProvider::configure(const Config& c) {
    config_ = c;
    configured_ = true;
    // The new settings are kept, but the running countdown is not reset.
    if (video_ == Video::Showing || video_ == Video::Earned) return;  // let it finish
    if (config_.readyAtStart && !config_.loadFails) {
        video_ = Video::Ready;
    } else {
        // Drops a load under way; the next unfilled request starts a fresh one.
        video_ = Video::None;
    }
    remaining_ = 0;
}

void LocalAdProvider::startLoad() {
    video_ = Video::Loading;
    remaining_ = config_.loadSeconds;
}

void LocalAdProvider::update(Engine& engine, float realDt) {
    if (realDt < 0) realDt = 0;
    switch (video_) {
        case Video::None:
        case Video::Ready:
            return;
        case Video::Loading:
            remaining_ -= realDt;
            if (remaining_ <= 0) {
                remaining_ = 0;
                video_ = config_.loadFails ? Video::None : Video::Ready;
            }
            return;
        case Video::Showing: {
            played_ += realDt;
            remaining_ -= realDt;
            std::optional<bool> ends;
            // With videoSeconds 5, this ends the video unpaid once 2.5 seconds have played.
            if (config_.closesEarly && played_ >= config_.videoSeconds * 0.5f) {
                ends = false;
            } else if (remaining_ <= 0) {
                // ends stays empty here, so the card gets its own countdown before the reward is
                // paid.
                video_ = Video::Earned;
                remaining_ = config_.earnedSeconds;
            }
            endIfAnswered(engine, false, ends);
            return;
        }
        case Video::Earned: {
            remaining_ -= realDt;
            endIfAnswered(engine, false, remaining_ <= 0 ? std::optional<bool>(true) : std::nullopt);
            return;
        }
    }
}

void LocalAdProvider::closeVideo(Engine& engine) {
    if (video_ != Video::Showing && video_ != Video::Earned) return;
    // Always a definite answer, never empty: true pays on the earned card, false closes a playing
    // video unpaid.
    endIfAnswered(engine, true, video_ == Video::Earned);
}

void LocalAdProvider::finishVideo(Engine& engine, bool earned) {
    // Give the game its time back unless something else (the pause) has set it meanwhile.
    GameClock& clock = engine.clock();
    if (heldTimeScale_ >= 0 && clock.timeScale() == 0) clock.setTimeScale(heldTimeScale_);
    heldTimeScale_ = -1;
    // The next video loads at once, as real services preload the next one.
    startLoad();
    // Paid last, so code run by the reward already sees the clock restored and the state at
    // Loading.
    if (earned) {
        ++rewards_;
        deliverReward(engine);
    }
}

}  // namespace eng
