/*
 * Builds a store object tree in its own engine, fills the store behaviour's references and lists,
 * and gives tests short ways to set stored values, step frames and read results. The constructor
 * runs no frame, so set(), setText() and own() can prepare a saved state before the first one.
 * After that a test calls the store or feeds input through frame(), then checks burgers(),
 * messages(), giftState() or stripTarget(). Run state held at class level is reset at both ends of
 * a rig's life, so one test does not leak into the next. FixedClock is separate and is put in
 * place by tests that depend on the time.
 */
#pragma once
// A small store scene built in code: the store behaviour with every page, label, button,
// icon and bar it drives, the gift shop panel playing the real gift-shop controller of
// content/anim, and plain "AudioManager", "MenuManager", "Player", "ModeManager" and
// "GameManager" objects whose messages the engine counts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/anim_controller.h"
#include "engine/anim/animator.h"
#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/platform/platform.h"
#include "engine/store/pref_store.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_rect.h"
#include "game/core/game_manager.h"
#include "game/store/store_system.h"

namespace store_rig {

// Seconds of game time per frame; seconds() assumes the same 60 frames a second.
constexpr float kFrame = 1.0f / 60.0f;

// Holds the local clock at a fixed moment while it lives.
struct FixedClock {
    // Static and constant, so the captureless function below can return it, and the clock never
    // moves however many frames run.
    static constexpr eng::platform::LocalTime kNow{2026, 3, 1, 12, 30, 0};
    FixedClock() {
        eng::platform::setNowSource([] { return kNow; });
    }
    // Clears the source instead of putting an earlier one back, so two of these must not overlap:
    // the first to go would end the fixed time for both.
    ~FixedClock() { eng::platform::setNowSource(nullptr); }
    FixedClock(const FixedClock&) = delete;
    FixedClock& operator=(const FixedClock&) = delete;
    // The stored text of the moment `seconds` from now (negative: in the past).
    static std::string in(long seconds) {
        // Counts from kNow, not from the real clock: in(-1800) is the text for half an hour before
        // it, in(3600) for an hour after.
        return eng::platform::formatTime(eng::platform::addSeconds(kNow, seconds));
    }
};

// Prices of the rig's characters: 100 burgers a number.
inline int price(int n) { return 100 * n; }
// The prices all differ, so a single drop in the burger balance shows which one was charged: a
// drop of 30 is the third entry.
inline const std::vector<int32_t> kUpgradePrices{10, 20, 30, 40, 50};

struct StoreRig {
    eng::Engine engine;
    game::StoreSystem* store = nullptr;
    // Set in the constructor body, with no value before that. These five objects get no behaviour
    // here; they exist as targets whose messages can be counted.
    eng::SceneObject *audio, *menus, *player, *mode, *gameManager;
    eng::SceneObject *pages[3], *buyButton, *selectButton, *giftShop, *giftButton, *freeGiftButton,
        *backButton, *alarm, *shieldUp, *turboUp, *magnetUp;
    eng::Text *shieldText, *turboText, *magnetText, *nameText, *priceText, *giftText,
        *burgarGiftText, *characterNameText, *randomText;
    eng::Text* upgradePrices[3];
    eng::UIRect *strip, *reel, *prizeRect, *shopButton, *earnButton;
    // Indexed by character number, in step with the store's own list.
    std::vector<eng::UIRect*> icons;
    eng::Image *prizeIcon, *randomButton;
    // First index is the upgrade type: 0 shield, 1 turbo, 2 magnet. upgradePrices uses the same
    // order.
    std::vector<eng::Image*> lines[3];

