#pragma once
// The advertising service as the game sees it: banners at six screen positions and a box
// banner, and rewarded videos whose reward comes back as a named message ("VideoRevive" for
// kind 0, "VideoBurgar" for kind 1) to the scene object named "GameManager".
//
// One service lives for the whole program run. Desktop builds install the local provider
// (local_ad_provider.h), which shows the game's own house ads and an in-game video panel.
#include <string_view>

namespace eng {

class Engine;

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

    // The service of this program run: the installed one, else the local provider.
    static AdService& instance();
    // Installs a service (nullptr: back to the local provider) and returns the one installed
    // before. The caller keeps ownership.
    static AdService* install(AdService* service);

    // Shows a banner at a position, replacing one already there.
    virtual void requestBanner(BannerPos p) = 0;
    virtual void hideBanner(BannerPos p) = 0;
    // Shows the box banner at a position, replacing any earlier box.
    virtual void showBoxBanner(BannerBoxPos p) = 0;
    virtual void hideBoxBanner() = 0;
    // Stores the kind under "RewardKey"; shows a video when one is ready, otherwise starts
    // loading one and shows nothing.
    virtual void requestRewardedVideo(Engine& engine, int kind) = 0;
};

// The reward of a watched video: "RewardKey" 0 sends "VideoRevive" to "GameManager",
// 1 sends "VideoBurgar", anything else nothing. Shared by every provider.
void deliverReward(Engine& engine);

}  // namespace eng
