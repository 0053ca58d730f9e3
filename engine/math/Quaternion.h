#pragma once

namespace gx {

class Vec3;

// A rotation as a unit quaternion (x, y, z vector part, w scalar part).
class Quaternion {
public:
    float x;
    float y;
    float z;
    float w;

    // The identity rotation (0, 0, 0, 1).
    constexpr Quaternion() : x(0.0f), y(0.0f), z(0.0f), w(1.0f) {}
    constexpr Quaternion(float xx, float yy, float zz, float ww) : x(xx), y(yy), z(zz), w(ww) {}
    // Rotation by `angle` radians about `axis` (normalised first).
    Quaternion(const Vec3& axis, float angle);

    static Quaternion identity() { return Quaternion(); }
    static void createFromAxisAngle(const Vec3& axis, float angle, Quaternion* out);

    bool isIdentity() const { return x == 0.0f && y == 0.0f && z == 0.0f && w == 1.0f; }
    void set(float xx, float yy, float zz, float ww) {
        x = xx;
        y = yy;
        z = zz;
        w = ww;
    }
    // Unit length in place; left alone when already exactly 1 or when its
    // length is below 1e-6.
    void normalize();
    Quaternion getNormalized() const;
    void conjugate() {
        x = -x;
        y = -y;
        z = -z;
    }
    // This becomes this × q (q applied first).
    void multiply(const Quaternion& q) { multiply(*this, q, this); }
    static void multiply(const Quaternion& q1, const Quaternion& q2, Quaternion* out);
    Quaternion operator*(const Quaternion& q) const {
        Quaternion r;
        multiply(*this, q, &r);
        return r;
    }
    bool operator==(const Quaternion& q) const { return x == q.x && y == q.y && z == q.z && w == q.w; }
    bool operator!=(const Quaternion& q) const { return !(*this == q); }

    static const Quaternion ZERO;
};

} // namespace gx
