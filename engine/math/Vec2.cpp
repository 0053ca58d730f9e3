/*
 * Compares, measures, normalises and rotates 2D vectors, and finds where lines cross. Angles are
 * in radians. The copying and angle methods build on the in-place normalisation, which leaves a
 * near-zero vector as it is, so its result is not guaranteed to have unit length.
 */
#include "engine/math/Vec2.h"

#include <cmath>

#include "engine/math/MathUtil.h"

namespace gx {

const Vec2 Vec2::ZERO(0.0f, 0.0f);
const Vec2 Vec2::ONE(1.0f, 1.0f);
const Vec2 Vec2::UNIT_X(1.0f, 0.0f);
const Vec2 Vec2::UNIT_Y(0.0f, 1.0f);
const Vec2 Vec2::ANCHOR_MIDDLE(0.5f, 0.5f);
// Anchors are fractions of a width and height with y upward, so the top edge is 1.
const Vec2 Vec2::ANCHOR_BOTTOM_LEFT(0.0f, 0.0f);
const Vec2 Vec2::ANCHOR_TOP_LEFT(0.0f, 1.0f);
const Vec2 Vec2::ANCHOR_BOTTOM_RIGHT(1.0f, 0.0f);
const Vec2 Vec2::ANCHOR_TOP_RIGHT(1.0f, 1.0f);
const Vec2 Vec2::ANCHOR_MIDDLE_LEFT(0.0f, 0.5f);
const Vec2 Vec2::ANCHOR_MIDDLE_RIGHT(1.0f, 0.5f);
const Vec2 Vec2::ANCHOR_MIDDLE_TOP(0.5f, 1.0f);
const Vec2 Vec2::ANCHOR_MIDDLE_BOTTOM(0.5f, 0.0f);

bool Vec2::equals(const Vec2& other) const {
    // From 1 upward neighbouring floats are at least FLT_EPSILON apart, so for such coordinates
    // this amounts to exact equality.
    return std::fabs(x - other.x) < MATH_FLOAT_EPSILON && std::fabs(y - other.y) < MATH_FLOAT_EPSILON;
}

bool Vec2::fuzzyEquals(const Vec2& other, float variance) const {
    return std::fabs(x - other.x) <= variance && std::fabs(y - other.y) <= variance;
}

float Vec2::length() const {
    return std::sqrt(x * x + y * y);
}

float Vec2::distance(const Vec2& other) const {
    return std::sqrt(distanceSquared(other));
}

float Vec2::distanceSquared(const Vec2& other) const {
    const float dx = other.x - x;
    const float dy = other.y - y;
    return dx * dx + dy * dy;
}

float Vec2::getAngle() const {
    return std::atan2(y, x);
}

float Vec2::getAngle(const Vec2& other) const {
    const Vec2 a = getNormalized();
    const Vec2 b = other.getNormalized();
    // Using both cross and dot keeps the sign of the turn, which an arccosine of the dot product
    // would lose.
    const float angle = std::atan2(a.cross(b), a.dot(b));
    return std::fabs(angle) < FLT_EPSILON ? 0.0f : angle;
}

void Vec2::normalize() {
    float n = x * x + y * y;
    if (n == 1.0f) return;
    n = std::sqrt(n);
    if (n < MATH_TOLERANCE) return;
    n = 1.0f / n;
    x *= n;
    y *= n;
}

Vec2 Vec2::getNormalized() const {
    Vec2 v(*this);
    v.normalize();
    return v;
}

void Vec2::rotate(const Vec2& pivot, float angle) {
    const double s = std::sin(static_cast<double>(angle));
    const double c = std::cos(static_cast<double>(angle));
    // Both offsets are taken before x is overwritten, as the new y needs the old x.
    const double dx = static_cast<double>(x) - pivot.x;
    const double dy = static_cast<double>(y) - pivot.y;
    x = static_cast<float>(pivot.x + (c * dx - s * dy));
    y = static_cast<float>(pivot.y + (s * dx + c * dy));
}

Vec2 Vec2::rotateByAngle(const Vec2& pivot, float angle) const {
    const float s = std::sin(angle);
    const float c = std::cos(angle);
    const float dx = x - pivot.x;
    const float dy = y - pivot.y;
    return Vec2(pivot.x + (c * dx - s * dy), pivot.y + (s * dx + c * dy));
}

Vec2 Vec2::project(const Vec2& other) const {
    const float len2 = other.lengthSquared();
    if (len2 == 0.0f) return Vec2::ZERO;
    // Dividing by the squared length makes the length of `other` irrelevant: (3, 4) onto (2, 0)
    // gives 6 / 4 = 1.5, hence (3, 0).
    return other * (dot(other) / len2);
}

bool Vec2::isLineIntersect(const Vec2& p1, const Vec2& p2, const Vec2& q1, const Vec2& q2, float* s, float* t) {
    if ((p1.x == p2.x && p1.y == p2.y) || (q1.x == q2.x && q1.y == q2.y)) return false;
    const float denom = (q2.y - q1.y) * (p2.x - p1.x) - (q2.x - q1.x) * (p2.y - p1.y);
    // Parallel lines, coincident ones included, give false and leave s and t untouched.
    if (denom == 0.0f) return false;
    // s runs along p1 to p2 and t along q1 to q2, neither limited to 0..1, so a segment test must
    // check both. For (0, 0)-(4, 0) and (1, -1)-(1, 1), denom is 8, s is 0.25 and t is 0.5.
    if (s) *s = ((q2.x - q1.x) * (p1.y - q1.y) - (q2.y - q1.y) * (p1.x - q1.x)) / denom;
    if (t) *t = ((p2.x - p1.x) * (p1.y - q1.y) - (p2.y - p1.y) * (p1.x - q1.x)) / denom;
    return true;
}

} // namespace gx
