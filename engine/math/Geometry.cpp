/*
 * Compares, tests and joins axis-aligned boxes, working from the edges that the getters derive
 * from origin and size. Rectangle equality is handed on to the point and size comparisons. The two
 * joins compute the outer edges first and then turn them back into an origin and an extent.
 */
#include "engine/math/Geometry.h"

#include <algorithm>
#include <cmath>

#include "engine/math/MathUtil.h"

namespace gx {

const Size Size::ZERO(0.0f, 0.0f);
const Rect Rect::ZERO(0.0f, 0.0f, 0.0f, 0.0f);

bool Size::equals(const Size& other) const {
    return std::fabs(width - other.width) < MATH_FLOAT_EPSILON && std::fabs(height - other.height) < MATH_FLOAT_EPSILON;
}

bool Rect::equals(const Rect& other) const {
    return origin.equals(other.origin) && size.equals(other.size);
}

bool Rect::containsPoint(const Vec2& point) const {
    return point.x >= getMinX() && point.x <= getMaxX() && point.y >= getMinY() && point.y <= getMaxY();
}

bool Rect::intersectsRect(const Rect& other) const {
    return !(getMaxX() < other.getMinX() || other.getMaxX() < getMinX() || getMaxY() < other.getMinY() ||
             other.getMaxY() < getMinY());
}

Rect Rect::unionWithRect(const Rect& other) const {
    // Both ends of a span are candidates for the minimum and the maximum: x 10 with width -4,
    // joined with 0 to 5, gives 0 to 10.
    const float minX = std::min({getMinX(), getMaxX(), other.getMinX(), other.getMaxX()});
    const float minY = std::min({getMinY(), getMaxY(), other.getMinY(), other.getMaxY()});
    const float maxX = std::max({getMinX(), getMaxX(), other.getMinX(), other.getMaxX()});
    const float maxY = std::max({getMinY(), getMaxY(), other.getMinY(), other.getMaxY()});
    return Rect(minX, minY, maxX - minX, maxY - minY);
}

void Rect::merge(const Rect& other) {
    // The edges go into locals because setRect overwrites the origin and size they are read from.
    const float minX = std::min(getMinX(), other.getMinX());
    const float minY = std::min(getMinY(), other.getMinY());
    const float maxX = std::max(getMaxX(), other.getMaxX());
    const float maxY = std::max(getMaxY(), other.getMaxY());
    setRect(minX, minY, maxX - minX, maxY - minY);
}

} // namespace gx
