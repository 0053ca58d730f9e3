/*
 * Turns a printf-style call into one finished line and hands it to the output, then to an extra
 * receiver. log and logAt both end in writeLine, which tests the threshold, builds stamp, prefix
 * and message in a local string, and takes the lock only once the line is complete. The sink,
 * forwarder, mutex and threshold are function-local statics, built on first use, so a static
 * initialiser elsewhere can already log.
 */
#include "engine/base/Log.h"

#include <sys/time.h>

#include <atomic>
#include <cstdarg>
#include <cstdlib>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <vector>

namespace gx {

namespace {

std::mutex& sinkMutex() {
    static std::mutex m;
    return m;
}
LogSink& currentSink() {
    static LogSink sink;
    return sink;
}
LogSink& currentForwarder() {
    static LogSink forwarder;
    return forwarder;
}

constexpr std::size_t kFirstBufferSize = 16384;

// Appends the formatted text to `out`. The first attempt uses a fixed
// buffer; when the text does not fit, it is formatted again into a buffer of
// the size the formatter asked for. Every attempt formats from its own copy
// of the argument list: a va_list cannot be used twice.
bool appendFormatted(std::string& out, const char* format, va_list args) {
    std::vector<char> buffer(kFirstBufferSize);
    va_list attempt;
    va_copy(attempt, args);
    const int needed = std::vsnprintf(buffer.data(), buffer.size(), format, attempt);
    va_end(attempt);
    if (needed < 0) return false;
    // The returned count leaves out the terminating zero, so a text of exactly 16384 characters
    // does not fit: the buffer grows to 16385 and the text is formatted again.
    if (static_cast<std::size_t>(needed) >= buffer.size()) {
        buffer.resize(static_cast<std::size_t>(needed) + 1);
        va_copy(attempt, args);
        const int written = std::vsnprintf(buffer.data(), buffer.size(), format, attempt);
        va_end(attempt);
        if (written < 0) return false;
    }
    out.append(buffer.data(), static_cast<std::size_t>(needed));
    return true;
}

std::string timeStamp() {
    timeval now{};
    gettimeofday(&now, nullptr);
    const time_t seconds = now.tv_sec;
    tm local{};
    localtime_r(&seconds, &local);
    char stamp[80];
    const std::size_t length = std::strftime(stamp, sizeof(stamp), "[%Y.%m.%d %X] ", &local);
    return std::string(stamp, length);
}

std::atomic<int>& threshold() {
    // Runs once, at the first query. An unknown name leaves Info in place, because parseLogLevel
    // writes its output only on a match.
    static std::atomic<int> level{[] {
        LogLevel fromEnvironment = LogLevel::Info;
        if (const char* name = std::getenv("GX_LOG_LEVEL")) parseLogLevel(name, fromEnvironment);
        return static_cast<int>(fromEnvironment);
    }()};
    return level;
}

void writeLine(LogLevel level, const char* format, va_list args) {
    // Larger numbers mean more detail: with the threshold at Info (2), Debug (3) is dropped and
    // Warning (1) passes. Testing first spares dropped lines the formatting.
    if (!format || static_cast<int>(level) > threshold().load()) return;
    // The stamp is added as text, not as part of the format, so a '%' in the
    // locale's time never reaches the formatter.
    std::string line = timeStamp();
    switch (level) {
    case LogLevel::Error:
        line += "error: ";
        break;
    case LogLevel::Warning:
        line += "warning: ";
        break;
    case LogLevel::Debug:
        line += "debug: ";
        break;
    case LogLevel::Info:
        break;
    }
    // A formatting error drops the whole line, stamp included.
    if (!appendFormatted(line, format, args)) return;
    line.push_back('\n');

    LogSink forwarder;
    {
        std::lock_guard<std::mutex> lock(sinkMutex());
        // The sink runs with the mutex held, which is what serialises its calls. The mutex is not
        // recursive, so a sink must neither log nor replace the sink or forwarder.
        if (currentSink()) {
            currentSink()(line);
        } else {
            std::fwrite(line.data(), 1, line.size(), stdout);
            std::fflush(stdout);
        }
        // Copied under the lock, so the call below can run without it even if another thread
        // replaces the forwarder meanwhile.
        forwarder = currentForwarder();
    }
    if (forwarder) forwarder(line);
}

} // namespace

void log(const char* format, ...) {
    va_list args;
    va_start(args, format);
    writeLine(LogLevel::Info, format, args);
    va_end(args);
}

void logAt(LogLevel level, const char* format, ...) {
    va_list args;
    va_start(args, format);
    writeLine(level, format, args);
    va_end(args);
}

void setLogLevel(LogLevel level) {
    threshold().store(static_cast<int>(level));
}

LogLevel getLogLevel() {
    return static_cast<LogLevel>(threshold().load());
}

bool parseLogLevel(const std::string& name, LogLevel& out) {
    static const struct {
        const char* name;
        LogLevel level;
    } kNames[] = {{"error", LogLevel::Error},
                  {"warning", LogLevel::Warning},
                  {"info", LogLevel::Info},
                  {"debug", LogLevel::Debug}};
    for (const auto& entry : kNames) {
        if (name == entry.name) {
            out = entry.level;
            return true;
        }
    }
    return false;
}

LogSink setLogSink(LogSink sink) {
    std::lock_guard<std::mutex> lock(sinkMutex());
    // Moving out leaves the slot in an unspecified state; it is assigned again before the lock is
    // released, so no writer sees it.
    LogSink previous = std::move(currentSink());
    currentSink() = std::move(sink);
    return previous;
}

LogSink setLogForwarder(LogSink forwarder) {
    std::lock_guard<std::mutex> lock(sinkMutex());
    LogSink previous = std::move(currentForwarder());
    currentForwarder() = std::move(forwarder);
    return previous;
}

} // namespace gx
