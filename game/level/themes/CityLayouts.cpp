// The city's layouts: for each level number its buildings and surface kinds
// first, then its roof pieces from left to right (each reads the registries
// as they stand when it is laid), then its jump and landing areas, escape
// points and obstacles. Randomness lies only in the operations.

#include "game/level/themes/Catch_city.h"

#include "game/core/shell/DebugVariables.h"
#include "game/world/stage/FrontGraphicsHolder.h"

#include <map>
#include <vector>

namespace {

// One call of a layout, data rather than code. op: 'U' building at x over
// w; 'M' surface kind id at x over w; 'B' roof edge or ramp id at (x, y),
// mirrored when flag is set; 'F' fill at (x, y) over w; 'J' jump area at
// (x, y) over w, direction id (1 to the right), optional when flag is set;
// 'L' landing area at (x, y) over w, without margin when flag is set; 'X'
// escape point at (x, y), exact when flag is set; 'O' obstacle of class id
// at (x, y) with spread w; 'E' the level does not end by itself.
struct CityStep {
    char op;
    int id;
    float x;
    float y;
    float w;
    int flag;
};

// The levels laid as data: for each number its calls in order. Buildings and
// surface kinds come first (each roof piece reads them as it is laid; level
// 164 registers three of its buildings only after the roofs on them), then
// the roofs left to right, then the areas and obstacles; the boss levels lay
// the areas of each roof right after it.
const std::map<int, std::vector<CityStep>>& cityLayouts() {
    static const std::map<int, std::vector<CityStep>> kLayouts = {
#include "game/level/themes/CityLayoutTable.inc"
    };
    return kLayouts;
}

} // namespace

void Catch_city::addLayoutForLevel(int levelNumber) {
    CatchLevel::addLayoutForLevel(levelNumber);
    const auto debug = DebugVariables::getInstance();
    if (debug->flatDebugLevel || debug->flatGroundOnly) {
        addGroundFill(gx::Vec2(_levelMin.x, 0), _levelMax.x - _levelMin.x);
        return;
    }
    addLayoutOfLevel(levelNumber);
}

