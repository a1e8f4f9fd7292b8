/*
 * Runs the backup and restore tabs of the settings card. A backup reaches the restore tab from the
 * store's folder, the clipboard or a picked file, and showRestore either puts it in offered_ or
 * hands its refusal to showNothing, which clears offered_. Replace acts only on offered_, so what
 * it writes is what the tab last described. A picked file arrives some frames after the press, so
 * onFrame polls for it, along with the notice and offer countdowns. Two flags at file scope carry
 * state across the scene reload that Replace asks for.
 */
#include "game/backup/backup_card.h"

#include <cctype>

#include "engine/core/engine.h"
#include "engine/platform/clipboard.h"
#include "engine/platform/file_offer.h"
#include "engine/platform/platform.h"
#include "engine/platform/share_sheet.h"
#include "engine/store/pref_store.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_rect.h"
#include "game/backup/back_up_now.h"
#include "game/backup/backup_code.h"
#include "game/backup/backup_files.h"
#include "game/backup/menu_moments.h"
#include "game/core/run_mode.h"
#include "game/core/wrapped_text.h"
#include "game/menus/menu_manager.h"

namespace game {

void BackupCard::describe(eng::TypeBuilder<BackupCard>& t) {
    t.field("SettingTab", &BackupCard::SettingTab)
        .field("BackupTab", &BackupCard::BackupTab)
        .field("RestoreTab", &BackupCard::RestoreTab)
        .field("BackupTitle", &BackupCard::BackupTitle)
        .field("BackupSummary", &BackupCard::BackupSummary)
        .field("BackupBody", &BackupCard::BackupBody)
        .field("RestoreTitle", &BackupCard::RestoreTitle)
        .field("RestoreFrom", &BackupCard::RestoreFrom)
        .field("RestoreHolds", &BackupCard::RestoreHolds)
        .field("RestoreNow", &BackupCard::RestoreNow)
        .field("RestoreWhy", &BackupCard::RestoreWhy)
        .field("ReplaceButton", &BackupCard::ReplaceButton)
        .field("KeepButton", &BackupCard::KeepButton)
        .field("KeepCaption", &BackupCard::KeepCaption)
        .field("PasteCaption", &BackupCard::PasteCaption)
        .field("Notice", &BackupCard::Notice)
        .field("NoticeSeconds", &BackupCard::NoticeSeconds)
        .field("OfferDelay", &BackupCard::OfferDelay);
    t.op("BackUp", &BackupCard::BackUp);
    t.op("Restore", &BackupCard::Restore);
    t.op("Paste", &BackupCard::Paste);
    t.op("Replace", &BackupCard::Replace);
    t.op("Keep", &BackupCard::Keep);
}
ROOFHOP_COMPONENT(BackupCard);

namespace {

// Once a launch each: the offer after an empty start, and the notice after a restore
// (which reloads the scene this behaviour lives in).
bool offerMade = false;
// Set by Replace and cleared by the next card's first frame; a member would be lost with the old
// scene.
bool restoredJustNow = false;

// "Jan 3, 2027, 4:10 AM" for a made time of the store's form.
std::string madeInWords(const std::string& made) {
    // A time that does not parse gives an empty string, and callers then choose a wording without
    // the date.
    const auto t = eng::platform::parseTime(made);
    if (!t) return {};
    static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // Hours 0 and 12 both show as 12, and 16 shows as 4; AM or PM comes from the 24-hour value.
    const int h12 = t->hour % 12 == 0 ? 12 : t->hour % 12;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%s %d, %d, %d:%02d %s", kMonths[t->month - 1], t->day,
                  t->year, h12, t->minute, t->hour < 12 ? "AM" : "PM");
    return buf;
}

// A refusal for the player: without the "backup: " it starts with, capitalised, in lines
// that fit the card.
std::string forThePlayer(std::string line) {
    constexpr std::string_view kPrefix = "backup: ";
    if (line.rfind(kPrefix, 0) == 0) line.erase(0, kPrefix.size());
    // A backup file's refusal names the file first: "roofhop-backup.txt: damaged (...)".
    std::string file;
    // For "roofhop-backup.txt: damaged" the match is at 14, so the first 18 characters go into the
    // "In ...:" line and 20 are erased, leaving "damaged" to be capitalised and wrapped by itself.
    if (const size_t colon = line.find(".txt: "); colon != std::string::npos) {
        file = "In " + line.substr(0, colon + 4) + ":\n";
        line.erase(0, colon + 6);
    }
    if (!line.empty()) line[0] = char(std::toupper(static_cast<unsigned char>(line[0])));
    return file + wrapped(line, 40);
}

void setText(const eng::Ref<eng::Text>& label, const std::string& text) {
    if (label) label->setText(text);
}

// KEEP MINE beside REPLACE, or BACK alone in the middle.
void placeKeep(BackupCard& card, bool alone) {
    // Both buttons and both rects are needed, since the place of one is worked out from the other;
    // without them the layout stays as it is.
    if (!card.KeepButton || !card.ReplaceButton) return;
    eng::UIRect* keep = card.KeepButton->object()->get<eng::UIRect>();
    const eng::UIRect* replace = card.ReplaceButton->object()->get<eng::UIRect>();
    if (!keep || !replace) return;
    // Only x changes. With REPLACE at x = 120, KEEP goes to -120, its mirror image about the
    // middle, or to 0 when alone.
    const eng::Vec2 at = keep->anchoredPosition();
    keep->setAnchoredPosition({alone ? 0.f : -replace->anchoredPosition().x, at.y});
}

}  // namespace

