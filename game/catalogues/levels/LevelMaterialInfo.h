#pragma once

// A stretch of a level whose surface differs from its fixtures: a mud area
// over a zombie spawn pit, in which every footstep splashes and the player's
// steps sound of mud. It only carries its rectangle and is never shown.

#include "engine/math/Geometry.h"
#include "engine/scene/Node.h"
#include "game/core/shell/Allocators.h"

#include <memory>

class LevelMaterialInfo : public QMBase<gx::Node> {
public:
    static std::shared_ptr<LevelMaterialInfo> create(const gx::Rect& area);

    // Strictly between the area's sides and below its top: the area has no
    // lower bound, so a point deep under a pit is still in it.
    bool containsPoint(const gx::Vec2& p) const;
    // Strictly between the sides, at any height.
    bool spansX(float x) const;

    gx::Rect _area;
};
