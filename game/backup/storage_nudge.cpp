/*
 * Decides once per scene load, when a run's game over settles, whether to show the card about
 * browser storage, and answers its buttons. onFirstFrame() notes the best scores, onFrame()
 * compares them with the stored ones after the run, and due() has the last word. What must outlast
 * a reload, the day of the last card and the player's refusal, is kept in the store; the members
 * start afresh with each scene.
 */
#include "game/backup/storage_nudge.h"

#include "engine/core/engine.h"
#include "engine/platform/platform.h"
#include "engine/platform/site_storage.h"
#include "engine/store/pref_store.h"
#include "engine/ui/text.h"
#include "game/backup/back_up_now.h"
#include "game/backup/menu_moments.h"
#include "game/core/run_mode.h"
#include "game/core/stored_keys.h"

namespace game {

void StorageNudge::describe(eng::TypeBuilder<StorageNudge>& t) {
    t.field("Card", &StorageNudge::Card).field("Body", &StorageNudge::Body);
    t.op("Install", &StorageNudge::Install);
    t.op("BackUp", &StorageNudge::BackUp);
    t.op("NotNow", &StorageNudge::NotNow);
    t.op("NeverAsk", &StorageNudge::NeverAsk);
}
ROOFHOP_COMPONENT(StorageNudge);

namespace {

constexpr const char* kWhy =
    "This browser may clear the game's data\nwhen space runs short, or after a week\n"
    "away. Install the game, or back up\nyour progress to a file.";

}  // namespace

int StorageNudge::today() {
    const eng::platform::LocalTime t = eng::platform::now();
    // 3 January 2027 gives 2027 * 10000 + 1 * 100 + 3 = 20270103.
    return t.year * 10000 + t.month * 100 + t.day;
}

bool StorageNudge::due(const eng::PrefStore& prefs, bool atRisk, bool enjoyed, int today) {
    // The day is tested for being different, not later, so a clock set back also counts as another
    // day.
    return atRisk && enjoyed && prefs.getInt(keys::kBackupNudgeOff) != 1 &&
           prefs.getInt(keys::kBackupNudgeDay) != today;
}

void StorageNudge::click() {
    if (eng::SceneObject* audio = engine().findByName("AudioManager")) audio->send("ButtonClick");
}

void StorageNudge::onFirstFrame() {
    if (Card) Card->setActive(false);
    const eng::PrefStore& prefs = engine().prefs();
    // Must be read before the run stores its scores; taken later, they would already include the
    // run and no best would look new.
    bestAtLoad_ = prefs.getInt(keys::kBestScore);
    dailyBestAtLoad_ = prefs.getInt(keys::kDailyBest);
}

void StorageNudge::onFrame() {
    // Looked at once a run, when its game over settles (each run reloads the scene).
    if (looked_ || !backup::runJustEnded(engine())) return;
    // Set before the checks below, so a run that does not qualify is not looked at again on the
    // next frame.
    looked_ = true;
    const eng::PrefStore& prefs = engine().prefs();
    // Equalling a best is not enough: with 116 at load, 117 counts and 116 does not.
    const bool newBest = prefs.getInt(keys::kBestScore) > bestAtLoad_ ||
                         prefs.getInt(keys::kDailyBest) > dailyBestAtLoad_;
    // Exactly 3, so from the fourth run on only a new best counts.
    const bool enjoyed = newBest || prefs.getInt(keys::kGamePlayed) == 3;
    if (RunMode::playback || !due(prefs, eng::platform::storageAtRisk(), enjoyed, today())) return;
    // Stored as the card comes up, not when it is answered, so leaving the game with the card open
    // still uses up the day.
    engine().prefs().setInt(keys::kBackupNudgeDay, today());
    if (Body) Body->setText(kWhy);
    if (Card) Card->setActive(true);
}

void StorageNudge::Install() {
    click();
    // Only a browser prompt closes the card; in the other two cases it stays open, as its text now
    // holds the steps to follow.
    switch (eng::platform::installGame()) {
        case eng::platform::Install::Prompted:
            if (Card) Card->setActive(false);
            return;
        case eng::platform::Install::HomeScreenSteps:
            if (Body)
                Body->setText("Tap the Share button at the bottom\nof the screen, then \"Add to Home\n"
                              "Screen\". The game then keeps its\ndata.");
            return;
        case eng::platform::Install::Unavailable:
            if (Body)
                Body->setText("Open this browser's menu and pick\n\"Install app\" or \"Add to Home\n"
                              "screen\". The game then keeps its\ndata.");
            return;
    }
}

void StorageNudge::BackUp() {
    click();
    const backup::BackedUp b = backup::backUpNow(engine().prefs());
    // The card stays open to show the outcome, good or bad, in place of the question.
    if (Body) Body->setText(b.body);
}

void StorageNudge::NotNow() {
    click();
    // Nothing to store here: the day was written when the card came up.
    if (Card) Card->setActive(false);
}

void StorageNudge::NeverAsk() {
    click();
    // due() tests for exactly 1, so this value must match.
    engine().prefs().setInt(keys::kBackupNudgeOff, 1);
    if (Card) Card->setActive(false);
}

}  // namespace game
