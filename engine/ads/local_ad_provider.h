#pragma once
// The advertising service of desktop builds. It shows no outside ads: it keeps the banners
// asked for (the game draws its own house ads there) and plays a rewarded "video" that the
// game draws as an in-game panel with a countdown and a close button. The reward is paid
// only when the countdown has run to its end; a video closed before that pays nothing.
//
// Its test modes (from settings or a script) make each failure of a real service happen on
// purpose: no video ready at start, every load failing, or the viewer closing the video
// halfway through.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/ads/ad_service.h"

namespace eng {

class LocalAdProvider : public AdService {
public:
    // What a replay keeps of the service: its answers. While set, each decision the
    // provider takes goes through it: a recorder notes the provider's own decision and
    // returns it; a playback returns the recorded one instead, so the run goes as it went
    // whatever this provider's state or settings are.
    struct Answers {
        virtual ~Answers() = default;
        // The game asked for a video of `kind`: is one shown? `wouldShow`: this provider's
        // own answer (a video is ready).
        virtual bool request(int kind, bool wouldShow) = 0;
        // While a video is up, at each update (byButton false) and at each press of its close
        // button (true): does it end now, paying the reward (true) or not (false)? Nothing:
        // it goes on. `wouldEnd`: this provider's own decision.
        virtual std::optional<bool> end(bool byButton, std::optional<bool> wouldEnd) = 0;
    };
    // Installs the answers (nullptr: the provider decides alone); returns the ones before.
    Answers* setAnswers(Answers* answers) { return std::exchange(answers_, answers); }

    struct Config {
        bool readyAtStart = true;   // a video is loaded when the program starts
        bool loadFails = false;     // every load of a video fails
        bool closesEarly = false;   // the viewer closes each video halfway through
        float videoSeconds = 5;     // length of a video
        float loadSeconds = 2;      // time a load takes
        float earnedSeconds = 0.8f; // the "reward earned" card stays this long, then closes
    };
    enum class Video {
        None,     // nothing loaded and nothing loading
        Loading,  // a load is under way
        Ready,    // a video is loaded; the next request shows it
        Showing,  // a video plays; its countdown runs
        Earned,   // the countdown ran out; closing pays the reward
    };

    void requestBanner(BannerPos p) override;
    void hideBanner(BannerPos p) override;
    void showBoxBanner(BannerBoxPos p) override;
    void hideBoxBanner() override;
    void requestRewardedVideo(Engine& engine, int kind) override;
    LocalAdProvider* localProvider() override { return this; }

    // Applies a configuration; the video starts over as the configuration says (loaded or
    // not). Banners are kept.
    void configure(const Config& c);
    const Config& config() const { return config_; }
    // A configuration has been applied since the start.
    bool configured() const { return configured_; }

    // Advances a load and a playing video by real time. While a video shows, the game's
    // time stands still, as it does on a phone while a full-screen video covers the game.
    void update(Engine& engine, float realDt);
    // The close button of the video panel: before the end of the countdown nothing is paid.
    void closeVideo(Engine& engine);

    bool bannerShown(BannerPos p) const { return banners_[int(p)]; }
    int boxBanner() const { return box_; }  // -1: none
    // Every banner call in order ("show BottomLeft", "hide box", "box 5"...), for tests.
    const std::vector<std::string>& calls() const { return calls_; }
    Video video() const { return video_; }
    float videoRemaining() const { return remaining_; }
    int videoRequests() const { return requests_; }
    // Requests that found no video to show.
    int unfilledRequests() const { return unfilled_; }
    int rewardsPaid() const { return rewards_; }

private:
    void startLoad();
    void finishVideo(Engine& engine, bool earned);
    // Ends the video up when the answers (or, without them, the provider itself) say so.
    void endIfAnswered(Engine& engine, bool byButton, std::optional<bool> wouldEnd);

    Config config_;
    bool configured_ = false;
    bool banners_[kBannerPositions] = {};
    int box_ = -1;
    std::vector<std::string> calls_;
    Video video_ = Video::Ready;
    float remaining_ = 0;  // of the load, the video or the earned card
    float played_ = 0;     // seconds of the current video shown so far
    float heldTimeScale_ = -1;  // the time scale to give back when the video closes
    int requests_ = 0;
    int unfilled_ = 0;
    int rewards_ = 0;
    Answers* answers_ = nullptr;
};

}  // namespace eng
