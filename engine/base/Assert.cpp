#include "engine/base/Assert.h"

#include <atomic>
#include <cstdlib>

#include "engine/base/Log.h"

namespace gx {

namespace {

void defaultHandler(const char* condition, const char* message, const char* file, int line) {
    logAt(LogLevel::Error, "Assertion failed: %s (%s) at %s:%d", message ? message : "", condition, file, line);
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
