// The simulation's own sin, cos, atan2, exp, log and hypot: within 1 ulp of the exact value
// everywhere (measured against the C library's double-precision functions rounded to
// float, which are far more accurate than a float needs), almost always the correctly
// rounded float, and the C library's answers for zeros, infinities and NaN.
#include "engine/core/det_math.h"
#include "engine/core/float_bits.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

namespace det = eng::det;

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr double kPi = 3.14159265358979323846;

using eng::bitsOf;
using eng::floatOf;

// Distance in units in the last place; 0 for two NaNs, huge for NaN against a number.
int64_t ulps(float a, float b) {
    if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b) ? 0 : 1LL << 40;
    auto line = [](float f) {
        const int32_t i = int32_t(bitsOf(f));
        return i < 0 ? -int64_t(i & 0x7FFFFFFF) : int64_t(i);
    };
    return std::llabs(line(a) - line(b));
}

bool sameBits(float a, float b) { return bitsOf(a) == bitsOf(b); }

std::string show(float f) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%a (%.9g)", double(f), double(f));
    return buf;
}

// Inputs over every magnitude a float has: random bit patterns (most of them large or
// tiny), plus dense samples of [-lo, lo] where the game's angles and exponents live.
std::vector<float> spread(uint32_t seed, size_t n, float dense) {
    std::mt19937 bits(seed);
    std::vector<float> out;
    out.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        if (i % 2 == 0) {
            const float f = floatOf(uint32_t(bits()));
            if (std::isfinite(f)) out.push_back(f);
        } else {
            out.push_back(dense * (float(bits() >> 8) / 8388608.0f - 1.0f));
        }
    }
    return out;
}

// Floats at and beside multiples of pi/2, where reducing the argument loses most digits:
// the hardest inputs for sin and cos.
std::vector<float> nearQuarterTurns() {
    std::vector<float> out;
    auto around = [&](double v) {
        const float f = float(v);
        for (int d = -2; d <= 2; ++d) {
            out.push_back(floatOf(bitsOf(f) + uint32_t(d)));
        }
    };
    for (int k = 1; k < 5000; ++k) around(k * kPi / 2);
    for (double k = 5000; k < 1e36; k *= 1.37) around(std::floor(k) * kPi / 2);
    // Either side of 2^18, where the reduction changes method.
    for (int d = -300; d <= 300; ++d) out.push_back(floatOf(bitsOf(262144.0f) + uint32_t(d)));
    return out;
}

struct Accuracy {
    int64_t worst = 0;
    size_t notNearest = 0, samples = 0;
    std::string worstCase;
};

// Every sample within 1 ulp of the reference and all but one in 10^5 the nearest float.
void expectAccurate(const char* name, const Accuracy& a) {
    SCOPED_TRACE(name);
    EXPECT_LE(a.worst, 1) << a.worstCase;
    EXPECT_LE(a.notNearest, a.samples / 100000) << "of " << a.samples << "; worst " << a.worstCase;
    EXPECT_GT(a.samples, 1000u);
}

void measure(Accuracy& a, float got, double reference, const std::string& input) {
    const float want = float(reference);
    const int64_t d = ulps(got, want);
    ++a.samples;
    if (d) ++a.notNearest;
    if (d > a.worst) {
        a.worst = d;
        a.worstCase = input + ": " + show(got) + ", nearest " + show(want);
    }
}

