#pragma once
// In a browser that may clear the game's storage (no persistence granted, not installed),
// the card that says so, once, after a run the player enjoyed (a new best, or the third
// run), and never during a run or twice in a day: INSTALL (the browser's install prompt, or
// on an iPhone the steps to add it to the home screen), BACK UP (a download), NOT NOW (the
// keys' answer), and NEVER ASK, which stops it for good (the stored BackupNudgeOff).
#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"

namespace eng {
class PrefStore;
class Text;
}  // namespace eng

namespace game {

class StorageNudge : public eng::Behaviour {
public:
    static void describe(eng::TypeBuilder<StorageNudge>& t);

    // ---- authored ----
    eng::Ref<eng::SceneObject> Card;
    eng::Ref<eng::Text> Body;

    void onFirstFrame() override;
    void onFrame() override;
    virtual void Install();
    virtual void BackUp();
    virtual void NotNow();
    virtual void NeverAsk();

    // Whether the card comes up after a run: the storage is at risk, the run was one the
    // player enjoyed, the player has not stopped it, and it has not come up on `today`.
    static bool due(const eng::PrefStore& prefs, bool atRisk, bool enjoyed, int today);
    // Today as YYYYMMDD, local time: the day of the last nudge is kept in this form.
    static int today();

private:
    void click();
    int32_t bestAtLoad_ = 0, dailyBestAtLoad_ = 0;
    bool looked_ = false;  // the run's end was looked at
};

}  // namespace game
