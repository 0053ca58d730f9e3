#include "engine/base/Assert.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace gx {

namespace {

// Written to the standard error directly: the log's sink may be anywhere (a
// test's capture, the debug console), and this is the program's last word.
void defaultHandler(const char* condition, const char* message, const char* file, int line) {
    std::fprintf(stderr, "Assertion failed: %s (%s) at %s:%d\n", message ? message : "", condition, file, line);
    std::fflush(stderr);
    std::abort();
}

std::atomic<AssertHandler> g_handler{nullptr};

} // namespace

AssertHandler setAssertHandler(AssertHandler handler) {
    return g_handler.exchange(handler);
}

void assertFailed(const char* condition, const char* message, const char* file, int line) {
    AssertHandler handler = g_handler.load();
    (handler ? handler : defaultHandler)(condition, message, file, line);
}

} // namespace gx
