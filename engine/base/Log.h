#pragma once

#include <functional>
#include <string>

namespace gx {

// Writes one line to the engine log: "[%Y.%m.%d %X] " (local time), the
// formatted message and a newline, then flushes. Callable from any thread;
// concurrent lines never interleave. Lines of any length are written whole.
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));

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
