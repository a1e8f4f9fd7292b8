/*
 * Builds a menu scene object by object and drives it frame by frame, so that tests can watch the
 * menu flow without loading the game's own scene. The MenuRig constructor creates the objects,
 * keeps raw pointers to them for the tests and then wires them into the menu manager's reference
 * fields. It runs no frame itself, so a test can first put values into the preferences and only
 * then step the engine. Results are read back from the kept pointers, the probe's list, the
 * engine's message counts and the preferences.
 */
#pragma once
// A small menu scene built in code for the menu-flow tests: a game manager, the menu flow with
// every label, button and panel it drives (the panels play the real controllers of
// content/anim), the start-up canvas's white page and loading text, an "AudioManager" object
// (its messages are counted by the engine) and a "CBSocial" probe that keeps the scores posted.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/store/pref_store.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_rect.h"
#include "game/core/game_manager.h"
#include "game/menus/menu_manager.h"

namespace menu_rig {

// The fixed step handed to the engine; seconds() counts 60 frames to a second, so the two must
// change together.
constexpr float kFrame = 1.0f / 60.0f;

// Receives "PostLeaderboardScore" with its value.
class SocialProbe : public eng::Behaviour {
public:
    static void describe(eng::TypeBuilder<SocialProbe>& t) {
        // Ties the method to the message name as a string; a sender using another spelling would
        // not reach this operation.
        t.op("PostLeaderboardScore", &SocialProbe::PostLeaderboardScore);
    }
    void PostLeaderboardScore(int best) { posted.push_back(best); }
    // Values in order of arrival with repeats kept, so a test can check both how many posts there
    // were and what each one carried.
    std::vector<int> posted;
};

// Content with two tiny scenes, so that a restart can load scene 1 quickly.
inline std::string tinyContent() {
    namespace fs = std::filesystem;
    // The process id keeps test programs running side by side out of each other's files. Rigs
    // within one process get the same path, and the first one destroyed removes it, so only one
    // rig with tiny scenes should be alive at a time.
    const fs::path root =
        fs::temp_directory_path() / ("roofhop-menu-rig-" + std::to_string(::getpid()));
    fs::create_directories(root / "scenes");
    // Each stream is a temporary that closes at the end of its statement, so the files are
    // complete on disk before the path is returned. Counting from 0, scene 1 is b.json, whose
    // object "Reloaded" tells a test that the restart really loaded it.
    std::ofstream(root / "scenes" / "index.json") << R"({"scenes": ["a.json", "b.json"]})";
    std::ofstream(root / "scenes" / "a.json") << R"({"objects": [{"name": "A"}]})";
    std::ofstream(root / "scenes" / "b.json") << R"({"objects": [{"name": "Reloaded"}]})";
    return root.string();
}

struct Options {
    float whitePageAlpha = 0;  // the start-up white page, already faded out by default
    bool tinyScenes = false;   // restart loads a two-object scene instead of the game's
    bool startUpCanvas = true;
    std::shared_ptr<eng::Settings> settings;  // the engine's settings (empty: none set)
};

struct MenuRig {
private:
    std::string tinyDir_;  // first: the engine below is made from it

public:
    eng::Engine engine;
    // These point to objects and components made through the engine; the rig never deletes them.
    game::GameManager* manager = nullptr;
    game::MenuManager* menus = nullptr;
    SocialProbe* social = nullptr;
    // This and loadingText stay null when startUpCanvas is false, so check the option before using
    // them.
    eng::Image* whitePage = nullptr;
    eng::Text* loadingText = nullptr;

    // The pointers from here to winPrize have no initial value because the constructor sets each
    // of them whatever the options; one added here must be set there too.
    eng::SceneObject *mainMenu, *playMenu, *gameOverMenu, *settingMenu, *pauseMenu, *burgerShop;
    eng::SceneObject *helpFinger, *newRecord, *newRecordFx, *winPrizeGroup, *freeGiftGroup;
    eng::SceneObject *settingTab, *rateUsTab, *rateUsFirstTab, *popUpTab, *creditsTab, *exitTab;
    eng::Text *lastScore, *bestScore, *score, *burgers, *finalScore, *finalBurger, *revivePrice,
        *shieldCount, *turboCount, *prizeText, *newRecordText;
    eng::Image *ring, *shield, *turbo;
    eng::Button *burgerRevive, *videoRevive, *winPrize;

