#pragma once
// The menu flow of the game scene: the main menu, the play menu (the in-run overlay), pause,
// restart, the game-over panel with its revive offer and countdown ring, the new-record
// caption, and the settings pop-up with the rate-us prompts.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/behaviour.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"
#include "game/core/game_data_manager.h"

namespace eng {
class Animator;
class Button;
class Image;
class Settings;
class Text;
class UIRect;
}  // namespace eng

namespace game {

// The two other-games links (one for Android, one for every other platform).
struct StoreData {
    std::string android;
    std::string ios;
};

class MenuManager : public eng::Behaviour {
public:
    static void describe(eng::TypeBuilder<MenuManager>& t);

    // ---- authored ----
    eng::Ref<eng::SceneObject> MainMenuHolder;
    eng::Ref<eng::SceneObject> PlayMenuHolder;
    eng::Ref<eng::SceneObject> GameOverMenuHolder;
    eng::Ref<eng::SceneObject> BurgerShopMenuHolder;
    eng::Ref<eng::SceneObject> StoreMenuHolder;
    eng::Ref<eng::SceneObject> SettingMenuHolder;
    eng::Ref<eng::SceneObject> PauseMenu;
    eng::Ref<eng::Text> LastScoreText;
    eng::Ref<eng::Text> BestScoreText;
    eng::Ref<eng::Text> ScoreText;
    eng::Ref<eng::Image> ReviveCircle;
    eng::Ref<eng::Text> BurgarNumber;
    eng::Ref<eng::Text> FinalScoreText;
    eng::Ref<eng::SceneObject> HelpFinger;
    eng::Ref<eng::Text> ReviveNumberText;
    eng::Ref<eng::Image> ShieldIGM, TurboIGM;
    eng::Ref<eng::Text> ShieldNumberIGM, TurboNumberIGM;
    // The keys of the shield and turbo buttons, shown on them with the count (desktop only).
    eng::Ref<eng::Text> ShieldKeyIGM, TurboKeyIGM;
    eng::Ref<eng::SceneObject> NewRecord;
    eng::Ref<eng::SceneObject> NewRecordFX;
    eng::Ref<eng::SceneObject> StoreSystem;
    eng::Ref<eng::SceneObject> WinPrizeBTN, FreeGiftBTN;
    eng::Ref<eng::SceneObject> SettingTabMenu, RateUsTabMenu, RateUsFirstTabMenu, PopUpTabMenu,
        CriditsTabMenu, ExitTabMenu;
    eng::Ref<eng::SceneObject> AudioManager;
    eng::Ref<eng::SceneObject> OtherGamesButton;
    eng::Ref<eng::Button> BurgerReviveBTN, VideoReviveBTN, WinPrizeButton;
    eng::Ref<eng::Text> WinPrizeText, FinalBurger;

    // ---- operations ----
    void onFirstFrame() override;  // starts the start routine
    void onFrame() override;       // the tap hint goes at the run's first tap
    virtual eng::Routine Start();
    virtual void ScoreUpdate();
    virtual eng::Routine MainMenuGoUp();
    virtual eng::Routine PlayMenuGoDown();
    virtual void ShowPuwerUps();
    virtual eng::Routine FadeInShield();
    virtual eng::Routine FadeInTurbo();
    virtual void HidePuwerUps();
    virtual void RestartMainMenuAnimate();
    virtual void Pause();
    virtual eng::Routine Resume();
    virtual eng::Routine Restart();
    // The game-over panel's main button: the next run starts straight after the reload, as
    // if play were pressed. It reloads through the game manager's Restart like the home
    // button does; a stored mark tells the next load to start the run (so a replay of that
    // run, which begins from the stored values, starts it too).
    virtual void Retry();
    virtual eng::Routine GameOver();
    virtual bool CalculateGiftTime();
    virtual void ResetGiftButtons();
    virtual eng::Routine ShowNewRecord();
    virtual void SaveGameData();
    virtual eng::Routine Revive();
    virtual void BurgerShopEnter();
    virtual void BurgerShopExit();
    virtual eng::Routine BurgerShopClose();
    virtual void StoreEnter();
    virtual void StoreExit();
    virtual eng::Routine StoreClose();
    virtual void SettingEnter(int type);
    virtual void SettingExit();
    virtual eng::Routine SettingClose();
    virtual void GoToRate();
    virtual void GoToCridits();
    virtual void GoToExit();
    // The credits' back button: the settings tab again.
    virtual void GoToSettings();
    // Quits the program: the front end ends its loop after this frame and closes cleanly.
    virtual void ExitGame();
    virtual void RateUs();
    // Closes the burger shop and the settings pop-up where they are open (a house ad beside
    // them leads elsewhere).
    virtual void CloseSidePanels();
    // Opens the other-games link of this platform (storeData; its built-in default when the
    // document left it empty). Not overridable.
    void OtherGames();
    // The window lost focus: a run under way pauses as the pause button would. Nothing
    // resumes by itself when the focus comes back.
    virtual void FocusLost();