void BackupCard::click() {
    if (eng::SceneObject* audio = engine().findByName("AudioManager")) audio->send("ButtonClick");
}

void BackupCard::onFirstFrame() {
    if (BackupTab) BackupTab->setActive(false);
    if (RestoreTab) RestoreTab->setActive(false);
    if (Notice) Notice->setActive(false);
    if (eng::platform::hasFileDialogs()) setText(PasteCaption, "OTHER FILE");
    // Playback gets the tabs hidden like a normal run, but neither the notice nor the offer, so
    // nothing here comes up over it.
    if (RunMode::playback) return;
    if (restoredJustNow) {
        restoredJustNow = false;
        if (Notice) Notice->setActive(true);
        noticeLeft_ = NoticeSeconds;
    }
    // A start with no progress where a backup holds some: offered once, on the main menu.
    if (!offerMade && backup::capture(engine().prefs()).empty()) {
        // Only decides whether to start the countdown; onFrame looks the backup up again when it
        // ends. A backup that itself holds no progress is not worth offering.
        const auto found = backup::newestBackup(engine().prefs());
        if (found && !found->backup.progress->empty()) offerIn_ = OfferDelay;
    }
    // Set whether or not an offer was started, so a later reload in the same launch never starts
    // one.
    offerMade = true;
}

void BackupCard::onFrame() {
    // Unscaled time keeps both countdowns running at their own pace when the game's time is slowed
    // or stopped.
    const float dt = engine().clock().unscaledDeltaTime();
    // The subtraction sits inside the condition, so the notice is hidden once, on the frame the
    // count crosses zero; after that the first test fails.
    if (noticeLeft_ > 0 && (noticeLeft_ -= dt) <= 0 && Notice) Notice->setActive(false);

    // The card's own tabs go when the card closes, or when the card shows another tab.
    for (eng::SceneObject* tab : {BackupTab.get(), RestoreTab.get()}) {
        if (!tab || !tab->activeSelf()) continue;
        // Active itself but not in the hierarchy means a parent was closed. Without switching the
        // tab off here, the card would open on it next time.
        bool other = !tab->activeInHierarchy();
        if (eng::SceneObject* card = tab->parent())
            for (eng::SceneObject* sibling : card->children())
                if (sibling != BackupTab.get() && sibling != RestoreTab.get() &&
                    sibling->activeSelf() && sibling->name().size() > 3 &&
                    sibling->name().compare(sibling->name().size() - 3, 3, "Tab") == 0)
                    other = true;
        // Another tab is recognised by its name: an active sibling, not one of these two, that
        // ends in "Tab" and has something before it.
        if (other) tab->setActive(false);
    }

    if (waitingForFile_) {
        // Polled each frame until the text comes. The limit is above the length decode accepts, so
        // a somewhat oversized file can still be told from one that fits.
        if (std::optional<std::string> text = eng::platform::takePickedFile(backup::kMaxCodeChars + 1024)) {
            waitingForFile_ = false;
            const backup::Decoded d = backup::decode(*text);
            showRestore("RESTORE?", "The picked file holds:", d.progress, d.error);
        }
    }

    if (offerIn_ > 0) {
        MenuManager* menus = nullptr;
        if (eng::SceneObject* m = engine().findByName("MenuManager")) menus = m->get<MenuManager>();
        const bool onMainMenu = menus && backup::mainMenuAlone(engine());
        // Away from the main menu the countdown pauses and keeps what is left. These early returns
        // end the whole frame's work, so anything that must run every frame belongs above this
        // block.
        if (!onMainMenu) return;
        if ((offerIn_ -= dt) > 0) return;
        // Disarmed before the lookup, so a backup that has gone in the meantime ends the offer
        // instead of being searched for every frame.
        offerIn_ = -1;
        const auto found = backup::newestBackup(engine().prefs());
        if (!found) return;
        // The card has to be open first: the check at the top of onFrame switches off a restore
        // tab whose card is closed.
        menus->SettingEnter(0);
        const std::string when = madeInWords(found->backup.progress->made);
        showRestore("WELCOME BACK!",
                    when.empty() ? "Your progress is gone, but a backup holds"
                                 : "Your progress is gone, but the backup\nof " + when + " holds",
                    found->backup.progress, {});
    }
}