    explicit StoreRig(eng::EngineOptions options = {}) : engine(options) {
        // Run before any object is made, so state left by an earlier test in this process cannot
        // reach the new scene.
        game::GameManager::ResetRunState();
        audio = engine.create("AudioManager");
        menus = engine.create("MenuManager");
        player = engine.create("Player");
        mode = engine.create("ModeManager");
        gameManager = engine.create("GameManager");

        eng::SceneObject* canvas = engine.create("Canvas");
        canvas->add<eng::Canvas>();
        eng::SceneObject* o = engine.create("StoreSystem");
        store = o->add<game::StoreSystem>();
        game::StoreSystem& s = *store;

        const char* pageNames[3] = {"PowerupsPage", "PlayersPage", "BurgersPage"};
        // The order matters, as StoreItems is filled by position: 0 holds the upgrades, 1 the
        // characters, 2 the burgers.
        for (int i = 0; i < 3; ++i) {
            pages[i] = engine.create(pageNames[i], canvas);
            s.StoreItems.emplace_back(pages[i]);
        }
        s._Player.reset(player);
        s.MenuManager_.reset(menus);
        s.AudioManager_.reset(audio);
        s.ModeManager_.reset(mode);
        shieldText = text(canvas, "ShieldNumberText", s.ShieldNumberText);
        turboText = text(canvas, "TurboNumberText", s.TurboNumberText);
        magnetText = text(canvas, "MagnetNumberText", s.MagnetNumberText);

        eng::SceneObject* stripObject = engine.create("PlayersMenuRect", pages[1]);
        strip = stripObject->add<eng::UIRect>();
        s.PlayersMenuRect.reset(strip);
        // Icon, name and price are pushed together so that one index means one character in each
        // list. For n = 2 that is the object "Player2", the name "C2" and the price 200.
        for (int n = 0; n < game::StoreSystem::kCharacters; ++n) {
            eng::SceneObject* icon = engine.create("Player" + std::to_string(n), stripObject);
            icons.push_back(icon->add<eng::UIRect>());
            icon->add<eng::Image>()->setColor({1, 1, 1, 1});
            s.Players.emplace_back(icons.back());
            s.PlayersNames.push_back("C" + std::to_string(n));
            s.PlayersBuyPrice.push_back(price(n));
        }
        nameText = text(pages[1], "PlayersNamesText", s.PlayersNamesText);
        priceText = text(pages[1], "PlayersPrice", s.PlayersPrice);
        buyButton = engine.create("PlayersBuyBTN", pages[1]);
        s.PlayersBuyBTN.reset(buyButton);
        selectButton = engine.create("PlayerSelected", pages[1]);
        s.PlayerSelected.reset(selectButton);
        // Only the names are set, which is enough to tell the two materials apart in a check.
        s.NormalMaterial.name = "normal";
        s.GrayMaterial.name = "gray";

        giftShop = engine.create("GiftShopMenu", canvas);
        giftShop->add<eng::UIRect>();
        giftShop->add<eng::Animator>()->setController(eng::AnimController::load(
            eng::AnimController::pathFor(ROOFHOP_CONTENT_DIR, "ui_gift_shop")));
        // Hidden only after its animator has the controller.
        giftShop->setActive(false);
        s.GiftShopMenu.reset(giftShop);
        eng::SceneObject* machine = engine.create("Machine", giftShop);
        machine->add<eng::UIRect>();
        reel = engine.create("GiftNames", machine)->add<eng::UIRect>();
        s.GiftNames.reset(reel);
        eng::SceneObject* prize = engine.create("CharacterRect", giftShop);
        prizeRect = prize->add<eng::UIRect>();
        s.CharacterRect.reset(prizeRect);
        engine.create("Rays", prize)->add<eng::UIRect>();
        engine.create("Sparkles", prize)->add<eng::UIRect>();
        prizeIcon = engine.create("CharacterIcon", prize)->add<eng::Image>();
        s.CharacterIcon.reset(prizeIcon);
        // Each picture has its own name, "prize0" to "prize39", so the one shown reveals the index
        // picked.
        for (int i = 0; i < 40; ++i) s.CharacterTexture.push_back({"prize" + std::to_string(i)});
        giftButton = engine.create("GiftBTN", giftShop);
        s.GiftBTN.reset(giftButton);
        freeGiftButton = engine.create("FreeGiftBTN", giftShop);
        s.FreeGiftBTN.reset(freeGiftButton);
        backButton = engine.create("BackBTN", giftShop);
        s.BackBTN.reset(backButton);
        giftText = text(giftShop, "GiftShopText", s.GiftShopText);
        burgarGiftText = text(prize, "BurgarGiftText", s.BurgarGiftText);
        characterNameText = text(prize, "CharacterNameText", s.CharacterNameText);

        // Three parallel tables let one loop build the shield, turbo and magnet rows. Their order
        // must stay the same, or a row would be wired to another type's fields.
        std::vector<eng::Ref<eng::Image>>* lineFields[3] = {&s.ShieldLine, &s.TurboLine,
                                                            &s.MagnetLine};
        eng::Ref<eng::SceneObject>* upFields[3] = {&s.ShieldUpBTN, &s.TurboUpBTN, &s.MagnetUpBTN};
        // Addresses of the rig's own members, so the loop can assign shieldUp, turboUp and
        // magnetUp by index.
        eng::SceneObject** ups[3] = {&shieldUp, &turboUp, &magnetUp};
        for (int type = 0; type < 3; ++type) {
            // Four bar segments per type, all named "Segment", so they are told apart by position
            // in lines[type] and not by name.
            for (int i = 0; i < 4; ++i) {
                lines[type].push_back(
                    engine.create("Segment", pages[0])->add<eng::Image>());
                lineFields[type]->emplace_back(lines[type].back());
            }
            *ups[type] = engine.create("UpBTN", pages[0]);
            upFields[type]->reset(*ups[type]);
            // The price label is a child of its up button, so it is hidden along with it.
            upgradePrices[type] = engine.create("UpgradePrice", *ups[type])->add<eng::Text>();
            s.UpgradePrices.emplace_back(upgradePrices[type]);
        }
        s.UpgradePricesAmount = kUpgradePrices;

        alarm = engine.create("ButtonAlarm", canvas);
        alarm->setActive(false);
        s.ButtonAlarm.reset(alarm);
        shopButton = engine.create("StoreButton", canvas)->add<eng::UIRect>();
        // A known starting size for both this button and the earn button, so a test can measure a
        // change against 95.
        shopButton->setSizeDelta({95, 95});
        s.ShopBtnRect.reset(shopButton);
        earnButton = engine.create("EarnBurgerButton", canvas)->add<eng::UIRect>();
        earnButton->setSizeDelta({95, 95});
        s.EarnBurgerBtnRect.reset(earnButton);
        randomButton = engine.create("RandomButton", pages[1])->add<eng::Image>();
        s.RandomCharacterBtn.reset(randomButton);
        // Position 0 is the off picture and position 1 the on picture.
        s.RandomCharacterBtnTexture = {{"random_off"}, {"random_on"}};
        randomText = text(pages[1], "RandomText", s.RandomText);
    }

