/*
 * Supplies the square-root based parts of Vec4, length and in-place normalizing, which skips tiny
 * vectors before it would divide by their length.
 */
#include "engine/math/Vec4.h"

#include <cmath>

#include "engine/math/MathUtil.h"

namespace gx {

const Vec4 Vec4::ZERO(0.0f, 0.0f, 0.0f, 0.0f);
const Vec4 Vec4::ONE(1.0f, 1.0f, 1.0f, 1.0f);

float Vec4::length() const {
    return std::sqrt(lengthSquared());
}

void Vec4::normalize() {
    float n = lengthSquared();
    if (n == 1.0f) return;
    n = std::sqrt(n);
    if (n < MATH_TOLERANCE) return;
    scale(1.0f / n);
}

} // namespace gx
