#pragma once

// GX_ASSERT(condition, message): checks a programming error (a caller broke a
// rule of the API, not a failure of the outside world). On in Debug builds and
// in the tests, compiled out when NDEBUG is set. A failed check calls the
// assert handler, which by default logs the message with its place and aborts;
// tests and tools install their own handler.
//
// Failures the program must survive (missing files, bad input, network errors)
// are not asserted: they are reported through results and getLastError().

namespace gx {

using AssertHandler = void (*)(const char* condition, const char* message, const char* file, int line);

// Installs a handler (null restores the default) and returns the previous one.
AssertHandler setAssertHandler(AssertHandler handler);

// Called by GX_ASSERT on failure; the default handler does not return.
void assertFailed(const char* condition, const char* message, const char* file, int line);

} // namespace gx

#if defined(NDEBUG) && !defined(GX_ENABLE_ASSERTS)
#define GX_ASSERT(condition, message) ((void)0)
#else
#define GX_ASSERT(condition, message)                                                                                  \
    ((condition) ? (void)0 : ::gx::assertFailed(#condition, (message), __FILE__, __LINE__))
#endif
