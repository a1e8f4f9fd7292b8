#pragma once
// The desktop's social service: what a platform service would keep (the player's best scores
// and the achievements unlocked or stepped) is kept in the preference store, and "show" opens
// the game's own leaderboard and achievements panels (the object named "SocialBoards").
//
// Stored record:
//   "social_achievement_N"  1 once achievement N (1-23) is unlocked
//   "social_steps_N"        steps made of the stepped achievement N (1-3)
//   "social_best_K"         the K-th best score posted (K 0-9, best first), 0 = empty
//   "social_best_time_K"    when it was posted, in the game's stored date form
// Values read back are checked: anything out of range reads as empty, never as a crash.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/platform/platform.h"
#include "game/services/social_service.h"

namespace eng {
class Engine;
class PrefStore;
}  // namespace eng

namespace game {

constexpr int kAchievementCount = 23;
constexpr int kBoardSize = 10;

struct BoardEntry {
    int32_t score = 0;
    std::string when;  // as stored; may be empty
    bool operator==(const BoardEntry&) const = default;
};

// Reads and writes the stored record; shared by the provider and the panels.
class LocalSocialRecord {
public:
    explicit LocalSocialRecord(eng::PrefStore& prefs) : prefs_(prefs) {}

    // Steps a stepped achievement needs (numbers 1-3), 0 for an unlock-only one.
    static int stepsNeeded(int number);

    bool unlocked(int number) const;
    int steps(int number) const;  // 0 to stepsNeeded
    int unlockedCount() const;
    // Best first, distinct scores, at most kBoardSize; broken rows are left out.
    std::vector<BoardEntry> board() const;

    // True when this call unlocked it.
    bool unlock(int number);
    // Adds steps (capped at the full count); true when this call completed it.
    bool addSteps(int number, int steps);
    // Enters a score into the board; true when it made the board.
    bool post(int32_t score, const std::string& when);

private:
    eng::PrefStore& prefs_;
};

class LocalSocial : public SocialService {
public:
    explicit LocalSocial(eng::Engine& engine) : engine_(engine) {}
    void postScore(int32_t score) override;
    void unlockAchievement(int number) override;
    void incrementAchievement(int number, int steps) override;
    void showLeaderboard() override;
    void showAchievements() override;

private:
    void tellBoards(const char* message, int arg = 0);
    eng::Engine& engine_;
};

}  // namespace game
