// The browser's progress cards: the nudge to install or back up comes after a run the player
// enjoyed, only while the storage is at risk, once a day and never after NEVER ASK; a store
// is told cleared only when the cache's marker outlived it.
#include <gtest/gtest.h>

#include "engine/store/pref_store.h"
#include "game/backup/storage_nudge.h"
#include "game/backup/wipe_check.h"
#include "game/core/stored_keys.h"

namespace {

TEST(StorageNudge, ComesAfterARunEnjoyedWhileTheStorageIsAtRiskOnceADay) {
    constexpr int kToday = 20270103;
    struct Case {
        const char* what;
        bool atRisk, enjoyed;
        int lastDay, off;
        bool due;
    };
    const Case cases[] = {
        {"a new best, storage at risk", true, true, 0, 0, true},
        {"asked yesterday", true, true, 20270102, 0, true},
        {"asked today already", true, true, kToday, 0, false},
        {"a run like any other", true, false, 0, 0, false},
        {"persistent or installed", false, true, 0, 0, false},
        {"NEVER ASK pressed", true, true, 0, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto prefs = eng::PrefStore::open("");
        if (c.lastDay) prefs->setInt(game::keys::kBackupNudgeDay, c.lastDay);
        if (c.off) prefs->setInt(game::keys::kBackupNudgeOff, c.off);
        EXPECT_EQ(game::StorageNudge::due(*prefs, c.atRisk, c.enjoyed, kToday), c.due);
    }
}

TEST(WipeCheck, TellsAStoreClearedOnItsOwnFromANewPlayers) {
    using Found = game::WipeCheck::Found;
    struct Case {
        const char* what;
        bool progress;
        const char *inStore, *inCache;
        Found found;
    };
    const Case cases[] = {
        {"progress and both markers", true, "a1", "a1", Found::Progress},
        {"progress, the cache cleared", true, "a1", "", Found::Progress},
        {"progress from before markers", true, "", "", Found::Progress},
        {"the store cleared, the cache kept", false, "", "a1", Found::Cleared},
        {"a new player, or everything cleared at once", false, "", "", Found::NewPlayer},
        {"progress emptied by a restore", false, "a1", "a1", Found::NewPlayer},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(game::WipeCheck::look(c.progress, c.inStore, c.inCache), c.found);
    }
}

}  // namespace
