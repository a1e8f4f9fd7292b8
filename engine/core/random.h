#pragma once
// Seedable random draws. Integer draws are half-open ([a, b), with a draw from a to a
// giving a); float draws may yield either end.
#include <cstdint>
#include <random>

namespace eng {

class Random {
public:
    explicit Random(uint64_t seed = 1) : gen_(seed) {}
    void seed(uint64_t s) { gen_.seed(s); }
    int rangeInt(int a, int b) {
        if (b <= a) return a;
        return std::uniform_int_distribution<int>(a, b - 1)(gen_);
    }
    float rangeFloat(float a, float b) {
        if (b <= a) return a;
        // Closed interval: draw on 2^24 steps so both ends can come out.
        const uint32_t n = static_cast<uint32_t>(gen_() >> 40);  // 24 bits
        return a + (b - a) * (static_cast<float>(n) / 16777215.0f);
    }
    float value01() { return rangeFloat(0, 1); }

private:
    std::mt19937_64 gen_;
};

}  // namespace eng
