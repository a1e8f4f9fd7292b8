#include "engine/core/det_math.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/core/float_bits.h"

namespace eng::det {

namespace {

// 2^e for an exponent a double holds as a normal number.
double pow2(int e) { return doubleOf(uint64_t(e + 1023) << 52); }

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

constexpr double kPi = 3.14159265358979323846;
constexpr double kHalfPi = 1.57079632679489661923;
constexpr double kQuarterPi = 0.78539816339744830962;
constexpr double kLn2 = 0.69314718055994530942;
constexpr double kInvLn2 = 1.44269504088896340736;
// ln 2 split so that k * kLn2Hi is exact for the |k| <= 150 that exp meets.
constexpr double kLn2Hi = 6.93147180369123816490e-01;  // 32 significant bits
constexpr double kLn2Lo = 1.90821492927058770002e-10;

// ---- sine and cosine ------------------------------------------------------------------

// 2/pi in binary, 32 bits a word, after one word of zeros: 2/pi = 0.A2F9836E 4E441529 ...
// (echo 'scale=100; x=2/(4*a(1)); obase=16; x' | bc -l prints them).
constexpr uint32_t kTwoOverPiBits[9] = {0x00000000, 0xA2F9836E, 0x4E441529,
                                        0xFC2757D1, 0xF534DDC0, 0xDB629599,
                                        0x3C439041, 0xFE5163AB, 0xDEBBC561};

// Reduces a finite |x| >= pi/4 (its float bits) to r in [-pi/4, pi/4] with x = n*pi/2 + r,
// returning n mod 4. x = m * 2^e with a 24-bit integer m; of x * 2/pi only the value
// mod 4 matters, so the bits of 2/pi whose products with m are multiples of 4 are skipped
// and the next 128 are multiplied by m in integers: the result is exact to 2^-100 of a
// quarter turn however large x is.
int reduceLarge(uint32_t bits, double& r) {
    const uint32_t m = (bits & 0x7FFFFF) | 0x800000;
    const int e = int(bits >> 23) - 150;
    // The window starts at bit e - 1 after the binary point of 2/pi (bits at or before the
    // point are zeros); the table's first word of zeros puts bit i at table bit i + 31.
    const int first = e - 1 + 31;  // 6 for |x| just over pi/4, 134 for the largest floats
    const int word = first / 32, shift = first % 32;
    uint32_t window[4];  // most significant first
    for (int t = 0; t < 4; ++t) {
        const uint32_t hi = kTwoOverPiBits[word + t], lo = kTwoOverPiBits[word + t + 1];
        window[t] = shift ? (hi << shift) | (lo >> (32 - shift)) : hi;
    }
    // m * window mod 2^128: 2 bits of quarter turns, then 126 bits of fraction.
    uint32_t prod[4];  // least significant first
    uint64_t carry = 0;
    for (int t = 3; t >= 0; --t) {
        const uint64_t p = uint64_t(m) * window[t] + carry;
        prod[3 - t] = uint32_t(p);
        carry = p >> 32;
    }
    uint64_t hi = (uint64_t(prod[3]) << 32) | prod[2];
    uint64_t lo = (uint64_t(prod[1]) << 32) | prod[0];
    // The nearest whole number of quarter turns, and what is left of x beyond it, as a
    // signed fraction of a quarter turn in [-1/2, 1/2).
    const uint64_t n = (hi + (uint64_t(1) << 61)) >> 62;
    hi -= n << 62;
    const bool negative = (hi >> 63) != 0;
    if (negative) {
        lo = ~lo + 1;
        hi = ~hi + (lo == 0 ? 1 : 0);
    }
    int lead = 0;
    if (hi == 0) {
        hi = lo;
        lo = 0;
        lead = 64;
    }
    if (hi == 0) {
        r = 0;
        return int(n & 3);
    }
    const int z = std::countl_zero(hi);
    if (z) hi = (hi << z) | (lo >> (64 - z));
    lead += z;
    // |fraction| = hi * 2^(64 - lead - 126); its top 53 bits convert exactly.
    const double frac = double(hi >> 11) * pow2(-51 - lead);
    r = (negative ? -frac : frac) * kHalfPi;
    return int(n & 3);
}

// Taylor series on [-pi/4, pi/4]; the first term left out is below 2^-60 of the result.
double sinKernel(double r) {
    constexpr double s1 = -1.0 / 6, s2 = 1.0 / 120, s3 = -1.0 / 5040, s4 = 1.0 / 362880,
                     s5 = -1.0 / 39916800, s6 = 1.0 / 6227020800.0,
                     s7 = -1.0 / 1307674368000.0, s8 = 1.0 / 355687428096000.0;
    const double z = r * r;
    return r + r * z * (s1 + z * (s2 + z * (s3 + z * (s4 + z * (s5 + z * (s6 + z * (s7 + z * s8)))))));
}

double cosKernel(double r) {
    constexpr double c1 = -1.0 / 2, c2 = 1.0 / 24, c3 = -1.0 / 720, c4 = 1.0 / 40320,
                     c5 = -1.0 / 3628800, c6 = 1.0 / 479001600, c7 = -1.0 / 87178291200.0,
                     c8 = 1.0 / 20922789888000.0, c9 = -1.0 / 6402373705728000.0;
    const double z = r * r;
    return 1.0 +
           z * (c1 + z * (c2 + z * (c3 + z * (c4 + z * (c5 + z * (c6 + z * (c7 + z * (c8 + z * c9))))))));
}

// pi/2 in three parts: 33 bits, the next 33 bits, and the rest rounded to double.
constexpr double kHalfPi1 = 0x1.921fb544p+0, kHalfPi2 = 0x1.0b4611a6p-34,
                 kHalfPi3 = 0x1.3198a2e037073p-69;
constexpr double kTwoOverPi = 0x1.45f306dc9c883p-1;

// sin and cos of a finite x, in double before their one rounding to float.
void sinCosDouble(float x, double& s, double& c) {
    const uint32_t bits = bitsOf(x) & 0x7FFFFFFF;  // |x|
    double r;
    int n = 0;
    if (bits < 0x3F490FDB) {  // |x| < pi/4: nothing to reduce
        r = double(floatOf(bits));
    } else if (bits < 0x48800000) {
        // |x| < 2^18, the angles a game meets: x - k*pi/2 with k < 2^18 whole quarter turns.
        // k*kHalfPi1 and k*kHalfPi2 are exact (18 + 33 bits), and so is x - k*kHalfPi1 (both
        // are multiples of 2^-32 and their difference is below 1); pi/2 is carried to
        // 2^-119, far beyond the closest a float comes to a multiple of it.
        const double ax = double(floatOf(bits));
        const double k = std::floor(ax * kTwoOverPi + 0.5);
        r = ((ax - k * kHalfPi1) - k * kHalfPi2) - k * kHalfPi3;
        n = int(uint32_t(k) & 3);
    } else {
        n = reduceLarge(bits, r);
    }
    const double sr = sinKernel(r), cr = cosKernel(r);
    switch (n) {
        case 0: s = sr; c = cr; break;
        case 1: s = cr; c = -sr; break;
        case 2: s = -sr; c = -cr; break;
        default: s = -cr; c = sr; break;
    }
    if (std::signbit(x)) s = -s;
}

// ---- arctangent -------------------------------------------------------------------------

// atan(t) for t in [0, 1]: two half-angle steps, atan(t) = 2 atan(t / (1 + sqrt(1 + t^2))),
// bring t under tan(pi/16) ~ 0.199, where the series has dropped below 2^-60 by its 13th term.
double atanUnit(double t) {
    double u = t / (1.0 + std::sqrt(1.0 + t * t));
    u = u / (1.0 + std::sqrt(1.0 + u * u));
    const double z = u * u;
    double p = -1.0 / 23;
    for (int k = 10; k >= 0; --k) p = (k % 2 ? -1.0 : 1.0) / double(2 * k + 1) + z * p;
    return 4.0 * u * p;
}

}  // namespace

float sin(float x) {
    if ((bitsOf(x) & 0x7FFFFFFF) >= 0x7F800000) return x - x;  // NaN, or an infinity: NaN
    double s, c;
    sinCosDouble(x, s, c);
    return float(s);
}

float cos(float x) {
    if ((bitsOf(x) & 0x7FFFFFFF) >= 0x7F800000) return x - x;
    double s, c;
    sinCosDouble(x, s, c);
    return float(c);
}

void sincos(float x, float& s, float& c) {
    if ((bitsOf(x) & 0x7FFFFFFF) == 0) {  // the angle of most objects, quickly (same bits)
        s = x;
        c = 1;
        return;
    }
    if ((bitsOf(x) & 0x7FFFFFFF) >= 0x7F800000) {
        s = c = x - x;
        return;
    }
    double sd, cd;
    sinCosDouble(x, sd, cd);
    s = float(sd);
    c = float(cd);
}

float atan2(float y, float x) {
    if (std::isnan(x) || std::isnan(y)) return x + y;
    const bool yNegative = std::signbit(y), xNegative = std::signbit(x);
    const double ax = std::fabs(double(x)), ay = std::fabs(double(y));
    double a;
    if (ay == 0) {
        a = xNegative ? kPi : 0;
    } else if (ax == 0) {
        a = kHalfPi;
    } else if (std::isinf(ax)) {
        if (std::isinf(ay))
            a = xNegative ? 3 * kQuarterPi : kQuarterPi;
        else
            a = xNegative ? kPi : 0;
    } else if (std::isinf(ay)) {
        a = kHalfPi;
    } else {
        const bool steep = ay > ax;
        a = atanUnit(steep ? ax / ay : ay / ax);
        if (steep) a = kHalfPi - a;
        if (xNegative) a = kPi - a;
    }
    const float out = float(a);
    return yNegative ? -out : out;
}

// ---- exponential and logarithm ----------------------------------------------------------

float exp(float x) {
    if (std::isnan(x)) return x + x;
    if (x > 89.0f) return kInf;   // e^89 > FLT_MAX
    if (x < -104.0f) return 0;    // e^-104 < 2^-150, which rounds to 0
    const double xd = x;
    const double k = std::floor(xd * kInvLn2 + 0.5);
    const double r = (xd - k * kLn2Hi) - k * kLn2Lo;  // |r| <= ln2 / 2
    // e^r = 1 + r (1 + r/2 (1 + r/3 (... (1 + r/13)))): the first term left out, r^14 / 14!,
    // is below 2^-57.
    double er = 1.0;
    for (int n = 13; n >= 1; --n) er = 1.0 + r * er / double(n);
    return float(er * pow2(int(k)));
}

float log(float x) {
    if (std::isnan(x)) return x + x;
    if (x < 0) return kNaN;
    if (x == 0) return -kInf;
    if (std::isinf(x)) return x;
    int e = 0;
    uint32_t bits = bitsOf(x);
    if (bits < 0x00800000) {  // subnormal: scale into the normal range (exact)
        bits = bitsOf(x * 33554432.0f);
        e = -25;
    }
    e += int(bits >> 23) - 127;
    double m = double(floatOf((bits & 0x7FFFFF) | 0x3F800000));  // [1, 2)
    if (m > 1.41421356237309504880) {
        m *= 0.5;
        ++e;
    }
    // log m = 2 atanh s with s = (m - 1) / (m + 1), |s| <= 0.172: 12 terms of the series.
    const double s = (m - 1.0) / (m + 1.0);
    const double z = s * s;
    double p = 1.0 / 23;
    for (int k = 10; k >= 0; --k) p = 1.0 / double(2 * k + 1) + z * p;
    return float(double(e) * kLn2 + 2.0 * s * p);
}

float hypot(float x, float y) {
    if (std::isinf(x) || std::isinf(y)) return kInf;
    if (std::isnan(x) || std::isnan(y)) return x + y;
    // Squares of floats are exact in double and cannot overflow or underflow there.
    const double xd = x, yd = y;
    return float(std::sqrt(xd * xd + yd * yd));
}

}  // namespace eng::det
