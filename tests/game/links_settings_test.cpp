// The rate and earn-game links come from the settings when they are set there; the links
// authored on the game manager stand in otherwise.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/platform/platform.h"
#include "engine/platform/settings.h"
#include "support/game_rig.h"

namespace {

std::vector<std::string> gLinks;
void recordLink(const std::string& url) { gLinks.push_back(url); }

TEST(LinkSettings, SettingsOverrideTheAuthoredLinks) {
    eng::platform::setLinkRecorder(&recordLink);
    testing_rig::GameRig rig;
    eng::Settings& s = rig.engine.settings();
    rig.manager->iOSRateURL = "https://authored.example/rate";
    rig.manager->EarnGameURL = "https://authored.example/earn";

    gLinks.clear();
    rig.manager->OpenURL(0);
    rig.manager->EarnGame();
    EXPECT_EQ(gLinks, (std::vector<std::string>{"https://authored.example/rate",
                                                "https://authored.example/earn"}));

    s.set("links.rate_ios", "https://settings.example/rate");
    s.set("links.rate_android", "https://settings.example/android");  // not this platform
    s.set("links.earn_game", "https://settings.example/earn");
    gLinks.clear();
    rig.manager->OpenURL(0);
    rig.manager->EarnGame();
    EXPECT_EQ(gLinks, (std::vector<std::string>{"https://settings.example/rate",
                                                "https://settings.example/earn"}));
    eng::platform::setLinkRecorder(nullptr);
}

}  // namespace
