#include "engine/base/MemoryRelease.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <unistd.h>
#include <vector>

namespace gx::test {
namespace {

// The process's resident memory in MB, from /proc/self/statm.
double residentMegabytes() {
    std::ifstream statm("/proc/self/statm");
    long size = 0, resident = 0;
    statm >> size >> resident;
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// A scene's worth of small blocks freed under one still in use (so the heap
// cannot simply shrink from its top) stays resident until the free pages are
// given back.
TEST(MemoryRelease, TheHeapsFreePagesUnderABlockInUseGoBack) {
    constexpr size_t kBlock = 4096;
    constexpr size_t kBlocks = 48 * 256; // 48 MB
    std::vector<void*> blocks;
    blocks.reserve(kBlocks);
    for (size_t i = 0; i < kBlocks; ++i) {
        void* block = std::malloc(kBlock);
        ASSERT_NE(block, nullptr);
        std::memset(block, 0x5a, kBlock);
        blocks.push_back(block);
    }
    void* kept = std::malloc(kBlock);
    ASSERT_NE(kept, nullptr);
    std::memset(kept, 1, kBlock);
    for (void* block : blocks) std::free(block);
    const double held = residentMegabytes();
    releaseFreeMemory();
    const double after = residentMegabytes();
    std::free(kept);
    EXPECT_LE(after, held - 32) << "resident " << held << " MB before the release, " << after << " MB after";
}

} // namespace
} // namespace gx::test
