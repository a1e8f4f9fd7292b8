#pragma once
// The store: its three pages (power-ups, characters, burgers), the character strip that the
// player browses by swipe, mouse drag or arrow keys, buying and selecting characters, random
// mode, the power-up stock and upgrades, the gift shop with its slot machine, and the two
// attention pulses on the main menu's store and earn-burger buttons.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"
#include "game/core/game_data_manager.h"

namespace eng {
class Animator;
class Image;
class Text;
class UIRect;
}  // namespace eng

namespace game {

class StoreSystem : public eng::Behaviour {
public:
    static void describe(eng::TypeBuilder<StoreSystem>& t);

    // ---- authored ----
    std::vector<eng::Ref<eng::SceneObject>> StoreItems;  // 0 power-ups, 1 characters, 2 burgers
    eng::Ref<eng::SceneObject> _Player;
    eng::Ref<eng::SceneObject> MenuManager_;
    eng::Ref<eng::Text> ShieldNumberText, TurboNumberText, MagnetNumberText;
    eng::Ref<eng::UIRect> PlayersMenuRect;
    std::vector<eng::Ref<eng::UIRect>> Players;
    eng::Ref<eng::Text> PlayersNamesText;
    std::vector<std::string> PlayersNames;
    std::vector<int32_t> PlayersBuyPrice;
    eng::Ref<eng::SceneObject> PlayersBuyBTN;
    eng::Ref<eng::SceneObject> PlayerSelected;
    eng::MaterialName NormalMaterial, GrayMaterial;
    eng::Ref<eng::Text> PlayersPrice;
    eng::Ref<eng::SceneObject> GiftShopMenu;
    eng::Ref<eng::UIRect> GiftNames;
    eng::Ref<eng::Image> CharacterIcon;
    eng::Ref<eng::UIRect> CharacterRect;
    std::vector<eng::SpriteName> CharacterTexture;
    eng::Ref<eng::SceneObject> GiftBTN, FreeGiftBTN;
    eng::Ref<eng::Text> GiftShopText;
    eng::Ref<eng::Text> BurgarGiftText;
    eng::Ref<eng::SceneObject> BackBTN;
    eng::Ref<eng::Text> CharacterNameText;
    std::vector<eng::Ref<eng::Image>> ShieldLine, TurboLine, MagnetLine;
    eng::Ref<eng::SceneObject> ShieldUpBTN, TurboUpBTN, MagnetUpBTN;
    std::vector<eng::Ref<eng::Text>> UpgradePrices;
    std::vector<int32_t> UpgradePricesAmount;
    eng::Ref<eng::SceneObject> AudioManager_;
    eng::Ref<eng::SceneObject> ModeManager_;
    eng::Ref<eng::SceneObject> ButtonAlarm;
    eng::Ref<eng::UIRect> ShopBtnRect;
    eng::Ref<eng::UIRect> EarnBurgerBtnRect;
    eng::Ref<eng::Image> RandomCharacterBtn;
    std::vector<eng::SpriteName> RandomCharacterBtnTexture;
    eng::Ref<eng::Text> RandomText;
    // The gift shop's line under the reel (what a spin costs, when the next free one comes),
    // and the answers of the prize card: USE NOW / LATER for a character, OK for power-ups.
    eng::Ref<eng::Text> GiftHintText;
    eng::Ref<eng::SceneObject> PrizeChoice;
    eng::Ref<eng::SceneObject> PrizeCollect;
    // What the pages show of their state: the tab buttons by page (the open one marked),
    // the price tag of the browsed character and the word that replaces it once the
    // character is owned (OWNED, IN USE), and the buy buttons of the shield, turbo and
    // magnet (their captions read MAX once the stock is full).
    std::vector<eng::Ref<eng::SceneObject>> PageTabs;
    eng::Ref<eng::SceneObject> PriceTag;
    eng::Ref<eng::Text> OwnedText;
    std::vector<eng::Ref<eng::SceneObject>> StockBuyButtons;

