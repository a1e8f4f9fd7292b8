// The store's frame: opening and closing, the pages, the back key, the two button pulses and
// browsing the character strip by mouse drag (a touch) and by the arrow keys.
#include <gtest/gtest.h>

#include <cmath>

#include "support/store_rig.h"

using game::GameManager;
using store_rig::StoreRig;

namespace {

// Drags the mouse from x0 by dx a frame for n frames, then lets go.
void swipe(StoreRig& rig, float x0, float dx, int n) {
    // The press gets a frame of its own, so the first move is measured from x0.
    rig.frame([&](eng::Input& in) { in.pressDown({x0, 360}, true); });
    float x = x0;
    for (int i = 0; i < n; ++i) {
        // Moves before each frame, so the pointer ends at x0 + n * dx: from 900 by -40 for 6
        // frames it stops at 660.
        x += dx;
        rig.frame([&](eng::Input& in) { in.pointerMove({x, 360}); });
    }
    // Released at the last position, so letting go adds no distance.
    rig.frame([&](eng::Input& in) { in.pressUp({x, 360}); });
}

TEST(StoreBrowse, AReleaseBetweenCharactersBrowsesTheNearestWithHalvesToEven) {
    struct Case {
        float target;
        int number;
    };
    // Characters stand 200 units apart. -500 is 2.5 characters and goes to the even 2, -700 is 3.5
    // and goes to 4, and -260 is 1.3 and goes to 1. Rounding halves away from zero would turn the
    // first into 3.
    for (const Case c : {Case{-500, 2}, Case{-700, 4}, Case{-260, 1}}) {
        SCOPED_TRACE(c.target);
        StoreRig rig;
        rig.frames(1);
        rig.openCharacters();
        rig.store->setPlayerControllerPos(c.target);
        // This value is the strip's speed. At zero there is nothing left to coast, so the next
        // frame snaps.
        rig.store->setPlayerMenuPos(0);
        rig.frames(1);
        EXPECT_EQ(rig.store->playerSelectNumber(), c.number);
        EXPECT_EQ(rig.nameText->text(), "C" + std::to_string(c.number));
        EXPECT_FLOAT_EQ(rig.stripTarget(), -200.0f * c.number);  // snapped
        // The browsed icon is drawn larger than the others, and character 0, where the strip
        // opened, is back to the small size.
        EXPECT_EQ(rig.icons[c.number]->sizeDelta().x, 250);
        EXPECT_EQ(rig.icons[0]->sizeDelta().x, 180);
    }
}

TEST(StoreBrowse, ASwipeToTheLeftCoastsOnToHigherCharactersAndThenSnaps) {
    StoreRig rig;
    rig.frames(1);
    rig.openCharacters();
    swipe(rig, 900, -40, 6);  // 40 units a frame: the speed is 40
    // Taken right after the release, so any further change of the target comes from coasting and
    // not from the drag.
    const float released = rig.stripTarget();
    EXPECT_LT(released, -200);
    rig.frames(1);
    EXPECT_LT(rig.stripTarget(), released);  // still coasting
    EXPECT_GT(rig.store->playerMenuPos(), 2);
    rig.seconds(2);
    EXPECT_LT(std::fabs(rig.store->playerMenuPos()), 2);
    const int n = rig.store->playerSelectNumber();
    // The pointer travels only 6 * 40 = 240 units, little more than one character, so reaching 3
    // takes the coast.
    EXPECT_GE(n, 3);
    EXPECT_FLOAT_EQ(rig.stripTarget(), -200.0f * n);
    // The strip itself has glided onto its target.
    EXPECT_NEAR(rig.strip->anchoredPosition().x, -200.0f * n, 1);
}

// A finger put down on a coasting strip and held still stops it where it is; let go, it
// snaps to the nearest character.
TEST(StoreBrowse, AHeldFingerStopsTheStrip) {
    StoreRig rig;
    rig.frames(1);
    rig.openCharacters();
    swipe(rig, 900, -40, 6);
    rig.frames(5);  // coasting
    // The strip must still be moving here, or the hold below would have nothing to stop.
    ASSERT_GT(rig.store->playerMenuPos(), 2);
    rig.frame([](eng::Input& in) { in.pressDown({640, 360}, true); });
    // Lets the press take effect before the resting place is read.
    rig.frames(2);
    const float held = rig.stripTarget();
    rig.seconds(1);
    // No snap happens while the finger is down, even if the strip rests between two characters.
    EXPECT_FLOAT_EQ(rig.stripTarget(), held);
    EXPECT_EQ(rig.store->playerMenuPos(), 0);
    rig.frame([](eng::Input& in) { in.pressUp({640, 360}); });
    rig.seconds(1);
    EXPECT_FLOAT_EQ(rig.stripTarget(), -200.0f * rig.store->playerSelectNumber());
}

TEST(StoreBrowse, TheStripStopsAtBothEnds) {
    StoreRig rig;
    rig.frames(1);
    rig.openCharacters();
    swipe(rig, 300, 60, 8);  // to the right from character 0: nothing before it
    rig.seconds(1);
    EXPECT_EQ(rig.stripTarget(), 0);
    EXPECT_EQ(rig.store->playerSelectNumber(), 0);

    // Starts one short of the last character, 37, whose place is -200 * 37 = -7400.
    rig.set("PlayerSelect", 36);
    rig.own(36);
    rig.store->ShowPlayer();
    // Passes the short time after opening in which browsing is still off, so the swipes count.
    rig.seconds(0.3f);
    for (int i = 0; i < 3; ++i) swipe(rig, 1200, -120, 6);
    // Looks at every frame of the coast, so running past the end and springing back fails too.
    for (int i = 0; i < 30; ++i) {
        rig.frames(1);
        ASSERT_GE(rig.stripTarget(), -7400);
    }
    rig.seconds(2);
    EXPECT_EQ(rig.stripTarget(), -7400);
    EXPECT_EQ(rig.store->playerSelectNumber(), 37);
}

TEST(StoreBrowse, TheArrowKeysBrowseSevenUnitsAFrameAndSnapWhenLetGo) {
    StoreRig rig;
    rig.frames(1);
    rig.openCharacters();
    rig.frame([](eng::Input& in) { in.keyDown(eng::Key::Right); });
    // With the frame of the key press that makes 60 frames, so the target is at -420.
    rig.frames(59);
    EXPECT_NEAR(rig.stripTarget(), -7 * 60, 0.01f);
    rig.frame([](eng::Input& in) { in.keyUp(eng::Key::Right); });
    rig.seconds(3);
    // Let go at 2.1 characters, the strip coasts on while its speed decays, then snaps.
    const int n = rig.store->playerSelectNumber();
    // The nearest character to -420 is 2, so more than 2 shows the coast. The upper bound keeps it
    // from running far.
    EXPECT_GT(n, 2);
    EXPECT_LT(n, 5);
    EXPECT_FLOAT_EQ(rig.stripTarget(), -200.0f * n);
    rig.frame([](eng::Input& in) { in.keyDown(eng::Key::Left); });
    // 200 frames at 7 units are 1400, more than the 800 at most back to the start, so the strip
    // also has to stop at character 0.
    rig.frames(200);
    rig.frame([](eng::Input& in) { in.keyUp(eng::Key::Left); });
    rig.seconds(3);
    EXPECT_EQ(rig.stripTarget(), 0);
}

// Arrow presses are never dropped: a tap shorter than a frame (down and up in one frame) and
// taps closer than 0.4 s each browse one character, in either direction.
TEST(StoreBrowse, EveryArrowPressBrowsesOneCharacter) {
    struct Case {
        int presses;
        float apart;  // seconds between two presses
        eng::Key key;
        int from, to;
    };
    // The last case presses left three times from character 1: one press reaches 0 and the others
    // must not go beyond it.
    const Case cases[] = {{1, 0, eng::Key::Right, 0, 1},   {2, 0.2f, eng::Key::Right, 0, 2},
                          {3, 0.1f, eng::Key::Right, 0, 3}, {4, 0.35f, eng::Key::Right, 5, 9},
                          {2, 0.15f, eng::Key::Left, 6, 4},  {3, 0.1f, eng::Key::Left, 1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.presses) + " presses from " + std::to_string(c.from));
        StoreRig rig;
        rig.set("PlayerSelect", c.from);
        rig.frames(1);
        rig.openCharacters();
        for (int p = 0; p < c.presses; ++p) {
            // The key is already up when the frame runs, so a check for a held key would miss it;
            // the press itself has to be noticed.
            rig.frame([&](eng::Input& in) {
                in.keyDown(c.key);
                in.keyUp(c.key);
            });
            rig.seconds(c.apart);
        }
        rig.seconds(3);
        EXPECT_EQ(rig.store->playerSelectNumber(), c.to);
        EXPECT_FLOAT_EQ(rig.stripTarget(), -200.0f * c.to);
    }
}

