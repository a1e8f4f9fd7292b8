// The side menus: the settings pop-up with its six tabs and its guard against a second
// opening, the tab switches inside it, the burger shop, and the exit prompt's quit.
#include <gtest/gtest.h>

#include <string>

#include "support/menu_rig.h"

using menu_rig::MenuRig;

namespace {

// The one active tab of the pop-up, or "" when there is none or more than one.
std::string activeTab(const MenuRig& rig) {
    eng::SceneObject* const tabs[] = {rig.settingTab, rig.rateUsTab, rig.rateUsFirstTab,
                                      rig.popUpTab,   rig.creditsTab, rig.exitTab};
    std::string on;
    for (eng::SceneObject* t : tabs) {
        if (!t->activeSelf()) continue;
        // A second active tab gives the same "" as no tab, so comparing with a tab name also
        // proves that the other five are off.
        if (!on.empty()) return "";
        on = t->name();
    }
    return on;
}

TEST(SettingEnter, EachTypeOpensItsTabAlone) {
    const struct {
        int type;
        const char* tab;
    } cases[] = {{0, "SettingTab"}, {1, "RateUsTab"}, {2, "RateUsFirstTab"},
                 {3, "PopUpTab"},   {4, "ExitTab"}};
    // Types 0 to 4 each have a tab here. The credits tab has no type of its own in this table and
    // is reached through GoToCridits().
    for (const auto& c : cases) {
        SCOPED_TRACE("type " + std::to_string(c.type));
        // A new rig for each type, because an opening is ignored while the pop-up is already open,
        // and the click count has to start from zero.
        MenuRig rig;
        rig.frames(2);
        rig.menus->SettingEnter(c.type);
        EXPECT_TRUE(rig.menus->settingActive());
        EXPECT_TRUE(rig.settingMenu->activeSelf());
        EXPECT_EQ(rig.menus->settingMenuAnimator()->currentState(), "Come");
        EXPECT_EQ(activeTab(rig), c.tab);
        EXPECT_EQ(rig.messages("AudioManager", "ButtonClick"), 1);
    }
}

TEST(SettingEnter, TheExitPromptIsIgnoredWhileOpenAndAcceptedAgainAfterTheClose) {
    MenuRig rig;
    rig.frames(2);
    rig.menus->SettingEnter(0);
    rig.menus->object()->send("SettingEnter", 4);  // the store's back key, while open
    EXPECT_EQ(activeTab(rig), "SettingTab");
    // Still the one click of the first opening: a refused call makes no sound either.
    EXPECT_EQ(rig.messages("AudioManager", "ButtonClick"), 1);

    rig.menus->SettingExit();
    EXPECT_EQ(rig.menus->settingMenuAnimator()->currentState(), "Out");
    rig.frames(17);  // 0.28 s: still closing
    // The refusal lasts through the closing clip, not just until SettingExit(). At 60 frames a
    // second, 17 frames are 0.283 s and 19 are 0.317 s, so the two checks stand on either side of
    // the 0.3 s close.
    rig.menus->SettingEnter(4);
    EXPECT_EQ(activeTab(rig), "SettingTab");
    EXPECT_TRUE(rig.menus->settingActive());
    rig.frames(2);  // 0.3 s after the exit
    EXPECT_FALSE(rig.settingMenu->activeSelf());
    EXPECT_FALSE(rig.menus->settingActive());
    rig.menus->SettingEnter(4);
    EXPECT_EQ(activeTab(rig), "ExitTab");
    EXPECT_TRUE(rig.settingMenu->activeSelf());
}

TEST(SettingEnter, AnUnknownTypeOpensOnTheTabActiveLast) {
    MenuRig rig;
    rig.frames(2);
    rig.menus->SettingEnter(0);
    // Makes the credits tab the last active one, which sets it apart from the tab that type 0
    // opened.
    rig.menus->GoToCridits();
    rig.menus->SettingExit();
    // Longer than the 0.3 s close; a shorter wait would have the next opening refused and leave
    // the pop-up to be hidden.
    rig.seconds(0.4f);
    rig.menus->SettingEnter(7);
    EXPECT_TRUE(rig.settingMenu->activeSelf());
    EXPECT_EQ(activeTab(rig), "CreditsTab");
    rig.menus->SettingExit();
    rig.seconds(0.4f);
    // 7 and -1 lie beyond both ends of the known types, and both still open the pop-up without
    // touching the tabs.
    rig.menus->SettingEnter(-1);
    EXPECT_EQ(activeTab(rig), "CreditsTab");
}

TEST(SettingTabs, TheSwitchesWorkWhileOpenWithoutClickOrAnimation) {
    const struct {
        void (game::MenuManager::*go)();
        const char* tab;
    } cases[] = {{&game::MenuManager::GoToRate, "RateUsTab"},
                 {&game::MenuManager::GoToCridits, "CreditsTab"},
                 {&game::MenuManager::GoToExit, "ExitTab"}};
    // One rig serves all three switches, so the click count at the end covers them together.
    MenuRig rig;
    rig.frames(2);
    rig.menus->SettingEnter(0);
    rig.frames(30);  // the "Come" clip has ended
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tab);
        (rig.menus->*c.go)();
        EXPECT_EQ(activeTab(rig), c.tab);
    }
    EXPECT_EQ(rig.messages("AudioManager", "ButtonClick"), 1);  // only the opening's
    EXPECT_TRUE(rig.menus->settingActive());
}

TEST(ExitPrompt, YesQuitsAndNoClosesThePrompt) {
    MenuRig rig;
    rig.frames(2);
    rig.menus->SettingEnter(4);
    // The "no" path comes first, while no quit has been requested; after ExitGame() the flag could
    // no longer show that closing the prompt leaves it alone.
    rig.menus->SettingExit();  // "no"
    rig.seconds(0.4f);
    EXPECT_FALSE(rig.settingMenu->activeSelf());
    EXPECT_FALSE(rig.engine.quitRequested());
    rig.menus->SettingEnter(4);
    rig.menus->ExitGame();  // "yes"
    EXPECT_TRUE(rig.engine.quitRequested());
}

TEST(BurgerShop, ComesInAndLeavesAfterItsClosingClip) {
    MenuRig rig;
    rig.frames(2);
    rig.menus->object()->send("BurgerShopEnter");  // as the store sends it
    EXPECT_TRUE(rig.burgerShop->activeSelf());
    EXPECT_EQ(rig.menus->burgerShopMenuAnimator()->currentState(), "Come");
    rig.menus->BurgerShopExit();
    EXPECT_EQ(rig.menus->burgerShopMenuAnimator()->currentState(), "Out");
    // The object has to stay active while "Out" plays. It is still there after 17 frames (0.283 s)
    // and gone after 19 (0.317 s).
    rig.frames(17);
    EXPECT_TRUE(rig.burgerShop->activeSelf());
    rig.frames(2);
    EXPECT_FALSE(rig.burgerShop->activeSelf());
    // One click for entering and one for leaving.
    EXPECT_EQ(rig.messages("AudioManager", "ButtonClick"), 2);
}

}  // namespace
