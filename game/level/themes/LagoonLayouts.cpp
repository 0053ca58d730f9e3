// The lagoon's layouts: for each level number a fixed sequence of docks,
// ground laid from left to right (flat strips, sea-floor steps and shore
// blocks at y 500 where the dry land at 600 meets the water), obstacles,
// decoration, sea hazard and bottom-fish areas; every layout ends by
// building the water areas between the shores and the docks' planks. The
// randomness lies only in the operations (whether a dock is kept, what an
// obstacle becomes).

#include "game/level/themes/Catch_lagoon.h"

#include "game/core/shell/DebugVariables.h"
#include "game/world/stage/FrontGraphicsHolder.h"
#include "game/level/themes/ThemeParts.h"

void Catch_lagoon::addLayoutForLevel(int levelNumber) {
    CatchLevel::addLayoutForLevel(levelNumber);
    const auto debug = DebugVariables::getInstance();
    if (debug->flatDebugLevel || debug->flatGroundOnly) {
        addFlatGround(gx::Vec2(_levelMin.x, 0), _levelMax.x - _levelMin.x);
        return;
    }
    addLayoutOfLevel(levelNumber);
    // The short and the developer layouts do not end by themselves.
    if (levelNumber >= 151 && levelNumber <= 154) debug->perfectHuntEnabled = false;
    addWaterAreas();
    buildDocks();
}

namespace {

// Beyond the shared steps: 'K' dock at x over w (y is the dry land's 600);
// 'F' flat ground at (x, y) over w; 'E' element id at (x, y), mirrored when
// w is not 0; 'W' sea hazard area (jellyfish and shark) at (x, y) over w.
const theme::LayoutTable& layouts() {
    static const theme::LayoutTable kLayouts = {
#include "game/level/themes/LagoonLayoutTable.inc"
    };
    return kLayouts;
}

// The area's first level and any number without a layout of its own.
const std::vector<theme::LayoutStep>& fallbackLayout() {
    static const std::vector<theme::LayoutStep> kFallback = {
        {'K', 0, 150, 600, 600},   {'F', 0, -3250, 600, 800}, {'B', 19, -2450, 500, 1},  {'B', 3, -2250, 300, 1},
        {'B', 0, -2050, 200, 1},   {'F', 0, -1950, 200, 450}, {'B', 2, -1500, 100, 1},   {'F', 0, -1300, 100, 550},
        {'B', 17, -750, 100, 0},   {'F', 0, -550, 400, 200},  {'B', 4, -350, 400, 0},    {'B', 19, -50, 500, 0},
        {'F', 0, 150, 600, 1000},  {'B', 19, 1150, 500, 1},   {'B', 15, 1350, 300, 1},   {'B', 5, 1450, 200, 1},
        {'F', 0, 1750, 200, 1050}, {'B', 6, 2800, 200, 0},    {'F', 0, 3100, 300, 550},  {'W', 0, -1770, 400, 280},
        {'O', 9, -1502, 600, 10},  {'O', 1, -1297, 100, 10},  {'W', 0, -1056, 300, 280}, {'D', 0, -526, 400, 100},
        {'O', 10, 509, 600, 17},   {'O', 9, 1770, 600, 10},   {'W', 0, 1842, 400, 280},  {'D', 0, 2019, 200, 100},
        {'O', 4, 2170, 200, 10}};
    return kFallback;
}

} // namespace

void Catch_lagoon::addLayoutOfLevel(int levelNumber) {
    const auto found = layouts().find(levelNumber);
    const auto& steps = found != layouts().end() ? found->second : fallbackLayout();
    theme::runLayoutSteps(*this, steps, [this](const theme::LayoutStep& step) {
        gx::Vec2 at(step.x, step.y);
        switch (step.op) {
        case 'K':
            addDock(step.x, step.y, step.w);
            return true;
        case 'F':
            addFlatGround(at, step.w);
            return true;
        case 'E':
            // The element may move its copy of the position.
            addGameElementWithId(step.id, at, step.w != 0);
            return true;
        case 'W':
            addSeaHazardArea(gx::Rect(step.x, step.y, step.w, 0));
            return true;
        default:
            return false;
        }
    });
}
