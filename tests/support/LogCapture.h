#pragma once

// Records every log line written while it lives (from any thread), passing
// each on to the sink that was set before when `forward` is true.

#include "engine/base/Log.h"

#include <mutex>
#include <string>
#include <vector>

namespace gx::test {

class LogCapture {
public:
    explicit LogCapture(bool forward = false) {
        _previous = gx::setLogSink([this, forward](const std::string& line) {
            {
                std::lock_guard<std::mutex> lock(_mutex);
                _lines.push_back(line);
            }
            if (forward && _previous) _previous(line);
        });
    }
    ~LogCapture() { gx::setLogSink(_previous); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<std::string> lines() const {
        std::lock_guard<std::mutex> lock(_mutex);
        return _lines;
    }
    // How many lines hold `part`.
    size_t count(const std::string& part) const {
        std::lock_guard<std::mutex> lock(_mutex);
        size_t n = 0;
        for (const auto& line : _lines) n += line.find(part) != std::string::npos;
        return n;
    }

private:
    gx::LogSink _previous;
    mutable std::mutex _mutex;
    std::vector<std::string> _lines;
};

// The log threshold set while it lives (Debug: as the program's --verbose),
// then the one before.
class ScopedLogLevel {
public:
    explicit ScopedLogLevel(gx::LogLevel level) : _before(gx::getLogLevel()) { gx::setLogLevel(level); }
    ~ScopedLogLevel() { gx::setLogLevel(_before); }
    ScopedLogLevel(const ScopedLogLevel&) = delete;
    ScopedLogLevel& operator=(const ScopedLogLevel&) = delete;

private:
    gx::LogLevel _before;
};

} // namespace gx::test
