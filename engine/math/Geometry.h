#pragma once

#include "engine/math/Vec2.h"

namespace gx {

// An extent in points; a plain value.
class Size {
public:
    float width;
    float height;

    constexpr Size() : width(0.0f), height(0.0f) {}
    constexpr Size(float w, float h) : width(w), height(h) {}
    explicit constexpr Size(const Vec2& v) : width(v.x), height(v.y) {}

    Size& operator=(const Vec2& v) {
        width = v.x;
        height = v.y;
        return *this;
    }
    explicit operator Vec2() const { return Vec2(width, height); }

    void setSize(float w, float h) {
        width = w;
        height = h;
    }

    Size operator+(const Size& s) const { return Size(width + s.width, height + s.height); }
    Size operator-(const Size& s) const { return Size(width - s.width, height - s.height); }
    Size operator*(float f) const { return Size(width * f, height * f); }
    Size operator/(float f) const { return Size(width / f, height / f); }
    // Exact comparisons (use `equals` for the tolerant one).
    bool operator==(const Size& s) const { return width == s.width && height == s.height; }
    bool operator!=(const Size& s) const { return !(*this == s); }

    // Both differences strictly below FLT_EPSILON.
    bool equals(const Size& other) const;

    static const Size ZERO;
};

// An axis-aligned rectangle: origin at its lower left, then its size. A
// negative extent is kept as stored and contains no point.
class Rect {
public:
    Vec2 origin;
    Size size;

    constexpr Rect() = default;
    constexpr Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
    constexpr Rect(const Vec2& pos, const Size& sz) : origin(pos), size(sz) {}

    void setRect(float x, float y, float w, float h) {
        origin.set(x, y);
        size.setSize(w, h);
    }

    float getMinX() const { return origin.x; }
    float getMidX() const { return origin.x + size.width * 0.5f; }
    float getMaxX() const { return origin.x + size.width; }
    float getMinY() const { return origin.y; }
    float getMidY() const { return origin.y + size.height * 0.5f; }
    float getMaxY() const { return origin.y + size.height; }

    // Origins equal by `Vec2::equals`, extents within FLT_EPSILON.
    bool equals(const Rect& other) const;
    // All four edges belong to the rectangle.
    bool containsPoint(const Vec2& point) const;
    // Rectangles that merely touch along an edge or at a corner intersect.
    bool intersectsRect(const Rect& other) const;
    // The smallest rectangle covering both; a negative extent counts as
    // spanning from x + width to x (likewise y).
    Rect unionWithRect(const Rect& other) const;
    // Widens this rectangle in place to cover `other` too, taking both
    // extents as stored (no normalisation of negative sizes).
    void merge(const Rect& other);

    bool operator==(const Rect& r) const { return origin == r.origin && size == r.size; }
    bool operator!=(const Rect& r) const { return !(*this == r); }

    static const Rect ZERO;
};

} // namespace gx
