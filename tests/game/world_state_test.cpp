// A world's class-level state: a bank exchanges every value with the program's and back,
// starting from a program's own first values; and every class-level value the game's
// sources declare is one the bank holds (or one that only the player's world ever has).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>

#include "engine/core/engine.h"
#include "engine/platform/platform.h"
#include "game/core/game_manager.h"
#include "game/core/run_mode.h"
#include "game/ghost/ghost_pose.h"
#include "game/ghost/world_state.h"
#include "game/menus/menu_manager.h"
#include "game/player/my_player.h"
#include "game/world/mode_manager.h"

namespace {

namespace fs = std::filesystem;
using game::GameManager;
using game::WorldState;

TEST(WorldState, ExchangesEveryValueWithTheProgramsAndBack) {
    eng::Engine engine;  // current while it lives
    GameManager::Score = 77;
    GameManager::InPlayBurger = 12;
    GameManager::Night = true;
    game::MyPlayer::Direction = -1;
    game::ModeManager::Style = 9;
    game::RunMode::daily = true;
    game::RunMode::dailySeed = 123;
    int watched = 0;
    game::RunMode::watchHandler() = [&watched] { ++watched; };
    game::GhostPose shown;
    game::ghostPoseSource() = [&shown] { return &shown; };
    eng::platform::setNowSource([] { return eng::platform::LocalTime{2030, 1, 2, 3, 4, 5}; });
    eng::platform::clearRecordedLinks();
    eng::platform::openLink("https://a.example/");

    WorldState other;
    {
        game::EnteredWorld in(other);
        // A world no frame has run in: a program's first values, no services of the other's.
        EXPECT_EQ(GameManager::Score, 0);
        EXPECT_EQ(GameManager::InPlayBurger, 0);
        EXPECT_FALSE(GameManager::Night);
        EXPECT_EQ(game::MyPlayer::Direction, 1);
        EXPECT_EQ(game::ModeManager::Style, 0);
        EXPECT_FALSE(game::RunMode::daily);
        EXPECT_FALSE(game::RunMode::watchHandler());
        EXPECT_FALSE(game::ghostPoseSource());
        EXPECT_EQ(eng::Engine::current(), nullptr);
        EXPECT_NE(eng::platform::now(), (eng::platform::LocalTime{2030, 1, 2, 3, 4, 5}));
        EXPECT_TRUE(eng::platform::recordedLinks().empty());
        // What this world does stays in it.
        GameManager::Score = 5;
        eng::platform::openLink("https://b.example/");
    }
    EXPECT_EQ(GameManager::Score, 77);
    EXPECT_EQ(GameManager::InPlayBurger, 12);
    EXPECT_TRUE(GameManager::Night);
    EXPECT_EQ(game::MyPlayer::Direction, -1);
    EXPECT_EQ(game::ModeManager::Style, 9);
    EXPECT_EQ(game::RunMode::dailySeed, 123u);
    game::RunMode::watchHandler()();
    EXPECT_EQ(watched, 1);
    EXPECT_EQ(game::ghostPoseSource()(), &shown);
    EXPECT_EQ(eng::Engine::current(), &engine);
    EXPECT_EQ(eng::platform::now(), (eng::platform::LocalTime{2030, 1, 2, 3, 4, 5}));
    EXPECT_EQ(eng::platform::recordedLinks(), std::vector<std::string>{"https://a.example/"});
    // Entering again finds the world as it was left.
    {
        game::EnteredWorld in(other);
        EXPECT_EQ(GameManager::Score, 5);
        EXPECT_EQ(eng::platform::recordedLinks(), std::vector<std::string>{"https://b.example/"});
    }

    GameManager::ResetRunState();
    game::MyPlayer::Direction = 1;
    game::ModeManager::Style = 0;
    game::RunMode::daily = false;
    game::RunMode::dailySeed = 0;
    game::RunMode::watchHandler() = nullptr;
    game::ghostPoseSource() = nullptr;
    eng::platform::setNowSource(nullptr);
    eng::platform::clearRecordedLinks();
}

// Every class-level value of the game's sources: the `static inline` data members of its
// classes and the `static` variables inside its functions, as "Class::member" or
// "file:variable".
std::vector<std::string> declaredClassLevelState() {
    const fs::path root = fs::path(ROOFHOP_CONTENT_DIR).parent_path() / "game";
    const std::regex member(R"(^\s+static\s+inline\s+(?!constexpr)[^=;(]*?(\w+)\s*(=|;|\{))");
    const std::regex local(
        R"(^\s+static\s+(?!constexpr|const\b|inline\b)[\w:<>,\s\*&()]+?\s+(\w+)\s*(=|;|\{))");
    const std::regex type(R"(^(class|struct)\s+(\w+)\b[^;]*$)");  // not nested
    std::vector<std::string> found;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        const fs::path& p = entry.path();
        if (p.extension() != ".h" && p.extension() != ".cpp") continue;
        std::ifstream in(p);
        std::string line, owner;
        const std::string file = fs::relative(p, root.parent_path()).string();
        while (std::getline(in, line)) {
            std::smatch m;
            if (std::regex_search(line, m, type)) owner = m[2];
            if (std::regex_search(line, m, member))
                found.push_back(owner + "::" + std::string(m[1]));
            else if (std::regex_search(line, m, local))
                found.push_back(file + ":" + std::string(m[1]));
        }
    }
    std::sort(found.begin(), found.end());
    return found;
}

TEST(WorldState, HoldsEveryClassLevelValueTheGameDeclares) {
    // Function-level statics go by the name the bank gives them.
    const std::map<std::string, std::string> alias = {
        {"game/core/run_mode.cpp:handler", "RunMode::watchHandler"},
        {"game/core/run_mode.cpp:check", "RunMode::bestAvailable"},
        {"game/ghost/ghost_pose.cpp:source", "ghostPoseSource"},
        {"game/share/share_hooks.cpp:hooks", "shareHooks"},
    };
    // Values only the player's own world ever has, and why.
    const std::map<std::string, std::string> playerOnly = {
        {"game/world/autopilot.cpp:a",
         "the autopilot flies the player's run; a second world is a playback"},
    };
    const auto names = WorldState::names();
    const std::vector<std::string> declared = declaredClassLevelState();
    ASSERT_GT(declared.size(), 20u) << "the scan found too little: is the source tree there?";
    for (const std::string& d : declared) {
        if (playerOnly.count(d)) continue;
        const auto a = alias.find(d);
        const std::string name = a == alias.end() ? d : a->second;
        EXPECT_NE(std::find(names.begin(), names.end(), name), names.end())
            << d << " is class-level state the world bank does not hold: add it to "
            << "game/ghost/world_state.cpp, or, if only the player's own world can ever "
            << "change it, to the list above with the reason";
    }
}

}  // namespace