TEST(DetMath, SineAndCosineAreWithinAnUlpOverTheWholeRange) {
    std::vector<float> xs = spread(1, 400000, 40.0f);
    const std::vector<float> hard = nearQuarterTurns();
    xs.insert(xs.end(), hard.begin(), hard.end());
    xs.push_back(FLT_MAX);
    xs.push_back(FLT_MIN);
    xs.push_back(std::numeric_limits<float>::denorm_min());
    Accuracy s, c;
    for (float x : xs) {
        const std::string in = "x = " + show(x);
        measure(s, det::sin(x), std::sin(double(x)), in);
        measure(c, det::cos(x), std::cos(double(x)), in);
        float ss, cc;
        det::sincos(x, ss, cc);
        ASSERT_TRUE(sameBits(ss, det::sin(x)) && sameBits(cc, det::cos(x))) << in;
        // Odd and even exactly, so a mirrored angle gives a mirrored rotation.
        ASSERT_TRUE(sameBits(det::sin(-x), -det::sin(x)) && sameBits(det::cos(-x), det::cos(x)))
            << in;
    }
    expectAccurate("sin", s);
    expectAccurate("cos", c);
}

TEST(DetMath, Atan2IsWithinAnUlpInEveryQuadrant) {
    const std::vector<float> ys = spread(2, 200000, 10.0f), xs = spread(3, 200000, 10.0f);
    Accuracy a;
    for (size_t i = 0; i < ys.size() && i < xs.size(); ++i) {
        const float y = ys[i], x = xs[(i * 7919) % xs.size()];
        measure(a, det::atan2(y, x), std::atan2(double(y), double(x)),
                "y = " + show(y) + ", x = " + show(x));
        // Steep, shallow and diagonal directions of the same pair.
        measure(a, det::atan2(x, y), std::atan2(double(x), double(y)), "swapped");
        measure(a, det::atan2(y, y * 1.0001f), std::atan2(double(y), double(y * 1.0001f)),
                "near the diagonal, y = " + show(y));
    }
    expectAccurate("atan2", a);
}

TEST(DetMath, ExpAndLogAreWithinAnUlp) {
    Accuracy e, l;
    for (float x : spread(4, 400000, 100.0f)) {
        measure(e, det::exp(x), std::exp(double(x)), "exp of " + show(x));
        const float p = std::fabs(x);
        measure(l, det::log(p), std::log(double(p)), "log of " + show(p));
    }
    // Around 1, where log cancels, and through the subnormals.
    for (int i = -20000; i <= 20000; ++i) {
        const float x = 1.0f + float(i) * 1e-6f;
        measure(l, det::log(x), std::log(double(x)), "log of " + show(x));
    }
    for (uint32_t u = 1; u < 0x00800000; u += 977) {
        const float x = floatOf(u);
        measure(l, det::log(x), std::log(double(x)), "log of " + show(x));
    }
    // The edges of exp's range: the largest finite results and the last subnormals.
    for (float x = 88.0f; x < 89.0f; x += 0.0003f)
        measure(e, det::exp(x), std::exp(double(x)), "exp of " + show(x));
    for (float x = -104.0f; x < -87.0f; x += 0.003f)
        measure(e, det::exp(x), std::exp(double(x)), "exp of " + show(x));
    expectAccurate("exp", e);
    expectAccurate("log", l);
}

TEST(DetMath, HypotIsWithinAnUlpWithoutOverflowOrUnderflow) {
    const std::vector<float> a = spread(5, 200000, 1e3f), b = spread(6, 200000, 1e3f);
    Accuracy h;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
        measure(h, det::hypot(a[i], b[i]), std::hypot(double(a[i]), double(b[i])),
                show(a[i]) + ", " + show(b[i]));
    expectAccurate("hypot", h);
}

struct Exact {
    const char* what;
    std::function<float()> got;
    float want;
};

