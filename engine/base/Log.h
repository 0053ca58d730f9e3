#pragma once

#include <functional>
#include <string>

namespace gx {

// How important a line is. Lines above the threshold are dropped.
enum class LogLevel { Error = 0, Warning = 1, Info = 2, Debug = 3 };

// Writes one line to the engine log: "[%Y.%m.%d %X] " (local time), the
// formatted message and a newline, then flushes. Callable from any thread;
// concurrent lines never interleave. Lines of any length are written whole.
// log() writes at Info.
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The same at a level; Error, Warning and Debug lines carry "error: ",
// "warning: " or "debug: " after the stamp.
void logAt(LogLevel level, const char* format, ...) __attribute__((format(printf, 2, 3)));

// The threshold: Info unless the environment variable GX_LOG_LEVEL names
// another ("error", "warning", "info", "debug") or the program sets one (the
// program's --verbose sets Debug).
void setLogLevel(LogLevel level);
LogLevel getLogLevel();
// Reads a level's name; false (and `out` untouched) for an unknown name.
bool parseLogLevel(const std::string& name, LogLevel& out);

// Where finished log lines go. Each call receives one complete line, newline
// included. The default writes to the standard output and flushes.
using LogSink = std::function<void(const std::string& line)>;

// Replaces the output (an empty sink restores the standard output) and
// returns the previous one, so tests can capture lines and put it back.
// Sink calls are serialised.
LogSink setLogSink(LogSink sink);

// An extra receiver of every line after it was written (the debug console
// hooks in here). Called outside the log's lock, so it may log itself.
LogSink setLogForwarder(LogSink forwarder);

} // namespace gx