    // ---- operations ----
    void onFirstFrame() override;  // starts the creation routine
    void onFrame() override;       // the per-frame step
    virtual eng::Routine Start();  // the creation routine
    virtual eng::Routine SetRandomCharacter();
    virtual void StoreOpen();
    virtual eng::Routine StoreClose();
    virtual void RandomCharacter();
    virtual void ShowPowerups();
    virtual void ShowPlayer();
    virtual eng::Routine ShowPlayerReset();
    virtual void ShowBurger();
    virtual void Upgrade(int type);
    virtual void RefreshUpgrade(int type);
    virtual void AddShield();
    virtual void AddTurbo();
    virtual void AddMagnet();
    virtual void ShowPlayerIcon(int type);
    virtual void RefreshPlayer();
    virtual void RefreshMaterial();
    virtual void SelectPlayer();
    virtual eng::Routine RestartMode();
    virtual void BuyPlayer();
    virtual eng::Routine PlayerPurchased(std::string id);
    virtual void BuyCharacter(int type);
    virtual void GiftShopEnter();
    virtual bool CalculateGiftTime();
    virtual std::string GiftTimeRemain();
    virtual void GiftShopExit();
    virtual eng::Routine GiftShopClose();
    virtual void GetGift(int type);
    virtual eng::Routine SlotMachin();
    // The prize card's buttons: 1 uses the won character now (USE NOW), 0 keeps the one in
    // use (LATER) or takes the power-ups (OK). The card stays until one is pressed.
    virtual void PrizeChosen(int useNow);

    // ---- prices and limits ----
    static constexpr int kCharacters = 38;
    static constexpr int kPrizeCharacters = 33;  // the slot machine draws among 1..33
    static constexpr int32_t kShieldPrice = 50, kTurboPrice = 75, kMagnetPrice = 500;
    static constexpr int32_t kStockLimit = 20;
    static constexpr int32_t kSpinPrice = 100;
    static constexpr int kMaxLevel = 4;

    // Character n is owned: 0 always, any other when its stored flag is positive.
    static bool owned(int n);

    // ---- read by tests ----
    bool buyPlayerMenu() const { return BuyPlayerMenu; }
    float playerControllerPos() const { return PlayerControllerPos; }
    float playerMenuPos() const { return PlayerMenuPos; }
    int32_t playerSelectNumber() const { return PlayerSelectNumber; }
    void setPlayerSelectNumber(int32_t n) { PlayerSelectNumber = n; }
    bool slotMachinOn() const { return SlotMachinOn; }
    bool shotButtonAlarm() const { return ShotButtonAlarm; }
    bool earnBurgerButtonAlarm() const { return EarnBurgerButtonAlarm; }
    eng::Animator* giftShopAnimator() const { return GiftShopAnimator.get(); }
    // Browsing as if the strip had been left at this target (tests of rounding and clamping).
    void setPlayerControllerPos(float x) { PlayerControllerPos = x; }
    void setPlayerMenuPos(float v) { PlayerMenuPos = v; }

private:
    void sendAudio(const char* message);
    void sendMenus(const char* message);
    void click() { sendAudio("ButtonClick"); }
    void showPage(int page);
    void buyStock(int item);  // 0 shield, 1 turbo, 2 magnet
    void refreshCounters();
    // The buy buttons' captions: the price, or MAX once the stock is full.
    void refreshStockButtons();
    void browse(float dt);
    void pulse(const eng::Ref<eng::UIRect>& rect, float amplitude);
    // Shows the free spin or the paid one with the countdown, as the gift is due now.
    void showGiftOffer();

    std::unique_ptr<GameDataManager> DataManager;
    eng::Ref<eng::Animator> GiftShopAnimator;
    bool BuyPlayerMenu = false;
    float scrollViewVector = 0;
    float PlayerMenuPos = 0;
    int32_t PlayerSelectNumber = 0;
    int32_t PlayerSelectNumberOld = 0;
    float PlayerControllerPos = 0;
    bool SlotMachinOn = false;
    bool ShotButtonAlarm = false;
    bool EarnBurgerButtonAlarm = false;
    bool GiftWaitShown = false;  // the gift shop shows the countdown (refreshed as it runs)
    int PrizeAnswer = -1;        // the prize card's answer, -1 while it waits
    // On a desktop both the arrows and a mouse drag browse; the last one used decides how
    // the strip coasts and snaps. Phones use the touch rules only.
    bool KeyboardBrowse = false;
    // The character the arrow presses since the strip last came to rest lead to at least
    // (-1: none): quick presses, and taps shorter than a frame, each count one character.
    int32_t ArrowGoal = -1;
    int ArrowDirection = 0;  // of the last such press: +1 right, -1 left
};

}  // namespace game
