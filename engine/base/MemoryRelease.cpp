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

} // namespace gx
