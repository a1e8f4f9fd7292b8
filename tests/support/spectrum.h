#pragma once
// Power spectra of rendered sound, for tests that measure what a clip contains.
#include <cmath>
#include <complex>
#include <cstdint>
#include <vector>

namespace spectrum {

// In-place radix-2 FFT; the size must be a power of two.
inline void fft(std::vector<std::complex<double>>& a) {
    const size_t n = a.size();
    for (size_t i = 1, j = 0; i < n; ++i) {
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) std::swap(a[i], a[j]);
    }
    for (size_t len = 2; len <= n; len <<= 1) {
        const double ang = -2 * M_PI / double(len);
        const std::complex<double> w(std::cos(ang), std::sin(ang));
        for (size_t i = 0; i < n; i += len) {
            std::complex<double> u(1);
            for (size_t k = 0; k < len / 2; ++k) {
                const auto x = a[i + k], y = a[i + k + len / 2] * u;
                a[i + k] = x + y;
                a[i + k + len / 2] = x - y;
                u *= w;
            }
        }
    }
}

// Power of each bin 0 .. n/2 - 1 of `n` samples from `from` (rectangular window: for
// tones that sit exactly on bins).
inline std::vector<double> bins(const std::vector<int16_t>& s, size_t from, size_t n) {
    std::vector<std::complex<double>> a(n);
    for (size_t i = 0; i < n; ++i) a[i] = from + i < s.size() ? s[from + i] / 32768.0 : 0.0;
    fft(a);
    std::vector<double> p(n / 2);
    for (size_t k = 0; k < n / 2; ++k) p[k] = std::norm(a[k]);
    return p;
}

// Power summed over Hann-windowed frames of `n` samples (half overlapping) across a whole
// clip: its average spectrum, for sounds that change pitch.
inline std::vector<double> average(const std::vector<int16_t>& s, size_t n = 2048) {
    std::vector<double> p(n / 2, 0.0);
    for (size_t from = 0; from == 0 || from + n <= s.size() + n / 2; from += n / 2) {
        std::vector<std::complex<double>> a(n);
        for (size_t i = 0; i < n; ++i) {
            const double w = 0.5 - 0.5 * std::cos(2 * M_PI * double(i) / double(n));
            a[i] = from + i < s.size() ? w * s[from + i] / 32768.0 : 0.0;
        }
        fft(a);
        for (size_t k = 0; k < n / 2; ++k) p[k] += std::norm(a[k]);
        if (from + n >= s.size()) break;
    }
    return p;
}

// The power between two frequencies of a spectrum of `n`-sample frames at `rate`.
inline double band(const std::vector<double>& p, double lo, double hi, int rate = 44100) {
    const double hz = double(rate) / double(2 * p.size());
    double sum = 0;
    for (size_t k = 0; k < p.size(); ++k)
        if (k * hz >= lo && k * hz < hi) sum += p[k];
    return sum;
}

inline double mean(const std::vector<int16_t>& s) {
    double sum = 0;
    for (int16_t v : s) sum += v / 32768.0;
    return s.empty() ? 0 : sum / double(s.size());
}

}  // namespace spectrum
