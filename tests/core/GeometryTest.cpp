/*
 * Checks the vector, size and rectangle arithmetic against results worked out by hand, mostly as
 * tables of inputs and expected values run through one loop. Where an operation has both an
 * in-place and a copying form, the two are run on the same input and must agree. The cases lean on
 * the boundaries: differences right at the float tolerance, touching edges, zero-length directions
 * and negative extents. The tests share no state, so they can run in any order.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/math/Geometry.h"
#include "engine/math/Vec2.h"

namespace gx {
namespace {

// The tolerance is FLT_EPSILON, about 1.19e-7, and the comparison is strict. Around zero floats
// are dense enough to land on either side of it: 1.1e-7 still counts as equal, while 2e-7 does
// not.
TEST(Vec2Test, EqualsUsesStrictFloatEpsilon) {
    struct Case {
        Vec2 a, b;
        bool equal;
    };
    const Case cases[] = {
        // Near 1 the next float is 1 + FLT_EPSILON itself, so 1 + 1e-7 rounds
        // up to a difference that is not below the tolerance.
        {{1, 1}, {1 + 1e-7f, 1}, false}, {{1, 1}, {1 + 2e-7f, 1}, false},
        {{1, 1}, {1, 1}, true},          {{0, 0}, {1e-7f, 0}, true},
        {{0, 0}, {2e-7f, 0}, false},     {{0, 0}, {0, 1.1920929e-7f}, false}, // exactly the tolerance is not below it
        {{0, 0}, {0, 1.1e-7f}, true},    {{5, -3}, {5, -3}, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.a.equals(c.b), c.equal) << c.a.x << "," << c.a.y << " vs " << c.b.x << "," << c.b.y;
}

// Normalizing divides by the length: (3, 4) has length 5 and becomes (0.6, 0.8). A zero or tiny
// vector has no usable length and must come back unchanged instead of turning into NaN or
// infinity.
TEST(Vec2Test, Normalize) {
    struct Case {
        Vec2 in, out;
    };
    const Case cases[] = {
        {{0, 0}, {0, 0}},       {{1e-38f, 0}, {1e-38f, 0}}, // below the length tolerance: untouched
        {{3, 4}, {0.6f, 0.8f}}, {{1, 0}, {1, 0}},           {{0, -2}, {0, -1}},
    };
    for (const Case& c : cases) {
        Vec2 v = c.in;
        v.normalize();
        EXPECT_FLOAT_EQ(v.x, c.out.x);
        EXPECT_FLOAT_EQ(v.y, c.out.y);
        // Starts again from the untouched input, so the copying form is compared with the in-place
        // result and not fed by it.
        const Vec2 n = c.in.getNormalized();
        EXPECT_EQ(n, v);
    }
    // The source is const and is compared afterwards, which pins down that getNormalized() leaves
    // its object alone.
    const Vec2 src(3, 4);
    (void)src.getNormalized();
    EXPECT_EQ(src, Vec2(3, 4));
}

// From (1, 1) to (4, 5) the offset is (3, 4), hence distance 5 and squared distance 25. The dot
// product is 1*3 + 2*4 = 11. The cross product 1*1 - 0*0 is positive because the second vector
// lies counterclockwise of the first.
TEST(Vec2Test, LengthAndDistance) {
    EXPECT_FLOAT_EQ(Vec2(3, 4).length(), 5.0f);
    EXPECT_FLOAT_EQ(Vec2(1, 1).distance(Vec2(4, 5)), 5.0f);
    EXPECT_FLOAT_EQ(Vec2(1, 1).distanceSquared(Vec2(4, 5)), 25.0f);
    EXPECT_FLOAT_EQ(Vec2(1, 2).dot(Vec2(3, 4)), 11.0f);
    EXPECT_FLOAT_EQ(Vec2(1, 0).cross(Vec2(0, 1)), 1.0f);
}

// Positive angles turn counterclockwise around the pivot. In the second row the offset from the
// pivot is (0, -1), half a turn makes it (0, 1), and adding the pivot back gives (1, 2). A point
// on its own pivot stays put whatever the angle.
TEST(Vec2Test, RotateAboutPivot) {
    struct Case {
        Vec2 point, pivot;
        float angle;
        Vec2 expected;
    };
    const float pi = 3.14159265358979f;
    const Case cases[] = {
        {{1, 0}, {0, 0}, pi / 2, {0, 1}},
        {{1, 0}, {1, 1}, pi, {1, 2}},
        {{2, 0}, {0, 0}, -pi / 2, {0, -2}},
        {{5, 5}, {5, 5}, 1.0f, {5, 5}},
    };
    for (const Case& c : cases) {
        Vec2 p = c.point;
        p.rotate(c.pivot, c.angle);
        // A margin is needed because pi is rounded to a float, so the cosine of a quarter turn
        // comes out as a tiny number instead of zero.
        EXPECT_NEAR(p.x, c.expected.x, 1e-6f);
        EXPECT_NEAR(p.y, c.expected.y, 1e-6f);
        const Vec2 q = c.point.rotateByAngle(c.pivot, c.angle);
        EXPECT_NEAR(q.x, c.expected.x, 1e-6f);
        EXPECT_NEAR(q.y, c.expected.y, 1e-6f);
    }
    const Vec2 fixed(1, 0);
    (void)fixed.rotateByAngle(Vec2::ZERO, 1.0f);
    EXPECT_EQ(fixed, Vec2(1, 0));
}

// The outputs are positions along the two lines, counted in lengths of the given point pairs: 0 is
// the first point of a pair and 1 the second. s belongs to the first line and t to the second.
TEST(Vec2Test, LineIntersection) {
    // No case here yields -7, so finding it later proves that a failed call did not write to the
    // outputs.
    float s = -7, t = -7;
    // An undefined line: false, outputs untouched.
    EXPECT_FALSE(Vec2::isLineIntersect({1, 1}, {1, 1}, {0, 0}, {1, 0}, &s, &t));
    EXPECT_FALSE(Vec2::isLineIntersect({0, 0}, {1, 0}, {2, 2}, {2, 2}, &s, &t));
    EXPECT_EQ(s, -7);
    EXPECT_EQ(t, -7);
    // Parallel and coincident lines.
    EXPECT_FALSE(Vec2::isLineIntersect({0, 0}, {1, 1}, {0, 1}, {1, 2}, &s, &t));
    EXPECT_FALSE(Vec2::isLineIntersect({0, 0}, {1, 1}, {2, 2}, {3, 3}, &s, &t));
    EXPECT_EQ(s, -7);

    // The lines cross at (1, 0), halfway along both pairs, so s and t are 0.5.
    ASSERT_TRUE(Vec2::isLineIntersect({0, 0}, {2, 0}, {1, -1}, {1, 1}, &s, &t));
    EXPECT_FLOAT_EQ(s, 0.5f);
    EXPECT_FLOAT_EQ(t, 0.5f);
    // Infinite lines: the hit may lie outside both segments.
    ASSERT_TRUE(Vec2::isLineIntersect({0, 0}, {1, 0}, {3, 1}, {3, 2}, &s, &t));
    EXPECT_FLOAT_EQ(s, 3.0f);
    EXPECT_FLOAT_EQ(t, -1.0f);
    // Either output may be absent.
    EXPECT_TRUE(Vec2::isLineIntersect({0, 0}, {2, 0}, {1, -1}, {1, 1}));
    s = 0;
    EXPECT_TRUE(Vec2::isLineIntersect({0, 0}, {2, 0}, {1, -1}, {1, 1}, &s, nullptr));
    EXPECT_FLOAT_EQ(s, 0.5f);
}

TEST(Vec2Test, Helpers) {
    const float pi = 3.14159265358979f;
    EXPECT_NEAR(Vec2(0, 2).getAngle(), pi / 2, 1e-6f);
    // The angle is signed and runs from the object to the argument, so swapping the two flips the
    // sign in the next check.
    EXPECT_NEAR(Vec2(1, 0).getAngle(Vec2(0, 3)), pi / 2, 1e-6f);
    EXPECT_NEAR(Vec2(0, 3).getAngle(Vec2(1, 0)), -pi / 2, 1e-6f);
    EXPECT_EQ(Vec2(1, 0).getAngle(Vec2(5, 0)), 0.0f);
    // The projection scales the target by dot / squared length: 8 / 16 = 0.5, and half of (4, 0)
    // is (2, 0).
    EXPECT_EQ(Vec2(2, 3).project(Vec2(4, 0)), Vec2(2, 0));
    EXPECT_EQ(Vec2(2, 3).project(Vec2::ZERO), Vec2::ZERO); // no direction to project on
    EXPECT_EQ(Vec2(0, 0).lerp(Vec2(10, 20), 0.25f), Vec2(2.5f, 5));
    EXPECT_EQ(Vec2(1, 2).getMidpoint(Vec2(3, 6)), Vec2(2, 4));
    EXPECT_EQ(Vec2(1, 2).getPerp(), Vec2(-2, 1));
    EXPECT_EQ(Vec2(1, 2).getRPerp(), Vec2(2, -1));
    // The variance applies to x and y separately and includes its bound. Both differ by exactly
    // 0.5 here, although the points are about 0.71 apart.
    EXPECT_TRUE(Vec2(1, 1).fuzzyEquals(Vec2(1.5f, 0.5f), 0.5f));
    EXPECT_FALSE(Vec2(1, 1).fuzzyEquals(Vec2(1.6f, 1), 0.5f));
}

TEST(SizeTest, ArithmeticAndComparison) {
    Size s(4, 6);
    EXPECT_EQ(s + Size(1, 2), Size(5, 8));
    EXPECT_EQ(s - Size(1, 2), Size(3, 4));
    EXPECT_EQ(s * 0.5f, Size(2, 3));
    EXPECT_EQ(s / 2.0f, Size(2, 3));
    // Assigning a vector takes x as the width and y as the height.
    s = Vec2(7, 8);
    EXPECT_EQ(s, Size(7, 8));
    s.setSize(0, 0);
    EXPECT_TRUE(s.equals(Size(1e-7f, -1e-7f)));
    EXPECT_FALSE(s.equals(Size(0, 2e-7f)));
    EXPECT_EQ(Size(), Size::ZERO);
}

TEST(RectTest, EdgesAndExtent) {
    Rect r(1, 2, 10, 20);
    EXPECT_EQ(r.getMinX(), 1);
    EXPECT_EQ(r.getMaxX(), 11);
    EXPECT_EQ(r.getMinY(), 2);
    EXPECT_EQ(r.getMaxY(), 22);
    EXPECT_EQ(r.getMidX(), 6);
    EXPECT_EQ(r.getMidY(), 12);
    // Between 0.5 and 1 floats are about 6e-8 apart, so a side of 0.5 can differ by less than the
    // tolerance and still be a different number. With sides of 10 the smallest step would already
    // exceed it.
    r.setRect(0, 0, 0.5f, 0.5f);
    EXPECT_EQ(r, Rect(Vec2(0, 0), Size(0.5f, 0.5f)));
    EXPECT_TRUE(r.equals(Rect(1e-7f, 0, 0.5f, 0.5f + 5e-8f)));
    EXPECT_FALSE(r.equals(Rect(0, 0, 0.5f + 2e-7f, 0.5f)));
    EXPECT_FALSE(r.equals(Rect(0, 2e-7f, 0.5f, 0.5f)));
    EXPECT_EQ(Rect(), Rect::ZERO);
}

// Both the lower and the upper bounds are inclusive. For the negative extent at the end the
// minimum is 10 and the maximum 0, so no coordinate can satisfy both.
TEST(RectTest, ContainsPointIncludesAllEdges) {
    const Rect r(0, 0, 10, 10);
    struct Case {
        Vec2 p;
        bool inside;
    };
    const Case cases[] = {
        {{0, 0}, true},        {{10, 10}, true},      {{10, 0}, true},       {{0, 10}, true},       {{5, 5}, true},
        {{10.001f, 5}, false}, {{-0.001f, 5}, false}, {{5, 10.001f}, false}, {{5, -0.001f}, false},
    };
    for (const Case& c : cases) EXPECT_EQ(r.containsPoint(c.p), c.inside) << c.p.x << "," << c.p.y;
    // A negative extent is not normalised and contains nothing.
    EXPECT_FALSE(Rect(10, 10, -10, -10).containsPoint({5, 5}));
}

TEST(RectTest, IntersectsCountsTouching) {
    const Rect r(0, 0, 10, 10);
    struct Case {
        Rect other;
        bool hit;
    };
    const Case cases[] = {
        {{10, 10, 5, 5}, true},    // shared corner
        {{10, 0, 5, 5}, true},     // shared edge
        {{2, 2, 2, 2}, true},      // inside
        {{-5, -5, 30, 30}, true},  // around
        {{10.5f, 0, 5, 5}, false}, // right of it
        {{0, -6, 5, 5}, false},    // below
        {{-6, 0, 5, 5}, false},    // left
        {{0, 11, 5, 5}, false},    // above
    };
    for (const Case& c : cases) {
        EXPECT_EQ(r.intersectsRect(c.other), c.hit) << c.other.origin.x << "," << c.other.origin.y;
        // The relation must not depend on which rectangle is asked, so the same pair is tried the
        // other way round.
        EXPECT_EQ(c.other.intersectsRect(r), c.hit);
    }
}

TEST(RectTest, UnionAndMerge) {
    // The union runs from the smaller minimum (0, -1) to the larger maximum (6, 2), which makes
    // the size 6 x 3.
    EXPECT_EQ(Rect(0, 0, 2, 2).unionWithRect(Rect(5, -1, 1, 1)), Rect(0, -1, 6, 3));
    // Union reads a negative extent as spanning backwards.
    EXPECT_EQ(Rect(0, 0, 10, 10).unionWithRect(Rect(20, 20, -5, -5)), Rect(0, 0, 20, 20));
    EXPECT_EQ(Rect(20, 20, -5, -5).unionWithRect(Rect(0, 0, 10, 10)), Rect(0, 0, 20, 20));

    Rect m(0, 0, 10, 10);
    m.merge(Rect(5, 5, 10, 10));
    EXPECT_EQ(m, Rect(0, 0, 15, 15));
    // Merge takes extents as stored: the far edge of (20, 20, -5, -5) is 15.
    Rect n(0, 0, 10, 10);
    // The stored origin (20, 20) does not stretch the result: the far edge is the larger of 10 and
    // 15, where the union above reached 20.
    n.merge(Rect(20, 20, -5, -5));
    EXPECT_EQ(n, Rect(0, 0, 15, 15));
}

} // namespace
} // namespace gx
