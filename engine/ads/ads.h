#pragma once
// The advertising service as the game sees it: banners at six positions and a box banner,
// and rewarded videos whose reward comes back as a named message to "GameManager".
// The local provider of desktop builds shows no real ads: it keeps the requested banners
// in a list (for tests and for drawing a placeholder) and has a video ready only when told.
#include <set>
#include <string>

namespace eng {

class Engine;

enum class BannerPos { BottomLeft, BottomRight, BottomCentre, TopLeft, TopCentre, TopRight };

class AdService {
public:
    static AdService& instance();

    void requestBanner(BannerPos p) { banners_.insert(int(p)); }
    void hideBanner(BannerPos p) { banners_.erase(int(p)); }
    void showBoxBanner(int pos) { box_ = pos; }
    void hideBoxBanner() { box_ = -1; }
    bool bannerShown(BannerPos p) const { return banners_.count(int(p)) > 0; }
    int boxBanner() const { return box_; }

    // Stores the kind under "RewardKey"; shows a video when one is ready.
    void requestRewardedVideo(Engine& engine, int kind);
    // The player watched a video to the end: the reward goes to the latest request.
    void deliverReward(Engine& engine);
    void setVideoReady(bool ready) { videoReady_ = ready; }
    int videoRequests() const { return requests_; }
    void reset();

private:
    std::set<int> banners_;
    int box_ = -1;
    bool videoReady_ = false;
    bool showing_ = false;
    int requests_ = 0;
};

}  // namespace eng
