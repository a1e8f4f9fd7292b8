// Integer draws made from the generator's bits by our own code: each value of a range comes
// out equally often, the whole int range can be drawn, and the ends are where they belong.
#include "engine/core/random.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace {

TEST(RandomDraws, EveryValueOfARangeIsEquallyLikely) {
    struct Case {
        int a, b;
    };
    for (const Case c : {Case{0, 2}, Case{0, 3}, Case{-3, 4}, Case{10, 47}}) {
        eng::Random r(99);
        const int n = c.b - c.a;
        std::vector<int> seen(size_t(n), 0);
        const int draws = 20000 * n;
        for (int i = 0; i < draws; ++i) {
            const int v = r.rangeInt(c.a, c.b);
            ASSERT_GE(v, c.a);
            ASSERT_LT(v, c.b);
            ++seen[size_t(v - c.a)];
        }
        // 20000 expected each: five standard deviations is about 700.
        for (int k = 0; k < n; ++k)
            EXPECT_NEAR(seen[size_t(k)], 20000, 700) << "value " << c.a + k << " of [" << c.a << ", " << c.b << ")";
    }
}

TEST(RandomDraws, TheWholeIntRangeAndItsEnds) {
    eng::Random r(3);
    bool negative = false, positive = false;
    for (int i = 0; i < 1000; ++i) {
        const int v = r.rangeInt(INT_MIN, INT_MAX);
        EXPECT_LT(v, INT_MAX);
        negative |= v < INT_MIN / 2;
        positive |= v > INT_MAX / 2;
    }
    EXPECT_TRUE(negative && positive);
    EXPECT_EQ(r.rangeInt(INT_MAX - 1, INT_MAX), INT_MAX - 1);
    EXPECT_EQ(r.rangeInt(INT_MIN, INT_MIN + 1), INT_MIN);
    EXPECT_EQ(r.rangeInt(7, 3), 7);  // an empty or reversed range gives its start
}

}  // namespace
