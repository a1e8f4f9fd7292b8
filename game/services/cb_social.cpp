/*
 * Receives social messages by name and passes them to whichever service it owns. On creation the
 * object either gives way to a persistent root of the same name or makes itself persistent and
 * sets up the local service.
 */
#include "game/services/cb_social.h"

#include "engine/core/engine.h"
#include "game/services/local_social.h"

namespace game {

void CBSocial::describe(eng::TypeBuilder<CBSocial>& t) {
    t.op("ShowLeaderboard", &CBSocial::ShowLeaderboard);
    t.op("ShowAchievement", &CBSocial::ShowAchievement);
    t.op("PostLeaderboardScore", &CBSocial::PostLeaderboardScore);
    t.op("UnlockAchievement", &CBSocial::UnlockAchievement);
    t.op("IncrementingAchievement", &CBSocial::IncrementingAchievement);
    t.op("Login", &CBSocial::Login);
}
ROOFHOP_COMPONENT(CBSocial);

void CBSocial::onCreated() {
    // One receiver for the whole program run: a reloaded game scene brings a second one,
    // which steps aside for the one that was kept.
    for (eng::SceneObject* o : engine().roots())
        if (o != object() && o->persistent() && o->name() == object()->name()) {
            // Returns before a service is made, so a duplicate owns none; the null checks in the
            // methods below cover messages that still reach it.
            engine().destroy(object());
            return;
        }
    engine().keepAcrossLoads(object());
    // A service already set through setService is kept, not replaced by the local one.
    if (!service_) service_ = std::make_unique<LocalSocial>(engine());
}

void CBSocial::ShowLeaderboard() {
    if (service_) service_->showLeaderboard();
}
void CBSocial::ShowAchievement() {
    if (service_) service_->showAchievements();
}
void CBSocial::PostLeaderboardScore(int Score) {
    if (service_) service_->postScore(Score);
}
void CBSocial::UnlockAchievement(int type) {
    if (service_) service_->unlockAchievement(type);
}
void CBSocial::IncrementingAchievement(int type) {
    if (service_) service_->incrementAchievement(type, 1);
}

}  // namespace game
