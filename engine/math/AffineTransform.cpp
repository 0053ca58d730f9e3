/*
 * Builds, combines and applies 2-D affine transforms held as six floats. Points act as row
 * vectors, so in a product the left operand takes effect first; the translate, rotate and scale
 * helpers are that product written out with their own step on the left. Rectangles go through
 * corner by corner and come back as an upright box. Every function returns a new value and leaves
 * its inputs alone.
 */
#include "engine/math/AffineTransform.h"

#include <algorithm>
#include <cmath>

#include "engine/math/Mat4.h"

namespace gx {

const AffineTransform AffineTransform::IDENTITY = {1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f};

AffineTransform AffineTransformMake(float a, float b, float c, float d, float tx, float ty) {
    return AffineTransform{a, b, c, d, tx, ty};
}

AffineTransform AffineTransformMakeIdentity() {
    return AffineTransform::IDENTITY;
}

// Float products are exact in double, so rounding happens in the sums and the final narrowing,
// which helps when large terms nearly cancel.
Vec2 PointApplyAffineTransform(const Vec2& point, const AffineTransform& t) {
    const double x = point.x;
    const double y = point.y;
    return Vec2(static_cast<float>(static_cast<double>(t.a) * x + static_cast<double>(t.c) * y + t.tx),
                static_cast<float>(static_cast<double>(t.b) * x + static_cast<double>(t.d) * y + t.ty));
}

// Results can be negative: a quarter turn (0, 1, -1, 0) takes 4 x 2 to -2 x 4.
Size SizeApplyAffineTransform(const Size& size, const AffineTransform& t) {
    return Size(t.a * size.width + t.c * size.height, t.b * size.width + t.d * size.height);
}

namespace {
// Scans all four points because a rotation or flip can make any corner the extreme one.
Rect boundingBoxOf(const Vec2 (&p)[4]) {
    const float minX = std::min({p[0].x, p[1].x, p[2].x, p[3].x});
    const float maxX = std::max({p[0].x, p[1].x, p[2].x, p[3].x});
    const float minY = std::min({p[0].y, p[1].y, p[2].y, p[3].y});
    const float maxY = std::max({p[0].y, p[1].y, p[2].y, p[3].y});
    return Rect(minX, minY, maxX - minX, maxY - minY);
}
} // namespace

// A quarter turn takes the rectangle (0, 0, 4, 2) to (-2, 0, 2, 4).
Rect RectApplyAffineTransform(const Rect& rect, const AffineTransform& t) {
    const float top = rect.getMaxY();
    const float bottom = rect.getMinY();
    const float left = rect.getMinX();
    const float right = rect.getMaxX();
    const Vec2 corners[4] = {
        PointApplyAffineTransform(Vec2(left, top), t),
        PointApplyAffineTransform(Vec2(right, top), t),
        PointApplyAffineTransform(Vec2(left, bottom), t),
        PointApplyAffineTransform(Vec2(right, bottom), t),
    };
    return boundingBoxOf(corners);
}

Rect RectApplyTransform(const Rect& rect, const Mat4& transform) {
    const float top = rect.getMaxY();
    const float bottom = rect.getMinY();
    const float left = rect.getMinX();
    const float right = rect.getMaxX();
    Vec3 p[4] = {{left, top, 0.0f}, {right, top, 0.0f}, {left, bottom, 0.0f}, {right, bottom, 0.0f}};
    for (Vec3& v : p) transform.transformPoint(&v);
    const Vec2 corners[4] = {{p[0].x, p[0].y}, {p[1].x, p[1].y}, {p[2].x, p[2].y}, {p[3].x, p[3].y}};
    return boundingBoxOf(corners);
}

// The offset passes through the linear part: with scale 2 and tx 10, moving by 3 gives tx 16.
AffineTransform AffineTransformTranslate(const AffineTransform& t, float x, float y) {
    return AffineTransformMake(t.a, t.b, t.c, t.d, t.tx + t.a * x + t.c * y, t.ty + t.b * x + t.d * y);
}

AffineTransform AffineTransformRotate(const AffineTransform& t, float angle) {
    const float s = std::sin(angle);
    const float k = std::cos(angle);
    return AffineTransformMake(t.a * k + t.c * s, t.b * k + t.d * s, t.c * k - t.a * s, t.d * k - t.b * s, t.tx, t.ty);
}

AffineTransform AffineTransformScale(const AffineTransform& t, float sx, float sy) {
    return AffineTransformMake(t.a * sx, t.b * sx, t.c * sy, t.d * sy, t.tx, t.ty);
}

// Order matters: scale 2 then move 5 gives tx 5, the reverse gives tx 10.
AffineTransform AffineTransformConcat(const AffineTransform& t1, const AffineTransform& t2) {
    return AffineTransformMake(t1.a * t2.a + t1.b * t2.c, t1.a * t2.b + t1.b * t2.d, t1.c * t2.a + t1.d * t2.c,
                               t1.c * t2.b + t1.d * t2.d, t1.tx * t2.a + t1.ty * t2.c + t2.tx,
                               t1.tx * t2.b + t1.ty * t2.d + t2.ty);
}

// Exact comparison without tolerance; a NaN field makes a transform unequal even to itself.
bool AffineTransformEqualToTransform(const AffineTransform& t1, const AffineTransform& t2) {
    return t1.a == t2.a && t1.b == t2.b && t1.c == t2.c && t1.d == t2.d && t1.tx == t2.tx && t1.ty == t2.ty;
}

AffineTransform AffineTransformInvert(const AffineTransform& t) {
    const float det = t.a * t.d - t.b * t.c;
    // Only an exact zero is caught, and the caller gets no other signal.
    if (det == 0.0f) return t;
    const float k = 1.0f / det;
    return AffineTransformMake(t.d * k, -t.b * k, -t.c * k, t.a * k, k * (t.c * t.ty - t.d * t.tx),
                               k * (t.b * t.tx - t.a * t.ty));
}

// The other ten entries are dropped, so depth and perspective do not survive a round trip.
AffineTransform AffineTransformFromMat4(const Mat4& m) {
    return AffineTransformMake(m.m[0], m.m[1], m.m[4], m.m[5], m.m[12], m.m[13]);
}

Mat4 Mat4FromAffineTransform(const AffineTransform& t) {
    // Entries not assigned below keep the values of Mat4's default constructor.
    Mat4 m;
    m.m[0] = t.a;
    m.m[1] = t.b;
    m.m[4] = t.c;
    m.m[5] = t.d;
    m.m[12] = t.tx;
    m.m[13] = t.ty;
    return m;
}

} // namespace gx
