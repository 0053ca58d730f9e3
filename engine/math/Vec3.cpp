/*
 * Carries out the Vec3 operations the header only declares. The static functions write their
 * result through `out`, and the measuring ones reduce to a square root of a sum of squares.
 */
#include "engine/math/Vec3.h"

#include <cmath>

#include "engine/math/MathUtil.h"

namespace gx {

const Vec3 Vec3::ZERO(0.0f, 0.0f, 0.0f);
const Vec3 Vec3::ONE(1.0f, 1.0f, 1.0f);
const Vec3 Vec3::UNIT_X(1.0f, 0.0f, 0.0f);
const Vec3 Vec3::UNIT_Y(0.0f, 1.0f, 0.0f);
const Vec3 Vec3::UNIT_Z(0.0f, 0.0f, 1.0f);

void Vec3::cross(const Vec3& p, const Vec3& q, Vec3* out) {
    // Through temporaries: `out` may alias p or q.
    const float cx = p.y * q.z - p.z * q.y;
    const float cy = p.z * q.x - p.x * q.z;
    const float cz = p.x * q.y - p.y * q.x;
    out->set(cx, cy, cz);
}

void Vec3::add(const Vec3& p, const Vec3& q, Vec3* out) {
    // The sums are complete before set() stores them, so `out` may be p or q.
    out->set(p.x + q.x, p.y + q.y, p.z + q.z);
}

void Vec3::subtract(const Vec3& p, const Vec3& q, Vec3* out) {
    out->set(p.x - q.x, p.y - q.y, p.z - q.z);
}

float Vec3::length() const {
    return std::sqrt(lengthSquared());
}

float Vec3::distance(const Vec3& v) const {
    return std::sqrt(distanceSquared(v));
}

float Vec3::distanceSquared(const Vec3& v) const {
    const float dx = v.x - x;
    const float dy = v.y - y;
    const float dz = v.z - z;
    return dx * dx + dy * dy + dz * dz;
}

// For (0, 3, 4) n goes 25, 5, 0.2 and the vector becomes (0, 0.6, 0.8).
void Vec3::normalize() {
    float n = x * x + y * y + z * z;
    if (n == 1.0f) return;
    n = std::sqrt(n);
    // Tested before the reciprocal, so a zero vector never causes a division by zero.
    if (n < MATH_TOLERANCE) return;
    n = 1.0f / n;
    x *= n;
    y *= n;
    z *= n;
}

Vec3 Vec3::getNormalized() const {
    Vec3 v(*this);
    v.normalize();
    return v;
}

} // namespace gx
