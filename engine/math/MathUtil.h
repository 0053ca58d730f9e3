#pragma once

#include <cfloat>

namespace gx {

// Thresholds shared by the value types: below MATH_TOLERANCE a length or a
// determinant counts as zero; MATH_EPSILON guards near-degenerate angles and
// traces; MATH_FLOAT_EPSILON is the per-component tolerance of the fuzzy
// comparisons of points, sizes and rectangles.
constexpr float MATH_TOLERANCE = 2e-37f;
constexpr float MATH_EPSILON = 0.000001f;
constexpr float MATH_FLOAT_EPSILON = FLT_EPSILON;

constexpr float MATH_PI = 3.14159265358979323846f;
constexpr float MATH_PIOVER2 = 1.57079632679489661923f;
constexpr float MATH_PIX2 = 6.28318530717958647693f;

constexpr float degreesToRadians(float degrees) {
    return degrees * 0.01745329252f;
}
constexpr float radiansToDegrees(float radians) {
    return radians * 57.29577951f;
}

constexpr float clampf(float value, float low, float high) {
    return value < low ? low : (value > high ? high : value);
}

} // namespace gx
