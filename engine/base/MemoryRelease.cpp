/*
 * Trims and tunes the heap through glibc's malloc_trim and mallopt; with another C library both
 * functions do nothing.
 */
#include "engine/base/MemoryRelease.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace gx {

void releaseFreeMemory() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

void mapLargeBlocksApart() {
#if defined(__GLIBC__)
    mallopt(M_MMAP_THRESHOLD, kLargeBlockBytes);
    mallopt(M_TRIM_THRESHOLD, kHeapTopBytes);
#endif
}

} // namespace gx
