#include "engine/core/StringUtils.h"

#include <sys/time.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

namespace gx {

namespace StringUtils {

std::string format(const char* format, ...) {
    if (!format) return std::string();
    constexpr std::size_t kBufferSize = 100 * 1024;
    char* buffer = new (std::nothrow) char[kBufferSize];
    if (!buffer) return std::string();
    va_list args;
    va_start(args, format);
    const int written = std::vsnprintf(buffer, kBufferSize, format, args);
    va_end(args);
    std::string result;
    if (written >= 0) {
        // vsnprintf reports the full length; only what fit is in the buffer.
        const std::size_t length = static_cast<std::size_t>(written) < kBufferSize
                                       ? static_cast<std::size_t>(written)
                                       : kBufferSize - 1;
        result.assign(buffer, length);
    }
    delete[] buffer;
    return result;
}

}  // namespace StringUtils

namespace utils {

double atof(const char* text) {
    if (!text) return 0.0;
    char buffer[256];
    std::strncpy(buffer, text, sizeof(buffer) - 1);
    buffer[sizeof(buffer) - 1] = '\0';
    if (char* dot = std::strchr(buffer, '.')) {
        if (dot - buffer < 248) dot[8] = '\0';
    }
    return std::atof(buffer);
}

double gettime() {
    timeval now{};
    gettimeofday(&now, nullptr);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_usec) / 1000000.0;
}

}  // namespace utils

double currentTimeInSeconds() { return utils::gettime(); }

}  // namespace gx
