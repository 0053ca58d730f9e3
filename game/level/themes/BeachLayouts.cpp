// The beach's layouts: for each level number a fixed sequence of ground
// fills, blocks and cliff pairs that runs from left to right, with the
// obstacles, elements, docks and hazard areas called beside the piece they
// stand on. Randomness lies only in the operations (which element an
// obstacle becomes, its mirroring and offset).

#include "game/level/themes/Catch_beach.h"

#include "game/world/stage/FrontGraphicsHolder.h"

// Beyond the shared steps: 'A' action area id (x, y, w, 1000) that other
// actors trigger too.
const theme::LayoutTable& Catch_beach::layoutTable() const {
    static const theme::LayoutTable kLayouts = {
#include "game/level/themes/BeachLayoutTable.inc"
    };
    return kLayouts;
}

void Catch_beach::addFallbackLayout() {
    // Every other number: one fill, a boat at the origin and two guide lines
    // crossing there.
    using V = gx::Vec2;
    addGroundFill(V(-3000, 0), 6000);
    addGameElementWithId(29, V(0, 0), true);
    if (auto holder = FrontGraphicsHolder::getInstance()) {
        holder->createLaserLine(V(0, -1000), V(0, 1000));
        holder->createLaserLine(V(-2000, 0), V(2000, 0));
    }
}

bool Catch_beach::addThemeLayoutStep(const theme::LayoutStep& step) {
    if (step.op != 'A') return false;
    addActionAreaWithRect(step.id, gx::Rect(step.x, step.y, step.w, 1000), true, false, false);
    return true;
}
