// A settings switch bound to a stored preference: a click flips it between 0 and 1, and the
// icon and the "ON" badge always tell the stored value.
#include "game/menus/setting_switch.h"

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/store/pref_store.h"
#include "engine/ui/image.h"

namespace {

// Length of one simulated frame in seconds; the tests step by this fixed amount, so no result
// depends on real time.
constexpr float kFrame = 1.0f / 60.0f;

// The raw pointers refer to objects created through `engine`, so use them only while the rig
// lives.
struct SwitchRig {
    eng::Engine engine;
    eng::SceneObject* holder = nullptr;
    game::SettingSwitch* sw = nullptr;
    eng::Image* icon = nullptr;
    eng::SceneObject* badge = nullptr;

    // A negative `stored` writes nothing, which leaves the key absent instead of 0. The preference
    // goes in before the switch exists, so the first reading already finds it.
    explicit SwitchRig(int stored) {
        if (stored >= 0) engine.prefs().setInt("ReducedFlashing", stored);
        holder = engine.create("Card");
        eng::SceneObject* o = engine.create("FlashButton", holder);
        icon = engine.create("Icon", o)->add<eng::Image>();
        // The icon starts with the off picture, so a stored 1 passes only if the switch itself
        // changes it.
        icon->setSprite("ui/icon_flash");
        badge = engine.create("OnBadge", o);
        sw = o->add<game::SettingSwitch>();
        sw->Key = "ReducedFlashing";
        sw->Icon.reset(icon);
        sw->OnSprite.name = "ui/icon_flash_soft";
        sw->OffSprite.name = "ui/icon_flash";
        sw->OnBadge.reset(badge);
        // The tests read the icon and badge right after construction, so the frame that brings
        // them up to date runs here.
        engine.frame(kFrame);
    }
    int stored() { return engine.prefs().getInt("ReducedFlashing"); }
    // Not the opposite of showsOff(): a soft icon with a hidden badge fails both, which catches a
    // switch that updated only half of its display.
    bool showsOn() const { return icon->sprite() == "ui/icon_flash_soft" && badge->activeSelf(); }
    bool showsOff() const { return icon->sprite() == "ui/icon_flash" && !badge->activeSelf(); }
};

TEST(SettingSwitch, ShowsTheStoredValueAndAClickFlipsIt) {
    struct Case {
        int stored;  // -1: never stored
        bool on;
        int afterClick;
    };
    // Anything but 1 reads as off, and a click from there stores 1.
    const Case cases[] = {{-1, false, 1}, {0, false, 1}, {1, true, 0}, {7, false, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        SwitchRig rig(c.stored);
        EXPECT_EQ(rig.sw->on(), c.on);
        EXPECT_TRUE(c.on ? rig.showsOn() : rig.showsOff());
        rig.sw->Toggle();
        EXPECT_EQ(rig.stored(), c.afterClick);
        EXPECT_TRUE(c.afterClick == 1 ? rig.showsOn() : rig.showsOff());
        // The second click shows that only 0 and 1 are written: a stored 7 goes to 1, then to 0,
        // and never back to 7.
        rig.sw->Toggle();
        EXPECT_EQ(rig.stored(), c.afterClick == 1 ? 0 : 1);
    }
}

TEST(SettingSwitch, ShowingTheCardAgainPicksUpAValueChangedElsewhere) {
    SwitchRig rig(0);
    rig.holder->setActive(false);
    rig.engine.prefs().setInt("ReducedFlashing", 1);
    // A frame passes while the card is hidden, so the new value has to be picked up by the showing
    // and not by the write.
    rig.engine.frame(kFrame);
    rig.holder->setActive(true);
    rig.engine.frame(kFrame);
    EXPECT_TRUE(rig.showsOn());
}

}  // namespace
