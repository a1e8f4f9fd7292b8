// The C library functions Box2D calls, answered by our own (engine/core/det_math.h), so that
// its bodies turn the same way in every build of the game.
//
// Box2D turns an angle into a rotation with sinf and cosf (which GCC merges into sincosf),
// and its rope uses atan2f and expf; sqrtf, the only other one it calls, is exact
// everywhere. These definitions are part of the program itself, so:
// - on the desktop, the dynamic linker binds libbox2d.so's calls to them before it looks in
//   libm (CMakeLists.txt also exports them explicitly); the program's other libraries
//   get them too, which is harmless: they are as accurate as the C library's;
// - in a static link (the browser build), they stand in for the C library's own, whose
//   archive members are then never pulled in.
// tests/engine/box2d_libm_test.cpp checks that libbox2d.so imports nothing else from libm
// and that a body's rotation is the one det::sincos gives.
//
// No C library header may be included here: its declarations of these functions differ
// between C libraries (glibc marks them noexcept in C++, musl does not).
#include "engine/core/det_math.h"

extern "C" {

float sinf(float x) { return eng::det::sin(x); }
float cosf(float x) { return eng::det::cos(x); }
void sincosf(float x, float* s, float* c) { eng::det::sincos(x, *s, *c); }
float atan2f(float y, float x) { return eng::det::atan2(y, x); }
float expf(float x) { return eng::det::exp(x); }

}  // extern "C"
