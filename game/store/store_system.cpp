/*
 * Runs the store: its three pages, the character strip, purchases and upgrades paid in burgers,
 * and the gift shop's slot machine. What must last is kept in the preference store, and the
 * refresh methods redraw labels and buttons from it after a change. Start creates DataManager,
 * without which buying and spinning do nothing. While BuyPlayerMenu is on, browse moves the strip
 * each frame and leaves its result in PlayerSelectNumber, which the buy and select actions read.
 * Spins, closing and delayed redraws are routines that run across frames, and SlotMachinOn keeps
 * GetGift from starting a second spin.
 */
#include "game/store/store_system.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/animator.h"
#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/platform/platform.h"
#include "engine/store/pref_store.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_rect.h"
#include "game/core/authored_refs.h"
#include "game/core/game_manager.h"
#include "game/menus/chosen_look.h"
#include "game/core/stored_keys.h"
#include "game/menus/keyboard_menus.h"
#include "game/menus/menu_manager.h"
#include "game/menus/social_boards.h"
#include "game/store/gift_reel.h"
#include "game/store/store_strip.h"

namespace game {

// Binds the names used by content and by send calls to the members. The manager references whose
// members end in an underscore are registered without it, so renaming a member here must leave the
// string alone.
void StoreSystem::describe(eng::TypeBuilder<StoreSystem>& t) {
    t.field("StoreItems", &StoreSystem::StoreItems);
    t.field("_Player", &StoreSystem::_Player);
    t.field("MenuManager", &StoreSystem::MenuManager_);
    t.field("ShieldNumberText", &StoreSystem::ShieldNumberText);
    t.field("TurboNumberText", &StoreSystem::TurboNumberText);
    t.field("MagnetNumberText", &StoreSystem::MagnetNumberText);
    t.field("PlayersMenuRect", &StoreSystem::PlayersMenuRect);
    t.field("Players", &StoreSystem::Players);
    t.field("PlayersNamesText", &StoreSystem::PlayersNamesText);
    t.field("PlayersNames", &StoreSystem::PlayersNames);
    t.field("PlayersBuyPrice", &StoreSystem::PlayersBuyPrice);
    t.field("PlayersBuyBTN", &StoreSystem::PlayersBuyBTN);
    t.field("PlayerSelected", &StoreSystem::PlayerSelected);
    t.field("NormalMaterial", &StoreSystem::NormalMaterial);
    t.field("GrayMaterial", &StoreSystem::GrayMaterial);
    t.field("PlayersPrice", &StoreSystem::PlayersPrice);
    t.field("GiftShopMenu", &StoreSystem::GiftShopMenu);
    t.field("GiftNames", &StoreSystem::GiftNames);
    t.field("CharacterIcon", &StoreSystem::CharacterIcon);
    t.field("CharacterRect", &StoreSystem::CharacterRect);
    t.field("CharacterTexture", &StoreSystem::CharacterTexture);
    t.field("GiftBTN", &StoreSystem::GiftBTN);
    t.field("FreeGiftBTN", &StoreSystem::FreeGiftBTN);
    t.field("GiftShopText", &StoreSystem::GiftShopText);
    t.field("BurgarGiftText", &StoreSystem::BurgarGiftText);
    t.field("BackBTN", &StoreSystem::BackBTN);
    t.field("CharacterNameText", &StoreSystem::CharacterNameText);
    t.field("ShieldLine", &StoreSystem::ShieldLine);
    t.field("TurboLine", &StoreSystem::TurboLine);
    t.field("MagnetLine", &StoreSystem::MagnetLine);
    t.field("ShieldUpBTN", &StoreSystem::ShieldUpBTN);
    t.field("TurboUpBTN", &StoreSystem::TurboUpBTN);
    t.field("MagnetUpBTN", &StoreSystem::MagnetUpBTN);
    t.field("UpgradePrices", &StoreSystem::UpgradePrices);
    t.field("UpgradePricesAmount", &StoreSystem::UpgradePricesAmount);
    t.field("AudioManager", &StoreSystem::AudioManager_);
    t.field("ModeManager", &StoreSystem::ModeManager_);
    t.field("ButtonAlarm", &StoreSystem::ButtonAlarm);
    t.field("ShopBtnRect", &StoreSystem::ShopBtnRect);
    t.field("EarnBurgerBtnRect", &StoreSystem::EarnBurgerBtnRect);
    t.field("RandomCharacterBtn", &StoreSystem::RandomCharacterBtn);
    t.field("RandomCharacterBtnTexture", &StoreSystem::RandomCharacterBtnTexture);
    t.field("RandomText", &StoreSystem::RandomText);
    t.field("GiftHintText", &StoreSystem::GiftHintText);
    t.field("PrizeChoice", &StoreSystem::PrizeChoice);
    t.field("PrizeCollect", &StoreSystem::PrizeCollect);
    t.field("PageTabs", &StoreSystem::PageTabs);
    t.field("PriceTag", &StoreSystem::PriceTag);
    t.field("OwnedText", &StoreSystem::OwnedText);
    t.field("StockBuyButtons", &StoreSystem::StockBuyButtons);

    t.op("SetRandomCharacter", &StoreSystem::SetRandomCharacter);
    t.op("StoreOpen", &StoreSystem::StoreOpen);
    t.op("StoreClose", &StoreSystem::StoreClose);
    t.op("RandomCharacter", &StoreSystem::RandomCharacter);
    t.op("ShowPowerups", &StoreSystem::ShowPowerups);
    t.op("ShowPlayer", &StoreSystem::ShowPlayer);
    t.op("ShowPlayerReset", &StoreSystem::ShowPlayerReset);
    t.op("ShowBurger", &StoreSystem::ShowBurger);
    t.op("Upgrade", &StoreSystem::Upgrade);
    t.op("RefreshUpgrade", &StoreSystem::RefreshUpgrade);
    t.op("AddShield", &StoreSystem::AddShield);
    t.op("AddTurbo", &StoreSystem::AddTurbo);
    t.op("AddMagnet", &StoreSystem::AddMagnet);
    t.op("ShowPlayerIcon", &StoreSystem::ShowPlayerIcon);
    t.op("RefreshPlayer", &StoreSystem::RefreshPlayer);
    t.op("RefreshMaterial", &StoreSystem::RefreshMaterial);
    t.op("SelectPlayer", &StoreSystem::SelectPlayer);
    t.op("RestartMode", &StoreSystem::RestartMode);
    t.op("BuyPlayer", &StoreSystem::BuyPlayer);
    t.op("BuyCharacter", &StoreSystem::BuyCharacter);
    t.op("GiftShopEnter", &StoreSystem::GiftShopEnter);
    t.op("GiftShopExit", &StoreSystem::GiftShopExit);
    t.op("GiftShopClose", &StoreSystem::GiftShopClose);
    t.op("GetGift", &StoreSystem::GetGift);
    t.op("SlotMachin", &StoreSystem::SlotMachin);
    t.op("PrizeChosen", &StoreSystem::PrizeChosen);
}
ROOFHOP_COMPONENT(StoreSystem);

namespace {

void setText(const eng::Ref<eng::Text>& label, std::string value) {
    if (label) label->setText(std::move(value));
}

void setSize(const eng::Ref<eng::UIRect>& rect, float w, float h) {
    if (rect) rect->setSizeDelta({w, h});
}

void play(const eng::Ref<eng::Animator>& a, const char* state) {
    if (a) a->play(state);
}

// A bounds-checked lookup: a negative index or one past the end gives null, so a content list that
// is too short leads to a skipped step instead of a read outside the vector. The pointer goes into
// the list itself and must not outlive a change to it.
template <class T>
const T* entry(const std::vector<T>& list, int i) {
    return i >= 0 && i < int(list.size()) ? &list[i] : nullptr;
}

// The stored count with its limit, as the counters show it ("3/20").
std::string counter(std::string_view key, const char* limit) {
    return std::to_string(GameDataManager::GetData(key)) + limit;
}

// Indexed by upgrade type: 0 shield, 1 turbo, 2 magnet. RefreshUpgrade lists its lines and buttons
// in the same order, so a change of order has to be made in both places.
constexpr std::string_view kLevelKeys[3] = {keys::kShieldUpgrade, keys::kTurboUpgrade,
                                            keys::kMagnetUpgrade};

// What the power-up page sells: each stock with its price and the most the store sells of it
// (a gift can give more than that; the store then sells none until it is below again).
struct StockItem {
    std::string_view key;
    int32_t price;
    int32_t limit;
    const char* shownLimit;  // the counter's "/20"
};
// The order matches StockBuyButtons, the labels in buyStock and the item numbers passed by
// AddShield, AddTurbo and AddMagnet. The limit and its shown text are separate values, and
// refreshCounters spells the texts out again, so a new limit must be changed in all of them.
constexpr StockItem kStock[3] = {
    {keys::kShieldNumber, StoreSystem::kShieldPrice, StoreSystem::kStockLimit, "/20"},
    {keys::kTurboNumber, StoreSystem::kTurboPrice, StoreSystem::kStockLimit, "/20"},
    {keys::kMagnetNumber, StoreSystem::kMagnetPrice, 1, "/1"},
};

constexpr eng::Color kLevelOn{1, 0.39f, 0, 1};
constexpr eng::Color kLevelOff{1, 1, 1, 1};

}  // namespace

// ---- helpers --------------------------------------------------------------------------------

void StoreSystem::sendAudio(const char* message) {
    if (AudioManager_) AudioManager_->send(message);
}

void StoreSystem::sendMenus(const char* message) {
    if (MenuManager_) MenuManager_->send(message);
}

bool StoreSystem::owned(int n) {
    // One reading everywhere: owned when the stored flag is positive (the store writes 1);
    // 0, a negative or a missing flag is not owned. Character 0 is always owned.
    return n == 0 || GameDataManager::GetData(keys::character(n)) > 0;
}

// Shows one page, hides the other two and marks the matching tab. BuyPlayerMenu is left alone
// here, so the callers decide whether the strip may be browsed on the page they open.
void StoreSystem::showPage(int page) {
    for (int i = 0; i < 3; ++i)
        if (const auto* p = entry(StoreItems, i); p && i != page) setActive(*p, false);
    if (const auto* p = entry(StoreItems, page)) setActive(*p, true);
    for (int i = 0; i < int(PageTabs.size()); ++i) showChosen(PageTabs[size_t(i)].get(), i == page);
}

void StoreSystem::refreshCounters() {
    setText(ShieldNumberText, counter(keys::kShieldNumber, "/20"));
    setText(TurboNumberText, counter(keys::kTurboNumber, "/20"));
    setText(MagnetNumberText, counter(keys::kMagnetNumber, "/1"));
    refreshStockButtons();
}

void StoreSystem::refreshStockButtons() {
    // Bounded by the button list too, as content may supply fewer than three buttons.
    for (int i = 0; i < 3 && i < int(StockBuyButtons.size()); ++i) {
        eng::SceneObject* b = StockBuyButtons[size_t(i)].get();
        if (!b) continue;
        // Uses the same test as buyStock, so a button reads MAX exactly when a purchase would be
        // refused for stock. For the magnet, with its limit of 1, that is so from the first one
        // held.
        const bool full = GameDataManager::GetData(kStock[i].key) >= kStock[i].limit;
        if (eng::SceneObject* c = b->child("Caption"))
            if (eng::Text* t = c->get<eng::Text>())
                t->setText(full ? "MAX" : std::to_string(kStock[i].price));
        if (eng::SceneObject* icon = b->child("Icon")) icon->setActive(!full);
    }
}

// ---- creation and the frame -----------------------------------------------------------------

void StoreSystem::onFirstFrame() {
    startRoutine(Start());
}

eng::Routine StoreSystem::Start() {
    // Comes first because the purchase, upgrade and gift methods return early while DataManager is
    // null.
    DataManager = std::make_unique<GameDataManager>();
    refreshCounters();
    if (GiftShopMenu) GiftShopAnimator.reset(GiftShopMenu->get<eng::Animator>());
    RefreshPlayer();
    RefreshMaterial();
    for (int type = 0; type < 3; ++type) RefreshUpgrade(type);

    const int32_t played = GameDataManager::GetData(keys::kGamePlayed);
    // While the stored count is 0 the alarm stays off, even though CalculateGiftTime calls the
    // gift due at tier 0.
    if (played != 0 && CalculateGiftTime()) setActive(ButtonAlarm, true);
    // The shop button pulses on loads until the store has been opened once; StoreOpen stores the 1
    // that ends this.
    if (played > 1 && GameDataManager::GetData(keys::kStoreOpen) == 0) ShotButtonAlarm = true;

    // Random mode picks at the load, before the earn-burger pulse's wait: a pick after it
    // would switch the hero and the town in the middle of a run started meanwhile.
    const bool random = GameDataManager::GetData(keys::kRandomCharacter) == 1;
    if (random) startRoutine(SetRandomCharacter());
    if (RandomCharacterBtn)
        if (const auto* s = entry(RandomCharacterBtnTexture, random ? 1 : 0))
            RandomCharacterBtn->setSprite(s->name);
    setText(RandomText, random ? "ON" : "OFF");

    // At these three counts the earn-burger button pulses for ten seconds. The wait is the last
    // step of the routine, so nothing else in the setup is held up by it.
    if (played == 4 || played == 13 || played == 41) {
        EarnBurgerButtonAlarm = true;
        co_await eng::Wait(10.0f);
        EarnBurgerButtonAlarm = false;
    }
}

// Swells and shrinks a button with a triangle wave. r climbs from 0 to twice the amplitude and
// starts over, and p folds that into a rise and a fall. With amplitude 8, r = 4 gives p = 4 and a
// size of 99, r = 8 gives the peak of 103, and r = 12 gives 99 again. The resting size is 95, the
// same number StoreOpen puts back.
void StoreSystem::pulse(const eng::Ref<eng::UIRect>& rect, float amplitude) {
    if (!rect) return;
    const float r = std::fmod(28.0f * float(engine().time()), 2 * amplitude);
    const float p = amplitude - std::fabs(r - amplitude);
    rect->setSizeDelta({95 + p, rect->sizeDelta().y});
    rect->setSizeDelta({rect->sizeDelta().x, 95 + p});
}

void StoreSystem::onFrame() {
    eng::Input& in = engine().input();
    // A panel's own back button takes the key first (closing the panel on top); an open
    // social panel keeps it too.
    if (in.escapePressed() && !socialPanelOpen(engine()) && !KeyboardMenus::takeBack(engine())) {
        // During a run the key pauses the game, except in game over, where it does nothing;
        // outside a run it opens the settings.
        if (GameManager::Enable) {
            if (!GameManager::InGameOver) sendMenus("Pause");
        } else if (MenuManager_) {
            MenuManager_->send("SettingEnter", 4);
        }
    }
    // The countdown runs on while the gift shop waits, and the free spin shows once due.
    if (GiftWaitShown && GiftShopMenu && GiftShopMenu->activeInHierarchy() && !SlotMachinOn)
        showGiftOffer();
    // The pulses come before the BuyPlayerMenu return, so they run while the strip is not being
    // browsed.
    if (ShotButtonAlarm) pulse(ShopBtnRect, 8);
    if (EarnBurgerButtonAlarm) pulse(EarnBurgerBtnRect, 7);
    if (!BuyPlayerMenu) return;
    browse(engine().deltaTime());
}

// One frame of browsing: the input becomes a speed, last frame's target names the browsed
// character, the speed then moves the target or lets it snap, and the visible strip glides after
// it. PlayerControllerPos is the target and PlayersMenuRect holds the position on screen, so the
// two differ while the strip is catching up.
void StoreSystem::browse(float dt) {
    eng::Input& in = engine().input();
    const bool held = in.keyHeld(eng::Key::Left) || in.keyHeld(eng::Key::Right);
    // A press counts even when it was let go within the frame.
    const int pressed =
        int(in.keyPressedThisFrame(eng::Key::Right)) - int(in.keyPressedThisFrame(eng::Key::Left));
    // Right gives 1 and Left gives -1, and both in one frame cancel to 0. held still counts in
    // that case, so the frame goes by the arrow rules.
    const bool arrows = held || pressed != 0;
    const bool finger = in.touchCount() > 0;
    // The arrows browse only where there is a keyboard; a touch always counts.
    if (eng::platform::kind() == eng::platform::Kind::Desktop) {
        // With neither arrows nor a finger the last mode stays. That keeps the keyboard's gentler
        // slow-down (2 * dt in strip::speed, against 6 * dt for touch) after an arrow is let go.
        if (arrows) KeyboardBrowse = true;
        else if (finger) KeyboardBrowse = false;
    } else {
        KeyboardBrowse = false;
    }

    // Each press leads one character on from where the last presses led (or the strip is),
    // however soon it follows the one before.
    if (!KeyboardBrowse) ArrowGoal = -1;
    if (KeyboardBrowse && pressed != 0) {
        // An ArrowGoal of -1 means no goal is pending, and the step then starts from the character
        // at the target. Two quick Right presses at character 2 give goal 3 and then 4, although
        // the strip has hardly moved between them.
        ArrowGoal = strip::stepGoal(
            ArrowGoal >= 0 ? ArrowGoal : strip::browsedNumber(PlayerControllerPos), pressed);
        ArrowDirection = pressed;
    }

    strip::Frame f;
    f.dt = dt;
    f.keyboard = KeyboardBrowse;
    f.arrowsHeld = arrows;
    // A key pressed and let go within the frame is no longer held, so the press itself stands in
    // for the axis at full strength. At a step of 1/60 s, strip::speed makes 1 * 7 * (1/60) * 60 =
    // 7 units of it, above the limit of 2 at which the strip counts as moving.
    f.axis = held ? in.axis("Horizontal") : float(pressed);
    f.fingerDown = finger;
    // Only the first touch steers the strip. Without a finger the touch values of the frame keep
    // their defaults of false and 0.
    if (finger) {
        const eng::Touch& t = in.touches().front();
        f.fingerMoved = t.phase == eng::Touch::Phase::Moved;
        f.fingerStill = t.phase == eng::Touch::Phase::Stationary;
        f.dx = t.deltaPosition.x;
        f.touchDt = t.deltaTime;
    }
    // PlayerMenuPos holds the browsing speed in strip units a frame, not a position. It is carried
    // from frame to frame, which is what lets the strip run on and slow down after the input ends.
    PlayerMenuPos = strip::speed(PlayerMenuPos, f);

    scrollViewVector = PlayerControllerPos / strip::kSpacing;
    // Taken from the target, so the enlarged icon is the one the strip is heading for, not the one
    // it has glided to. A target of -530 gives 530 / 200 = 2.65, which rounds to character 3.
    PlayerSelectNumber = strip::browsedNumber(PlayerControllerPos);
    // ShowPlayerIcon resizes all the icons and redraws the labels, so it is called on a change of
    // character and not each frame.
    if (PlayerSelectNumber != PlayerSelectNumberOld) {
        PlayerSelectNumberOld = PlayerSelectNumber;
        ShowPlayerIcon(PlayerSelectNumber);
    }

    // Must follow the line that picks PlayerSelectNumber, since a standing strip snaps onto that
    // character: browsed number 3 puts the target at -600.
    PlayerControllerPos = strip::target(PlayerControllerPos, PlayerMenuPos, PlayerSelectNumber, f);
    // Once the strip has slowed down, the goal makes up for a stop that fell short. Two Right taps
    // from character 2 set goal 4; if the strip comes to rest on character 3, min(-600, -800)
    // takes the target on to -800. A strip that went past the goal, as with a held arrow, stays
    // where it is. The goal is then cleared, so the next press counts from the resting place.
    if (ArrowGoal >= 0 && !strip::moving(PlayerMenuPos)) {
        PlayerControllerPos = strip::atLeast(PlayerControllerPos, ArrowGoal, ArrowDirection);
        ArrowGoal = -1;
    }

    if (PlayersMenuRect) {
        eng::Vec2 p = PlayersMenuRect->anchoredPosition();
        // Covers a share of 10 * dt of the distance left. At 1/60 s that is a sixth, so a strip at
        // 0 with its target at -600 first moves to -100.
        p.x = strip::glide(p.x, PlayerControllerPos, dt);
        PlayersMenuRect->setAnchoredPosition(p);
    }
}

// ---- opening, closing, pages ----------------------------------------------------------------

void StoreSystem::StoreOpen() {
    GameDataManager::store().setInt(keys::kStoreOpen, 1);
    ShowPlayer();
    ShotButtonAlarm = false;
    // The pulse can end at any size between 95 and 103, so the resting size is set by hand.
    setSize(ShopBtnRect, 95, 95);
}

// Browsing is left on for the 0.3 s, so an open strip glides back towards character 0 while the
// store closes. PlayerSelectNumber follows it there; ShowPlayer reads the character in use again
// when the page is next opened.
eng::Routine StoreSystem::StoreClose() {
    PlayerControllerPos = 0;
    co_await eng::Wait(0.3f);
    BuyPlayerMenu = false;
}

void StoreSystem::ShowPowerups() {
    showPage(0);
    BuyPlayerMenu = false;
    click();
}

// Opens the character page at the character in use: number 5 puts the target at -1000.
// PlayerSelectNumber has to be set before ShowPlayerIcon, whose redraw reads it. The strip itself
// starts to glide when ShowPlayerReset turns browsing on.
void StoreSystem::ShowPlayer() {
    showPage(1);
    PlayerSelectNumber = GameDataManager::GetData(keys::kPlayerSelect);
    PlayerControllerPos = -strip::kSpacing * float(PlayerSelectNumber);
    ShowPlayerIcon(PlayerSelectNumber);
    click();
    startRoutine(ShowPlayerReset());
}

eng::Routine StoreSystem::ShowPlayerReset() {
    co_await eng::Wait(0.22f);
    // Another page chosen meanwhile keeps browsing off: the strip is not on screen.
    const auto* page = entry(StoreItems, 1);
    // Content without a character page to check still gets its browsing turned on.
    if (!page || !*page || (*page)->activeSelf()) BuyPlayerMenu = true;
}

void StoreSystem::ShowBurger() {
    showPage(2);
    BuyPlayerMenu = false;
    click();
}

eng::Routine StoreSystem::RestartMode() {
    co_await eng::Wait(2.3f);
    // Looked up after the wait, so the message goes to the object present at that moment, and none
    // is sent if there is none.
    if (eng::SceneObject* gm = engine().findByName("GameManager")) gm->send("Restart");
}

// ---- characters -----------------------------------------------------------------------------

void StoreSystem::ShowPlayerIcon(int type) {
    // Shrinking all the icons first leaves one enlarged at most, with no need to remember which
    // one was large before.
    for (auto& icon : Players) setSize(icon, 180, 180);
    if (const auto* icon = entry(Players, type)) setSize(*icon, 250, 250);
    // Redraws for PlayerSelectNumber, not for type, so callers set that field to the same number
    // beforehand.
    RefreshPlayer();
}

// Redraws the labels and buttons for the browsed character from the stored state. An unowned
// character gets its price and the buy button, an owned one that is not in use gets
// PlayerSelected, and the one in use gets neither button. Whoever changes the stored ownership or
// selection has to call this afterwards.
void StoreSystem::RefreshPlayer() {
    const int n = PlayerSelectNumber;
    if (const std::string* name = entry(PlayersNames, n)) setText(PlayersNamesText, *name);
    // Hidden up front because the branch for an unowned character does not touch it.
    setActive(PlayerSelected, false);
    if (const int32_t* price = entry(PlayersBuyPrice, n))
        setText(PlayersPrice, std::to_string(*price));
    const int32_t selected = GameDataManager::GetData(keys::kPlayerSelect);
    // An owned character shows what it is to the player instead of a price.
    setActive(PriceTag, !owned(n));
    if (OwnedText) OwnedText->object()->setActive(owned(n));
    setText(OwnedText, selected == n ? "IN USE" : "OWNED");
    if (n == 0) {
        setActive(PlayersBuyBTN, false);
        setActive(PlayerSelected, selected != 0);
    } else if (!owned(n)) {
        setActive(PlayersBuyBTN, true);
    } else {
        setActive(PlayersBuyBTN, false);
        setActive(PlayerSelected, selected != n);
    }
}

void StoreSystem::RefreshMaterial() {
    // Starts at 1, as character 0 is always owned and never needs the gray look.
    for (int n = 1; n < int(Players.size()); ++n) {
        eng::UIRect* icon = Players[n].get();
        eng::Image* img = icon ? icon->object()->get<eng::Image>() : nullptr;
        if (!img) continue;
        if (!owned(n)) {
            // Up to character 34 an unowned icon is grayed by its material; from 35 on it is
            // tinted black instead. The owned branch therefore resets the tint to white from 35
            // on, or a newly bought character would stay black.
            if (n <= 34)
                img->setMaterial(GrayMaterial.name);
            else
                img->setColor({0, 0, 0, 1});
        } else {
            img->setMaterial(NormalMaterial.name);
            if (n >= 35) img->setColor({1, 1, 1, 1});
        }
        // The gray look alone does not tell a white character from an owned one.
        if (eng::SceneObject* lock = icon->object()->child("Lock")) lock->setActive(!owned(n));
    }
}

// Puts the browsed character in use. Purchases, the random pick and a won prize come through here
// too, after setting PlayerSelectNumber.
void StoreSystem::SelectPlayer() {
    const int n = PlayerSelectNumber;
    sendAudio(n == 22 || n == 30 ? "Brontaz" : "AddPowerup");
    // Stored before RefreshPlayer, which reads the selection back to decide between IN USE and
    // OWNED.
    if (DataManager) DataManager->SetData(keys::kPlayerSelect, n);
    RefreshPlayer();
    // In game over the mode is restarted after a delay, so the player, menus and mode are not
    // updated on the spot.
    if (GameManager::InGameOver) {
        startRoutine(RestartMode());
        return;
    }
    if (_Player) _Player->send("CharacterSelect");
    sendMenus("RestartMainMenuAnimate");
    if (ModeManager_) ModeManager_->send("SetMode");
}

void StoreSystem::BuyPlayer() {
    sendAudio("AddPowerup");
    BuyCharacter(PlayerSelectNumber);
}

void StoreSystem::BuyCharacter(int type) {
    const int32_t* price = entry(PlayersBuyPrice, type);
    // A number the price list lacks cannot be bought.
    if (!price || !DataManager) return;
    // A balance equal to the price is enough: 500 burgers buy a character priced 500 and leave 0.
    if (DataManager->GetBurgar() < *price) {
        sendAudio("NoMoney");
        sendMenus("BurgerShopEnter");
        return;
    }
    const std::string key = keys::character(type);
    // The character, its price and its selection are kept together or not at all.
    eng::PrefStore::Batch purchase(GameDataManager::store());
    GameDataManager::store().setInt(key, 1);
    DataManager->TakeBurgar(*price);
    // Started while the batch is still in scope, because SelectPlayer stores the new selection
    // ahead of the routine's first wait and that write belongs to the purchase.
    startRoutine(PlayerPurchased(key));
}

// Gets the character number back from the storage key by cutting out the prefix, so the prefix
// followed by 12 gives 12. The key is taken by value because a routine outlives the call that
// started it, and a reference to the caller's string would dangle after the wait.
eng::Routine StoreSystem::PlayerPurchased(std::string id) {
    const size_t at = id.find(keys::kCharacterPrefix);
    if (at == std::string::npos) co_return;
    std::string rest = id;
    rest.erase(at, keys::kCharacterPrefix.size());
    int n = 0;
    try {
        n = std::stoi(rest);
    } catch (const std::exception&) {
        // stoi throws when no number follows the prefix or the number does not fit an int. The
        // routine then ends without selecting anything.
        co_return;
    }
    PlayerSelectNumber = n;
    SelectPlayer();
    RefreshPlayer();
    co_await eng::Wait(0.3f);
    RefreshMaterial();
}

// Flips the stored setting and its button, and leaves the character as it is; the pick is made by
// Start at a later load. The variable on holds the old value, so the sprite, number and text
// chosen below are those of the opposite state.
void StoreSystem::RandomCharacter() {
    eng::PrefStore& prefs = GameDataManager::store();
    const bool on = prefs.getInt(keys::kRandomCharacter) == 1;
    if (RandomCharacterBtn)
        if (const auto* s = entry(RandomCharacterBtnTexture, on ? 0 : 1))
            RandomCharacterBtn->setSprite(s->name);
    prefs.setInt(keys::kRandomCharacter, on ? 0 : 1);
    setText(RandomText, on ? "OFF" : "ON");
}

eng::Routine StoreSystem::SetRandomCharacter() {
    eng::PrefStore& prefs = GameDataManager::store();
    // SlotMachin sets this flag along with a prize. The first load after a gift thus keeps the
    // character in use, and clearing the flag lets the load after that pick at random again.
    if (prefs.getInt(keys::kGetGift) == 1) {
        prefs.setInt(keys::kGetGift, 0);
        co_return;
    }
    co_await eng::Wait(0.03f);
    std::vector<int> ownedList;
    // Character 0 is left out of the draw and serves as the fallback for a player who owns no
    // other.
    for (int n = 1; n < kCharacters; ++n)
        if (owned(n)) ownedList.push_back(n);
    const int i = engine().random().rangeInt(0, int(ownedList.size()));
    // The empty list is tested before indexing, since there is no valid index for it.
    PlayerSelectNumber = ownedList.empty() ? 0 : ownedList[i];
    SelectPlayer();
    RefreshPlayer();
    co_await eng::Wait(0.3f);
    RefreshMaterial();
}

// ---- power-up stock and upgrades ------------------------------------------------------------


void StoreSystem::AddShield() { buyStock(0); }
void StoreSystem::AddTurbo() { buyStock(1); }
void StoreSystem::AddMagnet() { buyStock(2); }

// Buys one unit of a stock. Too few burgers and a full stock both play the refusal sound, but only
// a short balance opens the burger shop, as more burgers would not help with a full stock.
void StoreSystem::buyStock(int item) {
    if (!DataManager || item < 0 || item > 2) return;
    const StockItem& it = kStock[item];
    const int32_t balance = DataManager->GetBurgar();
    const int32_t stock = GameDataManager::GetData(it.key);
    if (balance < it.price || stock >= it.limit) {
        sendAudio("NoMoney");
        if (balance < it.price) sendMenus("BurgerShopEnter");
    } else {
        {
            // The charge and its price are kept together or not at all.
            eng::PrefStore::Batch purchase(GameDataManager::store());
            DataManager->TakeBurgar(it.price);
            DataManager->SetData(it.key, stock + 1);
        }
        // Sent after the inner block has closed the batch, with the new magnet count already
        // written.
        if (item == 2 && _Player) _Player->send("SetMagnet");
        sendAudio("AddPowerup");
    }
    // Pointers, because an array cannot hold references; the order is that of kStock.
    const eng::Ref<eng::Text>* labels[3] = {&ShieldNumberText, &TurboNumberText, &MagnetNumberText};
    setText(*labels[item], counter(it.key, it.shownLimit));
    refreshStockButtons();
}

// Raises an upgrade by one level. The current level is the index of the price for the next one: at
// level 2 the third price is charged and 3 is stored, which lights three segments.
void StoreSystem::Upgrade(int type) {
    if (type < 0 || type > 2 || !DataManager) return;
    const int32_t level = GameDataManager::GetData(kLevelKeys[type]);
    const int32_t* price = entry(UpgradePricesAmount, level);
    // A level the price list does not cover (a broken store value) cannot be bought.
    if (!price) {
        sendAudio("NoMoney");
        return;
    }
    const int32_t balance = DataManager->GetBurgar();
    // Level 3 is the last that can be raised, which gives 4, the number of segments RefreshUpgrade
    // draws. Above that the upgrade is refused even if the price list goes on.
    if (balance >= *price && level <= 3) {
        {
            eng::PrefStore::Batch purchase(GameDataManager::store());
            DataManager->TakeBurgar(*price);
            DataManager->SetData(kLevelKeys[type], level + 1);
        }
        // Reads the level back from the store, so it has to follow the write.
        RefreshUpgrade(type);
        if (type == 2 && _Player) _Player->send("SetMagnet");
        sendAudio("AddPowerup");
    } else {
        sendAudio("NoMoney");
        if (balance < *price) sendMenus("BurgerShopEnter");
    }
}

// Draws an upgrade's four segments, its button and its price from the stored level. Level 2
// colours segments 0 and 1 and leaves 2 and 3 white.
void StoreSystem::RefreshUpgrade(int type) {
    if (type < 0 || type > 2) return;
    const int32_t level = GameDataManager::GetData(kLevelKeys[type]);
    const std::vector<eng::Ref<eng::Image>>* lines[3] = {&ShieldLine, &TurboLine, &MagnetLine};
    for (int i = 0; i < 4; ++i)
        if (const auto* seg = entry(*lines[type], i); seg && *seg)
            (*seg)->setColor(i < level ? kLevelOn : kLevelOff);
    const eng::Ref<eng::SceneObject>* buttons[3] = {&ShieldUpBTN, &TurboUpBTN, &MagnetUpBTN};
    setActive(*buttons[type], level < kMaxLevel);
    // A level beyond the price list leaves the label's last text in place.
    if (const auto* label = entry(UpgradePrices, type))
        if (const int32_t* price = entry(UpgradePricesAmount, level))
            setText(*label, std::to_string(*price));
}

// ---- the gift shop --------------------------------------------------------------------------

bool StoreSystem::CalculateGiftTime() {
    // The tier is the number of gifts taken. At 0 the gift is due without a look at the clock, and
    // below 0 it is never due.
    const int32_t tier = GameDataManager::GetData(keys::kCharacterGift);
    if (tier == 0) return true;
    if (tier < 0) return false;
    const auto last =
        eng::platform::parseTime(GameDataManager::store().getString(keys::kLastTimePlayed));
    // A time that cannot be read counts as long past, like the first-run value: the gift is
    // offered, and the free spin writes a fresh time.
    if (!last) return true;
    // The absolute difference makes a clock set back by an hour count as an hour gone, so the
    // player is not locked out until the clock catches up.
    return MenuManager::giftDue(
        tier, std::fabs(eng::platform::minutesBetween(*last, eng::platform::now())));
}

// Text of the wait that is left. At tier 3 the wait is 15 minutes; 4.7 minutes after the last free
// gift the fraction is dropped and 15 - 4 = 11 gives "00:11".
std::string StoreSystem::GiftTimeRemain() {
    const auto last =
        eng::platform::parseTime(GameDataManager::store().getString(keys::kLastTimePlayed));
    const double minutes = last ? eng::platform::minutesBetween(*last, eng::platform::now()) : 0;
    // Counted down from the wait of the tier the player is at (2 minutes after the first
    // gift, not 6 hours).
    return gift::timeRemainText(GameDataManager::GetData(keys::kCharacterGift), minutes);
}

// Shows one of the two spin buttons, free or paid, with the matching texts. It is used on entering
// the shop and again by onFrame while the countdown runs.
void StoreSystem::showGiftOffer() {
    const bool free = CalculateGiftTime();
    setActive(FreeGiftBTN, free);
    setActive(GiftBTN, !free);
    setText(GiftShopText, free ? "FREE DAILY GIFT" : "GIFT AVAILABLE IN " + GiftTimeRemain());
    setText(GiftHintText, gift::hintText(free, GameDataManager::GetData(keys::kCharacterGift)));
    // Keeps onFrame calling this method while the wait lasts. When the gift becomes due the flag
    // drops and the redrawing stops.
    GiftWaitShown = !free;
}

void StoreSystem::GiftShopEnter() {
    click();
    setActive(GiftShopMenu, true);
    showGiftOffer();
    setActive(BackBTN, true);
    play(GiftShopAnimator, "GiftCome");
    // Arrow keys and touches must not move the character strip while the gift shop is open.
    BuyPlayerMenu = false;
}

void StoreSystem::GiftShopExit() {
    click();
    play(GiftShopAnimator, "GiftOut");
    startRoutine(GiftShopClose());
}

// Gives the closing animation 0.3 s, returns the animator to Idle and only then hides the menu.
// Both the back button and the end of a spin close the shop this way.
eng::Routine StoreSystem::GiftShopClose() {
    co_await eng::Wait(0.3f);
    play(GiftShopAnimator, "Idle");
    co_await eng::Wait(0.1f);
    setActive(GiftShopMenu, false);
}

// Starts a spin: type 1 is the free one, type 0 the paid one, and other values do nothing. The
// free spin restarts the countdown by storing the present time. A paid spin leaves that time
// alone, yet SlotMachin raises the tier for both, so paying can lengthen the wait for the next
// free spin.
void StoreSystem::GetGift(int type) {
    sendAudio("GiftBTN");
    if (SlotMachinOn || !DataManager) return;
    if (type == 1) {
        GameDataManager::store().setString(keys::kLastTimePlayed,
                                           eng::platform::formatTime(eng::platform::now()));
    } else if (type == 0) {
        if (DataManager->GetBurgar() < kSpinPrice) {
            sendMenus("BurgerShopEnter");
            return;
        }
        DataManager->TakeBurgar(kSpinPrice);
    } else {
        return;
    }
    startRoutine(SlotMachin());
}

// A whole spin from hidden buttons to closed shop. The prize is drawn before the reel moves, so
// the reel is a show that ends on a result already fixed. The prize is stored once the reel has
// stopped, then the card waits for the player's answer, and the shop is reset for the next spin.
eng::Routine StoreSystem::SlotMachin() {
    // Stays set until the prize card has been answered. Meanwhile GetGift refuses another spin and
    // onFrame leaves the hidden buttons alone.
    SlotMachinOn = true;
    setActive(GiftBTN, false);
    setActive(FreeGiftBTN, false);
    setActive(BackBTN, false);

    eng::PrefStore& prefs = GameDataManager::store();
    std::vector<int> ChNumbers;
    for (int n = 1; n <= kPrizeCharacters; ++n)
        if (!owned(n)) ChNumbers.push_back(n);
    const int ChTarget = engine().random().rangeInt(0, int(ChNumbers.size()));
    // The draw is among unowned characters, so a character prize is never a duplicate. With all of
    // them owned T is 0, which stands for power-ups.
    const int T = ChNumbers.empty() ? 0 : ChNumbers[ChTarget];

    auto reelY = [this] { return GiftNames ? GiftNames->anchoredPosition().y : 0.0f; };
    auto setReelY = [this](float y) {
        if (!GiftNames) return;
        eng::Vec2 p = GiftNames->anchoredPosition();
        p.y = y;
        GiftNames->setAnchoredPosition(p);
    };
    // Stop positions are counted from 0, so the reel must start there whatever the last spin left.
    setReelY(0);
    // The row the reel stops on shows the prize, whatever the strip's other rows show.
    if (GiftNames) GiftNames->object()->send("ShowPrize", T);
    // Prize 1 stops after 24 rows, at 24 * -42.67 = -1024.08.
    const float pos = gift::reelStopY(T);
    int SlotNum = 1;

    // Without a reel there is nothing to watch: the spin goes straight to its stop.
    while (GiftNames && reelY() > pos + 2) {
        const float y = reelY();
        // A share of the distance left, so the reel slows down towards its stop. At 1/60 s it is
        // 0.02, which makes the first step for prize 1 about 20 units. Easing alone would hardly
        // ever land exactly on the stop, so the loop ends within 2 units of it.
        const float t = std::clamp(1.2f * engine().deltaTime(), 0.0f, 1.0f);
        setReelY(y + (pos - y) * t);
        // Plays a sound as the reel passes a row: the first below -42.67, the next below -85.34.
        // One sound a frame at most, even when a long frame crosses several rows.
        if (reelY() < float(SlotNum) * -gift::kRowHeight) {
            sendAudio("SlotMachinMove");
            ++SlotNum;
        }
        co_await eng::NextFrame();
    }
    // Closes the last gap left by the easing, so the prize sits exactly on its row.
    setReelY(pos);
    sendAudio("SlotMachinMove");
    co_await eng::Wait(0.5f);

    // The prize is the player's from here: it and the count of gifts taken are kept together
    // or not at all, at the moment it is given (a kill in between must neither give a prize
    // uncounted, a free spin again, nor count a gift never given), and before the menus
    // re-decide their gift buttons, so they see the new wait.
    auto countGift = [&prefs] {
        // The addition must not wrap: a negative count would make CalculateGiftTime refuse the
        // free gift from then on.
        prefs.setInt(keys::kCharacterGift, saturatingAdd(prefs.getInt(keys::kCharacterGift), 1));
        prefs.setInt(keys::kGetGift, 1);
    };
    if (T >= 1) {
        {
            eng::PrefStore::Batch prize(prefs);
            countGift();
            prefs.setInt(keys::character(T), 1);
        }
        // CharacterTexture begins with character 1, hence T - 1, while PlayersNames counts from
        // character 0 and takes T as it is.
        if (CharacterIcon)
            if (const auto* s = entry(CharacterTexture, T - 1)) CharacterIcon->setSprite(s->name);
        if (const std::string* name = entry(PlayersNames, T)) setText(CharacterNameText, *name);
        RefreshPlayer();
        RefreshMaterial();
    } else {
        // 2 stands in the list twice, so two of the five possible indexes give it.
        static constexpr int kAmounts[5] = {2, 3, 4, 5, 2};
        const int amount = kAmounts[engine().random().rangeInt(0, 5)];
        const bool shields = engine().random().rangeInt(0, 2) == 1;
        setText(BurgarGiftText, std::to_string(amount));
        // In CharacterTexture the turbo picture is entry 38 and the shield picture entry 39, after
        // those of the characters.
        if (CharacterIcon)
            if (const auto* s = entry(CharacterTexture, shields ? 39 : 38))
                CharacterIcon->setSprite(s->name);
        const std::string_view key = shields ? keys::kShieldNumber : keys::kTurboNumber;
        {
            eng::PrefStore::Batch prize(prefs);
            countGift();
            // The store's limit is not applied to a gift: 19 shields and a prize of 5 make 24,
            // shown as "24/20".
            if (DataManager)
                DataManager->SetData(key, saturatingAdd(GameDataManager::GetData(key), amount));
        }
        setText(CharacterNameText, shields ? "SHIELDS" : "TURBOS");
        refreshCounters();
    }
    sendAudio("WinCharacter");
    play(GiftShopAnimator, "Win");

    // The card stays until the player answers it: a won character is offered, never put on
    // in place of the one in use unasked. Content without the answer buttons gets the
    // character put on after the card has shown a while.
    eng::SceneObject* answers = (T >= 1 ? PrizeChoice : PrizeCollect).get();
    // Reset before the buttons appear, or the answer of an earlier spin would end the wait at
    // once.
    PrizeAnswer = -1;
    if (answers) {
        answers->setActive(true);
        while (PrizeAnswer < 0) co_await eng::NextFrame();
        answers->setActive(false);
    } else {
        co_await eng::Wait(2.5f);
        PrizeAnswer = 1;
    }
    // A power-up prize needs no choice; its answer merely closes the card.
    if (T >= 1 && PrizeAnswer == 1) {
        // SelectPlayer takes its character from this field.
        PlayerSelectNumber = T;
        SelectPlayer();
        RefreshPlayer();
    }

    play(GiftShopAnimator, "WinOut");
    setSize(CharacterRect, 0, 0);
    setReelY(0);
    SlotMachinOn = false;
    setText(BurgarGiftText, "");
    setText(CharacterNameText, "");
    setActive(ButtonAlarm, false);
    sendMenus("ResetGiftButtons");
    // The shop closes by itself after a spin, once the WinOut animation has had its time.
    startRoutine(GiftShopClose());
}

// Takes the player's answer to the prize card, 1 to use the character now and any other value to
// keep it for later. The first answer counts: PrizeAnswer is no longer negative after it, so a
// second press is ignored.
void StoreSystem::PrizeChosen(int useNow) {
    if (SlotMachinOn && PrizeAnswer < 0) PrizeAnswer = useNow == 1 ? 1 : 0;
}

}  // namespace game
