#pragma once
// The social-service receiver on the object named "CBSocial" (kept across scene loads).
// On a desktop build there is no social service: the messages are only counted.
#include "engine/core/behaviour.h"
#include "engine/core/type_registry.h"

namespace game {

class CBSocial : public eng::Behaviour {
public:
    static void describe(eng::TypeBuilder<CBSocial>& t);
    void onCreated() override;
    virtual void ShowLeaderboard() {}
    virtual void ShowAchievement() {}
    virtual void PostLeaderboardScore(int) {}
    virtual void UnlockAchievement(int) {}
    virtual void IncrementingAchievement(int) {}
};

}  // namespace game