void Catch_city::addLayoutOfLevel(int levelNumber) {
    using V = gx::Vec2;
    const auto debug = DebugVariables::getInstance();
    auto building = [this](float x, float w) { addBuilding(x, w); };
    auto surface = [this](int kind, float x, float w) { addGroundMaterial(kind, x, w); };
    auto block = [this](int id, float x, float y, bool mirrored) { addGroundBlockWithId(id, V(x, y), mirrored); };
    auto fill = [this](float x, float y, float w) { addGroundFill(V(x, y), w); };
    // Direction 1 jumps to the right; an optional jump is taken only by
    // zombies able to jump onto roofs.
    auto jump = [this](float x, float y, int direction, float w) { addJumpArea(V(x, y), direction == 1, w); };
    auto optionalJump = [this](float x, float y, int direction, float w) {
        addJumpArea(V(x, y), direction == 1, true, w);
    };
    auto landing = [this](float x, float y, float w) { addLandingArea(V(x, y), w); };
    // A landing at the end of a raised part, measured without the usual
    // margin.
    auto edgeLanding = [this](float x, float y, float w) { addLandingArea(V(x, y), true, w); };
    auto escape = [this](float x, float y) { addEscapePoint(V(x, y)); };
    auto obstacle = [this](int c, float x, float y, float spread) { addObstacleWithSize(c, V(x, y), spread); };
    auto laser = [](V from, V to) {
        if (auto holder = FrontGraphicsHolder::getInstance()) holder->createLaserLine(from, to);
    };

    switch (levelNumber) {
    case 125:
        building(-3120, 880);
        surface(2, -3120, 320);
        surface(3, -2800, 560);
        surface(2, -1520, 1280);
        building(-1520, 1280);
        surface(3, 480, 960);
        building(480, 960);
        surface(2, 2000, 1120);
        building(2000, 1120);
        block(2, -3120, 0, false);
        block(8, -3120, 0, false);
        block(1, -2800, 80, true);
        fill(-2800, 0, 560);
        block(2, -2240, 0, true);
        block(6, -1520, 240, false);
        block(2, -1520, 240, false);
        fill(-1280, 320, 560);
        block(6, -720, 240, true);
        fill(-480, 240, 240);
        block(2, -240, 240, true);
        fill(480, 80, 640);
        block(2, 480, 80, false);
        block(1, 1120, 240, false);
        fill(1120, 240, 320);
        block(2, 1440, 240, true);
        block(9, 2000, 0, false);
        block(2, 2000, 0, false);
        fill(2400, 80, 320);
        block(9, 2720, 0, true);
        block(2, 3120, 0, true);
        jump(-3122, 0, 0, 180);
        landing(-2538, 0, 180);
        jump(-2343, 0, 1, 100);
        escape(-1890, 0);
        jump(-1520, 240, 0, 180);
        landing(-1392, 320, 180);
        obstacle(1, -1146, 320, 5);
        landing(-505, 240, 180);
        jump(-340, 240, 1, 100);
        escape(110, 0);
        jump(480, 80, 0, 100);
        landing(506, 80, 72);
        obstacle(6, 808, 80, 4);
        jump(1054, 80, 1, 64);
        edgeLanding(1161, 240, 41);
        landing(1267, 240, 72);
        jump(1339, 240, 1, 100);
        escape(1684, 0);
        jump(2003, 0, 0, 180);
        landing(2131, 80, 293);
        obstacle(1, 2555, 80, 5);
        jump(2941, 0, 1, 180);
        return;
    case 165:
        building(-3890, 2400);
        surface(2, -3890, 2400);
        building(-1490, 400);
        surface(3, -1490, 400);
        building(-1070, 400);
        surface(2, -1070, 400);
        building(-950, 1600);
        surface(3, -950, 1600);
        building(-650, 400);
        surface(2, -650, 400);
        building(950, 1600);
        surface(3, 950, 1600);
        fill(-3890, 0, 1600);
        jump(-2200, 0, 0, 180);
        landing(-2000, 80, 180);
        block(3, -2290, 0, false);
        jump(-2350, 0, 0, 180);
        landing(-2000, 80, 180);
        fill(-2210, 80, 400);
        block(8, -1810, 0, true);
        block(1, -1490, 100, false);
        jump(-1520, 0, 0, 180);
        landing(-1400, 80, 180);
        fill(-1490, 100, 400);
        block(1, -1090, 100, true);
        block(1, -1070, 30, false);
        jump(-1000, 0, 1, 180);
        landing(-1100, 80, 180);
        jump(-1020, 0, 0, 180);
        landing(-650, 80, 180);
        fill(-1070, 30, 400);
        block(1, -670, 30, true);
        block(1, -650, -40, false);
        jump(-620, 0, 1, 180);
        landing(-690, 80, 180);
        fill(-650, -40, 400);
        block(9, -250, -40, false);
        block(9, 150, 40, false);
        jump(150, 0, 0, 180);
        landing(450, 80, 180);
        jump(1000, 120, 1, 180);
        landing(700, 80, 180);
        block(9, 550, 120, false);
        fill(950, 200, 1600);
        jump(2000, 120, 1, 180);
        landing(1700, 80, 180);
        obstacle(1, -3300, 0, 4);
        jump(-3250, 0, 0, 180);
        landing(-3350, 0, 180);
        obstacle(1, -1480, 0, 3);
        return;
    case 178:
        jump(-703, 0, 0, 180);
        fill(-700, 0, 700);
        landing(-461, 0, 267);
        jump(-181, 0, 1, 180);
        escape(265, 0);
        fill(500, 200, 750);
        jump(501, 200, 0, 180);
        landing(545, 200, 305);
        jump(1070, 200, 1, 180);
        break;
    case 179:
        jump(-901, 200, 0, 180);
        fill(-900, 200, 900);
        landing(-651, 200, 530);
        jump(-181, 200, 1, 180);
        escape(165, 0);
        fill(400, 0, 750);
        jump(401, 0, 0, 180);
        landing(445, 0, 305);
        jump(970, 0, 1, 180);
        break;
    case 180:
        jump(-880, 80, 0, 180);
        fill(-880, 80, 1680);
        fill(-640, 160, 80);
        jump(-260, 80, 1, 100);
        fill(-160, 240, 320);
        edgeLanding(-122, 240, 41);
        edgeLanding(80, 240, 39);
        jump(159, 80, 0, 100);
        landing(580, 80, 180);
        jump(620, 80, 1, 180);
        fill(1280, 80, 720);
        jump(1280, 80, 0, 180);
        landing(1318, 80, 202);
        jump(1820, 80, 1, 180);
        break;
    case 181:
        block(2, -1760, 80, false);
        fill(-1760, 80, 400);
        block(2, -1360, 80, true);
        block(5, -1120, 80, false);
        block(1, -1120, 80, false);
        block(5, -960, 80, true);
        block(1, -800, 80, true);
        block(7, -640, 80, false);
        block(2, -640, 80, false);
        fill(-400, 240, 80);
        block(7, -320, 80, true);
        block(4, -80, 80, false);
        block(4, 80, 80, true);
        block(6, 240, 80, false);
        block(6, 480, 80, true);
        block(3, 720, 80, false);
        block(3, 800, 80, true);
        block(8, 880, 80, false);
        block(8, 1200, 80, true);
        block(9, 1520, 80, false);
        block(9, 1920, 80, true);
        block(2, 2320, 80, true);
        break;
    case 182:
        block(2, -2080, 80, false);
        fill(-2080, 80, 1680);
        obstacle(7, -1794, 80, 5);
        obstacle(5, -1485, 80, 10);
        obstacle(6, -999, 80, 10);
        obstacle(1, -615, 80, 5);
        block(2, -400, 80, true);
        break;
    case 183:
        fill(2000, 0, 2000);
        fill(160, 0, 2000);
        block(4, 0, 0, false);
        addGameElementWithId(3, V(0, 0), false);
        laser(V(0, -1000), V(0, 1000));
        laser(V(-2000, 60), V(2000, 60));
        laser(V(-2000, 0), V(2000, 0));
        break;
    default: {
        const auto& layouts = cityLayouts();
        const auto found = layouts.find(levelNumber);
        if (found != layouts.end()) {
            for (const CityStep& step : found->second) {
                switch (step.op) {
                case 'U':
                    building(step.x, step.w);
                    break;
                case 'M':
                    surface(step.id, step.x, step.w);
                    break;
                case 'B':
                    block(step.id, step.x, step.y, step.flag != 0);
                    break;
                case 'F':
                    fill(step.x, step.y, step.w);
                    break;
                case 'J':
                    addJumpArea(V(step.x, step.y), step.id == 1, step.flag != 0, step.w);
                    break;
                case 'L':
                    addLandingArea(V(step.x, step.y), step.flag != 0, step.w);
                    break;
                case 'X':
                    addEscapePoint(V(step.x, step.y), step.flag != 0);
                    break;
                case 'O':
                    obstacle(step.id, step.x, step.y, step.w);
                    break;
                case 'E':
                    debug->perfectHuntEnabled = false;
                    break;
                default:
                    break;
                }
            }
            return;
        }
        jump(-920, 0, 0, 180);
        fill(-920, 0, 920);
        fill(-520, 80, 280);
        landing(-481, 80, 180);
        landing(-220, 0, 180);
        jump(-180, 0, 1, 180);
        escape(157, 0);
        jump(279, 160, 0, 105);
        fill(280, 160, 760);
        landing(319, 160, 48);
        optionalJump(479, 240, 0, 100);
        fill(480, 240, 240);
        landing(530, 240, 149);
        optionalJump(621, 240, 1, 99);
        landing(821, 160, 180);
        jump(859, 160, 1, 180);
        escape(1150, 0);
        fill(1280, 80, 720);
        jump(1280, 80, 0, 180);
        landing(1338, 80, 402);
        jump(1820, 80, 1, 180);
        break;
    }
    }
    // The developer layouts and the fallback do not end by themselves.
    debug->perfectHuntEnabled = false;
}