    // A run is on screen: from the press of play until its game over (paused too), or a
    // replay plays back. Banners keep off these screens.
    static bool runOnScreen();

    // The free gift waits by gift tier (the number of gifts taken): a gift is due when this
    // many minutes have passed since the last free one; 0 means always, below 0 never.
    static bool giftDue(int32_t tier, double elapsedMinutes);

    // ---- read by tests ----
    bool cancelRevive() const { return CancelRevive; }
    bool newRecordRegister() const { return NewRecordRegister; }
    bool settingActive() const { return SettingActive; }
    eng::Animator* mainMenuAnimator() const { return MainMenuAnimator.get(); }
    eng::Animator* playMenuAnimator() const { return PlayMenuAnimator.get(); }
    eng::Animator* gameOverMenuAnimator() const { return GameOverMenuAnimator.get(); }
    eng::Animator* settingMenuAnimator() const { return SettingMenuAnimator.get(); }
    eng::Animator* burgerShopMenuAnimator() const { return BurgerShopMenuAnimator.get(); }
    eng::Animator* storeMenuAnimator() const { return StoreMenuAnimator.get(); }

    static inline StoreData storeData{};
    friend class WorldState;  // a second world keeps a record of its own
    // The built-in other-games links (settings links.other_games_android / _ios).
    static StoreData defaultStoreData(const eng::Settings& settings);
    // Reads the remote store-data document; nullopt when it is not a JSON object.
    static std::optional<StoreData> parseStoreData(std::string_view body);

    // Prices and limits of the game-over panel.
    static constexpr int32_t kRevivePriceLimit = 2600;
    static constexpr int32_t kVideoReviveLimit = 7;
    static constexpr int32_t kPrizePrice = 100;
    static constexpr float kCountdownRate = 0.21f;  // of the ring per second

private:
    // Restores the default links, shows or hides the other-games button, then fetches the
    // store-data document (started by the start routine at every load of the scene).
    eng::Routine GetStoreData();
    void click();
    void sendAudio(const char* message);
    void setLoadingAlpha(float a);
    static void play(const eng::Ref<eng::Animator>& a, const char* state);
    // Makes one tab of the settings pop-up the only active one.
    void showOnlyTab(const eng::Ref<eng::SceneObject>& tab);

    eng::Ref<eng::Animator> MainMenuAnimator, PlayMenuAnimator, GameOverMenuAnimator,
        BurgerShopMenuAnimator, StoreMenuAnimator, SettingMenuAnimator;
    eng::Ref<eng::Image> WhitePage;
    eng::Ref<eng::Text> LoadingText;
    std::unique_ptr<GameDataManager> DataManager;
    bool CancelRevive = false;
    eng::Ref<eng::Text> NewRecordText;
    eng::Ref<eng::UIRect> NewRecordTransform;
    bool NewRecordRegister = false;
    bool SettingActive = false;
    bool SettingClosing = false;  // the pop-up plays its closing move
    bool RunStarted = false;  // play was pressed in this load of the scene
    bool HudDown = false;     // the play menu has come down in this load of the scene
    long RunStartFrame = -1;  // the frame play was pressed in
    bool Tapped = false;      // the run has had its first tap (the hint is not needed)
    static inline bool RunShown = false;  // see runOnScreen()
};

}  // namespace game
