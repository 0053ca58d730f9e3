/*
 * Provides four-component float arithmetic in which w is treated like the other three components.
 * Length, dot product, scaling and normalizing all include it, so nothing here divides by w to get
 * back to a 3-D point.
 */
#pragma once

namespace gx {

// A homogeneous 4-component vector; a plain value.
class Vec4 {
public:
    float x;
    float y;
    float z;
    float w;

    constexpr Vec4() : x(0.0f), y(0.0f), z(0.0f), w(0.0f) {}
    constexpr Vec4(float xx, float yy, float zz, float ww) : x(xx), y(yy), z(zz), w(ww) {}

    void set(float xx, float yy, float zz, float ww) {
        x = xx;
        y = yy;
        z = zz;
        w = ww;
    }
    void scale(float s) {
        x *= s;
        y *= s;
        z *= s;
        w *= s;
    }
    float dot(const Vec4& v) const { return x * v.x + y * v.y + z * v.z + w * v.w; }
    float length() const;
    // The dot product with itself, w included: (1, 2, 2, 4) gives 1 + 4 + 4 + 16 = 25, hence a
    // length of 5.
    float lengthSquared() const { return dot(*this); }
    // Unit length in place; left alone when already exactly 1 or shorter
    // than 2e-37.
    void normalize();

    Vec4 operator+(const Vec4& v) const { return Vec4(x + v.x, y + v.y, z + v.z, w + v.w); }
    Vec4 operator-(const Vec4& v) const { return Vec4(x - v.x, y - v.y, z - v.z, w - v.w); }
    Vec4 operator-() const { return Vec4(-x, -y, -z, -w); }
    Vec4 operator*(float s) const { return Vec4(x * s, y * s, z * s, w * s); }
    Vec4& operator*=(float s) {
        scale(s);
        return *this;
    }
    bool operator==(const Vec4& v) const { return x == v.x && y == v.y && z == v.z && w == v.w; }
    bool operator!=(const Vec4& v) const { return !(*this == v); }

    static const Vec4 ZERO;
    static const Vec4 ONE;
};

} // namespace gx