void BackupCard::showTab(eng::SceneObject* tab) {
    // Exactly the given tab is left active, and a null one hides all three. Each shows its labels
    // as they were last set, so callers fill them before coming here.
    for (eng::SceneObject* t : {SettingTab.get(), BackupTab.get(), RestoreTab.get()})
        if (t) t->setActive(t == tab);
}

void BackupCard::showBackup(const std::string& title, const std::string& summary,
                            const std::string& body) {
    setText(BackupTitle, title);
    setText(BackupSummary, summary);
    setText(BackupBody, body);
    showTab(BackupTab.get());
}

void BackupCard::BackUp() {
    click();
    const backup::BackedUp b = backup::backUpNow(engine().prefs());
    showBackup(b.kept ? "BACKED UP!" : "NOT BACKED UP", b.summary, b.body);
}

void BackupCard::showRestore(const std::string& title, const std::string& from,
                             const std::optional<backup::Progress>& progress,
                             const std::string& error) {
    // Without progress the title and source are ignored and only the error is shown; with progress
    // the error is ignored.
    if (!progress) {
        showNothing("CAN'T RESTORE", forThePlayer(error));
        return;
    }
    offered_ = progress;
    setText(RestoreTitle, title);
    setText(RestoreFrom, from);
    setText(RestoreHolds, backup::inTwoLines(backup::summary(*progress)));
    // Captured at this moment, so the comparison shows the progress the player has when the tab
    // opens.
    setText(RestoreNow, "It replaces what you have now:\n" +
                            backup::summary(backup::capture(engine().prefs())));
    setText(RestoreWhy, "");
    setText(KeepCaption, "KEEP MINE");
    if (ReplaceButton) ReplaceButton->object()->setActive(true);
    placeKeep(*this, false);
    showTab(RestoreTab.get());
}

void BackupCard::showNothing(const std::string& title, const std::string& why) {
    // Clearing the offer makes Replace do nothing while this tab shows a reason.
    offered_.reset();
    setText(RestoreTitle, title);
    // These labels may still hold an earlier backup's text, and they share the tab with the
    // reason.
    for (const auto* label : {&RestoreFrom, &RestoreHolds, &RestoreNow}) setText(*label, "");
    setText(RestoreWhy, why);
    setText(KeepCaption, "BACK");
    if (ReplaceButton) ReplaceButton->object()->setActive(false);
    placeKeep(*this, true);
    showTab(RestoreTab.get());
}

void BackupCard::showNothingToRestore() {
    showNothing("NO BACKUP YET", eng::platform::hasFileDialogs()
                                     ? "BACK UP first: RESTORE then reads\nthe file it saves."
                                     : "BACK UP first, or copy a backup\ncode and press PASTE CODE.");
}

bool BackupCard::pickInstead() {
    // The browser keeps no files of ours: the player picks one.
    if (!eng::platform::hasFileDialogs()) return false;
    // Only this flag makes onFrame look for the file; the picker's answer does not come back
    // through this call.
    waitingForFile_ = true;
    eng::platform::pickFile();
    return true;
}

void BackupCard::Restore() {
    click();
    if (pickInstead()) return;
    std::string error;
    const auto found = backup::newestBackup(engine().prefs(), &error);
    // A backup that was found wins over an error; the error matters only when there is none to
    // offer, and with neither the player is told how to make one.
    if (found) {
        const std::string when = madeInWords(found->backup.progress->made);
        showRestore("RESTORE?", when.empty() ? "A backup holds" : "Backed up " + when + ":",
                    found->backup.progress, {});
    } else if (!error.empty()) {
        showRestore("", "", std::nullopt, error);
    } else {
        showNothingToRestore();
    }
}

void BackupCard::Paste() {
    click();
    // Where there is a file picker, this button does the same as Restore and the clipboard is not
    // read.
    if (pickInstead()) return;
    const std::string code = eng::platform::clipboardText(backup::kMaxCodeChars + 1024);
    if (code.empty()) {
        showNothing("NOTHING COPIED", "Copy a backup code first, then\npress PASTE CODE.");
        return;
    }
    const backup::Decoded d = backup::decode(code);
    showRestore("RESTORE?", "The copied code holds:", d.progress, d.error);
}

void BackupCard::Replace() {
    // Nothing offered means no sound, no write and no reload. The reset below makes a second press
    // before the reload end here too.
    if (!offered_) return;
    click();
    backup::restore(*offered_, engine().prefs());
    offered_.reset();
    // Set before the restart is sent, because the rebuilt card reads it on its first frame.
    restoredJustNow = true;
    // The game scene is built again from the restored store.
    if (eng::SceneObject* gm = engine().findByName("GameManager")) gm->send("Restart");
}

void BackupCard::Keep() {
    click();
    offered_.reset();
    // Stops the polling, so a file picked after this press does not bring the restore tab back.
    waitingForFile_ = false;
    showTab(SettingTab.get());
}

}  // namespace game
