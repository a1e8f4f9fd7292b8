#include <gtest/gtest.h>

#include "engine/ads/local_ad_provider.h"

namespace {

// The advertising service lives for the whole program run; each test starts from a fresh
// one, so that a video left showing by one test cannot hold the game time of the next.
class FreshAdService : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override {
        eng::AdService::install(nullptr);
        eng::LocalAdProvider::local().reset();
    }
};

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new FreshAdService);
    return RUN_ALL_TESTS();
}
