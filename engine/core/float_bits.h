#pragma once
// The bits of a float or double, and back (std::bit_cast, which not every C++ library the
// game builds with has yet).
#include <cstdint>
#include <cstring>

namespace eng {

template <class To, class From>
To bitCast(const From& from) {
    static_assert(sizeof(To) == sizeof(From));
    To to;
    std::memcpy(&to, &from, sizeof to);
    return to;
}

inline uint32_t bitsOf(float x) { return bitCast<uint32_t>(x); }
inline uint64_t bitsOf(double x) { return bitCast<uint64_t>(x); }
inline float floatOf(uint32_t u) { return bitCast<float>(u); }
inline double doubleOf(uint64_t u) { return bitCast<double>(u); }

}  // namespace eng
