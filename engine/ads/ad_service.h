#pragma once
// The advertising service as the game sees it: banners at six screen positions and a box
// banner, and rewarded videos whose reward the game is paid through the reward handler it
// installs (given the kind of the latest request).
//
// Each engine has one service (Engine::ads()): the one its maker handed in, else the local
// provider of desktop builds (local_ad_provider.h), which shows the game's own house ads and
// an in-game video panel.
#include <functional>
#include <string_view>
#include <utility>

namespace eng {

class Engine;
class LocalAdProvider;

// The six banner positions, in the order the banner handlers walk them.
enum class BannerPos { BottomLeft, BottomRight, TopLeft, TopRight, BottomCentre, TopCentre };
constexpr int kBannerPositions = 6;

// Where a box banner goes; the numbers are stored in authored data.
enum class BannerBoxPos {
    bottomleft = 0,
    bottomRight = 1,
    TopLeft = 2,
    TopRight = 3,
    Center = 4,
    Top = 5,
    Bottom = 6,
    CenterLeft = 7,
    CenterRight = 8,
};
constexpr int kBoxPositions = 9;

std::string_view bannerPosName(BannerPos p);

class AdService {
public:
    virtual ~AdService() = default;

    // What a watched video pays, installed by the game: called on the game thread with the
    // kind stored under "RewardKey" (the latest request's). Without one a reward pays nothing.
    using RewardHandler = std::function<void(Engine& engine, int kind)>;
    void setRewardHandler(RewardHandler handler) { reward_ = std::move(handler); }
    // The local provider, when this service is it (the house ads draw its state), else null.
    virtual LocalAdProvider* localProvider() { return nullptr; }

    // Shows a banner at a position, replacing one already there.
    virtual void requestBanner(BannerPos p) = 0;
    virtual void hideBanner(BannerPos p) = 0;
    // Shows the box banner at a position, replacing any earlier box.
    virtual void showBoxBanner(BannerBoxPos p) = 0;
    virtual void hideBoxBanner() = 0;
    // Stores the kind under "RewardKey"; shows a video when one is ready, otherwise starts
    // loading one and shows nothing.
    virtual void requestRewardedVideo(Engine& engine, int kind) = 0;

protected:
    // The reward of a watched video: the kind stored under "RewardKey" goes to the reward
    // handler. Shared by every provider.
    void deliverReward(Engine& engine);

private:
    RewardHandler reward_;
};

}  // namespace eng
