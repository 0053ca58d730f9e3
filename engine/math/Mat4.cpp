/*
 * Builds, multiplies, inverts and takes apart 4×4 transforms. The factories fill a matrix given by
 * the caller; translate, scale and the rotate methods build such a matrix in a temporary and
 * multiply it on the right, so the step added last acts on a vector first. Matrix products and the
 * inverse are worked out in local storage before the destination is written, which lets source and
 * destination be the same object. Where __SSE__ is defined, the vector paths return before the
 * scalar code below them is reached.
 */
#include "engine/math/Mat4.h"

#include <cmath>
#include <cstring>

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

#include "engine/math/MathUtil.h"
#include "engine/math/Quaternion.h"

namespace gx {

namespace {
constexpr float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
} // namespace

const Mat4 Mat4::IDENTITY;
const Mat4 Mat4::ZERO(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);

Mat4::Mat4(const float* columnMajor) {
    std::memcpy(m, columnMajor, sizeof(m));
}

void Mat4::setIdentity() {
    std::memcpy(m, kIdentity, sizeof(m));
}

bool Mat4::isIdentity() const {
    // A byte comparison is stricter than operator==: a matrix holding -0.0 where the identity has
    // +0.0 equals IDENTITY under ==, yet gives false here.
    return std::memcmp(m, kIdentity, sizeof(m)) == 0;
}

void Mat4::setZero() {
    std::memset(m, 0, sizeof(m));
}

void Mat4::createTranslation(float x, float y, float z, Mat4* out) {
    out->setIdentity();
    out->m[12] = x;
    out->m[13] = y;
    out->m[14] = z;
}

void Mat4::createScale(float x, float y, float z, Mat4* out) {
    out->setIdentity();
    out->m[0] = x;
    out->m[5] = y;
    out->m[10] = z;
}

void Mat4::createRotation(const Quaternion& q, Mat4* out) {
    // No turn (every node that is not rotated): the products below give the
    // identity exactly when x, y and z are +0 and w is finite.
    if (!std::signbit(q.x) && !std::signbit(q.y) && !std::signbit(q.z) && q.x == 0.0f && q.y == 0.0f && q.z == 0.0f &&
        std::isfinite(q.w)) {
        std::memcpy(out->m, kIdentity, sizeof(kIdentity));
        return;
    }
    // The formula expects a unit quaternion and does not normalise it. For a quarter turn about z,
    // z and w are about 0.7071, so zz2 and wz2 are 1: m[0] becomes 0, m[1] 1 and m[4] -1, which
    // sends the x axis to y.
    const float x2 = q.x + q.x;
    const float y2 = q.y + q.y;
    const float z2 = q.z + q.z;
    const float xx2 = q.x * x2;
    const float yy2 = q.y * y2;
    const float zz2 = q.z * z2;
    const float xy2 = q.x * y2;
    const float xz2 = q.x * z2;
    const float yz2 = q.y * z2;
    const float wx2 = q.w * x2;
    const float wy2 = q.w * y2;
    const float wz2 = q.w * z2;

    out->m[0] = 1.0f - yy2 - zz2;
    out->m[1] = xy2 + wz2;
    out->m[2] = xz2 - wy2;
    out->m[3] = 0.0f;
    out->m[4] = xy2 - wz2;
    out->m[5] = 1.0f - xx2 - zz2;
    out->m[6] = yz2 + wx2;
    out->m[7] = 0.0f;
    out->m[8] = xz2 + wy2;
    out->m[9] = yz2 - wx2;
    out->m[10] = 1.0f - xx2 - yy2;
    out->m[11] = 0.0f;
    out->m[12] = 0.0f;
    out->m[13] = 0.0f;
    out->m[14] = 0.0f;
    out->m[15] = 1.0f;
}

void Mat4::createRotation(const Vec3& axis, float angle, Mat4* out) {
    Quaternion q;
    // The quaternion carries half the angle, and the doubled products in the other overload bring
    // back the full turn.
    Quaternion::createFromAxisAngle(axis, angle, &q);
    createRotation(q, out);
}

void Mat4::createRotationZ(float angle, Mat4* out) {
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    out->setIdentity();
    // The first column is the image of the x axis: at π/2 it is (0, 1), a counter-clockwise turn
    // with y up.
    out->m[0] = c;
    out->m[1] = s;
    out->m[4] = -s;
    out->m[5] = c;
}

void Mat4::createPerspective(float fov, float aspect, float zNear, float zFar, Mat4* out) {
    // zFar must differ from zNear and aspect must not be zero, as both end up in a divisor.
    const float f = 1.0f / (zFar - zNear);
    const double theta = static_cast<double>(degreesToRadians(fov) * 0.5f);
    // Tested before `out` is cleared, so the early return leaves the caller's matrix intact. The
    // tangent taken next is zero at multiples of π and has no finite value at the odd multiples of
    // π/2.
    if (std::fabs(std::fmod(theta, static_cast<double>(MATH_PIOVER2))) < MATH_EPSILON) return;
    const float factor = static_cast<float>(1.0 / std::tan(theta));

    out->setZero();
    out->m[0] = factor * (1.0f / aspect);
    out->m[5] = factor;
    // With m[14], this maps z = -zNear to -1 and z = -zFar to +1 after the divide by w. For near 1
    // and far 3, m[10] is -2 and m[14] is -3: z = -3 gives 6 - 3 = 3, over w = 3.
    out->m[10] = -(zFar + zNear) * f;
    // Copies -z into w, so that the later division shrinks what is farther away. m[15] stays 0 for
    // the same reason.
    out->m[11] = -1.0f;
    out->m[14] = -2.0f * zFar * zNear * f;
}

void Mat4::createOrthographic(float width, float height, float zNear, float zFar, Mat4* out) {
    const float halfWidth = width / 2.0f;
    const float halfHeight = height / 2.0f;
    createOrthographicOffCenter(-halfWidth, halfWidth, -halfHeight, halfHeight, zNear, zFar, out);
}

void Mat4::createOrthographicOffCenter(float left, float right, float bottom, float top, float zNear, float zFar,
                                       Mat4* out) {
    out->setZero();
    // Opposite planes must differ, since their distances are divisors. For left 0 and right 800,
    // m[0] is 0.0025 and m[12] is -1, so x = 800 lands on 2 - 1 = 1 and x = 0 on -1.
    out->m[0] = 2.0f / (right - left);
    out->m[5] = 2.0f / (top - bottom);
    out->m[10] = 2.0f / (zNear - zFar);
    out->m[12] = (left + right) / (left - right);
    out->m[13] = (top + bottom) / (bottom - top);
    out->m[14] = (zNear + zFar) / (zNear - zFar);
    out->m[15] = 1.0f;
}

void Mat4::createLookAt(const Vec3& eye, const Vec3& target, const Vec3& up, Mat4* out) {
    Vec3 upVector = up;
    upVector.normalize();
    Vec3 zaxis;
    // Points from the target back to the eye, so the view looks down its negative z axis. Eye and
    // target must differ, and `up` must not be parallel to this line, or the cross product below
    // has no direction.
    Vec3::subtract(eye, target, &zaxis);
    zaxis.normalize();
    Vec3 xaxis;
    Vec3::cross(upVector, zaxis, &xaxis);
    xaxis.normalize();
    Vec3 yaxis;
    // Recomputed from the two finished axes, so `up` need not be perpendicular to the line of
    // sight.
    Vec3::cross(zaxis, xaxis, &yaxis);
    yaxis.normalize();

    // The axes fill the rows, not the columns: the transpose of a rotation is its inverse, and a
    // view matrix takes world coordinates into the camera's.
    out->m[0] = xaxis.x;
    out->m[1] = yaxis.x;
    out->m[2] = zaxis.x;
    out->m[3] = 0.0f;
    out->m[4] = xaxis.y;
    out->m[5] = yaxis.y;
    out->m[6] = zaxis.y;
    out->m[7] = 0.0f;
    out->m[8] = xaxis.z;
    out->m[9] = yaxis.z;
    out->m[10] = zaxis.z;
    out->m[11] = 0.0f;
    // The translation is expressed along the camera's own axes, so the eye itself lands on the
    // origin.
    out->m[12] = -Vec3::dot(xaxis, eye);
    out->m[13] = -Vec3::dot(yaxis, eye);
    out->m[14] = -Vec3::dot(zaxis, eye);
    out->m[15] = 1.0f;
}

void Mat4::multiply(const Mat4& other) {
    multiply(*this, other, this);
}

void Mat4::multiply(const Mat4& m1, const Mat4& m2, Mat4* out) {
    // Collects the whole result first: writing straight into `out` would spoil the inputs still to
    // be read when it aliases m1 or m2, as the in-place overload does.
    float product[16];
#if defined(__SSE__)
    // Four rows at once: each lane sums its four products in the order the
    // scalar loop below does, so the floats are the same (scene graphs
    // multiply one of these per node and frame).
    const __m128 c0 = _mm_loadu_ps(m1.m), c1 = _mm_loadu_ps(m1.m + 4);
    const __m128 c2 = _mm_loadu_ps(m1.m + 8), c3 = _mm_loadu_ps(m1.m + 12);
    for (int c = 0; c < 4; ++c) {
        // Column c of m2 holds the weights with which the four columns of m1 are summed into
        // column c of the product.
        const float* b = m2.m + 4 * c;
        const __m128 sum =
            _mm_add_ps(_mm_add_ps(_mm_add_ps(_mm_mul_ps(c0, _mm_set1_ps(b[0])), _mm_mul_ps(c1, _mm_set1_ps(b[1]))),
                                  _mm_mul_ps(c2, _mm_set1_ps(b[2]))),
                       _mm_mul_ps(c3, _mm_set1_ps(b[3])));
        _mm_storeu_ps(product + 4 * c, sum);
    }
    std::memcpy(out->m, product, sizeof(product));
    return;
#endif
    for (int c = 0; c < 4; ++c) {
        for (int r = 0; r < 4; ++r) {
            product[4 * c + r] = m1.m[r] * m2.m[4 * c] + m1.m[4 + r] * m2.m[4 * c + 1] + m1.m[8 + r] * m2.m[4 * c + 2] +
                                 m1.m[12 + r] * m2.m[4 * c + 3];
        }
    }
    std::memcpy(out->m, product, sizeof(product));
}

void Mat4::multiply(float scalar) {
    // Multiplies m[15] and the rest of the bottom row too, so this is not a resize of the
    // transform; scale() does that.
    for (float& v : m) v *= scalar;
}

Mat4 Mat4::operator*(const Mat4& other) const {
    Mat4 result;
    multiply(*this, other, &result);
    return result;
}

Vec4 Mat4::operator*(const Vec4& v) const {
    Vec4 out;
    transformVector(v, &out);
    return out;
}

void Mat4::translate(float x, float y, float z) {
    Mat4 t;
    createTranslation(x, y, z, &t);
    // The offset is measured in the matrix's current axes: after a scale by 2, translate(3, 0, 0)
    // moves the result by 6.
    multiply(t);
}

void Mat4::scale(float x, float y, float z) {
    Mat4 s;
    createScale(x, y, z, &s);
    multiply(s);
}

void Mat4::rotate(const Quaternion& q) {
    Mat4 r;
    createRotation(q, &r);
    multiply(r);
}

void Mat4::rotateZ(float angle) {
    Mat4 r;
    createRotationZ(angle, &r);
    multiply(r);
}

void Mat4::transpose() {
    for (int c = 0; c < 4; ++c) {
        // Starts past the diagonal so that a pair is swapped once; starting at 0 would swap it
        // back again.
        for (int r = c + 1; r < 4; ++r) {
            const float t = m[4 * c + r];
            m[4 * c + r] = m[4 * r + c];
            m[4 * r + c] = t;
        }
    }
}

Mat4 Mat4::getTransposed() const {
    Mat4 t(*this);
    t.transpose();
    return t;
}

namespace {
// The 2×2 minors of rows 0-1 (a) and rows 2-3 (b), shared by the
// determinant and the adjugate.
struct Minors {
    // An a value takes two positions from m[0..3] and the same two from m[4..7], with the pairs in
    // the order 01, 02, 03, 12, 13, 23. The b values do likewise with m[8..11] and m[12..15].
    float a0, a1, a2, a3, a4, a5;
    float b0, b1, b2, b3, b4, b5;
    explicit Minors(const float* m)
        : a0(m[0] * m[5] - m[1] * m[4]), a1(m[0] * m[6] - m[2] * m[4]), a2(m[0] * m[7] - m[3] * m[4]),
          a3(m[1] * m[6] - m[2] * m[5]), a4(m[1] * m[7] - m[3] * m[5]), a5(m[2] * m[7] - m[3] * m[6]),
          b0(m[8] * m[13] - m[9] * m[12]), b1(m[8] * m[14] - m[10] * m[12]), b2(m[8] * m[15] - m[11] * m[12]),
          b3(m[9] * m[14] - m[10] * m[13]), b4(m[9] * m[15] - m[11] * m[13]), b5(m[10] * m[15] - m[11] * m[14]) {}
    // Multiplies a minor by the one over the complementary pair, such as a0 (01) by b5 (23), with
    // the alternating signs of the Laplace expansion.
    float determinant() const { return a0 * b5 - a1 * b4 + a2 * b3 + a3 * b2 - a4 * b1 + a5 * b0; }
};
} // namespace

float Mat4::determinant() const {
    return Minors(m).determinant();
}

bool Mat4::inverse() {
    const Minors k(m);
    const float det = k.determinant();
    // The limit rejects a practically zero determinant, not merely a small scale: a uniform scale
    // of 0.001 has determinant 1e-9 and is inverted.
    if (std::fabs(det) <= MATH_TOLERANCE) return false;

    // The cofactors need the original elements throughout, so m is not overwritten until the whole
    // set is ready. They are stored already transposed, which leaves just the division by the
    // determinant.
    float inv[16];
    inv[0] = m[5] * k.b5 - m[6] * k.b4 + m[7] * k.b3;
    inv[1] = -m[1] * k.b5 + m[2] * k.b4 - m[3] * k.b3;
    inv[2] = m[13] * k.a5 - m[14] * k.a4 + m[15] * k.a3;
    inv[3] = -m[9] * k.a5 + m[10] * k.a4 - m[11] * k.a3;

    inv[4] = -m[4] * k.b5 + m[6] * k.b2 - m[7] * k.b1;
    inv[5] = m[0] * k.b5 - m[2] * k.b2 + m[3] * k.b1;
    inv[6] = -m[12] * k.a5 + m[14] * k.a2 - m[15] * k.a1;
    inv[7] = m[8] * k.a5 - m[10] * k.a2 + m[11] * k.a1;

    inv[8] = m[4] * k.b4 - m[5] * k.b2 + m[7] * k.b0;
    inv[9] = -m[0] * k.b4 + m[1] * k.b2 - m[3] * k.b0;
    inv[10] = m[12] * k.a4 - m[13] * k.a2 + m[15] * k.a0;
    inv[11] = -m[8] * k.a4 + m[9] * k.a2 - m[11] * k.a0;

    inv[12] = -m[4] * k.b3 + m[5] * k.b1 - m[6] * k.b0;
    inv[13] = m[0] * k.b3 - m[1] * k.b1 + m[2] * k.b0;
    inv[14] = -m[12] * k.a3 + m[13] * k.a1 - m[14] * k.a0;
    inv[15] = m[8] * k.a3 - m[9] * k.a1 + m[10] * k.a0;

    const float scale = 1.0f / det;
    for (int i = 0; i < 16; ++i) m[i] = inv[i] * scale;
    return true;
}

Mat4 Mat4::getInversed() const {
    Mat4 copy(*this);
    // The result is dropped here; a caller that must tell a singular matrix from an inverted one
    // learns that from inverse() itself.
    copy.inverse();
    return copy;
}

void Mat4::transformVector(float x, float y, float z, float w, Vec3* out) const {
#if defined(__SSE__)
    const __m128 sum = _mm_add_ps(_mm_add_ps(_mm_add_ps(_mm_mul_ps(_mm_loadu_ps(m), _mm_set1_ps(x)),
                                                        _mm_mul_ps(_mm_loadu_ps(m + 4), _mm_set1_ps(y))),
                                             _mm_mul_ps(_mm_loadu_ps(m + 8), _mm_set1_ps(z))),
                                  _mm_mul_ps(_mm_loadu_ps(m + 12), _mm_set1_ps(w)));
    // _mm_store_ps needs a 16-byte aligned target, while the elements of m are read with unaligned
    // loads.
    alignas(16) float r[4];
    _mm_store_ps(r, sum);
    out->set(r[0], r[1], r[2]);
    return;
#endif
    // The fourth row is not computed and nothing is divided by w, so a point sent through a
    // perspective matrix comes out undivided.
    const float rx = m[0] * x + m[4] * y + m[8] * z + m[12] * w;
    const float ry = m[1] * x + m[5] * y + m[9] * z + m[13] * w;
    const float rz = m[2] * x + m[6] * y + m[10] * z + m[14] * w;
    out->set(rx, ry, rz);
}

void Mat4::transformVector(const Vec4& v, Vec4* out) const {
#if defined(__SSE__)
    // The four rows at once, each summed in the scalar order below.
    const __m128 sum = _mm_add_ps(_mm_add_ps(_mm_add_ps(_mm_mul_ps(_mm_loadu_ps(m), _mm_set1_ps(v.x)),
                                                        _mm_mul_ps(_mm_loadu_ps(m + 4), _mm_set1_ps(v.y))),
                                             _mm_mul_ps(_mm_loadu_ps(m + 8), _mm_set1_ps(v.z))),
                                  _mm_mul_ps(_mm_loadu_ps(m + 12), _mm_set1_ps(v.w)));
    alignas(16) float r[4];
    _mm_store_ps(r, sum);
    out->set(r[0], r[1], r[2], r[3]);
    return;
#endif
    // The rows are finished before `out` is set, since the in-place overload passes one vector as
    // both input and output.
    const float rx = m[0] * v.x + m[4] * v.y + m[8] * v.z + m[12] * v.w;
    const float ry = m[1] * v.x + m[5] * v.y + m[9] * v.z + m[13] * v.w;
    const float rz = m[2] * v.x + m[6] * v.y + m[10] * v.z + m[14] * v.w;
    const float rw = m[3] * v.x + m[7] * v.y + m[11] * v.z + m[15] * v.w;
    out->set(rx, ry, rz, rw);
}

bool Mat4::decompose(Vec3* scale, Quaternion* rotation, Vec3* translation) const {
    // Written first, so the translation is valid even when the rotation later fails.
    if (translation) translation->set(m[12], m[13], m[14]);
    if (!scale && !rotation) return true;

    Vec3 xaxis(m[0], m[1], m[2]);
    Vec3 yaxis(m[4], m[5], m[6]);
    Vec3 zaxis(m[8], m[9], m[10]);
    const float scaleX = xaxis.length();
    const float scaleY = yaxis.length();
    float scaleZ = zaxis.length();
    // A negative determinant means a mirrored basis, which no rotation can express. The sign goes
    // to z whichever axis was flipped: scale (-1, 1, 1) comes back as (1, 1, -1) with a half turn
    // about y.
    if (determinant() < 0.0f) scaleZ = -scaleZ;
    if (scale) scale->set(scaleX, scaleY, scaleZ);

    if (!rotation) return true;
    // By now the scale has been delivered; on false, `rotation` keeps its former value.
    if (scaleX < MATH_TOLERANCE || scaleY < MATH_TOLERANCE || std::fabs(scaleZ) < MATH_TOLERANCE) return false;

    // Dividing by the signed lengths leaves the rotation, provided the axes are perpendicular;
    // shear is not separated out.
    xaxis = xaxis * (1.0f / scaleX);
    yaxis = yaxis * (1.0f / scaleY);
    zaxis = zaxis * (1.0f / scaleZ);

    // For a pure rotation this sum is 4w². A quarter turn about z gives 2, so s is about 0.3536
    // and both w and z come out near 0.7071.
    const float trace = xaxis.x + yaxis.y + zaxis.z + 1.0f;
    if (trace > MATH_EPSILON) {
        const float s = static_cast<float>(0.5 / std::sqrt(static_cast<double>(trace)));
        rotation->w = 0.25f / s;
        rotation->x = (yaxis.z - zaxis.y) * s;
        rotation->y = (zaxis.x - xaxis.z) * s;
        rotation->z = (xaxis.y - yaxis.x) * s;
    } else if (xaxis.x > zaxis.z && xaxis.x > yaxis.y) {
        // Near a half turn w is close to zero and unfit as a divisor, so the largest diagonal
        // element picks the component to solve for first. A half turn about x has diagonal (1, -1,
        // -1), giving s = 0.25 and x = 1.
        const float s = static_cast<float>(0.5 / std::sqrt(1.0 + xaxis.x - yaxis.y - zaxis.z));
        rotation->w = (yaxis.z - zaxis.y) * s;
        rotation->x = 0.25f / s;
        rotation->y = (yaxis.x + xaxis.y) * s;
        rotation->z = (zaxis.x + xaxis.z) * s;
    } else if (yaxis.y > zaxis.z) {
        const float s = static_cast<float>(0.5 / std::sqrt(1.0 + yaxis.y - xaxis.x - zaxis.z));
        rotation->w = (zaxis.x - xaxis.z) * s;
        rotation->x = (yaxis.x + xaxis.y) * s;
        rotation->y = 0.25f / s;
        rotation->z = (zaxis.y + yaxis.z) * s;
    } else {
        const float s = static_cast<float>(0.5 / std::sqrt(1.0 + zaxis.z - xaxis.x - yaxis.y));
        rotation->w = (xaxis.y - yaxis.x) * s;
        rotation->x = (zaxis.x + xaxis.z) * s;
        rotation->y = (zaxis.y + yaxis.z) * s;
        rotation->z = 0.25f / s;
    }
    return true;
}

bool Mat4::getRotation(Quaternion* rotation) const {
    return decompose(nullptr, rotation, nullptr);
}

void Mat4::getScale(Vec3* scale) const {
    // The result can be ignored: decompose fails only when a rotation is requested.
    decompose(scale, nullptr, nullptr);
}

void Mat4::getTranslation(Vec3* translation) const {
    decompose(nullptr, nullptr, translation);
}

bool Mat4::operator==(const Mat4& other) const {
    for (int i = 0; i < 16; ++i) {
        // An exact comparison, with no tolerance; a matrix containing NaN is unequal even to
        // itself.
        if (m[i] != other.m[i]) return false;
    }
    return true;
}

} // namespace gx
