#pragma once

namespace gx {

// A point or 2-D vector in points; a plain value.
class Vec2 {
public:
    float x;
    float y;

    constexpr Vec2() : x(0.0f), y(0.0f) {}
    constexpr Vec2(float xx, float yy) : x(xx), y(yy) {}

    void set(float xx, float yy) {
        x = xx;
        y = yy;
    }
    void setPoint(float xx, float yy) { set(xx, yy); }
    void setZero() { x = y = 0.0f; }
    bool isZero() const { return x == 0.0f && y == 0.0f; }

    // Both components within FLT_EPSILON (strictly).
    bool equals(const Vec2& other) const;
    // Both components within `variance` (inclusive).
    bool fuzzyEquals(const Vec2& other, float variance) const;

    float length() const;
    float lengthSquared() const { return x * x + y * y; }
    float distance(const Vec2& other) const;
    float distanceSquared(const Vec2& other) const;
    float dot(const Vec2& other) const { return x * other.x + y * other.y; }
    float cross(const Vec2& other) const { return x * other.y - y * other.x; }
    // Angle of the vector from the x axis, radians.
    float getAngle() const;
    // Signed angle from this vector to `other`, radians.
    float getAngle(const Vec2& other) const;

    // Scales to unit length; the zero vector (and anything shorter than
    // 2e-37) is left alone, as is a vector whose squared length is exactly 1.
    void normalize();
    Vec2 getNormalized() const;

    // Counter-clockwise rotation about `pivot` by `angle` radians, in place,
    // computed in double precision.
    void rotate(const Vec2& pivot, float angle);
    // The same rotation as a new point, in single precision.
    Vec2 rotateByAngle(const Vec2& pivot, float angle) const;

    Vec2 getPerp() const { return Vec2(-y, x); }
    Vec2 getRPerp() const { return Vec2(y, -x); }
    Vec2 getMidpoint(const Vec2& other) const { return Vec2((x + other.x) * 0.5f, (y + other.y) * 0.5f); }
    Vec2 lerp(const Vec2& other, float alpha) const { return *this * (1.0f - alpha) + other * alpha; }
    // Projection of this vector on `other`.
    Vec2 project(const Vec2& other) const;

    // Intersection of the infinite lines p1-p2 and q1-q2. False when either
    // line is undefined (equal end points) or the lines are parallel; s and t
    // (each optional) then stay untouched. Otherwise the hit is p1 + s(p2-p1)
    // and q1 + t(q2-q1).
    static bool isLineIntersect(const Vec2& p1, const Vec2& p2, const Vec2& q1, const Vec2& q2, float* s = nullptr,
                                float* t = nullptr);

    Vec2 operator+(const Vec2& v) const { return Vec2(x + v.x, y + v.y); }
    Vec2 operator-(const Vec2& v) const { return Vec2(x - v.x, y - v.y); }
    Vec2 operator-() const { return Vec2(-x, -y); }
    Vec2 operator*(float s) const { return Vec2(x * s, y * s); }
    Vec2 operator/(float s) const { return Vec2(x / s, y / s); }
    Vec2& operator+=(const Vec2& v) {
        x += v.x;
        y += v.y;
        return *this;
    }
    Vec2& operator-=(const Vec2& v) {
        x -= v.x;
        y -= v.y;
        return *this;
    }
    Vec2& operator*=(float s) {
        x *= s;
        y *= s;
        return *this;
    }
    Vec2& operator/=(float s) {
        x /= s;
        y /= s;
        return *this;
    }
    // Exact comparisons (use `equals` for the tolerant one).
    bool operator==(const Vec2& v) const { return x == v.x && y == v.y; }
    bool operator!=(const Vec2& v) const { return !(*this == v); }
    // Lexicographic, so points can key ordered containers.
    bool operator<(const Vec2& v) const { return x < v.x || (x == v.x && y < v.y); }

    static const Vec2 ZERO;
    static const Vec2 ONE;
    static const Vec2 UNIT_X;
    static const Vec2 UNIT_Y;
    static const Vec2 ANCHOR_MIDDLE;
    static const Vec2 ANCHOR_BOTTOM_LEFT;
    static const Vec2 ANCHOR_TOP_LEFT;
    static const Vec2 ANCHOR_BOTTOM_RIGHT;
    static const Vec2 ANCHOR_TOP_RIGHT;
    static const Vec2 ANCHOR_MIDDLE_LEFT;
    static const Vec2 ANCHOR_MIDDLE_RIGHT;
    static const Vec2 ANCHOR_MIDDLE_TOP;
    static const Vec2 ANCHOR_MIDDLE_BOTTOM;
};

inline Vec2 operator*(float s, const Vec2& v) {
    return v * s;
}

using Point = Vec2;

} // namespace gx
