#pragma once
// The social-service receiver on the object named "CBSocial" (kept across scene loads). It
// hands every message to a SocialService: a platform's service where there is one, the local
// provider (the record in the preference store, the game's own panels) on the desktop.
#include <memory>

#include "engine/core/behaviour.h"
#include "engine/core/type_registry.h"
#include "game/services/social_service.h"

namespace game {

class CBSocial : public eng::Behaviour {
public:
    static void describe(eng::TypeBuilder<CBSocial>& t);
    void onCreated() override;
    virtual void ShowLeaderboard();
    virtual void ShowAchievement();
    virtual void PostLeaderboardScore(int Score);
    virtual void UnlockAchievement(int type);
    virtual void IncrementingAchievement(int type);  // one step
    virtual void Login(int) {}  // the services here need no sign-in

    // Replaces the service (tests, a platform build).
    void setService(std::unique_ptr<SocialService> s) { service_ = std::move(s); }
    SocialService* service() const { return service_.get(); }

private:
    std::unique_ptr<SocialService> service_;
};

}  // namespace game
