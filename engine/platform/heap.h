#pragma once
// The process heap as the window front end uses it: big pixel buffers (textures, surfaces)
// come and go in bursts, so they are mapped and unmapped on their own rather than carved
// from the heap, where a freed one would stay resident and split what is left around it.
#include <cstddef>

namespace eng::heap {

// Blocks of at least this many bytes are mapped on their own and returned to the system
// when freed (glibc would otherwise raise the limit to the size of each large block freed,
// up to 32 MB, and keep the next ones inside the heap).
constexpr size_t kOwnMappingBytes = size_t(1) << 20;

// Fixes the limit above and keeps freed memory at the heap's top up to 1 MB. Call once,
// before the first texture; does nothing where the C library has no such settings.
void tuneForPixels();

// Hands the free pages of every heap arena back to the system (glibc keeps them resident
// otherwise). Costs a walk of the free lists: call after a scene load or after freeing
// much at once, not every frame. Returns whether anything was released.
bool releaseFree();

// Bytes the heap holds in use (all arenas, own mappings included), or 0 where unknown.
size_t inUse();

}  // namespace eng::heap