    // Members are initialised in the order they are declared, so the tiny scenes are already
    // written when the engine receives their directory.
    explicit MenuRig(Options o = {})
        : tinyDir_(o.tinyScenes ? tinyContent() : std::string()),
          engine(eng::EngineOptions{.contentDir = tinyDir_, .settings = o.settings}) {
        // A function-local static is constructed once per process, so the probe type is registered
        // by the first rig and not again by later ones.
        static const eng::Registrar<SocialProbe> registerProbe("SocialProbe");
        auto* gmObject = engine.create("GameManager");
        manager = gmObject->add<game::GameManager>();
        auto* mmObject = engine.create("MenuManager");
        menus = mmObject->add<game::MenuManager>();
        manager->MenuManager_.reset(menus);
        // A bare object with no component added: its name is what messages() looks up.
        menus->AudioManager.reset(engine.create("AudioManager"));
        social = engine.create("CBSocial")->add<SocialProbe>();

        // These two objects are not passed to the menu manager in the wiring below, unlike the
        // panels and labels.
        if (o.startUpCanvas) {
            auto* wp = engine.create("WhitePage");
            whitePage = wp->add<eng::Image>();
            whitePage->setColor({1, 1, 1, o.whitePageAlpha});
            loadingText = engine.create("LoadingText")->add<eng::Text>();
            loadingText->setColor({1, 1, 1, 1});
        }

        eng::SceneObject* canvas = engine.create("Canvas");
        canvas->add<eng::Canvas>();
        // The main and play menus stay active as created; the other four panels are switched off
        // at once, so the scene starts as it would before a run.
        mainMenu = panel(canvas, "MainMenu", "ui_main_menu");
        playMenu = panel(canvas, "PlayMenu", "ui_play_menu");
        gameOverMenu = panel(canvas, "GameOverMenu", "ui_game_over");
        gameOverMenu->setActive(false);
        settingMenu = panel(canvas, "SettingMenu", "ui_settings");
        settingMenu->setActive(false);
        pauseMenu = panel(canvas, "PauseMenu", "ui_pause");
        pauseMenu->setActive(false);
        burgerShop = panel(canvas, "BurgerShopMenu", "ui_burger_shop");
        burgerShop->setActive(false);
        helpFinger = engine.create("HelpFinger", playMenu);
        helpFinger->setActive(false);

        lastScore = label(mainMenu, "LastScoreText");
        bestScore = label(mainMenu, "BestScoreText");
        score = label(playMenu, "ScoreText");
        // Parented to the canvas itself, so this label belongs to no single panel.
        burgers = label(canvas, "BurgarNumber");
        finalScore = label(gameOverMenu, "FinalScoreText");
        finalBurger = label(gameOverMenu, "FinalBurger");

        ring = engine.create("ReviveCircle", gameOverMenu)->add<eng::Image>();
        ring->setFill(eng::Image::Fill::Radial);
        ring->setFillAmount(0);
        burgerRevive = button(gameOverMenu, "BurgerReviveBTN", "Revive");
        revivePrice = label(burgerRevive->object(), "ReviveNumberText");
        videoRevive = button(gameOverMenu, "VideoReviveBTN", "WatchVideo");
        winPrizeGroup = engine.create("WinPrize", gameOverMenu);
        winPrize = button(winPrizeGroup, "WinPrizeButton", "");
        prizeText = label(winPrize->object(), "WinPrizeText");
        freeGiftGroup = engine.create("FreeGift", gameOverMenu);
        freeGiftGroup->setActive(false);

        newRecord = engine.create("NewRecord", gameOverMenu);
        newRecord->add<eng::UIRect>();
        newRecordText = newRecord->add<eng::Text>();
        // Alpha 0 hides the text while its colour and its object stay in place; the effect object
        // below is switched off instead.
        newRecordText->setColor({1, 0.8f, 0.2f, 0});
        newRecordFx = engine.create("NewRecordFX", gameOverMenu);
        newRecordFx->setActive(false);

        // The shield and turbo buttons and their counts start transparent, not inactive, so
        // showing them is a matter of raising alpha.
        auto* shieldButton = engine.create("ShieldButton", playMenu);
        shield = shieldButton->add<eng::Image>();
        shield->setColor({1, 1, 1, 0});
        shieldCount = label(shieldButton, "ShieldNumber");
        shieldCount->setColor({1, 1, 1, 0});
        auto* turboButton = engine.create("TurboButton", playMenu);
        turbo = turboButton->add<eng::Image>();
        turbo->setColor({1, 1, 1, 0});
        turboCount = label(turboButton, "TurboNumber");
        turboCount->setColor({1, 1, 1, 0});

        // The tabs are plain objects without an animator, left active themselves inside the
        // inactive settings panel.
        settingTab = engine.create("SettingTab", settingMenu);
        rateUsTab = engine.create("RateUsTab", settingMenu);
        rateUsFirstTab = engine.create("RateUsFirstTab", settingMenu);
        popUpTab = engine.create("PopUpTab", settingMenu);
        creditsTab = engine.create("CreditsTab", settingMenu);
        exitTab = engine.create("ExitTab", settingMenu);

        // Fills in the references that a scene would otherwise supply. Every target must exist by
        // now, and a reference added to the menu manager that the tests rely on needs its own line
        // here.
        game::MenuManager& m = *menus;
        m.MainMenuHolder.reset(mainMenu);
        m.PlayMenuHolder.reset(playMenu);
        m.GameOverMenuHolder.reset(gameOverMenu);
        m.SettingMenuHolder.reset(settingMenu);
        m.BurgerShopMenuHolder.reset(burgerShop);
        m.PauseMenu.reset(pauseMenu);
        m.LastScoreText.reset(lastScore);
        m.BestScoreText.reset(bestScore);
        m.ScoreText.reset(score);
        m.ReviveCircle.reset(ring);
        m.BurgarNumber.reset(burgers);
        m.FinalScoreText.reset(finalScore);
        m.HelpFinger.reset(helpFinger);
        m.ReviveNumberText.reset(revivePrice);
        m.ShieldIGM.reset(shield);
        m.TurboIGM.reset(turbo);
        m.ShieldNumberIGM.reset(shieldCount);
        m.TurboNumberIGM.reset(turboCount);
        m.NewRecord.reset(newRecord);
        m.NewRecordFX.reset(newRecordFx);
        // The prize takes two references: this one is the surrounding group, while WinPrizeButton
        // further down is the button inside it.
        m.WinPrizeBTN.reset(winPrizeGroup);
        m.FreeGiftBTN.reset(freeGiftGroup);
        m.SettingTabMenu.reset(settingTab);
        m.RateUsTabMenu.reset(rateUsTab);
        m.RateUsFirstTabMenu.reset(rateUsFirstTab);
        m.PopUpTabMenu.reset(popUpTab);
        m.CriditsTabMenu.reset(creditsTab);
        m.ExitTabMenu.reset(exitTab);
        m.BurgerReviveBTN.reset(burgerRevive);
        m.VideoReviveBTN.reset(videoRevive);
        m.WinPrizeButton.reset(winPrize);
        m.WinPrizeText.reset(prizeText);
        m.FinalBurger.reset(finalBurger);
    }

