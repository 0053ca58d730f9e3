/*
 * Builds rotations from an axis and an angle, brings them to unit length and composes them. The
 * constructor and the copying variant delegate to the in-place or static versions.
 */
#include "engine/math/Quaternion.h"

#include <cmath>

#include "engine/math/MathUtil.h"
#include "engine/math/Vec3.h"

namespace gx {

const Quaternion Quaternion::ZERO(0.0f, 0.0f, 0.0f, 0.0f);

Quaternion::Quaternion(const Vec3& axis, float angle) : Quaternion() {
    createFromAxisAngle(axis, angle, this);
}

void Quaternion::createFromAxisAngle(const Vec3& axis, float angle, Quaternion* out) {
    // A quaternion acts twice on a vector, hence the half angle: a quarter turn about z stores
    // about 0.7071 in both z and w.
    const float half = angle * 0.5f;
    const float s = std::sin(half);
    Vec3 n(axis);
    n.normalize();
    out->set(n.x * s, n.y * s, n.z * s, std::cos(half));
}

void Quaternion::normalize() {
    float n = x * x + y * y + z * z + w * w;
    if (n == 1.0f) return;
    n = std::sqrt(n);
    if (n < MATH_EPSILON) return;
    n = 1.0f / n;
    x *= n;
    y *= n;
    z *= n;
    w *= n;
}

Quaternion Quaternion::getNormalized() const {
    Quaternion q(*this);
    q.normalize();
    return q;
}

void Quaternion::multiply(const Quaternion& q1, const Quaternion& q2, Quaternion* out) {
    // Locals hold the product until it is complete, because the in-place multiply passes the same
    // object as q1 and `out`.
    const float xx = q1.w * q2.x + q1.x * q2.w + q1.y * q2.z - q1.z * q2.y;
    const float yy = q1.w * q2.y - q1.x * q2.z + q1.y * q2.w + q1.z * q2.x;
    const float zz = q1.w * q2.z + q1.x * q2.y - q1.y * q2.x + q1.z * q2.w;
    const float ww = q1.w * q2.w - q1.x * q2.x - q1.y * q2.y - q1.z * q2.z;
    out->set(xx, yy, zz, ww);
}

} // namespace gx
