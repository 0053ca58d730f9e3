#pragma once

// A stretch of the level the cage ship keeps its height over, or may not
// stop in: a straight segment from `_start` to `_end` (points, start x not
// after end x).

#include "engine/math/Vec2.h"
#include "engine/scene/Node.h"
#include "game/core/shell/Allocators.h"

#include <memory>

class AreaForShipToAvoid : public QMBase<gx::Node> {
public:
    static std::shared_ptr<AreaForShipToAvoid> create(const gx::Vec2& start, const gx::Vec2& end);

    // start.x <= x < end.x.
    bool containsX(float x) const { return _start.x <= x && x < _end.x; }
    // start.x - w <= x < end.x.
    bool overlapsSpan(float x, float w) const { return _start.x - w <= x && x < _end.x; }
    // The highest of five samples of the segment at x + i w / 5 (each clamped
    // to the segment, never below 0) inside [start.x - w, end.x); left of
    // that the start's height, at or right of the end the end's height.
    float maxHeightOver(float x, float w) const;

    gx::Vec2 _start;
    gx::Vec2 _end;
};
