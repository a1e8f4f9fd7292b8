#include "game/menus/menu_manager.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/animator.h"
#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/net/http.h"
#include "engine/net/json_record.h"
#include "engine/platform/platform.h"
#include "engine/platform/settings.h"
#include "engine/store/pref_store.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_rect.h"
#include "game/core/authored_refs.h"
#include "game/core/game_manager.h"
#include "game/core/run_mode.h"
#include "game/store/gift_reel.h"
#include "game/core/stored_keys.h"

namespace game {

void MenuManager::describe(eng::TypeBuilder<MenuManager>& t) {
    t.field("MainMenuHolder", &MenuManager::MainMenuHolder);
    t.field("PlayMenuHolder", &MenuManager::PlayMenuHolder);
    t.field("GameOverMenuHolder", &MenuManager::GameOverMenuHolder);
    t.field("BurgerShopMenuHolder", &MenuManager::BurgerShopMenuHolder);
    t.field("StoreMenuHolder", &MenuManager::StoreMenuHolder);
    t.field("SettingMenuHolder", &MenuManager::SettingMenuHolder);
    t.field("PauseMenu", &MenuManager::PauseMenu);
    t.field("LastScoreText", &MenuManager::LastScoreText);
    t.field("BestScoreText", &MenuManager::BestScoreText);
    t.field("ScoreText", &MenuManager::ScoreText);
    t.field("ReviveCircle", &MenuManager::ReviveCircle);
    t.field("BurgarNumber", &MenuManager::BurgarNumber);
    t.field("FinalScoreText", &MenuManager::FinalScoreText);
    t.field("HelpFinger", &MenuManager::HelpFinger);
    t.field("ReviveNumberText", &MenuManager::ReviveNumberText);
    t.field("ShieldIGM", &MenuManager::ShieldIGM);
    t.field("TurboIGM", &MenuManager::TurboIGM);
    t.field("ShieldNumberIGM", &MenuManager::ShieldNumberIGM);
    t.field("TurboNumberIGM", &MenuManager::TurboNumberIGM);
    t.field("ShieldKeyIGM", &MenuManager::ShieldKeyIGM);
    t.field("TurboKeyIGM", &MenuManager::TurboKeyIGM);
    t.field("NewRecord", &MenuManager::NewRecord);
    t.field("NewRecordFX", &MenuManager::NewRecordFX);
    t.field("StoreSystem", &MenuManager::StoreSystem);
    t.field("WinPrizeBTN", &MenuManager::WinPrizeBTN);
    t.field("FreeGiftBTN", &MenuManager::FreeGiftBTN);
    t.field("SettingTabMenu", &MenuManager::SettingTabMenu);
    t.field("RateUsTabMenu", &MenuManager::RateUsTabMenu);
    t.field("RateUsFirstTabMenu", &MenuManager::RateUsFirstTabMenu);
    t.field("PopUpTabMenu", &MenuManager::PopUpTabMenu);
    t.field("CriditsTabMenu", &MenuManager::CriditsTabMenu);
    t.field("ExitTabMenu", &MenuManager::ExitTabMenu);
    t.field("AudioManager", &MenuManager::AudioManager);
    t.field("OtherGamesButton", &MenuManager::OtherGamesButton);
    t.field("BurgerReviveBTN", &MenuManager::BurgerReviveBTN);
    t.field("VideoReviveBTN", &MenuManager::VideoReviveBTN);
    t.field("WinPrizeButton", &MenuManager::WinPrizeButton);
    t.field("WinPrizeText", &MenuManager::WinPrizeText);
    t.field("FinalBurger", &MenuManager::FinalBurger);

    t.op("ScoreUpdate", &MenuManager::ScoreUpdate);
    t.op("MainMenuGoUp", &MenuManager::MainMenuGoUp);
    t.op("PlayMenuGoDown", &MenuManager::PlayMenuGoDown);
    t.op("ShowPuwerUps", &MenuManager::ShowPuwerUps);
    t.op("FadeInShield", &MenuManager::FadeInShield);
    t.op("FadeInTurbo", &MenuManager::FadeInTurbo);
    t.op("HidePuwerUps", &MenuManager::HidePuwerUps);
    t.op("RestartMainMenuAnimate", &MenuManager::RestartMainMenuAnimate);
    t.op("Pause", &MenuManager::Pause);
    t.op("Resume", &MenuManager::Resume);
    t.op("Restart", &MenuManager::Restart);
    t.op("Retry", &MenuManager::Retry);
    t.op("GameOver", &MenuManager::GameOver);
    t.op("ResetGiftButtons", &MenuManager::ResetGiftButtons);
    t.op("ShowNewRecord", &MenuManager::ShowNewRecord);
    t.op("SaveGameData", &MenuManager::SaveGameData);
    t.op("Revive", &MenuManager::Revive);
    t.op("BurgerShopEnter", &MenuManager::BurgerShopEnter);
    t.op("BurgerShopExit", &MenuManager::BurgerShopExit);
    t.op("BurgerShopClose", &MenuManager::BurgerShopClose);
    t.op("StoreEnter", &MenuManager::StoreEnter);
    t.op("StoreExit", &MenuManager::StoreExit);
    t.op("StoreClose", &MenuManager::StoreClose);
    t.op("SettingEnter", &MenuManager::SettingEnter);
    t.op("SettingExit", &MenuManager::SettingExit);
    t.op("SettingClose", &MenuManager::SettingClose);
    t.op("GoToRate", &MenuManager::GoToRate);
    t.op("GoToCridits", &MenuManager::GoToCridits);
    t.op("GoToExit", &MenuManager::GoToExit);
    t.op("GoToSettings", &MenuManager::GoToSettings);
    t.op("ExitGame", &MenuManager::ExitGame);
    t.op("RateUs", &MenuManager::RateUs);
    t.op("CloseSidePanels", &MenuManager::CloseSidePanels);
    t.op("OtherGames", &MenuManager::OtherGames);
    t.op("FocusLost", &MenuManager::FocusLost);
}
ROOFHOP_COMPONENT(MenuManager);

namespace {

void show(const eng::Ref<eng::Text>& label, int32_t value) {
    // An unset label is skipped, so a scene may leave labels out.
    if (label) label->setText(std::to_string(value));
}

// Sets the alpha of an image or label, keeping its colour.
template <class T>
void setAlpha(T& c, float a) {
    eng::Color col = c.color();
    col.a = a;
    c.setColor(col);
}

eng::Ref<eng::Animator> animatorOf(const eng::Ref<eng::SceneObject>& holder) {
    // A missing holder gives an empty reference, which play() then ignores.
    return holder ? eng::Ref<eng::Animator>(holder->get<eng::Animator>())
                  : eng::Ref<eng::Animator>();
}

}  // namespace

// ---- helpers --------------------------------------------------------------------------------

void MenuManager::sendAudio(const char* message) {
    if (AudioManager) AudioManager->send(message);
}

void MenuManager::click() {
    sendAudio("ButtonClick");
}

void MenuManager::setLoadingAlpha(float a) {
    // The label belongs to the start-up canvas and may be absent.
    if (LoadingText) setAlpha(*LoadingText, a);
}

void MenuManager::play(const eng::Ref<eng::Animator>& a, const char* state) {
    if (a) a->play(state);
}

// ---- main menu and run start -----------------------------------------------------------------

void MenuManager::onFirstFrame() {
    startRoutine(Start());
}

bool MenuManager::runOnScreen() {
    return (RunShown && !GameManager::InGameOver) || RunMode::playback;
}

eng::Routine MenuManager::Start() {
    RunShown = false;
    invokeRepeating("ScoreUpdate", 0.5f, 0.5f);
    DataManager = std::make_unique<GameDataManager>();

    // The last and best of the kind of run the game is set to (the daily run has its own).
    show(LastScoreText, RunMode::shownLast());
    show(BestScoreText, RunMode::shownBest());
    show(BurgarNumber, DataManager->GetBurgar());

    MainMenuAnimator = animatorOf(MainMenuHolder);
    PlayMenuAnimator = animatorOf(PlayMenuHolder);
    GameOverMenuAnimator = animatorOf(GameOverMenuHolder);
    BurgerShopMenuAnimator = animatorOf(BurgerShopMenuHolder);
    StoreMenuAnimator = animatorOf(StoreMenuHolder);
    SettingMenuAnimator = animatorOf(SettingMenuHolder);
    play(MainMenuAnimator, "idle");

    if (NewRecord) {
        NewRecordText.reset(NewRecord->get<eng::Text>());
        NewRecordTransform.reset(NewRecord->get<eng::UIRect>());
    }

    // The start-up canvas survives the load of this scene; without it (a game scene opened
    // on its own) there is simply no white page to wait for and no loading text to hide.
    if (eng::SceneObject* o = engine().findByName("WhitePage"))
        WhitePage.reset(o->get<eng::Image>());
    if (eng::SceneObject* o = engine().findByName("LoadingText"))
        LoadingText.reset(o->get<eng::Text>());
    startRoutine(GetStoreData());

    // A retry's mark holds for this load only. A mark left by a launch that ended during the
    // reload is not a retry of this launch: the first game scene of a launch shows the menu
    // (a playback starts from the stored values of its run, so it follows the mark).
    eng::PrefStore& prefs = GameDataManager::store();
    const bool retry = prefs.getInt(keys::kPlayOnLoad) == 1 &&
                       (engine().sceneLoads() > 2 || RunMode::playback);
    if (prefs.getInt(keys::kPlayOnLoad) != 0) prefs.setInt(keys::kPlayOnLoad, 0);

    if (retry) {
        // A reload: no white page to wait for. The run starts after the store's random pick
        // (which comes right at the load), so it flies the picked character from its start,
        // and no prompt opens over it.
        setLoadingAlpha(0);
        co_await eng::Wait(0.1f);
        if (eng::SceneObject* gm = engine().findByName("GameManager")) gm->send("GameStart");
        co_return;
    }

    if (WhitePage && WhitePage->color().a > 0) co_await eng::Wait(0.5f);
    setLoadingAlpha(0);
    // A run started while the loading page went (play is pressable by then) has no prompt
    // opened over it.
    if (RunStarted || GameManager::Enable) co_return;

    const int32_t played = GameDataManager::GetData(keys::kGamePlayed);
    if (played == 3) {
        co_await eng::NextFrame();
        SettingEnter(2);
    }
    if (played == 15 || played == 32 || played == 60) {
        co_await eng::NextFrame();
        SettingEnter(1);
    }
}

void MenuManager::ScoreUpdate() {
    show(ScoreText, GameManager::Score);
    if (DataManager) show(BurgarNumber, DataManager->GetBurgar());
}

eng::Routine MenuManager::MainMenuGoUp() {
    play(MainMenuAnimator, "GoUp");
    // The holder stays active for a second so that the exit animation can be seen.
    co_await eng::Wait(1.0f);
    setActive(MainMenuHolder, false);
}

eng::Routine MenuManager::PlayMenuGoDown() {
    RunStarted = true;
    RunShown = true;
    RunStartFrame = engine().frameCount();
    co_await eng::Wait(0.5f);
    // A pause in the run's first half second has brought the play menu down already.
    if (!HudDown) play(PlayMenuAnimator, "GoDown");
    HudDown = true;
    co_await eng::Wait(0.5f);
    ShowPuwerUps();
    // The hint shows until the run's first tap (or for 3.5 s); a player who tapped already
    // does not need it.
    setActive(HelpFinger, !Tapped);
    co_await eng::Wait(3.5f);
    setActive(HelpFinger, false);
}

void MenuManager::onFrame() {
    // The press of play itself is not the run's first tap.
    if (!RunStarted || Tapped || engine().frameCount() == RunStartFrame || GameManager::InMenu)
        return;
    if (!engine().input().primaryPressedThisFrame()) return;
    Tapped = true;
    setActive(HelpFinger, false);
}

namespace {

// The key labels show where there is a keyboard.
bool keysShown() {
    return eng::platform::kind() == eng::platform::Kind::Desktop;
}

void enable(const eng::Ref<eng::Text>& label, bool on) {
    if (label) label->setEnabled(on);
}

}  // namespace

void MenuManager::ShowPuwerUps() {
    const int32_t shields = GameDataManager::GetData(keys::kShieldNumber);
    const int32_t turbos = GameDataManager::GetData(keys::kTurboNumber);
    show(ShieldNumberIGM, shields);
    show(TurboNumberIGM, turbos);
    const bool shieldOn = shields > 0, turboOn = turbos > 0;
    if (ShieldIGM) ShieldIGM->setEnabled(shieldOn);
    enable(ShieldNumberIGM, shieldOn);
    enable(ShieldKeyIGM, shieldOn && keysShown());
    if (shieldOn) startRoutine(FadeInShield());
    if (TurboIGM) TurboIGM->setEnabled(turboOn);
    enable(TurboNumberIGM, turboOn);
    enable(TurboKeyIGM, turboOn && keysShown());
    if (turboOn) startRoutine(FadeInTurbo());
}

namespace {

// Raises the alpha of a button image and its labels by 0.05 a frame until the image is
// opaque.
eng::Routine fadeIn(eng::Ref<eng::Image> image, eng::Ref<eng::Text> count,
                    eng::Ref<eng::Text> key) {
    while (image && image->color().a < 1) {
        setAlpha(*image, std::min(1.0f, image->color().a + 0.05f));
        for (const eng::Ref<eng::Text>* label : {&count, &key})
            if (*label) setAlpha(**label, std::min(1.0f, (*label)->color().a + 0.05f));
        co_await eng::NextFrame();
    }
}

}  // namespace

eng::Routine MenuManager::FadeInShield() {
    return fadeIn(ShieldIGM, ShieldNumberIGM, ShieldKeyIGM);
}
eng::Routine MenuManager::FadeInTurbo() {
    return fadeIn(TurboIGM, TurboNumberIGM, TurboKeyIGM);
}

void MenuManager::HidePuwerUps() {
    if (ShieldIGM) ShieldIGM->setEnabled(false);
    if (TurboIGM) TurboIGM->setEnabled(false);
    for (const eng::Ref<eng::Text>* label :
         {&ShieldNumberIGM, &ShieldKeyIGM, &TurboNumberIGM, &TurboKeyIGM})
        enable(*label, false);
}

void MenuManager::RestartMainMenuAnimate() {
    play(MainMenuAnimator, "idle");
}

// ---- pause, resume, restart ------------------------------------------------------------------

void MenuManager::Pause() {
    engine().clock().setTimeScale(0);
    GameManager::InMenu = true;
    // Paused before the run's overlay came in (the main menu still leaving): the run's
    // screen is shown at once under the pause card, its score and pause button included.
    if (RunStarted && !HudDown) {
        HudDown = true;
        play(PlayMenuAnimator, "Shown");
        setActive(MainMenuHolder, false);
    }
    setActive(PauseMenu, true);
    click();
}

eng::Routine MenuManager::Resume() {
    // Time runs again one frame before InMenu falls, so for that frame the game still counts as
    // being in a menu.
    engine().clock().setTimeScale(1);
    setActive(PauseMenu, false);
    // The press that resumed must not also reach the hero as a tap.
    co_await eng::NextFrame();
    GameManager::InMenu = false;
    click();
}

eng::Routine MenuManager::Restart() {
    // A restart may come from the pause menu with time stopped, so the scale is restored before
    // the wait and before the new scene loads.
    engine().clock().setTimeScale(1);
    setLoadingAlpha(1);
    click();
    // Leaves half a second for the loading text to show and the click to sound.
    co_await eng::Wait(0.5f);
    engine().loadScene(1);
}

void MenuManager::Retry() {
    GameDataManager::store().setInt(keys::kPlayOnLoad, 1);
    if (eng::SceneObject* gm = engine().findByName("GameManager")) gm->send("Restart");
}

void MenuManager::FocusLost() {
    // The run counts from the press of play, before the hero takes off 0.2 s later.
    const bool inRun = RunStarted || GameManager::Enable;
    // Outside a run there is nothing to pause. On the game-over panel or in an open pause menu a
    // second Pause would only repeat the click and disturb the state.
    if (!inRun || GameManager::InGameOver || GameManager::InMenu) return;
    Pause();
}

// ---- game over, record, revive ---------------------------------------------------------------

eng::Routine MenuManager::GameOver() {
    // A revive that arrived after the previous game over had settled left the flag set; it
    // must not cut this countdown short.
    CancelRevive = false;
    RunShown = false;

    HidePuwerUps();
    GameManager::InGameOver = true;
    setActive(GameOverMenuHolder, true);

    show(FinalScoreText, GameManager::Score);
    show(FinalBurger, GameManager::InPlayBurger);

    if (GameManager::ReviveNumber < kRevivePriceLimit) {
        show(ReviveNumberText, GameManager::ReviveNumber);
    } else {
        if (BurgerReviveBTN) BurgerReviveBTN->setInteractable(false);
        if (ReviveNumberText) ReviveNumberText->setText("");
    }
    if (GameManager::ReviveVideo >= kVideoReviveLimit && VideoReviveBTN)
        VideoReviveBTN->setInteractable(false);

    const int32_t burgers = DataManager ? DataManager->GetBurgar() : 0;
    if (burgers < kPrizePrice) {
        if (WinPrizeButton) WinPrizeButton->setInteractable(false);
        if (WinPrizeText)
            WinPrizeText->setText(std::to_string(int64_t(kPrizePrice) - int64_t(burgers)) +
                                  " BURGER \nTO GO");
    } else {
        if (WinPrizeButton) WinPrizeButton->setInteractable(true);
        if (WinPrizeText) WinPrizeText->setText("WIN A PRIZE");
    }
    ResetGiftButtons();

    play(PlayMenuAnimator, "GoUp");
    co_await eng::Wait(0.5f);
    play(GameOverMenuAnimator, "Come");
    co_await eng::Wait(0.5f);
    sendAudio("GameOver");
    co_await eng::Wait(0.5f);

    // A daily run is measured against the day's best only.
    const int32_t best =
        RunMode::daily ? RunMode::dailyBest() : GameDataManager::GetData(keys::kBestScore);
    if (best < GameManager::Score) NewRecordRegister = true;
    SaveGameData();

    while (ReviveCircle && ReviveCircle->fillAmount() < 1 && !CancelRevive) {
        ReviveCircle->setFillAmount(ReviveCircle->fillAmount() +
                                    engine().deltaTime() * kCountdownRate);
        co_await eng::NextFrame();
    }
    co_await eng::Wait(0.1f);

    if (CancelRevive) {
        CancelRevive = false;
        if (ReviveCircle) ReviveCircle->setFillAmount(0);
        co_return;
    }
    if (NewRecordRegister) {
        startRoutine(ShowNewRecord());
        NewRecordRegister = false;
    }
    play(GameOverMenuAnimator, "Come2");
}

bool MenuManager::giftDue(int32_t tier, double elapsedMinutes) {
    return gift::due(tier, elapsedMinutes);
}

bool MenuManager::CalculateGiftTime() {
    const int32_t tier = GameDataManager::GetData(keys::kCharacterGift);
    if (tier == 0) return true;
    if (tier < 0) return false;
    const auto last =
        eng::platform::parseTime(GameDataManager::store().getString(keys::kLastTimePlayed));
    // An unreadable time counts as long past, like the first-run seed: the gift is offered and
    // the next free gift writes a fresh time.
    if (!last) return true;
    return giftDue(tier, std::fabs(eng::platform::minutesBetween(*last, eng::platform::now())));
}

void MenuManager::ResetGiftButtons() {
    const bool free = CalculateGiftTime();
    // The two buttons take opposite states, so exactly one of them is offered.
    setActive(WinPrizeBTN, !free);
    setActive(FreeGiftBTN, free);
}

eng::Routine MenuManager::ShowNewRecord() {
    if (NewRecordText) setAlpha(*NewRecordText, 1);
    if (!NewRecord) co_return;
    eng::Transform& tr = NewRecord->transform();
    eng::Vec3 s = tr.localScale();
    // The label opens like a turning card: x scale starts mirrored at -1.5 and grows by 0.15 a
    // frame. After 16 steps it is 0.9, after 17 it is 1.05, and the lines after the loop set it to
    // exactly 1.
    s.x = -1.5f;
    tr.setLocalScale(s);
    while (NewRecord && NewRecord->transform().localScale().x < 1) {
        s = NewRecord->transform().localScale();
        s.x += 0.15f;
        NewRecord->transform().setLocalScale(s);
        co_await eng::NextFrame();
    }
    // The object is tested again because the routine has waited since the last check.
    if (!NewRecord) co_return;
    s = NewRecord->transform().localScale();
    s.x = 1;
    NewRecord->transform().setLocalScale(s);
    // The extra effect waits until the label has its final size.
    setActive(NewRecordFX, true);
}

void MenuManager::SaveGameData() {
    eng::PrefStore& prefs = GameDataManager::store();
    // The daily run keeps its own last and best and posts nothing to the endless
    // leaderboard: the menu's LAST and BEST show the runs of the kind shown.
    if (RunMode::daily) {
        RunMode::recordDaily(GameManager::Score);
        return;
    }
    prefs.setInt(keys::kLastScore, GameManager::Score);
    if (prefs.getInt(keys::kBestScore) < GameManager::Score)
        prefs.setInt(keys::kBestScore, GameManager::Score);
    if (eng::SceneObject* social = engine().findByName("CBSocial"))
        social->send("PostLeaderboardScore", prefs.getInt(keys::kBestScore));
}

eng::Routine MenuManager::Revive() {
    RunShown = true;
    sendAudio("Revive");
    CancelRevive = true;
    GameManager::InGameOver = false;
    play(GameOverMenuAnimator, "Out");
    if (ReviveCircle) ReviveCircle->setFillAmount(0);
    co_await eng::Wait(0.7f);
    play(PlayMenuAnimator, "GoDown");
    ShowPuwerUps();
    setActive(GameOverMenuHolder, false);
}

// ---- burger shop -----------------------------------------------------------------------------

void MenuManager::BurgerShopEnter() {
    // The panel must be active before its animation starts; closing takes the reverse order, with
    // the switch-off 0.3 s after "Out" begins.
    setActive(BurgerShopMenuHolder, true);
    play(BurgerShopMenuAnimator, "Come");
    click();
}

void MenuManager::BurgerShopExit() {
    play(BurgerShopMenuAnimator, "Out");
    startRoutine(BurgerShopClose());
    click();
}

eng::Routine MenuManager::BurgerShopClose() {
    co_await eng::Wait(0.3f);
    setActive(BurgerShopMenuHolder, false);
}

// ---- the store panel ------------------------------------------------------------------------

void MenuManager::StoreEnter() {
    setActive(StoreMenuHolder, true);
    // The store is told to open after its panel is active and before the panel slides in.
    if (StoreSystem) StoreSystem->send("StoreOpen");
    play(StoreMenuAnimator, "StoreCome");
    click();
}

void MenuManager::StoreExit() {
    play(StoreMenuAnimator, "StoreOut");
    // This message goes to the StoreSystem object; the routine of the same name started below only
    // switches the panel off.
    if (StoreSystem) StoreSystem->send("StoreClose");
    startRoutine(StoreClose());
    click();
}

eng::Routine MenuManager::StoreClose() {
    co_await eng::Wait(0.3f);
    setActive(StoreMenuHolder, false);
}

// ---- settings pop-up -------------------------------------------------------------------------

void MenuManager::SettingEnter(int type) {
    // The flag falls only at the end of SettingClose, so a request made while the panel is open or
    // in its 0.3 s of closing is dropped.
    if (SettingActive) return;
    SettingActive = true;
    click();
    // Type 4 is the exit prompt; credits have no type of their own (GoToCridits shows them),
    // and any other type keeps the tab that was active last.
    const eng::Ref<eng::SceneObject>* tabOfType[] = {&SettingTabMenu, &RateUsTabMenu,
                                                     &RateUsFirstTabMenu, &PopUpTabMenu,
                                                     &ExitTabMenu};
    // The range check keeps the index inside the five entries: 0 picks the settings tab, 4 the
    // exit prompt, and 7 changes no tab.
    if (type >= 0 && type <= 4) showOnlyTab(*tabOfType[type]);
    setActive(SettingMenuHolder, true);
    play(SettingMenuAnimator, "Come");
}

void MenuManager::SettingExit() {
    click();
    play(SettingMenuAnimator, "Out");
    SettingClosing = true;
    startRoutine(SettingClose());
}

eng::Routine MenuManager::SettingClose() {
    co_await eng::Wait(0.3f);
    setActive(SettingMenuHolder, false);
    SettingActive = false;
    SettingClosing = false;
}

void MenuManager::showOnlyTab(const eng::Ref<eng::SceneObject>& tab) {
    const eng::Ref<eng::SceneObject>* tabs[] = {&SettingTabMenu, &RateUsTabMenu,
                                                &RateUsFirstTabMenu, &PopUpTabMenu,
                                                &CriditsTabMenu, &ExitTabMenu};
    // The comparison is between addresses, not the objects referred to. The argument must
    // therefore be one of the six members itself; a copy would match none and switch every tab
    // off.
    for (const auto* t : tabs) setActive(*t, t == &tab);
}

void MenuManager::GoToRate() {
    // Only the tab changes, here and in the next two methods; bringing the panel up is the work of
    // SettingEnter.
    showOnlyTab(RateUsTabMenu);
}

void MenuManager::GoToCridits() {
    showOnlyTab(CriditsTabMenu);
}

void MenuManager::GoToExit() {
    showOnlyTab(ExitTabMenu);
}

void MenuManager::GoToSettings() {
    showOnlyTab(SettingTabMenu);
}

void MenuManager::ExitGame() {
    engine().requestQuit();
}

void MenuManager::RateUs() {
    // The pop-up is on its way out after a rating: a second press on its way out must not
    // open the page again.
    if (SettingClosing) return;
    click();
    if (eng::SceneObject* gm = engine().findByName("GameManager")) gm->send("OpenURL");
    SettingExit();
}

void MenuManager::CloseSidePanels() {
    if (BurgerShopMenuHolder && BurgerShopMenuHolder->activeSelf()) BurgerShopExit();
    if (SettingActive && !SettingClosing) SettingExit();
}

// ---- other games and the store-data document -------------------------------------------------

StoreData MenuManager::defaultStoreData(const eng::Settings& settings) {
    return {settings.text("links.other_games_android"), settings.text("links.other_games_ios")};
}

std::optional<StoreData> MenuManager::parseStoreData(std::string_view body) {
    // The field map is built on the first call and reused after that.
    static const auto reader = eng::net::JsonRecord<StoreData>()
                                   .field("android", &StoreData::android)
                                   .field("ios", &StoreData::ios);
    return reader.read(body);
}

void MenuManager::OtherGames() {
    const bool android = eng::platform::kind() == eng::platform::Kind::Android;
    std::string link = android ? storeData.android : storeData.ios;
    // A document without this platform's link leaves it empty, or gives one the platform
    // would refuse (not a web page): the built-in page stands in either way.
    if (!eng::platform::acceptableLink(link)) {
        const StoreData defaults = defaultStoreData(engine().settings());
        link = android ? defaults.android : defaults.ios;
    }
    if (!link.empty()) eng::platform::openLink(link);
}

eng::Routine MenuManager::GetStoreData() {
    storeData = defaultStoreData(engine().settings());
    // This build has no development editor to hide the button in: only the runs count.
    setActive(OtherGamesButton, GameDataManager::GetData(keys::kGamePlayed) >= 3);
    co_await eng::Wait(1.0f);
    const eng::net::Response answer =
        co_await eng::net::Get(engine().settings().text("net.store_data_url"),
                               eng::net::GetOptions::fromSettings(engine().settings(),
                                                                  "net.store_data_timeout_ms"));
    if (!answer.ok()) co_return;
    if (std::optional<StoreData> document = parseStoreData(answer.body))
        storeData = std::move(*document);
}

}  // namespace game