TEST(StoreBrowse, OpensOnTheSelectedCharacterAndBrowsesOnlyAfterAMoment) {
    StoreRig rig;
    rig.set("PlayerSelect", 5);
    rig.own(5);
    rig.frames(1);
    rig.store->StoreOpen();
    // Page 0 holds the powerups, 1 the characters and 2 the burgers.
    EXPECT_TRUE(rig.pages[1]->activeSelf());
    EXPECT_FALSE(rig.pages[0]->activeSelf());
    EXPECT_FALSE(rig.pages[2]->activeSelf());
    EXPECT_FLOAT_EQ(rig.stripTarget(), -1000);
    EXPECT_EQ(rig.icons[5]->sizeDelta().x, 250);
    rig.seconds(0.2f);
    EXPECT_FALSE(rig.store->buyPlayerMenu());
    // Browsing is still off 0.2 s after opening and on by 0.25 s, so it starts in between.
    // Changing to another page turns it off at once.
    rig.seconds(0.05f);
    EXPECT_TRUE(rig.store->buyPlayerMenu());

    rig.store->ShowPowerups();
    EXPECT_TRUE(rig.pages[0]->activeSelf());
    EXPECT_FALSE(rig.pages[1]->activeSelf());
    EXPECT_FALSE(rig.store->buyPlayerMenu());
    rig.store->ShowBurger();
    EXPECT_TRUE(rig.pages[2]->activeSelf());
    EXPECT_FALSE(rig.pages[0]->activeSelf());
    // The total for StoreOpen, ShowPowerups and ShowBurger together.
    EXPECT_EQ(rig.messages("AudioManager", "ButtonClick"), 3);
}

