// A game test program that dies of a signal prints where it was first.
//
// A crash seen once in a loaded CI run leaves only "Segmentation fault" in the
// log otherwise, and may not come back on a quiet machine. The handler prints
// the stack, resolved to functions and lines by addr2line where it is
// installed, then lets the signal take the process down as before, so CTest
// still sees the crash.
//
// Sanitizer builds keep their own reports.
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)

#include <dlfcn.h>
#include <execinfo.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Runs addr2line once per program or library on the frames' addresses in
// it (reading the debug information is the slow part), printing
// "function at file:line" for each.
void printResolved(void* const* frames, int count) {
    bool done[64] = {};
    for (int first = 0; first < count; ++first) {
        if (done[first]) continue;
        Dl_info module;
        // A return address is one past its call: step back into the call.
        if (dladdr(static_cast<char*>(frames[first]) - 1, &module) == 0 || module.dli_fname == nullptr) continue;
        static char offsets[64][32];
        const char* argv[8 + 64] = {"addr2line", "-C", "-f", "-p", "-i", "-e", module.dli_fname};
        int argc = 7;
        for (int i = first; i < count; ++i) {
            Dl_info info;
            char* const code = static_cast<char*>(frames[i]) - 1;
            if (done[i] || dladdr(code, &info) == 0 || info.dli_fbase != module.dli_fbase) continue;
            done[i] = true;
            std::snprintf(offsets[i], sizeof offsets[i], "0x%lx",
                          static_cast<unsigned long>(reinterpret_cast<uintptr_t>(code) -
                                                     reinterpret_cast<uintptr_t>(info.dli_fbase)));
            argv[argc++] = offsets[i];
        }
        argv[argc] = nullptr;
        const pid_t child = fork();
        if (child == 0) {
            dup2(2, 1);
            execvp("addr2line", const_cast<char* const*>(argv));
            _exit(127);
        }
        if (child > 0) waitpid(child, nullptr, 0);
    }
}

void onFatalSignal(int signal) {
    void* frames[64];
    const int count = backtrace(frames, 64);
    dprintf(2, "\n*** fatal signal %d (%s); the stack:\n", signal, strsignal(signal));
    backtrace_symbols_fd(frames, count, 2);
    dprintf(2, "*** resolved:\n");
    printResolved(frames, count);
    ::signal(signal, SIG_DFL);
    raise(signal);
}

struct InstallCrashStack {
    InstallCrashStack() {
        // Its own stack, so that a stack overflow is reported too.
        static char alternateStack[64 * 1024];
        stack_t stack{};
        stack.ss_sp = alternateStack;
        stack.ss_size = sizeof alternateStack;
        sigaltstack(&stack, nullptr);
        struct sigaction action {};
        action.sa_handler = onFatalSignal;
        action.sa_flags = SA_ONSTACK | SA_RESETHAND;
        sigemptyset(&action.sa_mask);
        for (int signal : {SIGSEGV, SIGBUS, SIGFPE, SIGILL}) sigaction(signal, &action, nullptr);
    }
} installCrashStack;

} // namespace

#endif
