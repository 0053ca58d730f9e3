// The lagoon's layouts: for each level number a fixed sequence of docks,
// ground laid from left to right (flat strips, sea-floor steps and shore
// blocks at y 500 where the dry land at 600 meets the water), obstacles,
// decoration, sea hazard and bottom-fish areas; every layout ends by
// building the water areas between the shores and the docks' planks. The
// randomness lies only in the operations (whether a dock is kept, what an
// obstacle becomes).

#include "game/themes/Catch_lagoon.h"

#include "game/hud/DebugVariables.h"
#include "game/hud/FrontGraphicsHolder.h"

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

void Catch_lagoon::addLayoutOfLevel(int levelNumber) {
    using V = gx::Vec2;
    auto dock = [this](float x, float width) { addDock(x, 600, width); };
    auto flat = [this](float x, float y, float width) { addFlatGround(V(x, y), width); };
    auto block = [this](int id, float x, float y, bool mirrored) { addGroundBlockWithId(id, V(x, y), mirrored); };
    auto obstacle = [this](int c, float x, float y, float spread) { addObstacleWithSize(c, V(x, y), spread); };
    auto element = [this](int id, float x, float y, bool mirrored = false) {
        V at(x, y);
        addGameElementWithId(id, at, mirrored);
    };
    auto deco = [this](float x, float y, float width) { addDecorationArea(V(x, y), width); };
    auto sea = [this](float x, float y, float width) { addSeaHazardArea(gx::Rect(x, y, width, 0)); };
    auto jelly = [this](float x, float y, float width) { addJellyFishArea(V(x, y), width); };
    auto shark = [this](float x, float y, float width) { addSharkArea(V(x, y), width); };
    auto fish = [this](float x, float y, float width) { addBottomFishArea(V(x, y), width); };
    auto fly = [this](float x, float y, float width) { addFlyHazardArea(V(x, y), width); };
    auto laser = [](V from, V to) {
        if (auto front = FrontGraphicsHolder::getInstance()) front->createLaserLine(from, to);
    };
    constexpr bool M = true;
    constexpr bool U = false;

    switch (levelNumber) {
    case 154:
        flat(-10000, 0, 20000);
        element(22, 0, 0);
        laser(V(0, -1000), V(0, 1000));
        laser(V(-2000, 50), V(2000, 50));
        laser(V(-2000, 0), V(2000, 0));
        laser(V(-2000, -50), V(2000, -50));
        break;
    case 163:
        dock(-1100, 400);
        dock(-450, 200);
        flat(-3600, 400, 800);
        block(4, -2800, 300, M);
        block(16, -2500, 0, M);
        flat(-2400, 0, 800);
        block(17, -1600, 0, U);
        block(15, -1400, 300, U);
        block(19, -1300, 500, U);
        flat(-1100, 600, 850);
        block(19, -250, 500, M);
        block(18, -50, 200, M);
        flat(250, 200, 250);
        block(0, 500, 100, M);
        flat(600, 100, 350);
        block(2, 950, 100, U);
        flat(1150, 200, 250);
        block(5, 1400, 200, U);
        flat(1700, 300, 650);
        block(14, 2350, 300, U);
        block(19, 2750, 500, U);
        flat(2950, 600, 700);
        obstacle(2, -2307, 0, 10);
        jelly(-2305, 200, 280);
        obstacle(9, -2260, 580, 50);
        jelly(-1900, 200, 280);
        obstacle(1, -890, 600, 13);
        jelly(501, 400, 280);
        element(41, 1940, 600);
        shark(2000, 400, 280);
        fish(350, 200, 0);
        break;
    default:
        // The area's first level and any number without a layout of its own.
        dock(150, 600);
        flat(-3250, 600, 800);
        block(19, -2450, 500, M);
        block(3, -2250, 300, M);
        block(0, -2050, 200, M);
        flat(-1950, 200, 450);
        block(2, -1500, 100, M);
        flat(-1300, 100, 550);
        block(17, -750, 100, U);
        flat(-550, 400, 200);
        block(4, -350, 400, U);
        block(19, -50, 500, U);
        flat(150, 600, 1000);
        block(19, 1150, 500, M);
        block(15, 1350, 300, M);
        block(5, 1450, 200, M);
        flat(1750, 200, 1050);
        block(6, 2800, 200, U);
        flat(3100, 300, 550);
        sea(-1770, 400, 280);
        obstacle(9, -1502, 600, 10);
        obstacle(1, -1297, 100, 10);
        sea(-1056, 300, 280);
        deco(-526, 400, 100);
        obstacle(10, 509, 600, 17);
        obstacle(9, 1770, 600, 10);
        sea(1842, 400, 280);
        deco(2019, 200, 100);
        obstacle(4, 2170, 200, 10);
        break;
    }
    (void)fly;
}
