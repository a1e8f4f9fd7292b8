// The menu flow's side of the store: entering shows the panel and opens the store on its
// characters page, leaving plays the panel out and hides it 0.3 s later.
#include <gtest/gtest.h>

#include "support/menu_rig.h"

using menu_rig::MenuRig;

namespace {

TEST(StoreMenu, EnterOpensTheStoreAndExitClosesThePanelAfterItsAnimation) {
    MenuRig rig;
    eng::SceneObject* panel = rig.engine.create("StoreMenu");
    panel->add<eng::UIRect>();
    auto* anim = panel->add<eng::Animator>();
    anim->setController(eng::AnimController::load(
        eng::AnimController::pathFor(ROOFHOP_CONTENT_DIR, "ui_store")));
    panel->setActive(false);
    eng::SceneObject* store = rig.engine.create("StoreSystem");
    rig.menus->StoreMenuHolder.reset(panel);
    rig.menus->StoreSystem.reset(store);
    rig.frames(1);

    rig.menus->StoreEnter();
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_EQ(rig.messages("StoreSystem", "StoreOpen"), 1);
    EXPECT_EQ(rig.menus->storeMenuAnimator()->currentState(), "StoreCome");
    EXPECT_EQ(rig.messages("AudioManager", "ButtonClick"), 1);

    rig.menus->StoreExit();
    EXPECT_EQ(rig.menus->storeMenuAnimator()->currentState(), "StoreOut");
    EXPECT_EQ(rig.messages("StoreSystem", "StoreClose"), 1);
    EXPECT_EQ(rig.messages("AudioManager", "ButtonClick"), 2);
    rig.seconds(0.25f);
    EXPECT_TRUE(panel->activeSelf());
    rig.seconds(0.1f);
    EXPECT_FALSE(panel->activeSelf());
}

}  // namespace
