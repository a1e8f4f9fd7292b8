#pragma once
// The game's own leaderboard and achievements panels, opened by the local social provider
// (messages to the object named "SocialBoards") and filled from the record it keeps in the
// preference store. Also the small "achievement unlocked" banner that drops in when the
// provider unlocks one.
//
// Authored rows: each leaderboard row has the labels "Rank", "Score" and "When"; each
// achievement row has the children "Lit" (shown when unlocked) and "Dark" (shown when not),
// and those with a counted goal a "Progress" label in both. Achievement rows are spread over pages.
#include <deque>
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"
#include "engine/ui/text.h"

namespace eng {
class Animator;
class Engine;
}

namespace game {

class SocialBoards : public eng::Behaviour {
public:
    static void describe(eng::TypeBuilder<SocialBoards>& t);
    static constexpr float kToastTime = 3.0f;  // one banner, in and out
    static constexpr int kTapsPerStep = 100;   // a step of a tap goal, as it is told

    // ---- authored ----
    eng::Ref<eng::SceneObject> LeaderboardHolder;   // with an animator: "Come", "Out"
    eng::Ref<eng::SceneObject> AchievementHolder;   // with an animator: "Come", "Out"
    std::vector<eng::Ref<eng::SceneObject>> BoardRows;
    eng::Ref<eng::SceneObject> BoardEmpty;          // shown while no score is posted
    std::vector<eng::Ref<eng::SceneObject>> AchievementRows;  // achievement 1 first
    std::vector<eng::Ref<eng::SceneObject>> AchievementPages;
    eng::Ref<eng::Text> PageText;                   // "1/3"
    eng::Ref<eng::Text> UnlockedText;               // "5/23"
    eng::Ref<eng::SceneObject> PrevPageButton;
    eng::Ref<eng::SceneObject> NextPageButton;
    eng::Ref<eng::SceneObject> Toast;               // with an animator: "Show"
    eng::Ref<eng::Text> ToastText;                  // the achievement's name
    eng::Ref<eng::Text> ToastCaption;               // "ACHIEVEMENT UNLOCKED", or how many
    eng::Ref<eng::SceneObject> AudioManager;      // its sound source plays the chime
    eng::ClipName UnlockSnd;                        // with each banner
    // Panels whose buttons the banner would cover (the store, the gift shop, the pop-ups):
    // while one is open the banner waits, and one opening sends a showing banner away.
    std::vector<eng::Ref<eng::SceneObject>> QuietPanels;

    // ---- operations ----
    void onFirstFrame() override;
    void onFrame() override;  // the back key closes the open panel
    virtual void OpenLeaderboard();
    virtual void CloseLeaderboard();
    virtual void OpenAchievements();
    virtual void CloseAchievements();
    virtual void NextPage();
    virtual void PrevPage();
    virtual void AchievementUnlocked(int number);

    // Fill the panels from the stored record (also used when they open).
    void RefreshLeaderboard();
    void RefreshAchievements();

    int page() const { return Page; }
    bool leaderboardOpen() const { return LeaderboardOpen; }
    bool achievementsOpen() const { return AchievementsOpen; }

private:
    eng::Routine ShowToasts();
    eng::Routine CloseAfter(eng::Ref<eng::SceneObject> holder, bool* flag);
    void showPage(int page);
    void click();
    std::string achievementName(int number) const;
    bool quiet() const;  // a panel is open over which no banner shows
    int Page = 0;
    bool LeaderboardOpen = false;
    bool AchievementsOpen = false;
    bool Closing = false;  // the open panel is playing its closing move
    std::deque<int> PendingToasts;  // achievements unlocked and not announced yet
    bool ToastRunning = false;
};

// Whether a leaderboard or achievements panel is open in the engine's scene: the back key
// belongs to it then, not to the exit prompt or the pause.
bool socialPanelOpen(eng::Engine& engine);

}  // namespace game
