// The gift shop's counts at the top of their range: a won stock and the number of gifts taken
// stop there instead of wrapping.
#include <gtest/gtest.h>

#include <climits>

#include "support/store_rig.h"

using store_rig::StoreRig;

namespace {

TEST(StoreGiftCounts, APowerUpPrizeAndTheGiftCountStopAtTheTop) {
    bool sawShield = false, sawTurbo = false;
    for (uint64_t seed = 1; seed <= 10 && !(sawShield && sawTurbo); ++seed) {
        SCOPED_TRACE(seed);
        eng::EngineOptions o;
        o.seed = seed;
        StoreRig rig(o);
        for (int n = 1; n <= 33; ++n) rig.own(n);  // every character owned: a power-up prize
        rig.set("ShieldNumber", INT_MAX - 1);
        rig.set("TurboNumber", INT_MAX - 1);
        rig.set("CharacterGift", INT_MAX);
        rig.frames(1);
        rig.store->GiftShopEnter();
        rig.store->GetGift(1);
        rig.seconds(6.9f + 2.5f);  // the spin, the prize and the end of the spin
        const int s = rig.stored("ShieldNumber"), t = rig.stored("TurboNumber");
        EXPECT_TRUE((s == INT_MAX && t == INT_MAX - 1) || (t == INT_MAX && s == INT_MAX - 1))
            << s << " " << t;
        EXPECT_EQ(rig.stored("CharacterGift"), INT_MAX);
        (s == INT_MAX ? sawShield : sawTurbo) = true;
    }
    EXPECT_TRUE(sawShield && sawTurbo);
}

}  // namespace
