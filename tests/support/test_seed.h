#pragma once
// A random seed for a test that draws at random, printed so that a failure can be repeated:
// ROOFHOP_TEST_SEED=N runs it on seed N.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

namespace testsupport {

inline uint32_t testSeed() {
    uint32_t seed = 0;
    if (const char* given = std::getenv("ROOFHOP_TEST_SEED"); given && *given)
        seed = uint32_t(std::strtoul(given, nullptr, 10));
    else
        seed = std::random_device{}();
    std::printf("[   SEED   ] %u (ROOFHOP_TEST_SEED=%u repeats it)\n", seed, seed);
    std::fflush(stdout);
    ::testing::Test::RecordProperty("seed", std::to_string(seed));
    return seed;
}

}  // namespace testsupport
