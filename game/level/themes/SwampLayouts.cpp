// The swamp's layouts: for each level number a fixed sequence of raised
// ground, obstacles, elements and areas. Ground blocks sit on a 200-point
// grid, slopes lead onto and off runs of flat blocks, and whatever stands on
// raised ground stands at y 125. Randomness lies only in the operations
// (which element an obstacle becomes, which decoration fills an area).

#include "game/level/themes/Catch_swamp.h"

#include "game/services/analytics/AnalyticsTracker.h"
#include "game/core/shell/DebugVariables.h"
#include "game/world/stage/FrontGraphicsHolder.h"
#include "game/level/themes/ThemeParts.h"

namespace {

// Passed as the last argument of the block and decoration calls. Block 2 rises to the right
// without it and falls to the right with it, so one block id serves both ends of a run of raised
// ground.
constexpr bool kMirrored = true;
// Blocks are placed at y 0, and only what stands on them takes this height. Nothing works y out
// from the blocks, so an item moved off its run of blocks must have its y changed by hand, and so
// must the items on a run that is moved or shortened.
constexpr float kTop = 125.0f;

} // namespace

// Builds one level in a single pass. The base class lays its part first, then either the debug
// layout or the one case for the number adds to it. Each call acts on the level at once, so the
// order of lines in a case is the order in which things are added. The lambdas below only shorten
// the calls, so that a case reads as a table of places.
void Catch_swamp::addLayoutForLevel(int levelNumber) {
    // The raised ground stands on the catch level's own floor at y 0.
    CatchLevel::addLayoutForLevel(levelNumber);
    // Both read and written here: flatGroundOnly chooses the debug layout, and levels 202 and 206
    // switch perfectHuntEnabled off through the same object.
    const auto debug = DebugVariables::getInstance();
    using V = gx::Vec2;
    // The y of a block defaults to 0, and no case passes another one. Neighbours in a run stand
    // 200 apart, so a run is made longer by adding a call 200 further on and moving its closing
    // slope by the same 200.
    auto flat = [this](float x, float y = 0) { addGroundBlockWithId(1, V(x, y), false); };
    auto slopeUp = [this](float x, float y = 0) { addGroundBlockWithId(2, V(x, y), false); };
    auto slopeDown = [this](float x, float y = 0) { addGroundBlockWithId(2, V(x, y), kMirrored); };
    // The last argument is handed on as the obstacle's spread and may be 0, as it is for the size
    // 4 obstacles from level 13 on and for the test levels from 204 up.
    auto obstacle = [this](int size, float x, float y, float spread) { addObstacleWithSize(size, V(x, y), spread); };
    auto element = [this](int id, float x, float y, bool mirrored = false) {
        addGameElementWithId(id, V(x, y), mirrored);
    };
    auto deco = [this](float x, float y, float width) { addDecorationArea(V(x, y), width); };
    auto hazard = [this](float x, float y, float width) { addHazardArea(V(x, y), width); };
    auto fly = [this](float x, float y, float width) { addFlyHazardArea(V(x, y), width); };
    // The rectangle is given by its corner and its size, and a width of 0 makes it an upright
    // line. The three flags go through unchanged in the order a, b, c.
    auto area = [this](int id, float x, float y, float w, float h, bool a, bool b, bool c) {
        addActionAreaWithRect(id, gx::Rect(x, y, w, h), a, b, c);
    };
    auto branch = [this](float x, float y, int type) { addBranch(V(x, y), type, false, 0); };

    // This layout replaces the whole switch: three pits and one element on the floor, whatever the
    // level number. The base class's layout above has been added by then and stays.
    if (debug->flatGroundOnly) {
        addZombieSpawnPit(V(-800, 0), 5702, 0);
        addZombieSpawnPit(V(-240, 0), 5701, 0);
        element(23, 20, 0);
        addZombieSpawnPit(V(470, 0), 5702, 0);
        return;
    }

    // A number without a case, 25 for example, falls to the default and gets nothing beyond the
    // base class's layout.
    switch (levelNumber) {
    case 2:
        fly(-243, 250, 1368);
        deco(834, 0, 187);
        deco(-1100, 0, 432);
        hazard(1066, 0, 233);
        obstacle(1, -520, 0, 100);
        obstacle(2, 226, 0, 100);
        break;
    case 3:
        deco(-1000, 0, 300);
        obstacle(1, -600, 0, 100);
        obstacle(4, 600, 0, 50);
        break;
    case 4:
        fly(-500, 250, 1200);
        deco(-800, 0, 250);
        deco(1300, 0, 300);
        hazard(400, 0, 300);
        obstacle(2, -550, 0, 100);
        obstacle(3, 350, 0, 100);
        break;
    case 5:
        // The pattern of a full run: slope up at -640, flat blocks at -440, -240, -40 and 160,
        // slope down at 360, each 200 after the last. The obstacles of this level all stand
        // outside that stretch, hence their y of 0.
        slopeUp(-640);
        flat(-440);
        flat(-240);
        flat(-40);
        flat(160);
        slopeDown(360);
        hazard(1850, 0, 200);
        obstacle(4, -1700, 0, 40);
        obstacle(1, -1150, 0, 50);
        obstacle(1, 1000, 0, 100);
        obstacle(2, 1500, 0, 100);
        break;
    case 6:
        slopeUp(-1200);
        flat(-1000);
        slopeDown(-800);
        slopeUp(500);
        flat(700);
        slopeDown(900);
        fly(-600, 250, 1400);
        deco(-300, 0, 300);
        hazard(1400, 0, 300);
        obstacle(1, -1000, kTop, 50);
        obstacle(1, 0, 0, 100);
        obstacle(1, 1500, 0, 100);
        break;
    case 7:
        // This run has no slope at either end. The second run of the level opens with a slope but
        // has none to close it.
        flat(-1400);
        flat(-1200);
        flat(-1000);
        flat(-800);
        // The 200 spacing holds within a run, not across the level: 1750 lies 3150 from the first
        // run's start at -1400, which is no whole number of steps.
        slopeUp(1750);
        flat(1950);
        flat(2150);
        flat(2350);
        deco(-1300, kTop, 400);
        hazard(-200, 0, 300);
        obstacle(1, -300, 0, 80);
        obstacle(1, -1000, kTop, 50);
        obstacle(3, 2050, kTop, 40);
        element(31, 950, 0);
        break;
    case 8:
        flat(-2500);
        flat(-2300);
        flat(-2100);
        flat(-1900);
        flat(-1700);
        flat(-1500);
        flat(-1300);
        flat(-1100);
        flat(-900);
        flat(-700);
        // Ten flat blocks from -2500 to -700 end here and the next run starts at 1000. Between the
        // two the floor is bare, so the decoration at 300, the hazard at -250 and the obstacle at
        // 250 take y 0, while the items beyond take kTop.
        slopeDown(-500);
        slopeUp(1000);
        flat(1200);
        flat(1400);
        flat(1600);
        flat(1800);
        flat(2000);
        flat(2200);
        flat(2400);
        deco(-2450, kTop, 300);
        deco(-1900, kTop, 400);
        deco(300, 0, 300);
        deco(2050, kTop, 300);
        hazard(-250, 0, 300);
        hazard(1750, kTop, 250);
        obstacle(1, -2400, kTop, 100);
        obstacle(1, -850, kTop, 20);
        obstacle(3, 250, 0, 60);
        element(31, 2050, kTop);
        break;
    case 9:
        fly(-1000, 250, 1500);
        deco(-2100, 0, 400);
        deco(1300, 0, 300);
        hazard(-1000, 0, 250);
        hazard(1950, 0, 300);
        obstacle(1, -1900, 0, 100);
        obstacle(1, -300, 0, 100);
        obstacle(2, 600, 0, 60);
        obstacle(3, 2050, 0, 60);
        break;
    case 10:
        // The slopes of both runs are on their outer sides, at -2000 and 2300. The ends that face
        // the middle of the level, at -1400 and 1700, have none.
        slopeUp(-2000);
        flat(-1800);
        flat(-1600);
        flat(-1400);
        flat(1700);
        flat(1900);
        flat(2100);
        slopeDown(2300);
        deco(-1750, kTop, 300);
        deco(-500, 0, 300);
        deco(1950, kTop, 300);
        hazard(-700, 0, 300);
        hazard(800, 0, 300);
        fly(-1800, 300, 800);
        fly(600, 250, 1000);
        obstacle(1, -1500, kTop, 40);
        obstacle(1, 700, 0, 100);
        obstacle(3, 1750, kTop, 60);
        element(31, -400, 0);
        break;
    case 11:
        slopeUp(-2200);
        flat(-2000);
        flat(-1800);
        slopeDown(-1600);
        slopeUp(-850);
        flat(-650);
        flat(-450);
        slopeDown(-250);
        flat(1700);
        flat(1900);
        flat(2100);
        deco(-1950, kTop, 300);
        deco(-600, kTop, 350);
        deco(600, 0, 300);
        hazard(300, 0, 250);
        hazard(2000, kTop, 250);
        obstacle(1, -1350, 0, 20);
        obstacle(1, -1950, kTop, 40);
        element(31, 550, 0);
        break;
    case 12:
        slopeUp(-2500);
        flat(-2300);
        flat(-2100);
        flat(-1900);
        slopeDown(-1700);
        slopeUp(1900);
        flat(2100);
        flat(2300);
        flat(2500);
        deco(-2100, kTop, 350);
        deco(-50, 0, 400);
        hazard(900, 0, 300);
        fly(-2000, 250, 1200);
        fly(200, 300, 1200);
        obstacle(1, -1000, 0, 100);
        obstacle(1, 1100, 0, 80);
        obstacle(2, -2000, kTop, 40);
        obstacle(3, 2150, kTop, 60);
        element(31, 1000, 0);
        break;
    case 13:
        slopeUp(-1800);
        flat(-1600);
        flat(-1400);
        slopeDown(-1200);
        flat(1800);
        flat(2000);
        flat(2200);
        deco(-1550, kTop, 300);
        deco(200, 0, 400);
        hazard(-700, 0, 300);
        obstacle(1, 1200, 0, 100);
        obstacle(2, 1900, kTop, 40);
        // The size 4 obstacles get a spread of 0 from this level on, where levels 3 and 5 gave
        // them 50 and 40.
        obstacle(4, -700, 0, 0);
        break;
    case 14:
        slopeUp(-2100);
        flat(-1900);
        flat(-1700);
        flat(-1500);
        slopeDown(-1300);
        flat(-640);
        flat(-440);
        flat(-240);
        // A single raised block, with no neighbour within 200 and no slope. The three blocks
        // before it, from -640 to -240, also lack slopes, and the hazard at -600 stands on them,
        // hence its kTop.
        flat(600);
        slopeUp(1420);
        flat(1620);
        flat(1820);
        slopeDown(2020);
        deco(-1850, kTop, 350);
        hazard(-600, kTop, 300);
        fly(-1200, 250, 1400);
        obstacle(1, 300, 0, 100);
        obstacle(1, 1650, kTop, 40);
        obstacle(4, -1880, kTop, 0);
        break;
    case 15:
        slopeUp(-2200);
        flat(-2000);
        flat(-1800);
        slopeDown(-1600);
        slopeUp(1350);
        flat(1550);
        flat(1750);
        flat(1950);
        flat(2150);
        deco(-2000, kTop, 350);
        hazard(-600, 0, 300);
        hazard(1700, kTop, 300);
        fly(-800, 250, 1500);
        obstacle(1, -350, 0, 50);
        obstacle(4, 500, 0, 0);
        element(31, -600, 0);
        break;
    case 16:
        slopeUp(-1700);
        flat(-1500);
        slopeDown(-1300);
        slopeUp(1400);
        flat(1600);
        slopeDown(1800);
        deco(-400, 0, 300);
        deco(1600, kTop, 200);
        fly(-600, 250, 1500);
        obstacle(1, -300, 0, 50);
        obstacle(4, 450, 0, 0);
        break;
    case 17:
        flat(-2330);
        flat(-2130);
        flat(-1930);
        flat(-1730);
        flat(-1530);
        slopeDown(-1330);
        flat(1400);
        flat(1600);
        flat(1800);
        deco(-2000, kTop, 400);
        deco(-450, 0, 300);
        hazard(500, 0, 300);
        fly(-2000, 300, 1200);
        fly(300, 250, 1300);
        obstacle(1, -1700, kTop, 40);
        obstacle(2, 700, 0, 100);
        obstacle(4, -650, 0, 0);
        element(32, 1450, kTop);
        break;
    case 18:
        deco(-1800, 0, 400);
        deco(500, 0, 300);
        hazard(-400, 0, 300);
        obstacle(2, 1600, 0, 100);
        break;
    case 19:
        slopeUp(-2000);
        flat(-1800);
        flat(-1600);
        slopeDown(-1400);
        slopeUp(-780);
        flat(-580);
        flat(-380);
        slopeDown(-180);
        flat(1700);
        deco(-1750, kTop, 300);
        hazard(500, 0, 300);
        hazard(1950, 0, 250);
        fly(-1000, 250, 1600);
        obstacle(1, -550, kTop, 20);
        obstacle(1, 1700, kTop, 40);
        obstacle(3, 400, 0, 40);
        break;
    case 20:
        // This level consists of blocks and obstacles alone, with no areas. After the block at 900
        // the next is at 1400, a distance of 500, so those two groups are separate runs.
        flat(-2170);
        flat(-1970);
        flat(-1770);
        flat(-1570);
        flat(-1370);
        slopeDown(-1170);
        slopeUp(-540);
        flat(-340);
        slopeDown(-140);
        flat(300);
        flat(500);
        flat(700);
        flat(900);
        flat(1400);
        flat(1600);
        obstacle(1, 700, kTop, 40);
        obstacle(2, 1450, kTop, 20);
        obstacle(4, -1660, kTop, 0);
        break;
    case 21:
        // Here a slope up is followed directly by a slope down 200 further on, which makes a ridge
        // without a flat top. Levels 22 and 23 use the same pair.
        slopeUp(-1900);
        slopeDown(-1700);
        slopeUp(1500);
        flat(1700);
        slopeDown(1900);
        deco(-700, 0, 300);
        deco(500, 0, 400);
        fly(-1000, 250, 1500);
        obstacle(1, -1400, 0, 80);
        obstacle(1, 600, 0, 100);
        obstacle(4, -500, 0, 0);
        break;
    case 22:
        slopeUp(-1400);
        slopeDown(-1200);
        slopeUp(600);
        slopeDown(800);
        deco(-250, 0, 400);
        fly(-800, 250, 1400);
        obstacle(1, -900, 0, 50);
        obstacle(4, 1550, 0, 0);
        break;
    case 23:
        slopeUp(-1100);
        slopeDown(-900);
        deco(-2300, 0, 400);
        deco(700, 0, 400);
        fly(-900, 250, 1500);
        obstacle(1, -2000, 0, 100);
        obstacle(1, 800, 0, 100);
        obstacle(4, -250, 0, 0);
        element(31, 1750, 0);
        break;
    case 24:
        deco(-2100, 0, 400);
        deco(-600, 0, 300);
        deco(1600, 0, 300);
        hazard(500, 0, 300);
        fly(-1800, 250, 1200);
        fly(300, 300, 1300);
        obstacle(1, -1700, 0, 100);
        obstacle(1, 400, 0, 100);
        obstacle(4, 1550, 0, 0);
        break;
    case 26:
        deco(-1500, 0, 300);
        hazard(500, 0, 300);
        fly(-1500, 250, 1200);
        fly(200, 300, 1200);
        obstacle(2, -600, 0, 100);
        obstacle(3, 1300, 0, 100);
        break;
    case 27:
        element(26, -1900, 0);
        element(23, -1100, 0);
        // Covers x from -200 to 100 and y from 0 to 50. customActionAreaHit answers it by marking
        // the actor that enters as landed and no longer falling, so it works together with that
        // case and needs its id.
        area(kLandingArea, -200, 0, 300, 50, true, false, true);
        element(32, 300, 0);
        slopeUp(800);
        flat(1000);
        flat(1200);
        flat(1400);
        flat(1600);
        flat(1800);
        flat(2000);
        // Called directly because the deco lambda has no place for the flag. The width comes last
        // here, after the flag.
        addDecorationAreaWithFlag(V(1300, kTop), false, 400);
        element(12, 1700, kTop);
        break;
    case 28:
        // These blocks are listed from right to left, from 1900 down to 100, with the slope that
        // leads up to them last at -100. The spacing is the usual 200.
        flat(1900);
        flat(1700);
        flat(1500);
        flat(1300);
        flat(1100);
        flat(900);
        flat(700);
        flat(500);
        flat(300);
        flat(100);
        slopeUp(-100);
        element(5, -1500, 0);
        element(20, -1200, 0);
        element(27, -800, 0);
        deco(-330, 0, 200);
        deco(1400, kTop, 300);
        break;
    case 32:
        element(12, -250, 0);
        break;
    case kFirstTutorialLevel:
        trackTutorialBegin(1);
        branch(-400, 0, 3);
        element(5, -700, 0);
        // An upright line at x -850, 500 high. Crossing it makes customActionAreaHit pulse the
        // jump button, ahead of the element at -700 and the branch at -400. The line and arrow for
        // the first task are not laid here but in showTaskList.
        area(kJumpLineArea, -850, 0, 0, 500, false, false, true);
        addGroundDecorationSprite(V(-930, 0), "swamp_ground_decorations_1.png", false);
        addGroundDecorationSprite(V(-200, 0), "swamp_ground_decorations_3.png", false);
        addGroundDecorationSprite(V(350, 0), "swamp_ground_decorations_4.png", kMirrored);
        break;
    case kSecondTutorialLevel:
        trackTutorialBegin(2);
        branch(-640, 0, 2);
        element(12, -250, 0);
        element(6, 300, 0);
        // The spot covers x from -200 to -100 and the strip below from -80 to 270. Coming from the
        // left, the hunter meets the spot first, which ticks tasks 4 and 5, and then the strip,
        // which turns item throwing on until he leaves it.
        area(kThrowSpotArea, -200, 0, 100, 1000, false, false, true);
        area(kThrowStripArea, -80, 0, 350, 10, false, false, false);
        addGroundDecorationSprite(V(-1200, 0), "swamp_ground_decorations_2.png", false);
        addGroundDecorationSprite(V(800, 0), "swamp_ground_decorations_6.png", false);
        addGroundDecorationSprite(V(1600, 0), "swamp_ground_decorations_4.png", false);
        addGroundDecorationSprite(V(600, 0), "swamp_ground_decorations_4.png", kMirrored);
        break;
    case 202:
        // This writes to the shared debug settings, not to the level, and nothing in this method
        // sets the value back.
        debug->perfectHuntEnabled = false;
        element(17, 0, 0);
        // The two lines cross at the origin, where element 17 stands, one upright over 2000 points
        // and one level over 4000. Without a holder the level is built without them.
        if (auto holder = FrontGraphicsHolder::getInstance()) {
            holder->createLaserLine(V(0, -1000), V(0, 1000));
            holder->createLaserLine(V(-2000, 0), V(2000, 0));
        }
        break;
    // The places run from x -4000 in steps of 300, so the last one, for i = 1499, is at 445700.
    case 203:
        // A load test: a long row of stumps.
        for (int i = 0; i < 1500; ++i) element(15, -4000.0f + 300.0f * static_cast<float>(i), 0);
        break;
    case 204:
        addGroundHazard(V(0, 0));
        fly(0, 200, 300);
        obstacle(1, -250, 0, 0);
        obstacle(1, 250, 0, 0);
        break;
    case 205:
        obstacle(1, 0, 0, 0);
        break;
    case 206:
        obstacle(1, 900, 0, 0);
        obstacle(1, -100, 0, 0);
        debug->perfectHuntEnabled = false;
        break;
    case 207:
    case 208:
        element(7, -150, 0);
        break;
    case 210:
        element(27, 0, 0);
        break;
    case 212:
        obstacle(1, -250, 0, 0);
        break;
    case 215:
        slopeUp(-600);
        flat(-400);
        flat(-200);
        slopeDown(0);
        deco(-400, kTop, 200);
        deco(-200, kTop, 200);
        deco(300, 0, 300);
        deco(700, 0, 400);
        break;
    case 219:
        element(11, -400, 0);
        // Set at the same x as the one before but 120 higher, so the two stand one above the
        // other. The stretch given to addAreaForShipToAvoid, from -3000 to -100, takes in their
        // place at -400.
        element(11, -400, 120);
        addAreaForShipToAvoid(V(-3000, 0), V(-100, 0), true);
        break;
    default:
        // Every other number keeps the flat floor, its borders and pits.
        break;
    }
}
