/*
 * Wraps glibc's allocator controls for mapping limits, trimming and usage figures; built against
 * another C library, the functions do nothing and return false or 0.
 */
#include "engine/platform/heap.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace eng::heap {

void tuneForPixels() {
#if defined(__GLIBC__)
    // Setting either value turns off glibc's sliding threshold for both.
    mallopt(M_MMAP_THRESHOLD, int(kOwnMappingBytes));
    mallopt(M_TRIM_THRESHOLD, int(kOwnMappingBytes));
#endif
}

bool releaseFree() {
#if defined(__GLIBC__)
    return malloc_trim(0) != 0;
#else
    return false;
#endif
}

size_t inUse() {
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 33))
    // mallinfo2 counts in size_t; the older mallinfo wraps past the range of int.
    const struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
#else
    return 0;
#endif
}

}  // namespace eng::heap
