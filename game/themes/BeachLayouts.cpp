// The beach's layouts: for each level number a fixed sequence of ground
// fills, blocks and cliff pairs that runs from left to right, with the
// obstacles, elements, docks and hazard areas called beside the piece they
// stand on. Randomness lies only in the operations (which element an
// obstacle becomes, its mirroring and offset).

#include "game/themes/Catch_beach.h"

#include "game/hud/FrontGraphicsHolder.h"

// Beyond the shared steps: 'Y' flying-hazard area (x, y) width w; 'A'
// action area id (x, y, w, 1000) that other actors trigger too.
const theme::LayoutTable& Catch_beach::layoutTable() const {
    static const theme::LayoutTable kLayouts = {
        // Two mounds on one fill that covers the whole level.
        {29,
         {{'F', 0, -3000, 0, 6000},
          {'E', 14, 100, 0, 0},
          {'E', 29, 600, 0, 0},
          {'B', 3, -550, 0, 0},
          {'B', 7, -350, 0, 1},
          {'B', 6, 1000, 0, 0},
          {'B', 10, 1300, 0, 1}}},
        // The level whose action area clears a zombie's flag.
        {31,
         {{'E', 23, -280, 0, 0},
          {'E', 3, 520, 100, 0},
          {'E', 24, 850, 100, 0},
          {'E', 34, 1327, 0, 0},
          {'F', 0, -1550, 0, 1800},
          {'B', 4, 250, 0, 0},
          {'F', 0, 450, 100, 800},
          {'B', 6, 1250, 0, 1},
          {'F', 0, 1550, 0, 1800},
          {'A', Catch_beach::kClearZombieFlagArea, 700, 0, 50}}},
        {54,
         {{'F', 0, -2500, 100, 600}, {'B', 10, -1900, 100, 0}, {'O', 1, -1500, 200, 109}, {'F', 0, -1500, 200, 250},
          {'C', 1, -1250, 200, 0},   {'C', 0, -950, 200, 0},   {'B', 4, -950, 100, 1},    {'F', 0, -750, 100, 400},
          {'H', 0, -746, 100, 280},  {'C', 1, -350, 100, 0},   {'C', 0, -50, 100, 0},     {'F', 0, -50, 100, 250},
          {'B', 1, 200, 100, 0},     {'F', 0, 300, 200, 850},  {'O', 2, 300, 200, 70},    {'O', 4, 700, 200, 1},
          {'C', 1, 1150, 200, 0},    {'C', 0, 1450, 200, 0},   {'B', 4, 1450, 100, 1},    {'F', 0, 1650, 100, 650}}},
        {199,
         {{'F', 0, -2000, 0, 4000},
          {'E', 26, -1100, 0, 0},
          {'E', 14, -420, 0, 0},
          {'E', 2, 20, 0, 0},
          {'E', 22, 320, 0, 0},
          {'E', 13, 975, 0, 0}}},
        {200,
         {{'F', 0, -2000, 0, 1050},
          {'F', 0, -650, 0, 3100},
          {'C', 1, -950, 0, 0},
          {'C', 0, -650, 0, 0},
          {'L', 0, 0, 0, 0},
          {'E', 13, -1600, 0, 0}}},
        {213, {{'F', 0, -3000, 0, 6000}, {'E', 5, -250, 0, 0}, {'L', 0, 0, 0, 0}}},
        {214, {{'F', 0, -3000, 0, 6000}, {'O', 1, 900, 0, 0}, {'O', 1, -100, 0, 0}, {'L', 0, 0, 0, 0}}},
        {218,
         {{'F', 0, -2500, 0, 1550},
          {'F', 0, -650, 0, 3100},
          {'C', 1, -950, 0, 0},
          {'C', 0, -650, 0, 0},
          {'E', 29, -1400, 0, 0},
          {'H', 0, -1500, 0, 10},
          {'Y', 0, -1700, 1100, 280}}},
#include "game/themes/BeachLayoutTable.inc"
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

void Catch_beach::addThemeLayoutStep(const theme::LayoutStep& step) {
    switch (step.op) {
    case 'Y':
        addFlyHazardArea(gx::Vec2(step.x, step.y), step.w);
        break;
    case 'A':
        addActionAreaWithRect(step.id, gx::Rect(step.x, step.y, step.w, 1000), true, false, false);
        break;
    default:
        break;
    }
}
