#include "game/services/cb_social.h"

#include "engine/core/engine.h"

namespace game {

void CBSocial::describe(eng::TypeBuilder<CBSocial>& t) {
    t.op("ShowLeaderboard", &CBSocial::ShowLeaderboard);
    t.op("ShowAchievement", &CBSocial::ShowAchievement);
    t.op("PostLeaderboardScore", &CBSocial::PostLeaderboardScore);
    t.op("UnlockAchievement", &CBSocial::UnlockAchievement);
    t.op("IncrementingAchievement", &CBSocial::IncrementingAchievement);
}
ROOFHOP_COMPONENT(CBSocial);

void CBSocial::onCreated() {
    // One receiver for the whole program run: a reloaded game scene brings a second one,
    // which steps aside for the one that was kept.
    for (eng::SceneObject* o : engine().roots())
        if (o != object() && o->persistent() && o->name() == object()->name()) {
            engine().destroy(object());
            return;
        }
    engine().keepAcrossLoads(object());
}

}  // namespace game
