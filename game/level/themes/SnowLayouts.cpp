// The snow's layouts: for each level number a fixed sequence of ground
// fills, blocks and cliff pairs that runs from left to right, with the
// obstacles, elements, hazard and decoration areas called beside the piece
// they stand on; the owl and the wolf of level 187 and the snowman of level
// 195. Randomness lies only in the operations.

#include "game/level/themes/Catch_snow.h"

#include "game/core/shell/DebugVariables.h"
#include "game/world/stage/FrontGraphicsHolder.h"

// Beyond the shared steps: 'Y' the owl flying from (x, y) over w (not a
// flying-hazard area); 'W' a wolf of variant id at (x, y); 'S' breakable
// object id at (x, y), mirrored when w is not 0; 'M' many hazards.
const theme::LayoutTable& Catch_snow::layoutTable() const {
    static const theme::LayoutTable kLayouts = {
#include "game/level/themes/SnowLayoutTable.inc"
    };
    return kLayouts;
}

void Catch_snow::addFallbackLayout() {
    // Every other number: one fill, the snow mobile at the origin and guide
    // lines: the axes, two corners and four heights.
    using V = gx::Vec2;
    addGroundFill(V(-3000, 0), 6000);
    addGameElementWithId(17, V(0, 0), false);
    if (auto holder = FrontGraphicsHolder::getInstance()) {
        const std::pair<V, V> lines[] = {{V(0, -1000), V(0, 1000)},   {V(-2000, 0), V(2000, 0)},
                                         {V(-10, -10), V(0, -10)},    {V(-10, -10), V(-10, 0)},
                                         {V(-100, -100), V(0, -100)}, {V(-100, -100), V(-100, 0)},
                                         {V(140, 0), V(140, 100)},    {V(230, 0), V(230, 150)},
                                         {V(330, 0), V(330, 200)},    {V(500, 0), V(500, 250)}};
        for (const auto& [from, to] : lines) holder->createLaserLine(from, to);
    }
}

bool Catch_snow::addThemeLayoutStep(const theme::LayoutStep& step) {
    const gx::Vec2 at(step.x, step.y);
    switch (step.op) {
    case 'Y':
        addLurkingFlyer(gx::Rect(step.x, step.y, step.w, 0));
        return true;
    case 'W':
        addWolfHazard(at, step.id);
        return true;
    case 'S':
        createBreakableSpawnObject(step.id, at, step.w != 0, 0);
        return true;
    case 'M':
        DebugVariables::getInstance()->fixedChallengeTarget = true;
        return true;
    default:
        return false;
    }
}