    ~MenuRig() {
        if (!tinyDir_.empty()) {
            // The error_code overload reports a failed removal instead of throwing, since an
            // exception leaving a destructor would end the test program. This body runs before the
            // members are destroyed, so the engine still exists while the directory goes.
            std::error_code ec;
            std::filesystem::remove_all(tinyDir_, ec);
        }
    }
    // A copy would hold pointers into the other rig's engine and remove the same directory a
    // second time.
    MenuRig(const MenuRig&) = delete;
    MenuRig& operator=(const MenuRig&) = delete;

    // Writes stored values before the first frame (the scene load reads them).
    void store(const char* key, int value) { engine.prefs().setInt(key, value); }
    void storeText(const char* key, const std::string& value) {
        engine.prefs().setString(key, value);
    }
    int stored(const char* key) { return engine.prefs().getInt(key); }

    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            // The input frame is opened before the engine advances, in the same order on each
            // step; a count of zero or less runs nothing.
            engine.input().beginFrame();
            engine.frame(kFrame);
        }
    }
    // Adding 0.5 before the cut to int rounds to the nearest frame: 0.01 s gives 0.6 + 0.5 = 1.1,
    // so 1 frame, while 0.008 s gives 0.98, so none.
    void seconds(float s) { frames(int(s * 60 + 0.5f)); }

    // How often a named message reached an object.
    int messages(const std::string& object, const std::string& message) const {
        // Counts are nested by object name, then message name. A missing entry at either level
        // means 0, and find() adds nothing to the table.
        auto& all = engine.messageCounts();
        auto o = all.find(object);
        if (o == all.end()) return 0;
        auto m = o->second.find(message);
        return m == o->second.end() ? 0 : m->second;
    }
    std::string gameOverState() const { return menus->gameOverMenuAnimator()->currentState(); }

    // Starts the menu flow's game over as the game manager does when the hero dies.
    void die() { manager->GameOver(); }

private:
    eng::SceneObject* panel(eng::SceneObject* parent, const char* name, const char* controller) {
        eng::SceneObject* o = engine.create(name, parent);
        o->add<eng::UIRect>();
        auto* a = o->add<eng::Animator>();
        // The controller comes from the compile-time content directory and not from the engine's
        // own, so the panels have their real animations even when the engine runs on the tiny
        // scenes.
        a->setController(eng::AnimController::load(
            eng::AnimController::pathFor(ROOFHOP_CONTENT_DIR, controller)));
        return o;
    }
    eng::Text* label(eng::SceneObject* parent, const char* name) {
        // Returns the text component, not its object; code that needs the object asks the
        // component for it, as with the revive button's price label.
        return engine.create(name, parent)->add<eng::Text>();
    }
    eng::Button* button(eng::SceneObject* parent, const char* name, const char* op) {
        eng::SceneObject* o = engine.create(name, parent);
        o->add<eng::UIRect>();
        auto* b = o->add<eng::Button>();
        b->setOperation(op);
        return b;
    }
};

}  // namespace menu_rig
