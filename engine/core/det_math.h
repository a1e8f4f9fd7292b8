#pragma once
// The functions the simulation needs beyond + - * / and sqrt, made of those alone.
//
// C libraries compute sin, cos, atan2, exp and log each their own way, and their results
// differ in the last bit for some inputs; a replay recorded by one build of the game would
// then fly differently in another. These are computed in double with IEEE arithmetic only
// (which every platform does exactly alike; the build turns floating-point contraction
// off), then rounded once to float. Every result is within 1 ulp of the exact value and
// almost always the correctly rounded one (tests/engine/det_math_test.cpp measures both).
//
// Special values follow the C library's rules: NaN in, NaN out; sin/cos of an infinity is
// NaN; exp overflows to infinity and underflows to 0; log(0) is -infinity and log of a
// negative number NaN; atan2 of zeros and infinities gives the C library's angles.
// This header pulls in no <cmath>: engine/physics/box2d_libm.cpp, which must not see the C
// library's declarations, includes it.

namespace eng::det {

float sin(float x);
float cos(float x);
void sincos(float x, float& s, float& c);
float atan2(float y, float x);
float exp(float x);
float log(float x);
// sqrt(x*x + y*y) without overflow or underflow on the way.
float hypot(float x, float y);

}  // namespace eng::det
