// The heap settings of the window front end: big pixel buffers are mapped on their own, so
// freeing one hands its memory back, and free pages inside the heap can be given back.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/platform/heap.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace eng {
namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kOwnAllocator = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kOwnAllocator = true;
#else
constexpr bool kOwnAllocator = false;
#endif
#else
constexpr bool kOwnAllocator = false;
#endif

#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 33))
size_t ownMappings() { return mallinfo2().hblkhd; }
#define ROOFHOP_HEAP_COUNTS 1
#endif

TEST(HeapTest, PixelSizedBlocksStayOwnMappingsAfterABiggerOneIsFreed) {
#ifndef ROOFHOP_HEAP_COUNTS
    GTEST_SKIP() << "no glibc heap counters here";
#else
    if (kOwnAllocator) GTEST_SKIP() << "the sanitizer's allocator replaces the C library's";
    heap::tuneForPixels();
    // Left alone, glibc would take the freed 8 MB block as the new limit and carve the
    // next textures, like the 2 MB one, from the heap, where they stay resident when freed.
    const size_t sizes[] = {8u << 20, 2u << 20, heap::kOwnMappingBytes};
    for (size_t size : sizes) {
        SCOPED_TRACE(size);
        const size_t before = ownMappings();
        void* p = std::malloc(size);
        ASSERT_NE(p, nullptr);
        std::memset(p, 1, size);
        EXPECT_GE(ownMappings(), before + size);
        std::free(p);
        EXPECT_EQ(ownMappings(), before);  // unmapped at once
    }
    // Small blocks still come from the heap.
    const size_t before = ownMappings();
    void* small = std::malloc(heap::kOwnMappingBytes / 8);
    ASSERT_NE(small, nullptr);
    EXPECT_EQ(ownMappings(), before);
    std::free(small);
#endif
}

TEST(HeapTest, FreePagesInsideTheHeapAreHandedBack) {
#ifndef ROOFHOP_HEAP_COUNTS
    GTEST_SKIP() << "no glibc heap counters here";
#else
    if (kOwnAllocator) GTEST_SKIP() << "the sanitizer's allocator replaces the C library's";
    heap::tuneForPixels();
    // 4 MB in 64 KB blocks, all freed but the last, which pins the heap's top.
    std::vector<void*> blocks;
    for (int i = 0; i < 64; ++i) {
        blocks.push_back(std::malloc(64 << 10));
        ASSERT_NE(blocks.back(), nullptr);
        std::memset(blocks.back(), 1, 64 << 10);
    }
    const size_t used = heap::inUse();
    EXPECT_GE(used, size_t(4) << 20);
    for (int i = 0; i < 63; ++i) std::free(blocks[size_t(i)]);
    EXPECT_LE(heap::inUse(), used - (size_t(63) << 16));
    EXPECT_TRUE(heap::releaseFree());
    std::free(blocks.back());
#endif
}

}  // namespace
}  // namespace eng
