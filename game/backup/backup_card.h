#pragma once
// BACK UP and RESTORE on the settings card, with the two tabs they open on its face.
//
// BACK UP writes the progress as a backup code into a file beside the store (a download in
// the browser) and copies the code, so it can be pasted on another device; its tab says
// what was kept. RESTORE shows what the newest backup beside the store holds (in the
// browser: a file the player picks), or the code on the clipboard (PASTE CODE), next to what
// the player has now, and asks: KEEP MINE (the keys' default) or REPLACE, which puts the
// backup's progress in the store in one transaction and reloads the game scene. A backup
// that cannot be read is refused on the tab with its one line, and nothing changes.
//
// After a launch that finds the store empty (a new or damaged store) while a backup beside
// it holds progress, the restore tab comes up by itself on the main menu, once a launch.
#include <optional>
#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"
#include "game/backup/progress.h"

namespace eng {
class Button;
class Text;
}  // namespace eng

namespace game {

class BackupCard : public eng::Behaviour {
public:
    static void describe(eng::TypeBuilder<BackupCard>& t);

    // ---- authored ----
    eng::Ref<eng::SceneObject> SettingTab, BackupTab, RestoreTab;
    eng::Ref<eng::Text> BackupTitle, BackupSummary, BackupBody;
    eng::Ref<eng::Text> RestoreTitle, RestoreFrom, RestoreHolds, RestoreNow;
    eng::Ref<eng::Text> RestoreWhy;  // why there is nothing to restore
    eng::Ref<eng::Button> ReplaceButton, KeepButton;
    eng::Ref<eng::Text> KeepCaption;
    eng::Ref<eng::Text> PasteCaption;  // "PASTE CODE"; in the browser it picks another file
    eng::Ref<eng::SceneObject> Notice;  // "PROGRESS RESTORED", after the reload
    float NoticeSeconds = 2.2f;
    // Seconds on the main menu before the restore tab offers itself after an empty start.
    float OfferDelay = 0.8f;

    void onFirstFrame() override;
    void onFrame() override;

    virtual void BackUp();
    virtual void Restore();
    virtual void Paste();
    virtual void Replace();
    virtual void Keep();

    // The progress the restore tab offers (none: nothing to restore).
    const std::optional<backup::Progress>& offered() const { return offered_; }

private:
    void click();
    void showTab(eng::SceneObject* tab);
    void showBackup(const std::string& title, const std::string& summary, const std::string& body);
    // The restore tab for a decoded backup (or its refusal); `from` names where it came from.
    void showRestore(const std::string& title, const std::string& from,
                     const std::optional<backup::Progress>& progress, const std::string& error);
    void showNothingToRestore();
    // Nothing to restore: the reason alone, and KEEP MINE becomes BACK in the middle.
    void showNothing(const std::string& title, const std::string& why);
    // Where the platform has a file picker (the browser), opens it and returns true: the
    // picked file's backup is shown when it comes.
    bool pickInstead();

    std::optional<backup::Progress> offered_;
    float offerIn_ = -1;       // counting down to the offer after an empty start
    float noticeLeft_ = 0;
    bool waitingForFile_ = false;  // the browser's file picker is open
};

}  // namespace game
