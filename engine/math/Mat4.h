#pragma once

#include "engine/math/Vec3.h"
#include "engine/math/Vec4.h"

namespace gx {

class Quaternion;

// A 4×4 matrix of floats in column-major order: element (row r, column c)
// is m[4c + r]; the translation sits in m[12], m[13], m[14]. Matrices act on
// column vectors, so in a × b the matrix b is applied first.
class Mat4 {
public:
    float m[16];

    // The identity. Constant-initialised, so the shared constants are ready
    // before any other static initialiser runs.
    constexpr Mat4() : m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1} {}
    // From 16 floats in column-major order.
    explicit Mat4(const float* columnMajor);
    // From the elements written row by row (m11 is row 1, column 1).
    constexpr Mat4(float m11, float m12, float m13, float m14, float m21, float m22, float m23, float m24, float m31,
                   float m32, float m33, float m34, float m41, float m42, float m43, float m44)
        : m{m11, m21, m31, m41, m12, m22, m32, m42, m13, m23, m33, m43, m14, m24, m34, m44} {}

    void setIdentity();
    bool isIdentity() const;
    void setZero();

    // Construction into `out`.
    static void createTranslation(float x, float y, float z, Mat4* out);
    static void createTranslation(const Vec3& t, Mat4* out) { createTranslation(t.x, t.y, t.z, out); }
    static void createScale(float x, float y, float z, Mat4* out);
    static void createRotation(const Quaternion& q, Mat4* out);
    // Rotation by `angle` radians about `axis` (normalised first).
    static void createRotation(const Vec3& axis, float angle, Mat4* out);
    static void createRotationZ(float angle, Mat4* out);
    // `fov` in degrees. An fov whose half angle is a multiple of π/2 (0,
    // 180, 360, ...) defines no frustum: `out` is left as it was.
    static void createPerspective(float fov, float aspect, float zNear, float zFar, Mat4* out);
    static void createOrthographic(float width, float height, float zNear, float zFar, Mat4* out);
    static void createOrthographicOffCenter(float left, float right, float bottom, float top, float zNear, float zFar,
                                            Mat4* out);
    static void createLookAt(const Vec3& eye, const Vec3& target, const Vec3& up, Mat4* out);

    // Products: this = this × other; out = m1 × m2 (out may alias either).
    void multiply(const Mat4& other);
    static void multiply(const Mat4& m1, const Mat4& m2, Mat4* out);
    void multiply(float scalar);
    Mat4 operator*(const Mat4& other) const;
    Mat4& operator*=(const Mat4& other) {
        multiply(other);
        return *this;
    }
    Vec4 operator*(const Vec4& v) const;

    // this = this × translation / scale / rotation.
    void translate(float x, float y, float z);
    void translate(const Vec3& t) { translate(t.x, t.y, t.z); }
    void scale(float x, float y, float z);
    void scale(float s) { scale(s, s, s); }
    void rotate(const Quaternion& q);
    void rotateZ(float angle);

    void transpose();
    Mat4 getTransposed() const;
    float determinant() const;
    // In place; false (matrix unchanged) when |determinant| <= 2e-37.
    bool inverse();
    // An inverted copy; a singular matrix comes back unchanged.
    Mat4 getInversed() const;

    // The first three rows of m × (x, y, z, w).
    void transformVector(float x, float y, float z, float w, Vec3* out) const;
    // A direction: w = 0, no translation. In place or into `out`.
    void transformVector(Vec3* v) const { transformVector(*v, v); }
    void transformVector(const Vec3& v, Vec3* out) const { transformVector(v.x, v.y, v.z, 0.0f, out); }
    // All four rows.
    void transformVector(Vec4* v) const { transformVector(*v, v); }
    void transformVector(const Vec4& v, Vec4* out) const;
    // A point: w = 1, translation applied.
    void transformPoint(Vec3* p) const { transformPoint(*p, p); }
    void transformPoint(const Vec3& p, Vec3* out) const { transformVector(p.x, p.y, p.z, 1.0f, out); }

    // Splits into scale, rotation and translation (each optional). False
    // when a rotation was asked for and an axis is degenerate.
    bool decompose(Vec3* scale, Quaternion* rotation, Vec3* translation) const;
    bool getRotation(Quaternion* rotation) const;
    void getScale(Vec3* scale) const;
    void getTranslation(Vec3* translation) const;

    bool operator==(const Mat4& other) const;
    bool operator!=(const Mat4& other) const { return !(*this == other); }

    static const Mat4 IDENTITY;
    static const Mat4 ZERO;
};

} // namespace gx
