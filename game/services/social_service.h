#pragma once
// What the game asks of a social game service (a leaderboard and 23 achievements). A
// platform's service sits behind this interface; on the desktop the local provider keeps the
// same record in the preference store and shows it in the game's own panels.
#include <cstdint>
#include <string>

namespace game {

class SocialService {
public:
    virtual ~SocialService() = default;
    // The player's score for the leaderboard (the service keeps what it ranks).
    virtual void postScore(int32_t score) = 0;
    // Unlocks an achievement by its number (1 to 23); unlocking twice changes nothing.
    virtual void unlockAchievement(int number) = 0;
    // Adds steps to a stepped achievement (numbers 1 to 3); it unlocks when its steps are full.
    virtual void incrementAchievement(int number, int steps) = 0;
    virtual void showLeaderboard() = 0;
    virtual void showAchievements() = 0;
};

// The identifiers the achievements and the leaderboard have on a platform's service, by
// achievement number; configuration for a platform provider.
struct SocialIds {
    std::string leaderboard;
    std::string achievements[24];  // [1] to [23]
};
const SocialIds& socialIds();

}  // namespace game