TEST(DetMath, SpecialValuesAreTheCLibrarysOnes) {
    const float pi = float(kPi), halfPi = float(kPi / 2), quarterPi = float(kPi / 4);
    const float tiny = std::numeric_limits<float>::denorm_min();
    const std::vector<Exact> cases = {
        {"sin +0", [] { return det::sin(0.0f); }, 0.0f},
        {"sin -0", [] { return det::sin(-0.0f); }, -0.0f},
        {"cos -0", [] { return det::cos(-0.0f); }, 1.0f},
        {"sin of a tiny angle is the angle", [] { return det::sin(1e-30f); }, 1e-30f},
        {"sin +inf", [] { return det::sin(kInf); }, kNaN},
        {"cos -inf", [] { return det::cos(-kInf); }, kNaN},
        {"sin NaN", [] { return det::sin(kNaN); }, kNaN},
        {"atan2(+0, +0)", [] { return det::atan2(0.0f, 0.0f); }, 0.0f},
        {"atan2(-0, +0)", [] { return det::atan2(-0.0f, 0.0f); }, -0.0f},
        {"atan2(+0, -0)", [] { return det::atan2(0.0f, -0.0f); }, pi},
        {"atan2(-0, -0)", [] { return det::atan2(-0.0f, -0.0f); }, -pi},
        {"atan2(+0, -1)", [] { return det::atan2(0.0f, -1.0f); }, pi},
        {"atan2(1, 0)", [] { return det::atan2(1.0f, 0.0f); }, halfPi},
        {"atan2(-1, -0)", [] { return det::atan2(-1.0f, -0.0f); }, -halfPi},
        {"atan2(1, 1)", [] { return det::atan2(1.0f, 1.0f); }, quarterPi},
        {"atan2(inf, inf)", [] { return det::atan2(kInf, kInf); }, quarterPi},
        {"atan2(inf, -inf)", [] { return det::atan2(kInf, -kInf); }, float(3 * kPi / 4)},
        {"atan2(-inf, 5)", [] { return det::atan2(-kInf, 5.0f); }, -halfPi},
        {"atan2(1, inf)", [] { return det::atan2(1.0f, kInf); }, 0.0f},
        {"atan2(-1, -inf)", [] { return det::atan2(-1.0f, -kInf); }, -pi},
        {"atan2(NaN, 1)", [] { return det::atan2(kNaN, 1.0f); }, kNaN},
        {"exp 0", [] { return det::exp(0.0f); }, 1.0f},
        {"exp -0", [] { return det::exp(-0.0f); }, 1.0f},
        {"exp 1", [] { return det::exp(1.0f); }, float(2.71828182845904523536)},
        {"exp +inf", [] { return det::exp(kInf); }, kInf},
        {"exp -inf", [] { return det::exp(-kInf); }, 0.0f},
        {"exp 89 overflows", [] { return det::exp(89.0f); }, kInf},
        {"exp -104 underflows", [] { return det::exp(-104.0f); }, 0.0f},
        {"exp NaN", [] { return det::exp(kNaN); }, kNaN},
        {"log 1", [] { return det::log(1.0f); }, 0.0f},
        {"log 2", [] { return det::log(2.0f); }, float(0.69314718055994530942)},
        {"log +0", [] { return det::log(0.0f); }, -kInf},
        {"log -0", [] { return det::log(-0.0f); }, -kInf},
        {"log -1", [] { return det::log(-1.0f); }, kNaN},
        {"log +inf", [] { return det::log(kInf); }, kInf},
        {"log NaN", [] { return det::log(kNaN); }, kNaN},
        {"hypot(3, 4)", [] { return det::hypot(3.0f, 4.0f); }, 5.0f},
        {"hypot(-3, -4)", [] { return det::hypot(-3.0f, -4.0f); }, 5.0f},
        {"hypot(inf, NaN)", [] { return det::hypot(kInf, kNaN); }, kInf},
        {"hypot(NaN, 1)", [] { return det::hypot(kNaN, 1.0f); }, kNaN},
        {"hypot of two FLT_MAX overflows", [] { return det::hypot(FLT_MAX, FLT_MAX); }, kInf},
        {"hypot of the tiniest float", [tiny] { return det::hypot(tiny, 0.0f); }, tiny},
    };
    for (const Exact& c : cases) {
        const float got = c.got();
        EXPECT_TRUE(std::isnan(c.want) ? std::isnan(got) : sameBits(got, c.want))
            << c.what << ": " << show(got) << ", want " << show(c.want);
    }
}

}  // namespace