TEST(StoreBrowse, ClosingGlidesBackToTheStartWhileBrowsingStaysLiveForAMoment) {
    StoreRig rig;
    rig.set("PlayerSelect", 4);
    rig.own(4);
    rig.frames(1);
    rig.openCharacters();
    rig.seconds(1);
    // StoreClose is a routine and has to be started. Its first part runs at once: the target is 0
    // before any frame has passed.
    rig.store->startRoutine(rig.store->StoreClose());
    EXPECT_EQ(rig.stripTarget(), 0);
    rig.seconds(0.25f);
    EXPECT_TRUE(rig.store->buyPlayerMenu());
    const float x = rig.strip->anchoredPosition().x;
    EXPECT_GT(x, -800);  // on its way back
    // Adds up to 0.35 s since the close. Browsing is still on at 0.25 s and off by now, which
    // leaves the strip short of its target.
    rig.seconds(0.1f);
    EXPECT_FALSE(rig.store->buyPlayerMenu());
    const float stopped = rig.strip->anchoredPosition().x;
    EXPECT_GT(stopped, x);
    rig.seconds(1);
    EXPECT_EQ(rig.strip->anchoredPosition().x, stopped);  // browsing is off: it stays put
}

TEST(StoreFrame, TheBackKeyPausesARunDoesNothingAtGameOverAndAsksToExitOtherwise) {
    struct Case {
        bool enable, gameOver;
        int pauses, exits;
    };
    // In order: a run under way, the game-over screen, and the menu with no run.
    for (const Case c : {Case{true, false, 1, 0}, Case{true, true, 0, 0}, Case{false, false, 0, 1}}) {
        SCOPED_TRACE(std::to_string(c.enable) + std::to_string(c.gameOver));
        StoreRig rig;
        rig.frames(1);
        GameManager::Enable = c.enable;
        GameManager::InGameOver = c.gameOver;
        rig.frame([](eng::Input& in) { in.keyDown(eng::Key::Escape); });
        rig.frames(3);  // held down: only the first frame counts
        EXPECT_EQ(rig.messages("MenuManager", "Pause"), c.pauses);
        EXPECT_EQ(rig.messages("MenuManager", "SettingEnter"), c.exits);
    }
}

