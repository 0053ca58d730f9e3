#pragma once

// The two window sizes the layout checks run at: the wide phone screen the
// art is laid out for and a narrow, taller desktop window.

#include <gtest/gtest.h>

#include <string>

namespace gx::test {

struct WindowSize {
    int width, height;
};

inline std::string sizeName(const testing::TestParamInfo<WindowSize>& info) {
    return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
}

inline const WindowSize kSizes[] = {{1136, 640}, {800, 600}};

} // namespace gx::test
