/*
 * Provides three-component float arithmetic for positions and directions. Operators and
 * getNormalized() return new values, while set(), scale(), normalize(), the member cross() and the
 * compound operators change the object itself. The member cross() passes this object as both input
 * and output of the static one, which therefore has to tolerate aliasing.
 */
#pragma once

namespace gx {

// A 3-D point or vector; a plain value.
class Vec3 {
public:
    float x;
    float y;
    float z;

    constexpr Vec3() : x(0.0f), y(0.0f), z(0.0f) {}
    constexpr Vec3(float xx, float yy, float zz) : x(xx), y(yy), z(zz) {}

    void set(float xx, float yy, float zz) {
        x = xx;
        y = yy;
        z = zz;
    }
    void setZero() { x = y = z = 0.0f; }
    // Exact test: a tiny rounding residue such as 1e-20 is not zero, while -0.0f is.
    bool isZero() const { return x == 0.0f && y == 0.0f && z == 0.0f; }

    float dot(const Vec3& v) const { return x * v.x + y * v.y + z * v.z; }
    static float dot(const Vec3& p, const Vec3& q) { return p.dot(q); }
    // This becomes this × v.
    void cross(const Vec3& v) { cross(*this, v, this); }
    // `out` is written without a check and must not be null.
    static void cross(const Vec3& p, const Vec3& q, Vec3* out);
    static void add(const Vec3& p, const Vec3& q, Vec3* out);
    static void subtract(const Vec3& p, const Vec3& q, Vec3* out);

    float length() const;
    float lengthSquared() const { return x * x + y * y + z * z; }
    float distance(const Vec3& v) const;
    float distanceSquared(const Vec3& v) const;

    // Unit length in place; left alone when the squared length is exactly 1
    // or the length is below 2e-37 (the zero vector stays zero).
    void normalize();
    Vec3 getNormalized() const;
    void scale(float s) {
        x *= s;
        y *= s;
        z *= s;
    }
    // alpha is not clamped: from x = 2 to x = 6, 0.25 gives 2 * 0.75 + 6 * 0.25 = 3, and 1.5 runs
    // past the target to 8.
    Vec3 lerp(const Vec3& target, float alpha) const { return *this * (1.0f - alpha) + target * alpha; }

    Vec3 operator+(const Vec3& v) const { return Vec3(x + v.x, y + v.y, z + v.z); }
    Vec3 operator-(const Vec3& v) const { return Vec3(x - v.x, y - v.y, z - v.z); }
    Vec3 operator-() const { return Vec3(-x, -y, -z); }
    Vec3 operator*(float s) const { return Vec3(x * s, y * s, z * s); }
    // The divisor is not checked; with IEEE floats a zero yields infinities or NaN.
    Vec3 operator/(float s) const { return Vec3(x / s, y / s, z / s); }
    Vec3& operator+=(const Vec3& v) {
        x += v.x;
        y += v.y;
        z += v.z;
        return *this;
    }
    Vec3& operator-=(const Vec3& v) {
        x -= v.x;
        y -= v.y;
        z -= v.z;
        return *this;
    }
    Vec3& operator*=(float s) {
        scale(s);
        return *this;
    }
    // Compares exactly, so a vector holding a NaN is not even equal to itself.
    bool operator==(const Vec3& v) const { return x == v.x && y == v.y && z == v.z; }
    bool operator!=(const Vec3& v) const { return !(*this == v); }

    static const Vec3 ZERO;
    static const Vec3 ONE;
    static const Vec3 UNIT_X;
    static const Vec3 UNIT_Y;
    static const Vec3 UNIT_Z;
};

inline Vec3 operator*(float s, const Vec3& v) {
    return v * s;
}

} // namespace gx