TEST(StoreFrame, TheStoreButtonPulsesUntilTheStoreIsOpenedAndNeverAgain) {
    StoreRig rig;
    rig.set("GamePlayed", 2);
    rig.frames(1);
    EXPECT_TRUE(rig.store->shotButtonAlarm());
    // Both start outside the range of possible sizes, so the first frame replaces them.
    float lo = 1000, hi = 0;
    for (int i = 0; i < 60; ++i) {
        rig.frames(1);
        const eng::Vec2 s = rig.shopButton->sizeDelta();
        EXPECT_EQ(s.x, s.y);
        lo = std::min(lo, s.x);
        hi = std::max(hi, s.x);
    }
    EXPECT_GE(lo, 95);
    EXPECT_LE(hi, 103);
    // The bounds above allow a swing of at most 8, so more than 6 means the pulse uses most of it.
    EXPECT_GT(hi - lo, 6);  // it breathes
    rig.store->StoreOpen();
    EXPECT_EQ(rig.stored("StoreOpen"), 1);
    rig.seconds(2);
    EXPECT_FALSE(rig.store->shotButtonAlarm());
    EXPECT_EQ(rig.shopButton->sizeDelta(), (eng::Vec2{95, 95}));

    // A later scene with the store once opened does not pulse.
    StoreRig later;
    later.set("GamePlayed", 3);
    later.set("StoreOpen", 1);
    later.frames(1);
    EXPECT_FALSE(later.store->shotButtonAlarm());
    // One run played is too few for the pulse; it takes two, as in the first rig.
    StoreRig first;
    first.set("GamePlayed", 1);
    first.frames(1);
    EXPECT_FALSE(first.store->shotButtonAlarm());
}

TEST(StoreFrame, TheEarnBurgerButtonPulsesForTenSecondsOnItsRunCounts) {
    // 3, 5 and 42 sit right beside counts that pulse, so a range in place of the exact counts
    // would fail.
    for (int played : {3, 4, 5, 13, 41, 42}) {
        SCOPED_TRACE(played);
        StoreRig rig;
        rig.set("GamePlayed", played);
        rig.frames(1);
        const bool pulses = played == 4 || played == 13 || played == 41;
        EXPECT_EQ(rig.store->earnBurgerButtonAlarm(), pulses);
        rig.seconds(9.9f);
        EXPECT_EQ(rig.store->earnBurgerButtonAlarm(), pulses);
        if (pulses) EXPECT_GT(rig.earnButton->sizeDelta().x, 94.9f);
        // The first wait ends just short of ten seconds and this one goes just past it.
        rig.seconds(0.2f);
        EXPECT_FALSE(rig.store->earnBurgerButtonAlarm());
    }
}

TEST(StoreFrame, TheGiftBadgeShowsWhenAGiftIsDueAfterTheFirstRun) {
    // Stands still over all the cases, so a stamp made c.ago before now stays exactly that old.
    store_rig::FixedClock clock;
    struct Case {
        int played, tier;
        long ago;
        bool badge;
    };
    // Before the first run there is no badge, whatever the tier. At tier 0 a gift is due at once
    // after a run; at tier 1 an age of 60 is too early and 180 is enough.
    for (const Case c : {Case{0, 0, 0, false}, Case{1, 0, 0, true}, Case{1, 1, 60, false},
                         Case{1, 1, 180, true}}) {
        StoreRig rig;
        rig.set("GamePlayed", c.played);
        rig.set("CharacterGift", c.tier);
        rig.setText("LastTimePlayed", store_rig::FixedClock::in(-c.ago));
        rig.frames(1);
        EXPECT_EQ(rig.alarm->activeSelf(), c.badge);
    }
}

}  // namespace

namespace {

TEST(StoreBrowse, ASelectionOutsideTheStripFromABrokenStoreIsBroughtBackOnIt) {
    // One beyond the last character, 37, and one below the first. Where the strip lands is left
    // open, as long as it is a real character and the name shown agrees with it.
    for (int selected : {99, -5}) {
        SCOPED_TRACE(selected);
        StoreRig rig;
        rig.set("PlayerSelect", selected);
        rig.frames(1);
        rig.openCharacters();
        rig.frames(2);
        EXPECT_GE(rig.stripTarget(), -7400);
        EXPECT_LE(rig.stripTarget(), 0);
        const int n = rig.store->playerSelectNumber();
        EXPECT_GE(n, 0);
        EXPECT_LT(n, 38);
        EXPECT_EQ(rig.nameText->text(), "C" + std::to_string(n));
    }
}

}  // namespace
