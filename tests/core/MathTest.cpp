/*
 * Pins down the conventions of the math types by working known numbers through them: vectors,
 * quaternions, 4x4 matrices, 2D affine transforms and the angle and clamp helpers. Many operations
 * write through an output pointer, so a test declares the result first, passes its address and
 * then compares. Small whole-number results are compared exactly, while results that pass through
 * sines, roots or divisions go to the tolerance helpers below. Two opposite orders matter to
 * callers: a Mat4 product applies its right factor first, AffineTransformConcat its first argument
 * first. The tests share no mutable state and can run in any order.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/math/AffineTransform.h"
#include "engine/math/Mat4.h"
#include "engine/math/MathUtil.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vec3.h"
#include "engine/math/Vec4.h"

namespace gx {
namespace {

// As a float this lies slightly above pi, so cos(kPi / 2) comes out near -4e-8 rather than 0.
// Checks on rotations by kPi therefore need a tolerance.
constexpr float kPi = 3.14159265358979f;

void expectNear(const Vec3& v, const Vec3& e, float tol = 1e-5f) {
    EXPECT_NEAR(v.x, e.x, tol);
    EXPECT_NEAR(v.y, e.y, tol);
    EXPECT_NEAR(v.z, e.z, tol);
}

// The index printed on failure is a storage index, which runs down the columns: element 12 is row
// 0, column 3.
void expectNear(const Mat4& a, const Mat4& b, float tol = 1e-5f) {
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(a.m[i], b.m[i], tol) << "element " << i;
}

// A quaternion equals another up to sign (q and -q are the same rotation).
void expectSameRotation(const Quaternion& q, const Quaternion& e, float tol = 1e-5f) {
    // A negative dot product means q and e sit on opposite sides of the 4D sphere, so q is flipped
    // before comparing. For q = (0, 0, 0, -1) and e = (0, 0, 0, 1) the dot is -1 and the w check
    // compares 1 with 1.
    const float sign = (q.x * e.x + q.y * e.y + q.z * e.z + q.w * e.w) < 0 ? -1.0f : 1.0f;
    EXPECT_NEAR(q.x * sign, e.x, tol);
    EXPECT_NEAR(q.y * sign, e.y, tol);
    EXPECT_NEAR(q.z * sign, e.z, tol);
    EXPECT_NEAR(q.w * sign, e.w, tol);
}

TEST(Vec3Test, Products) {
    // The dot product is 4 + 10 + 18 = 32. The cross product is (2·6 - 3·5, 3·4 - 1·6, 1·5 - 2·4)
    // = (-3, 6, -3).
    const Vec3 p(1, 2, 3), q(4, 5, 6);
    EXPECT_FLOAT_EQ(p.dot(q), 32.0f);
    EXPECT_FLOAT_EQ(Vec3::dot(p, q), 32.0f);
    Vec3 out;
    Vec3::cross(p, q, &out);
    EXPECT_EQ(out, Vec3(-3, 6, -3));
    Vec3::cross(Vec3::UNIT_X, Vec3::UNIT_Y, &out);
    EXPECT_EQ(out, Vec3::UNIT_Z);
    Vec3 alias = p;
    // All three components must be computed before the first is stored. If x were written at once,
    // y would read -3 in place of 1 and become 3·4 - (-3)·6 = 30 instead of 6.
    Vec3::cross(alias, q, &alias); // output may alias an input
    EXPECT_EQ(alias, Vec3(-3, 6, -3));
    Vec3::subtract(p, q, &out);
    EXPECT_EQ(out, Vec3(-3, -3, -3));
}

TEST(Vec3Test, Normalize) {
    struct Case {
        Vec3 in, out;
    };
    // The zero vector has no direction and must come back as zeros, not NaN. The square of 1e-38
    // underflows to 0 in a float, so that input must not be blown up to unit length either. The
    // others divide by lengths 5, 1 and 3.
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 0}},
        {{1e-38f, 0, 0}, {1e-38f, 0, 0}},
        {{0, 3, 4}, {0, 0.6f, 0.8f}},
        {{0, 0, 1}, {0, 0, 1}},
        {{2, 2, 1}, {2.0f / 3, 2.0f / 3, 1.0f / 3}},
    };
    for (const Case& c : cases) {
        Vec3 v = c.in;
        v.normalize();
        expectNear(v, c.out, 1e-6f);
    }
}

TEST(Vec4Test, ScaleAndNormalize) {
    Vec4 v(1, 2, 3, 4);
    v.scale(2);
    EXPECT_EQ(v, Vec4(2, 4, 6, 8));
    Vec4 z;
    // Dividing by a length of 0 would give NaN, which equals nothing and would fail the next
    // check.
    z.normalize();
    EXPECT_EQ(z, Vec4::ZERO);
    Vec4 n(0, 0, 0, 5);
    n.normalize();
    EXPECT_EQ(n, Vec4(0, 0, 0, 1));
}

TEST(QuaternionTest, FromAxisAngleNormalisesTheAxis) {
    EXPECT_EQ(Quaternion(), Quaternion(0, 0, 0, 1));
    Quaternion q;
    // The axis has length 5, and the result must not depend on it. With the half angle of 45
    // degrees, z and w are both about 0.7071; an axis used as given would make z about 3.54.
    Quaternion::createFromAxisAngle(Vec3(0, 0, 5), kPi / 2, &q);
    EXPECT_NEAR(q.x, 0, 1e-6f);
    EXPECT_NEAR(q.y, 0, 1e-6f);
    EXPECT_NEAR(q.z, std::sqrt(0.5f), 1e-6f);
    EXPECT_NEAR(q.w, std::sqrt(0.5f), 1e-6f);
    const Quaternion same(Vec3(0, 0, 1), kPi / 2);
    expectSameRotation(same, q);
}

TEST(QuaternionTest, ProductComposesRotationsLikeMatrices) {
    const Quaternion a(Vec3(0, 0, 1), 0.7f);
    // This axis has length √5, so the quaternion and the axis-angle matrix route below must both
    // normalise it to agree.
    const Quaternion b(Vec3(1, 2, 0), -1.1f);
    Mat4 ma, mb, mab;
    Mat4::createRotation(a, &ma);
    Mat4::createRotation(b, &mb);
    Mat4::createRotation(a * b, &mab);
    // The quaternion product keeps the order of the matrix product: a * b turns by b first, then
    // by a.
    expectNear(mab, ma * mb);
    Mat4 viaAxis;
    Mat4::createRotation(Vec3(1, 2, 0), -1.1f, &viaAxis);
    expectNear(viaAxis, mb);
    Mat4 rotated = ma;
    // rotate() multiplies on the right, so the new turn acts before the one already in the matrix.
    rotated.rotate(b);
    expectNear(rotated, ma * mb);
}

TEST(QuaternionTest, NormalizeTolerance) {
    Quaternion tiny(1e-7f, 0, 0, 0); // length below 1e-6: left alone
    tiny.normalize();
    EXPECT_EQ(tiny, Quaternion(1e-7f, 0, 0, 0));
    // The length is 5, well above the tolerance, so the components become 3/5 and 4/5.
    Quaternion q(0, 0, 3, 4);
    q.normalize();
    EXPECT_FLOAT_EQ(q.z, 0.6f);
    EXPECT_FLOAT_EQ(q.w, 0.8f);
}

TEST(Mat4Test, LayoutIsColumnMajor) {
    const Mat4 m(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16); // written row by row
    EXPECT_EQ(m.m[1], 5);                                                // row 1, column 0
    EXPECT_EQ(m.m[4], 2);                                                // row 0, column 1
    EXPECT_EQ(m.m[12], 4);                                               // translation x
    // The array constructor takes storage order, so the first four values are column 0 of the
    // matrix above, while the sixteen-argument constructor takes rows.
    const float raw[16] = {1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15, 4, 8, 12, 16};
    EXPECT_EQ(Mat4(raw), m);
    EXPECT_TRUE(Mat4().isIdentity());
    EXPECT_TRUE(Mat4::IDENTITY.isIdentity());
    Mat4 t = m;
    t.transpose();
    EXPECT_EQ(t.m[1], 2);
    EXPECT_EQ(t.m[4], 5);
    EXPECT_EQ(t.getTransposed(), m);
}

TEST(Mat4Test, TranslationOnPointsButNotDirections) {
    Mat4 t;
    Mat4::createTranslation(10, 0, 0, &t);
    Vec3 out;
    // A point counts as w = 1 and picks up the translation; a direction, further down, counts as w
    // = 0 and does not.
    t.transformPoint(Vec3(1, 2, 3), &out);
    EXPECT_EQ(out, Vec3(11, 2, 3));
    t.transformVector(Vec3(1, 2, 3), &out);
    EXPECT_EQ(out, Vec3(1, 2, 3));
    t.transformVector(1, 2, 3, 2, &out); // w = 2: the translation counts twice
    EXPECT_EQ(out, Vec3(21, 2, 3));
    Vec4 v(1, 2, 3, 1);
    t.transformVector(&v);
    EXPECT_EQ(v, Vec4(11, 2, 3, 1));
}

TEST(Mat4Test, MultiplyAppliesTheRightMatrixFirst) {
    Mat4 translate, scale;
    // The point (1, 1, 1) tells the two orders apart: scaling first gives x = 1·2 + 5 = 7, moving
    // first gives x = (1 + 5)·2 = 12.
    Mat4::createTranslation(5, 0, 0, &translate);
    Mat4::createScale(2, 2, 2, &scale);
    Vec3 out;
    (translate * scale).transformPoint(Vec3(1, 1, 1), &out);
    EXPECT_EQ(out, Vec3(7, 2, 2)); // scaled, then moved
    (scale * translate).transformPoint(Vec3(1, 1, 1), &out);
    EXPECT_EQ(out, Vec3(12, 2, 2)); // moved, then scaled

    Mat4 m = scale;
    m.translate(5, 0, 0); // this = this × translation
    EXPECT_EQ(m, scale * translate);
    Mat4 aliased = scale;
    // The output is also the left operand, so the product must be complete before any element of
    // it is overwritten.
    Mat4::multiply(aliased, translate, &aliased);
    EXPECT_EQ(aliased, scale * translate);
}

TEST(Mat4Test, RotationFromQuaternion) {
    const Quaternion q(Vec3(0, 0, 1), kPi / 2);
    Mat4 r;
    Mat4::createRotation(q, &r);
    Vec3 out;
    r.transformPoint(Vec3(1, 0, 0), &out);
    expectNear(out, Vec3(0, 1, 0)); // counter-clockwise about +z
    EXPECT_FLOAT_EQ(r.m[15], 1);
    // A rotation leaves the bottom row and the translation column untouched, so these are exact
    // zeros and need no tolerance.
    EXPECT_EQ(r.m[3], 0);
    EXPECT_EQ(r.m[12], 0);
    Mat4 z;
    Mat4::createRotationZ(kPi / 2, &z);
    expectNear(z, r);
}

TEST(Mat4Test, DeterminantAndInverse) {
    Mat4 s;
    Mat4::createScale(2, 3, 4, &s);
    EXPECT_FLOAT_EQ(s.determinant(), 24);

    const Mat4 a(2, 1, 0, 3, 0, 1, 4, -1, 1, 0, 3, 2, 0, 2, 1, 1);
    const Mat4 b(1, 0, 2, 0, 3, 1, 0, 1, 0, 2, 1, 0, 1, 1, 0, 2);
    // The determinant of a is 30 and that of b is 21, so both sides should be near 630. The
    // tolerance covers the rounding of the many products behind it.
    EXPECT_NEAR((a * b).determinant(), a.determinant() * b.determinant(), 1e-3f);
    EXPECT_NE(a.determinant(), 0);
    // inverse() works in place and reports success, while getInversed() returns a result and
    // leaves its source alone. The product is checked once from the left and once from the right.
    Mat4 inv = a;
    ASSERT_TRUE(inv.inverse());
    expectNear(inv * a, Mat4::IDENTITY);
    expectNear(a * a.getInversed(), Mat4::IDENTITY);
}

TEST(Mat4Test, SingularMatrixIsLeftUnchanged) {
    Mat4 m(1, 0, 5, 0, 2, 0, 6, 0, 3, 0, 7, 0, 4, 0, 8, 1); // column 1 is zero
    const Mat4 before = m;
    EXPECT_FALSE(m.inverse());
    EXPECT_EQ(m, before);
    // getInversed() has no way to report failure: for a singular matrix it returns the matrix
    // itself, so a caller who must know has to use inverse().
    EXPECT_EQ(before.getInversed(), before);
    Mat4 tiny;
    Mat4::createScale(1e-13f, 1e-13f, 1e-13f, &tiny); // determinant 1e-39 is below the tolerance
    EXPECT_FALSE(tiny.inverse());
}

TEST(Mat4Test, PerspectiveLeavesOutputAloneForDegenerateAngles) {
    // The angle is in degrees and is halved, giving 0, 90 and 180. There 1/tan is unbounded or
    // zero, so no usable scale exists.
    for (float fov : {0.0f, 180.0f, 360.0f}) {
        Mat4 out(Mat4::ZERO);
        // A marker in an otherwise zero matrix shows up any write, including one that merely
        // clears the output.
        out.m[7] = 42;
        const Mat4 before = out;
        Mat4::createPerspective(fov, 1.5f, 0.1f, 100.0f, &out);
        EXPECT_EQ(out, before) << "fov " << fov;
    }
    Mat4 out(Mat4::ZERO);
    // With near 1 and far 101 the depth range is 100, so m[10] = -(101 + 1)/100 and m[14] =
    // -2·101·1/100. The -1 in m[11] puts -z into clip w, which is what makes the later division a
    // perspective one.
    Mat4::createPerspective(60, 1.5f, 1, 101, &out);
    const float factor = 1.0f / std::tan(30.0f * kPi / 180.0f);
    EXPECT_NEAR(out.m[5], factor, 1e-5f);
    EXPECT_NEAR(out.m[0], factor / 1.5f, 1e-5f);
    EXPECT_FLOAT_EQ(out.m[10], -102.0f / 100.0f);
    EXPECT_EQ(out.m[11], -1);
    EXPECT_FLOAT_EQ(out.m[14], -2.0f * 101 / 100);
    EXPECT_EQ(out.m[15], 0);
}

TEST(Mat4Test, OrthographicOffCenter) {
    Mat4 m;
    // The 480 by 320 box is stretched onto -1..1, so x becomes x·2/480 - 1. Near and far are
    // symmetric about 0, which makes the depth offset m[14] zero.
    Mat4::createOrthographicOffCenter(0, 480, 0, 320, -1024, 1024, &m);
    EXPECT_FLOAT_EQ(m.m[0], 2.0f / 480);
    EXPECT_FLOAT_EQ(m.m[5], 2.0f / 320);
    EXPECT_FLOAT_EQ(m.m[10], -1.0f / 1024);
    EXPECT_EQ(m.m[12], -1);
    EXPECT_EQ(m.m[13], -1);
    EXPECT_EQ(m.m[14], 0);
    EXPECT_EQ(m.m[15], 1);
    EXPECT_EQ(m.m[1], 0);
    EXPECT_EQ(m.m[11], 0);
    Vec3 corner;
    m.transformPoint(Vec3(480, 320, 0), &corner);
    expectNear(corner, Vec3(1, 1, 0));
}

TEST(Mat4Test, LookAt) {
    Mat4 m;
    // The up vector has length 2 on purpose: it gives a direction, and its length must not scale
    // the view. Looking from +z to the origin keeps the world's axes, leaving just the shift by
    // -10.
    Mat4::createLookAt(Vec3(0, 0, 10), Vec3(0, 0, 0), Vec3(0, 2, 0), &m);
    Mat4 expected;
    Mat4::createTranslation(0, 0, -10, &expected);
    expectNear(m, expected);

    // The view looks down its own -z axis, so a target 5 units ahead of the eye lands at z = -5.
    Mat4::createLookAt(Vec3(5, 0, 0), Vec3(0, 0, 0), Vec3(0, 1, 0), &m);
    Vec3 out;
    m.transformPoint(Vec3(0, 0, 0), &out); // the target lies straight ahead
    expectNear(out, Vec3(0, 0, -5));
    m.transformPoint(Vec3(5, 1, 0), &out); // up stays up
    expectNear(out, Vec3(0, 1, 0));
}

TEST(Mat4Test, DecomposeScaleRotationTranslation) {
    Mat4 s;
    Mat4::createScale(2, 3, 4, &s);
    Vec3 scale, translation;
    // Starts as a valid but wrong rotation, so the check below proves that decompose() really
    // writes the identity.
    Quaternion rotation(0.5f, 0.5f, 0.5f, 0.5f);
    ASSERT_TRUE(s.decompose(&scale, &rotation, &translation));
    EXPECT_EQ(scale, Vec3(2, 3, 4));
    expectSameRotation(rotation, Quaternion());
    EXPECT_EQ(translation, Vec3());

    // Translation only: no other output needed.
    Mat4 t;
    Mat4::createTranslation(1, 2, 3, &t);
    EXPECT_TRUE(t.decompose(nullptr, nullptr, &translation));
    EXPECT_EQ(translation, Vec3(1, 2, 3));

    // A mirrored matrix reports a negative z scale.
    Mat4::createScale(1, 1, -1, &s);
    // The column lengths alone would give (1, 1, 1); the mirroring has to be recovered separately
    // as a sign.
    s.getScale(&scale);
    EXPECT_EQ(scale, Vec3(1, 1, -1));
}

// The trace of a rotation is 1 + 2·cos(angle): about 2.9 for an angle of 0.3 but -1 for a half
// turn. There w is nearly 0 and cannot serve as a divisor, so x, y or z must take that part. The
// half turns about the three axes make each of them the largest once.
TEST(Mat4Test, DecomposeRecoversRotationsOnEveryBranch) {
    struct Case {
        Vec3 axis;
        float angle;
    };
    // Small angles take the trace branch; half turns the three others.
    const Case cases[] = {
        {{0, 0, 1}, kPi / 2}, {{1, 1, 0}, 0.3f}, {{1, 0, 0}, kPi},
        {{0, 1, 0}, kPi},     {{0, 0, 1}, kPi},  {{1, 2, 3}, 2.5f},
    };
    for (const Case& c : cases) {
        const Quaternion q(c.axis, c.angle);
        Mat4 m;
        Mat4::createRotation(q, &m);
        // Both calls multiply on the right, so the scale acts before the rotation and stays
        // uniform along the matrix's columns, where decompose() can divide it out.
        m.scale(2, 2, 2);
        m.translate(1, 2, 3);
        Quaternion got;
        Vec3 scale;
        ASSERT_TRUE(m.decompose(&scale, &got, nullptr));
        expectSameRotation(got, q, 1e-4f);
        expectNear(scale, Vec3(2, 2, 2));
        Quaternion viaGetter;
        ASSERT_TRUE(m.getRotation(&viaGetter));
        // Exact equality is intended: both calls must yield the same rotation for the same matrix,
        // without a tolerance.
        EXPECT_EQ(viaGetter, got);
    }
}

TEST(Mat4Test, DecomposeFailsOnAZeroAxis) {
    Mat4 m;
    // A default Mat4 is the identity, so clearing this one element leaves the whole first column
    // zero, and no rotation axis can be taken from it.
    m.m[0] = 0; // zero first column
    Quaternion rotation(1, 2, 3, 4);
    Vec3 scale;
    EXPECT_FALSE(m.decompose(&scale, &rotation, nullptr));
    // On failure the rotation keeps its old value, yet the scale is already written. Callers must
    // check the result before using the rotation.
    EXPECT_EQ(rotation, Quaternion(1, 2, 3, 4));
    EXPECT_EQ(scale, Vec3(0, 1, 1));
    // Without a rotation request it still succeeds.
    EXPECT_TRUE(m.decompose(&scale, nullptr, nullptr));
}

TEST(AffineTransformTest, PointsAndRects) {
    const AffineTransform t = AffineTransformMake(2, 0, 0, 3, 10, 20);
    // With (a, b, c, d, tx, ty) = (2, 0, 0, 3, 10, 20) the point becomes (2 + 10, 3 + 20). A size
    // ignores the translation and becomes (2, 3).
    EXPECT_EQ(PointApplyAffineTransform(Vec2(1, 1), t), Vec2(12, 23));
    EXPECT_EQ(SizeApplyAffineTransform(Size(1, 1), t), Size(2, 3));

    const AffineTransform rot = AffineTransformRotate(AffineTransform::IDENTITY, kPi / 2);
    // The result is the box around the turned corners: (10, 0) goes to (0, 10) and (0, 20) to
    // (-20, 0), so width and height trade places.
    const Rect r = RectApplyAffineTransform(Rect(0, 0, 10, 20), rot);
    EXPECT_NEAR(r.size.width, 20, 1e-5f);
    EXPECT_NEAR(r.size.height, 10, 1e-5f);

    Mat4 m;
    Mat4::createTranslation(5, 6, 7, &m);
    // The matrix now maps x to 2x + 5 and y to y + 6, so the corner (1, 1) moves to (7, 7) and
    // just the width doubles.
    m.scale(2, 1, 1);
    EXPECT_EQ(RectApplyTransform(Rect(1, 1, 2, 2), m), Rect(7, 7, 4, 2));
}

TEST(AffineTransformTest, TranslateRotateConcatInvert) {
    const AffineTransform scale = AffineTransformMake(2, 0, 0, 2, 0, 0);
    // Translation in the transform's own (scaled) space.
    const AffineTransform moved = AffineTransformTranslate(scale, 3, 4);
    // The shift (3, 4) passes through the scale of 2 and is stored as (6, 8).
    EXPECT_TRUE(AffineTransformEqualToTransform(moved, AffineTransformMake(2, 0, 0, 2, 6, 8)));

    const AffineTransform rot = AffineTransformRotate(AffineTransform::IDENTITY, kPi / 2);
    const Vec2 p = PointApplyAffineTransform(Vec2(1, 0), rot);
    EXPECT_NEAR(p.x, 0, 1e-6f);
    EXPECT_NEAR(p.y, 1, 1e-6f);

    // Concat applies t1 first.
    const AffineTransform shift = AffineTransformMake(1, 0, 0, 1, 1, 0);
    // Shift then scale takes (1, 1) to (2, 1) to (4, 2); the other order takes it to (2, 2) to (3,
    // 2).
    const Vec2 a = PointApplyAffineTransform(Vec2(1, 1), AffineTransformConcat(shift, scale));
    EXPECT_EQ(a, Vec2(4, 2));
    const Vec2 b = PointApplyAffineTransform(Vec2(1, 1), AffineTransformConcat(scale, shift));
    EXPECT_EQ(b, Vec2(3, 2));

    // The determinant is 1·5 - 2·3 = -1, so an inverse exists. The point (3, -2) goes to (4, 7)
    // and must come back.
    const AffineTransform t = AffineTransformMake(1, 2, 3, 5, 7, 11);
    const AffineTransform inv = AffineTransformInvert(t);
    const Vec2 back = PointApplyAffineTransform(PointApplyAffineTransform(Vec2(3, -2), t), inv);
    EXPECT_NEAR(back.x, 3, 1e-4f);
    EXPECT_NEAR(back.y, -2, 1e-4f);

    // No inverse: unchanged rather than infinities.
    const AffineTransform flat = AffineTransformMake(1, 2, 2, 4, 1, 1);
    // Here 1·4 - 2·2 = 0: the plane is flattened onto a line and cannot be unfolded.
    EXPECT_TRUE(AffineTransformEqualToTransform(AffineTransformInvert(flat), flat));
}

TEST(AffineTransformTest, MatrixRoundTrip) {
    const AffineTransform t = AffineTransformMake(1, 2, 3, 4, 5, 6);
    // The 2x2 part fills the top left corner column by column and the translation goes to elements
    // 12 and 13; z passes through unchanged.
    const Mat4 m = Mat4FromAffineTransform(t);
    EXPECT_EQ(m.m[0], 1);
    EXPECT_EQ(m.m[1], 2);
    EXPECT_EQ(m.m[4], 3);
    EXPECT_EQ(m.m[5], 4);
    EXPECT_EQ(m.m[12], 5);
    EXPECT_EQ(m.m[13], 6);
    EXPECT_EQ(m.m[10], 1);
    EXPECT_TRUE(AffineTransformEqualToTransform(AffineTransformFromMat4(m), t));
    Vec3 viaMatrix;
    // Both routes give (2 + 9 + 5, 4 + 12 + 6) = (16, 22), small whole numbers that floats hold
    // exactly.
    m.transformPoint(Vec3(2, 3, 0), &viaMatrix);
    const Vec2 viaAffine = PointApplyAffineTransform(Vec2(2, 3), t);
    EXPECT_EQ(viaMatrix.x, viaAffine.x);
    EXPECT_EQ(viaMatrix.y, viaAffine.y);
}

TEST(MathUtilTest, AngleConversions) {
    EXPECT_NEAR(degreesToRadians(180), kPi, 1e-6f);
    EXPECT_NEAR(radiansToDegrees(kPi / 2), 90, 1e-4f);
    EXPECT_EQ(clampf(5, 0, 1), 1);
    EXPECT_EQ(clampf(-5, 0, 1), 0);
}

} // namespace
} // namespace gx
