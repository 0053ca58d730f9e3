#pragma once

#include "engine/math/Geometry.h"

namespace gx {

class Mat4;

// A 2-D affine transform: x' = a·x + c·y + tx, y' = b·x + d·y + ty.
struct AffineTransform {
    float a, b, c, d;
    float tx, ty;

    static const AffineTransform IDENTITY;
};

AffineTransform AffineTransformMake(float a, float b, float c, float d, float tx, float ty);
AffineTransform AffineTransformMakeIdentity();

// The point under the transform (computed in double precision).
Vec2 PointApplyAffineTransform(const Vec2& point, const AffineTransform& t);
// The size under the linear part only (no translation).
Size SizeApplyAffineTransform(const Size& size, const AffineTransform& t);
// Bounding rectangle of the four transformed corners.
Rect RectApplyAffineTransform(const Rect& rect, const AffineTransform& t);
// The same with a matrix: each corner (x, y, 0, 1), the bounding box of the
// resulting x and y.
Rect RectApplyTransform(const Rect& rect, const Mat4& transform);

// t followed by a translation, rotation (radians) or scale in t's own space.
AffineTransform AffineTransformTranslate(const AffineTransform& t, float x, float y);
AffineTransform AffineTransformRotate(const AffineTransform& t, float angle);
AffineTransform AffineTransformScale(const AffineTransform& t, float sx, float sy);
// t1 applied first, then t2.
AffineTransform AffineTransformConcat(const AffineTransform& t1, const AffineTransform& t2);
bool AffineTransformEqualToTransform(const AffineTransform& t1, const AffineTransform& t2);
// The inverse. A transform with no inverse (zero determinant) is returned
// unchanged rather than as infinities.
AffineTransform AffineTransformInvert(const AffineTransform& t);

// Between affine transforms and column-major matrices: a = m[0], b = m[1],
// c = m[4], d = m[5], tx = m[12], ty = m[13].
AffineTransform AffineTransformFromMat4(const Mat4& m);
Mat4 Mat4FromAffineTransform(const AffineTransform& t);

} // namespace gx
