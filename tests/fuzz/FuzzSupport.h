#pragma once
// Shared by the libFuzzer targets: quiet logs, small decode budgets, and a
// check that stops the run (a crash libFuzzer records) when an invariant of
// the code under test breaks.

#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/base/Log.h"

namespace gx::fuzz {

// Parsers log what they refuse; thousands of lines a second help nobody.
inline void quietLog() {
    static const bool done = [] {
        gx::setLogSink([](const std::string&) {});
        return true;
    }();
    (void)done;
}

[[noreturn]] inline void broken(const char* what, const char* file, int line) {
    std::fprintf(stderr, "%s:%d: invariant broken: %s\n", file, line, what);
    std::abort();
}

} // namespace gx::fuzz

#define GX_FUZZ_CHECK(cond)                                                                                            \
    do {                                                                                                               \
        if (!(cond)) gx::fuzz::broken(#cond, __FILE__, __LINE__);                                                      \
    } while (0)
