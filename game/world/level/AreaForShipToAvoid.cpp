/*
 * Samples a sloped segment to find how high it rises over a span; `create` returns null when
 * allocation fails.
 */
#include "game/world/level/AreaForShipToAvoid.h"

#include <algorithm>

std::shared_ptr<AreaForShipToAvoid> AreaForShipToAvoid::create(const gx::Vec2& start, const gx::Vec2& end) {
    auto area = qm_node_allocator<AreaForShipToAvoid>::create();
    if (!area) return nullptr;
    area->_start = start;
    area->_end = end;
    return area;
}

float AreaForShipToAvoid::maxHeightOver(float x, float w) const {
    if (x < _start.x - w) return _start.y;
    if (x >= _end.x) return _end.y;
    const float span = _end.x - _start.x;
    float highest = 0;
    for (int i = 0; i < 5; ++i) {
        const float point = x + float(i) / 5 * w;
        // A segment of zero width takes t = 1, which avoids a division by zero and yields the
        // end's height.
        const float t = span > 0 ? std::min(std::max((point - _start.x) / span, 0.0f), 1.0f) : 1.0f;
        highest = std::max(highest, _start.y + t * (_end.y - _start.y));
    }
    return highest;
}