    // Clears the class-level run state again for tests that follow without this rig.
    ~StoreRig() { game::GameManager::ResetRunState(); }
    StoreRig(const StoreRig&) = delete;
    StoreRig& operator=(const StoreRig&) = delete;

    void set(const std::string& key, int value) { engine.prefs().setInt(key, value); }
    void setText(const std::string& key, const std::string& v) { engine.prefs().setString(key, v); }
    int stored(const std::string& key) { return engine.prefs().getInt(key); }
    int burgers() { return stored("currency_burgar"); }
    // Marks a character as owned by writing its stored flag: own(3) sets "ch_zuv_3" to 1.
    void own(int n) { set("ch_zuv_" + std::to_string(n), 1); }

    eng::Input& input() { return engine.input(); }
    // One frame; `during` feeds this frame's input events after the frame's start.
    template <class F>
    void frame(F&& during) {
        // Events must come after beginFrame and before the engine's frame, so that they count as
        // this frame's input when the store updates.
        engine.input().beginFrame();
        during(engine.input());
        engine.frame(kFrame);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame([](eng::Input&) {});
    }
    // Nearest whole frame: 0.25 s is 15 frames, and less than half a frame runs none.
    void seconds(float s) { frames(int(s * 60 + 0.5f)); }

    // Returns 0 for an object or message with no count, so a test can check that nothing was sent.
    int messages(const std::string& object, const std::string& message) const {
        auto& all = engine.messageCounts();
        auto o = all.find(object);
        if (o == all.end()) return 0;
        auto m = o->second.find(message);
        return m == o->second.end() ? 0 : m->second;
    }
    // Needs the store to have its gift shop animator already, as the pointer is not checked.
    std::string giftState() const { return store->giftShopAnimator()->currentState(); }
    // The browsing target, in characters.
    float stripTarget() const { return store->playerControllerPos(); }

    // Opens the characters page and waits until browsing is live.
    void openCharacters() {
        // The wait is 15 frames. A failed assertion here returns from this helper only; the
        // calling test goes on unless it checks for a fatal failure itself.
        store->StoreOpen();
        seconds(0.25f);
        ASSERT_TRUE(store->buyPlayerMenu());
    }

private:
    // Makes the label and points the store's field at the same object in one step, so the rig's
    // pointer and the store's reference cannot drift apart.
    eng::Text* text(eng::SceneObject* parent, const char* name, eng::Ref<eng::Text>& field) {
        eng::Text* t = engine.create(name, parent)->add<eng::Text>();
        field.reset(t);
        return t;
    }
};

}  // namespace store_rig
