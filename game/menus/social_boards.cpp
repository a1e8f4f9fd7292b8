#include "game/menus/social_boards.h"

#include <algorithm>
#include <string>

#include "engine/anim/animator.h"
#include "engine/audio/audio.h"
#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/platform/platform.h"
#include "engine/store/pref_store.h"
#include "game/core/achievment_manager.h"
#include "game/core/authored_refs.h"
#include "game/core/game_manager.h"
#include "game/services/local_social.h"

namespace game {

void SocialBoards::describe(eng::TypeBuilder<SocialBoards>& t) {
    t.field("LeaderboardHolder", &SocialBoards::LeaderboardHolder);
    t.field("AchievementHolder", &SocialBoards::AchievementHolder);
    t.field("BoardRows", &SocialBoards::BoardRows);
    t.field("BoardEmpty", &SocialBoards::BoardEmpty);
    t.field("AchievementRows", &SocialBoards::AchievementRows);
    t.field("AchievementPages", &SocialBoards::AchievementPages);
    t.field("PageText", &SocialBoards::PageText);
    t.field("UnlockedText", &SocialBoards::UnlockedText);
    t.field("PrevPageButton", &SocialBoards::PrevPageButton);
    t.field("NextPageButton", &SocialBoards::NextPageButton);
    t.field("Toast", &SocialBoards::Toast);
    t.field("ToastText", &SocialBoards::ToastText);
    t.field("ToastCaption", &SocialBoards::ToastCaption);
    t.field("AudioManager", &SocialBoards::AudioManager);
    t.field("UnlockSnd", &SocialBoards::UnlockSnd);
    t.field("QuietPanels", &SocialBoards::QuietPanels);

    t.op("OpenLeaderboard", &SocialBoards::OpenLeaderboard);
    t.op("CloseLeaderboard", &SocialBoards::CloseLeaderboard);
    t.op("OpenAchievements", &SocialBoards::OpenAchievements);
    t.op("CloseAchievements", &SocialBoards::CloseAchievements);
    t.op("NextPage", &SocialBoards::NextPage);
    t.op("PrevPage", &SocialBoards::PrevPage);
    t.op("AchievementUnlocked", &SocialBoards::AchievementUnlocked);
}
ROOFHOP_COMPONENT(SocialBoards);

namespace {

void setLabel(eng::SceneObject* row, const char* child, const std::string& value) {
    if (!row) return;
    // A row without this child, or a child without a text, is passed over, so a layout may leave
    // labels out.
    if (eng::SceneObject* c = row->child(child))
        if (auto* t = c->get<eng::Text>()) t->setText(value);
}

void play(const eng::Ref<eng::SceneObject>& holder, const char* state) {
    if (!holder) return;
    if (auto* a = holder->get<eng::Animator>()) a->play(state);
}

const char* const kMonths[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                               "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};

// "24 DEC 2026" from the stored date; nothing for a date that does not read back.
std::string shortDate(const std::string& stored) {
    const auto t = eng::platform::parseTime(stored);
    if (!t) return "";
    // Months count from 1 but the table from 0: December, month 12, takes entry 11.
    return std::to_string(t->day) + " " + kMonths[t->month - 1] + " " + std::to_string(t->year);
}

}  // namespace

// Both panels and the banner start hidden, whatever their active state in the scene.
void SocialBoards::onFirstFrame() {
    setActive(LeaderboardHolder, false);
    setActive(AchievementHolder, false);
    setActive(Toast, false);
}

void SocialBoards::onFrame() {
    if (!engine().input().escapePressed()) return;
    if (LeaderboardOpen) CloseLeaderboard();
    if (AchievementsOpen) CloseAchievements();
}

// Finds the component through its object's name, so the scene object must be called
// "SocialBoards"; without it the answer is false. It stays true during the closing move, since the
// open flags fall only when that ends.
bool socialPanelOpen(eng::Engine& engine) {
    eng::SceneObject* o = engine.findByName("SocialBoards");
    const SocialBoards* b = o ? o->get<SocialBoards>() : nullptr;
    return b && (b->leaderboardOpen() || b->achievementsOpen());
}

void SocialBoards::click() {
    if (AudioManager) AudioManager->send("ButtonClick");
}

namespace {
// Nothing opens during a flight: the buttons that open the panels live on the menus and the
// game-over screen only, and a late message must not cover the hero.
bool inFlight() { return GameManager::Enable && !GameManager::InGameOver; }
}  // namespace

void SocialBoards::OpenLeaderboard() {
    if (LeaderboardOpen || AchievementsOpen || inFlight()) return;
    // Set before anything is shown, so a second open call for either panel is refused from here
    // on.
    LeaderboardOpen = true;
    click();
    RefreshLeaderboard();
    // Hides a banner that is showing. Its routine keeps running and does not repeat that banner,
    // as its numbers have already left the queue.
    setActive(Toast, false);
    setActive(LeaderboardHolder, true);
    play(LeaderboardHolder, "Come");
}

void SocialBoards::CloseLeaderboard() {
    if (!LeaderboardOpen || Closing) return;
    Closing = true;
    click();
    play(LeaderboardHolder, "Out");
    // The routine gets the address of the open flag, which lets one routine serve both panels;
    // this component must therefore outlive it.
    startRoutine(CloseAfter(LeaderboardHolder, &LeaderboardOpen));
}

void SocialBoards::OpenAchievements() {
    if (LeaderboardOpen || AchievementsOpen || inFlight()) return;
    AchievementsOpen = true;
    click();
    RefreshAchievements();
    // Each opening starts at the first page, whichever page was left last.
    showPage(0);
    setActive(Toast, false);
    setActive(AchievementHolder, true);
    play(AchievementHolder, "Come");
}

void SocialBoards::CloseAchievements() {
    if (!AchievementsOpen || Closing) return;
    Closing = true;
    click();
    play(AchievementHolder, "Out");
    startRoutine(CloseAfter(AchievementHolder, &AchievementsOpen));
}

// The panel plays its closing move, then goes away; only then can it open again.
eng::Routine SocialBoards::CloseAfter(eng::Ref<eng::SceneObject> holder, bool* flag) {
    co_await eng::Wait(0.3f);
    // Until this point the open flag still blocks both open calls, and Closing blocks a second
    // close, which would otherwise start another routine and replay the move.
    setActive(holder, false);
    *flag = false;
    Closing = false;
}

void SocialBoards::NextPage() {
    // Returns before the click, so a press on the last page makes no sound: with 3 pages, Page 2
    // gives 3 >= 3.
    if (Page + 1 >= int(AchievementPages.size())) return;
    click();
    showPage(Page + 1);
}

void SocialBoards::PrevPage() {
    if (Page <= 0) return;
    click();
    showPage(Page - 1);
}

void SocialBoards::showPage(int page) {
    const int pages = int(AchievementPages.size());
    // The inner max keeps the upper bound at 0 when there are no pages, because clamp needs a
    // range that is not reversed. The text then reads "1/1" and both arrows are hidden. With 3
    // pages, page 2 reads "3/3" and only the previous arrow shows.
    Page = std::clamp(page, 0, std::max(0, pages - 1));
    for (int i = 0; i < pages; ++i) setActive(AchievementPages[i], i == Page);
    if (PageText) PageText->setText(std::to_string(Page + 1) + "/" + std::to_string(std::max(1, pages)));
    setActive(PrevPageButton, Page > 0);
    setActive(NextPageButton, Page + 1 < pages);
}

void SocialBoards::RefreshLeaderboard() {
    const std::vector<BoardEntry> board = LocalSocialRecord(engine().prefs()).board();
    for (size_t i = 0; i < BoardRows.size(); ++i) {
        eng::SceneObject* row = BoardRows[i].get();
        if (!row) continue;
        // Rows are reused, so those past the end of the board must be switched off: 3 entries fill
        // rows 0 to 2 with ranks 1 to 3. Entries beyond the last row are not shown.
        row->setActive(i < board.size());
        if (i >= board.size()) continue;
        setLabel(row, "Rank", std::to_string(i + 1));
        setLabel(row, "Score", std::to_string(board[i].score));
        setLabel(row, "When", shortDate(board[i].when));
    }
    setActive(BoardEmpty, board.empty());
}

namespace {

// A whole number with a comma between its thousands ("2,000").
std::string counted(int64_t n) {
    std::string digits = std::to_string(n < 0 ? -n : n), out;
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return n < 0 ? "-" + out : out;
}

}  // namespace

void SocialBoards::RefreshAchievements() {
    const LocalSocialRecord record(engine().prefs());
    for (size_t i = 0; i < AchievementRows.size(); ++i) {
        eng::SceneObject* row = AchievementRows[i].get();
        if (!row) continue;
        const int number = int(i) + 1;
        const bool on = record.unlocked(number);
        eng::SceneObject* lit = row->child("Lit");
        eng::SceneObject* dark = row->child("Dark");
        if (lit) lit->setActive(on);
        if (dark) dark->setActive(!on);
        // Progress in the goal's own units: taps for the tap goals (a step is a hundred
        // taps, as their descriptions count them), runs, burgers... for the counted ones.
        std::string progress;
        if (const int need = LocalSocialRecord::stepsNeeded(number)) {
            progress = counted(record.steps(number) * kTapsPerStep) + "/" +
                       counted(need * kTapsPerStep);
        } else {
            const auto p = AchievmentManager::progress(
                number, [this](std::string_view key) { return engine().prefs().getInt(key); });
            // A goal of one (own a character, one upgrade) needs no counter.
            if (p.goal > 1)
                progress = counted(std::clamp(p.have, 0, p.goal)) + "/" + counted(p.goal);
        }
        if (!progress.empty()) {
            setLabel(lit, "Progress", progress);
            setLabel(dark, "Progress", progress);
        }
    }
    if (UnlockedText)
        UnlockedText->setText(std::to_string(record.unlockedCount()) + "/" +
                              std::to_string(kAchievementCount));
}

// Takes the name from the label in the row's "Lit" part, so the banner and list share one text. A
// number out of range or a missing object gives an empty string.
std::string SocialBoards::achievementName(int number) const {
    if (number < 1 || number > int(AchievementRows.size())) return {};
    if (eng::SceneObject* row = AchievementRows[number - 1].get())
        if (eng::SceneObject* lit = row->child("Lit"))
            if (eng::SceneObject* n = lit->child("Name"))
                if (auto* t = n->get<eng::Text>()) return t->text();
    return {};
}

void SocialBoards::AchievementUnlocked(int number) {
    // Comes before the checks below, so an open list is brought up to date even when there is no
    // banner object or the number has no row.
    if (AchievementsOpen) RefreshAchievements();
    if (!Toast || number < 1 || number > int(AchievementRows.size())) return;
    PendingToasts.push_back(number);
    // A routine already running picks the new number up in its loop; a second one would fight over
    // the same banner.
    if (!ToastRunning) startRoutine(ShowToasts());
}

bool SocialBoards::quiet() const {
    for (const auto& p : QuietPanels)
        if (p && p->activeInHierarchy()) return true;
    return false;
}

// One banner at a time, each naming the achievement as its row does; several unlocked
// together (in one frame, or while a banner shows) share one banner, which names the first
// and counts them. Banners wait while a panel is open, and one opening ends a banner early:
// it never covers the buttons of the store, the gift shop or a pop-up.
eng::Routine SocialBoards::ShowToasts() {
    ToastRunning = true;
    co_await eng::NextFrame();  // gathers every unlock of one check into the first banner
    while (!PendingToasts.empty()) {
        if (LeaderboardOpen || AchievementsOpen || quiet()) {
            co_await eng::Wait(0.5f);
            continue;
        }
        const size_t count = PendingToasts.size();
        if (ToastCaption)
            ToastCaption->setText(count > 1 ? std::to_string(count) + " ACHIEVEMENTS UNLOCKED"
                                            : std::string("ACHIEVEMENT UNLOCKED"));
        if (ToastText) ToastText->setText(achievementName(PendingToasts.front()));
        PendingToasts.clear();
        setActive(Toast, true);
        play(Toast, "Show");
        // Through the sound controller's source, so the sound switch silences it too.
        if (AudioManager && !UnlockSnd.empty())
            if (auto* source = AudioManager->get<eng::AudioSource>()) source->playOneShot(UnlockSnd, 0.6f);
        for (float shown = 0; shown < kToastTime && !quiet(); shown += engine().deltaTime())
            co_await eng::NextFrame();
        setActive(Toast, false);
    }
    ToastRunning = false;
}

}  // namespace game
