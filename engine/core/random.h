#pragma once
// Seedable random draws. Integer draws are half-open ([a, b), with a draw from a to a
// giving a); float draws may yield either end.
//
// The generator is the standard's mt19937_64, whose output the standard fixes bit for bit;
// the draws are made from its bits here rather than by the standard's distributions, whose
// algorithms each C++ library chooses for itself: a seed must build the same town in every
// build of the game.
#include <cstdint>
#include <random>

namespace eng {

class Random {
public:
    explicit Random(uint64_t seed = 1) : gen_(seed) {}
    void seed(uint64_t s) { gen_.seed(s); }
    int rangeInt(int a, int b) {
        if (b <= a) return a;
        return int(int64_t(a) + int64_t(below(uint32_t(int64_t(b) - int64_t(a)))));
    }
    float rangeFloat(float a, float b) {
        if (b <= a) return a;
        // Closed interval: draw on 2^24 steps so both ends can come out.
        const uint32_t n = static_cast<uint32_t>(gen_() >> 40);  // 24 bits
        return a + (b - a) * (static_cast<float>(n) / 16777215.0f);
    }
    float value01() { return rangeFloat(0, 1); }

private:
    // Uniform in [0, n) for n >= 1, without bias: a 64-bit draw times n, whose bits above
    // the low 64 are the result, drawing again on the few draws that would favour some
    // results (the method libstdc++ uses, so the desktop draws what it always drew).
    uint32_t below(uint32_t n) {
        uint64_t high, low;
        scaled(gen_(), n, high, low);
        if (low < n) {
            const uint64_t reject = (0 - uint64_t(n)) % n;  // 2^64 mod n
            while (low < reject) scaled(gen_(), n, high, low);
        }
        return uint32_t(high);
    }
    // The 96-bit product of x and n as its bits above and below the 64th.
    static void scaled(uint64_t x, uint32_t n, uint64_t& high, uint64_t& low) {
        const uint64_t lo = (x & 0xFFFFFFFFu) * n, hi = (x >> 32) * n;
        high = (hi + (lo >> 32)) >> 32;
        low = (hi << 32) + lo;
    }

    std::mt19937_64 gen_;
};

}  // namespace eng
