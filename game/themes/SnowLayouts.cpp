// The snow's layouts: for each level number a fixed sequence of ground
// fills, blocks and cliff pairs that runs from left to right, with the
// obstacles, elements, hazard and decoration areas called beside the piece
// they stand on; the owl and the wolf of level 187 and the snowman of level
// 195. Randomness lies only in the operations.

#include "game/themes/Catch_snow.h"

#include "game/hud/DebugVariables.h"
#include "game/hud/FrontGraphicsHolder.h"

// Beyond the shared steps: 'D' decoration area (x, y) width w; 'Y' the owl
// flying from (x, y) over w; 'W' a wolf of variant id at (x, y); 'S'
// breakable object id at (x, y), mirrored when w is not 0; 'M' many
// hazards.
const theme::LayoutTable& Catch_snow::layoutTable() const {
    static const theme::LayoutTable kLayouts = {
        {93,
         {{'F', 0, -2800, 200, 800},
          {'B', 3, -2000, 100, 1},
          {'F', 0, -1800, 100, 750},
          {'O', 1, -1685, 100, 50},
          {'B', 7, -1050, 0, 1},
          {'F', 0, -750, 0, 200},
          {'B', 16, -550, 0, 0},
          {'H', 0, -182, 200, 61},
          {'C', 1, -150, 200, 0},
          {'C', 0, 150, 200, 0},
          {'O', 2, 116, 200, 50},
          {'F', 0, 150, 200, 550},
          {'B', 15, 700, 100, 1},
          {'F', 0, 1000, 100, 550},
          {'O', 1, 1311, 100, 50},
          {'B', 6, 1550, 100, 0},
          {'F', 0, 1850, 200, 850}}},
        // The terrace level.
        {119,
         {{'F', 0, -2750, 100, 1800},
          {'O', 7, -1800, 100, 50},
          {'O', 7, -1300, 100, 50},
          {'B', 7, -950, 100, 0},
          {'B', 1, -650, 200, 0},
          {'F', 0, -550, 300, 2350},
          {'O', 2, -545, 300, 50},
          {'B', 15, 0, 300, 0},
          {'B', 4, 300, 300, 1},
          {'O', 2, 1000, 300, 4},
          {'H', 0, 1760, 400, 61},
          {'B', 9, 1800, 100, 1},
          {'F', 0, 2100, 100, 800},
          {'O', 7, 1700, 300, 50}}},
        {185, {{'F', 0, -3000, 0, 6000}, {'E', 3, 400, 0, 0}, {'L', 0, 0, 0, 0}}},
        {186, {{'F', 0, -3000, 0, 6000}, {'L', 0, 0, 0, 0}}},
        // The owl, the wolf, and the cliff pair built twice: the wolf knows
        // only the first.
        {187,
         {{'L', 0, 0, 0, 0},
          {'M', 0, 0, 0, 0},
          {'Y', 0, -1200, 250, 1000},
          {'F', 0, -2500, 0, 1550},
          {'F', 0, -650, 0, 3100},
          {'C', 1, -950, 0, 0},
          {'C', 0, -650, 0, 0},
          {'E', 3, -1400, 0, 0},
          {'W', 0, -400, 0, 0},
          {'C', 1, -950, 0, 0},
          {'C', 0, -650, 0, 0},
          {'E', 25, -500, 0, 0}}},
        {188,
         {{'F', 0, -2000, 0, 1050},
          {'F', 0, -650, 0, 3100},
          {'C', 1, -950, 0, 0},
          {'C', 0, -650, 0, 0},
          {'E', 3, -1600, 0, 0}}},
        {189, {{'F', 0, -3000, 0, 6000}, {'F', 0, 0, 100, 500}}},
        {195,
         {{'L', 0, 0, 0, 0},
          {'F', 0, -1000, 100, 1200},
          {'S', 5709, 120, 100, 1},
          {'B', 4, 200, 0, 1},
          {'F', 0, 400, 0, 600},
          {'E', 2, 490, 0, 0},
          {'B', 3, 1000, 0, 0},
          {'B', 15, 1200, 0, 1},
          {'F', 0, 1500, 0, 1050}}},
#include "game/themes/SnowLayoutTable.inc"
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

void Catch_snow::addThemeLayoutStep(const theme::LayoutStep& step) {
    const gx::Vec2 at(step.x, step.y);
    switch (step.op) {
    case 'D':
        addDecorationArea(at, step.w);
        break;
    case 'Y':
        addLurkingFlyer(gx::Rect(step.x, step.y, step.w, 0));
        break;
    case 'W':
        addWolfHazard(at, step.id);
        break;
    case 'S':
        createBreakableSpawnObject(step.id, at, step.w != 0, 0);
        break;
    case 'M':
        DebugVariables::getInstance()->manyWildAnimals = true;
        break;
    default:
        break;
    }
}
