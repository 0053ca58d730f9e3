// The city's layouts and elements: every city number builds and plays a few
// frames, level 125's pieces in order, the debug grounds, which layouts stop
// the level's own end, the obstacle classes, chimneys on slopes and elements
// over gaps.

#include "game/level/themes/ThemeLevelFixture.h"

#include "game/world/objects/ZombieEscapePlaceInfo.h"
#include "game/level/themes/Catch_city.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace gx::test {
namespace {

// A city that records its roof pieces and obstacles in order.
class RecordingCity : public Catch_city {
public:
    // One log entry for either kind of call. For 'B', id is the piece id and extra is 1 when
    // mirrored, else 0; for 'O', id is the size class and extra the extra width. Both kinds share
    // one list so that their order relative to each other can be checked.
    struct Call {
        char what;
        int id;
        Vec2 position;
        float extra;
    };
    std::vector<Call> calls;
    std::vector<int> elements;
    // Logs the arguments as passed and then lets the real city build the piece, so the recorded
    // level is still a complete one with ground, areas and sprites.
    void addGroundBlockWithId(int id, const Vec2& position, bool mirrored) override {
        calls.push_back({'B', id, position, mirrored ? 1.0f : 0.0f});
        Catch_city::addGroundBlockWithId(id, position, mirrored);
    }
    void addObstacleWithSize(int sizeClass, const Vec2& position, float extraWidth) override {
        calls.push_back({'O', sizeClass, position, extraWidth});
        Catch_city::addObstacleWithSize(sizeClass, position, extraWidth);
    }
    // The escape points the layout itself adds (the background's come
    // before it).
    size_t layoutEscapesFrom = 0;
    // Together with layoutEscapesFrom this is a half-open index range into _escapeJumpPlaces. It
    // is valid as long as the layout only appends to that list, and a second layout call
    // overwrites it with its own range.
    size_t layoutEscapesTo = 0;
    void addLayoutForLevel(int levelNumber) override {
        layoutEscapesFrom = _escapeJumpPlaces.size();
        Catch_city::addLayoutForLevel(levelNumber);
        layoutEscapesTo = _escapeJumpPlaces.size();
    }
};

// What one level's layout lays, as its description gives it.
struct LaidLevel {
    // The level number, used to pick the catalogue level, to seed the random picks and to label
    // failures.
    int number;
    // Expected size of _buildings. A zero also switches off the check that roofs stand on
    // buildings, as nothing could carry them.
    size_t buildings;
    size_t surfaces;
    // Surfaces of a fixed kind: garden, metal, brick (the others resolve to
    // metal or brick at random).
    int garden;
    // Metal and brick are lower bounds, since surfaces with a random kind may add to either count.
    int metal;
    int brick;
    // Roof piece id to the number of times the layout adds it, mirrored or not.
    std::map<int, int> pieces;
    // Level stretches of ground, told from ramps by equal heights at both ends.
    int fills;
    // The heights of the fills and of both ends of each roof piece, without repeats and cut to
    // whole numbers.
    std::set<int> heights;
    float left;
    float right;
    // All jump areas; the optional ones counted next are included in this number.
    int jumps;
    int optionalJumps;
    // All landing areas, including those counted as having no margin.
    int landings;
    int noMarginLandings;
    // Only the points added by the layout itself, not those of the background.
    int escapes;
    int exactEscapes;
    // Obstacle size class to the number of times the layout asks for it.
    std::map<int, int> obstacles;
    // True when the layout is expected to leave perfectHuntEnabled off.
    bool stopsLevelEnd;
};

// The roof pieces' widths by id (edges have none).
float pieceWidth(int id) {
    // Indexed by piece id, so the order matters: piece 8 is 320 wide. In level 125 it starts at x
    // -3120 and so ends at -2800, where the next piece begins.
    static const float kWidths[] = {0, 0, 0, 80, 160, 160, 240, 240, 320, 400};
    // The range check keeps an id outside the table from reading past its end; such a piece counts
    // as having no width.
    return id >= 0 && id <= 9 ? kWidths[id] : 0;
}
// Height gained between a ramp's low and high end. Pieces 5 and 7 climb 160, the others from 3 to
// 9 climb 80, and edges stay level. The position given to a piece is its left end at the low
// height, even when mirrored, so adding the rise gives the top in both directions: piece 6 at
// height 240 reaches 320.
float pieceRise(int id) {
    return id == 5 || id == 7 ? 160.0f : id >= 3 && id <= 9 ? 80.0f : 0.0f;
}

// Adds nothing to ThemeLevelFixture; it gives these tests a suite name of their own.
class CityLayoutTest : public ThemeLevelFixture {};

// A smoke test over 61 numbers: 125 to 183, plus 0 and 300 from outside that range. It looks at no
// layout details, only that each city can be created, laid out, decorated and run without a
// reported miss.
TEST_F(CityLayoutTest, EveryNumberBuildsAndPlaysAFewFrames) {
    std::vector<int> numbers;
    for (int n = 125; n <= 183; ++n) numbers.push_back(n);
    numbers.push_back(0);
    numbers.push_back(300);
    for (int number : numbers) {
        SCOPED_TRACE(number);
        // Seed and debug switches are set again for each number, so a number gives the same result
        // whichever ones ran before it.
        std::srand(1);
        *DebugVariables::getInstance() = DebugVariables();
        info = LevelInfo::levelInfoForLevel(number);
        ASSERT_NE(info, nullptr);
        // Forces the city theme, because a number's own level info may name another one or come
        // from outside the city's range.
        info->theme = 3;
        // The info is stored under the staged number and that number made current before the level
        // is created, since creation works from the current level. The number under test is only
        // passed to addLayoutForLevel afterwards.
        LevelInfo::setLevelInfo(kStagedLevel, info);
        GameState::getInstance()->currentLevel = kStagedLevel;
        auto level = CatchLevel::createLevel<RecordingCity>(world.get(), holder);
        ASSERT_NE(level, nullptr);
        level->addLayoutForLevel(number);
        // Has to follow the layout call, so that the buildings registered by it are already there
        // to be decorated.
        level->decorateBuildings();
        catchLevel = level;
        scene->addChild(level.get());
        frames(3);
        ASSERT_TRUE(missLines().empty()) << missLines().front();
        // Removes this city before the next number is staged, so that no two of them live in the
        // scene together.
        dropLevel();
    }
}

// Pins level 125 call by call, then checks what those calls and the rest of the layout leave
// behind in the city's lists.
TEST_F(CityLayoutTest, LevelOneTwentyFiveLaysItsPiecesInOrder) {
    auto city = buildCatalogueLevelAs<RecordingCity>(125);
    ASSERT_NE(city, nullptr);
    // Each row holds the kind, the id or size class, the position and the extra value. The pieces
    // run from left to right, with the obstacles after them. Piece 2 comes in pairs, plain at a
    // building's left end and mirrored at its right: -3120 and -2240, -1520 and -240, 480 and
    // 1440, 2000 and 3120.
    const std::vector<std::tuple<char, int, Vec2, float>> expected = {
        {'B', 2, Vec2(-3120, 0), 0},   {'B', 8, Vec2(-3120, 0), 0},   {'B', 1, Vec2(-2800, 80), 1},
        {'B', 2, Vec2(-2240, 0), 1},   {'B', 6, Vec2(-1520, 240), 0}, {'B', 2, Vec2(-1520, 240), 0},
        {'B', 6, Vec2(-720, 240), 1},  {'B', 2, Vec2(-240, 240), 1},  {'B', 2, Vec2(480, 80), 0},
        {'B', 1, Vec2(1120, 240), 0},  {'B', 2, Vec2(1440, 240), 1},  {'B', 9, Vec2(2000, 0), 0},
        {'B', 2, Vec2(2000, 0), 0},    {'B', 9, Vec2(2720, 0), 1},    {'B', 2, Vec2(3120, 0), 1},
        {'O', 1, Vec2(-1146, 320), 5}, {'O', 6, Vec2(808, 80), 4},    {'O', 1, Vec2(2555, 80), 5},
    };
    // Must stop the test on a mismatch, because the loop below indexes calls by the expected size.
    ASSERT_EQ(city->calls.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(city->calls[i].what, std::get<0>(expected[i]));
        EXPECT_EQ(city->calls[i].id, std::get<1>(expected[i]));
        EXPECT_EQ(city->calls[i].position, std::get<2>(expected[i]));
        EXPECT_FLOAT_EQ(city->calls[i].extra, std::get<3>(expected[i]));
    }
    // One building for each of the four pairs of piece 2 in the list above.
    EXPECT_EQ(city->_buildings.size(), 4u);
    EXPECT_EQ(city->_surfaceSegments.size(), 5u);
    // Six fills and five ramps make the roof lines.
    EXPECT_EQ(city->_groundSegments.size(), 11u);
    // Nine jump and seven landing areas; three escape points in the gaps
    // besides the two inner ones of the background.
    int jumps = 0;
    int landings = 0;
    // The list may hold other kinds of area too; the cast gives null for those and they are
    // skipped. A roof area is either a landing or a jump, so a single flag sorts it.
    for (const auto& area : city->_actionAreas) {
        auto roof = std::dynamic_pointer_cast<ActionAreaRoofArea>(area);
        if (!roof) continue;
        (roof->landing ? landings : jumps)++;
    }
    EXPECT_EQ(jumps, 9);
    EXPECT_EQ(landings, 7);
    // The three layout points match the three gaps between the buildings: -2240 to -1520, -240 to
    // 480 and 1440 to 2000.
    EXPECT_EQ(city->_escapeJumpPlaces.size(), 2u + 3u);
    // Level 125 leaves the level's own end switched on, unlike the layouts from 170 to 176 in the
    // table below.
    EXPECT_TRUE(DebugVariables::getInstance()->perfectHuntEnabled);
}

// Builds each listed level from the catalogue and compares totals instead of single calls. On top
// of the totals it checks how the parts fit together: roofs on buildings, landings and obstacles
// on roofs, escape points between roofs.
TEST_F(CityLayoutTest, EveryLaidOutLevelPlacesWhatItsDescriptionSays) {
    // Values follow the field order of LaidLevel, so one left out shifts all that come after it.
    // In the first row, 8, 0, 6, 2, 2, 0 after the two extents means eight jumps, none optional,
    // six landings, two of them without margin, and two escape points, none marked.
    const LaidLevel levels[] = {
        {126,
         3,
         3,
         1,
         0,
         0,
         {{1, 2}, {2, 6}, {6, 2}, {8, 2}},
         4,
         {80, 160, 240, 320},
         -3120,
         3040,
         8,
         0,
         6,
         2,
         2,
         0,
         {{1, 2}, {6, 1}, {7, 1}, {8, 1}},
         false},
        {127,
         3,
         5,
         2,
         0,
         0,
         {{1, 4}, {2, 6}, {6, 1}, {8, 1}, {9, 2}},
         5,
         {80, 160, 240, 320},
         -2960,
         2320,
         8,
         1,
         5,
         1,
         2,
         0,
         {{1, 1}, {7, 1}},
         false},
        {128,
         3,
         5,
         2,
         0,
         0,
         {{1, 1}, {2, 6}, {4, 1}, {6, 2}, {7, 1}, {8, 1}, {9, 1}},
         5,
         {0, 80, 160, 240},
         -2640,
         3040,
         7,
         0,
         5,
         1,
         2,
         0,
         {{1, 2}, {6, 1}, {7, 1}, {8, 1}},
         false},
        {129,
         3,
         4,
         1,
         0,
         0,
         {{2, 6}, {4, 1}, {8, 1}, {9, 1}},
         4,
         {80, 160, 240, 320},
         -2640,
         3040,
         6,
         0,
         4,
         0,
         1,
         0,
         {{1, 3}, {6, 1}, {7, 1}, {8, 1}},
         false},
        {130,
         3,
         6,
         2,
         0,
         0,
         {{1, 3}, {2, 6}, {6, 1}, {8, 2}, {9, 3}},
         4,
         {0, 80, 160, 240, 320},
         -3120,
         2800,
         7,
         0,
         5,
         1,
         2,
         0,
         {{1, 2}, {7, 1}},
         false},
        {131,
         4,
         5,
         1,
         0,
         0,
         {{2, 8}, {3, 2}, {5, 1}, {6, 1}, {7, 1}, {8, 1}, {9, 2}},
         4,
         {0, 80, 160, 320, 400},
         -3120,
         3200,
         8,
         0,
         6,
         0,
         2,
         0,
         {{1, 2}, {7, 1}, {8, 1}},
         false},
        {132,
         2,
         8,
         3,
         0,
         0,
         {{1, 5}, {2, 4}, {3, 2}, {4, 1}, {6, 2}, {8, 3}, {9, 1}},
         7,
         {80, 160, 240, 320, 400},
         -2960,
         2960,
         7,
         3,
         2,
         0,
         2,
         2,
         {{1, 2}, {8, 1}},
         false},
        {133,
         3,
         5,
         1,
         0,
         0,
         {{2, 6}, {5, 1}, {6, 1}, {8, 1}, {9, 4}},
         2,
         {0, 80, 160, 240},
         -3040,
         2640,
         7,
         1,
         4,
         0,
         2,
         0,
         {{7, 1}, {8, 3}},
         false},
        {134,
         3,
         5,
         1,
         0,
         0,
         {{1, 2}, {2, 6}, {5, 1}, {6, 3}, {7, 1}, {8, 1}, {9, 1}},
         6,
         {0, 80, 160, 240, 320, 400},
         -3200,
         3040,
         6,
         0,
         4,
         0,
         2,
         0,
         {{1, 2}, {6, 1}, {7, 2}},
         false},
        {135,
         4,
         5,
         2,
         0,
         0,
         {{1, 2}, {2, 8}, {6, 1}, {7, 1}, {8, 2}, {9, 4}},
         4,
         {80, 160, 240, 320},
         -2480,
         2640,
         10,
         0,
         6,
         1,
         3,
         3,
         {{1, 2}, {6, 1}, {7, 1}},
         false},
        {136,
         3,
         4,
         1,
         0,
         0,
         {{1, 1}, {2, 6}, {3, 1}, {4, 1}, {6, 2}, {8, 1}, {9, 3}},
         4,
         {0, 80, 160, 240, 320},
         -2400,
         3200,
         6,
         0,
         4,
         0,
         2,
         0,
         {{1, 3}, {6, 1}, {7, 1}},
         false},
        {137,
         2,
         5,
         1,
         0,
         0,
         {{1, 3}, {2, 4}, {4, 1}, {6, 1}, {7, 1}, {8, 1}, {9, 3}},
         6,
         {0, 80, 160, 240, 320, 400},
         -3120,
         2800,
         7,
         1,
         4,
         2,
         2,
         2,
         {{1, 2}, {7, 1}, {8, 2}},
         false},
        {138,
         3,
         5,
         2,
         0,
         0,
         {{1, 3}, {2, 6}, {3, 2}, {6, 2}, {8, 2}, {9, 1}},
         4,
         {0, 160, 240, 320},
         -2480,
         2800,
         11,
         2,
         6,
         2,
         2,
         0,
         {{1, 3}},
         false},
        {139,
         3,
         4,
         1,
         0,
         0,
         {{1, 2}, {2, 6}, {3, 1}, {5, 2}, {6, 2}, {9, 1}},
         5,
         {80, 160, 240, 320},
         -3120,
         3040,
         9,
         1,
         6,
         2,
         2,
         1,
         {{1, 1}, {6, 1}, {7, 1}, {8, 1}},
         false},
        {140,
         4,
         5,
         0,
         0,
         0,
         {{1, 2}, {2, 7}, {3, 2}, {4, 2}, {5, 1}, {6, 2}, {8, 1}},
         7,
         {0, 80, 160, 320},
         -3040,
         3040,
         9,
         1,
         6,
         0,
         2,
         0,
         {{1, 2}, {6, 1}},
         false},
        {141,
         3,
         9,
         3,
         0,
         0,
         {{1, 5}, {2, 6}, {4, 1}, {6, 4}, {7, 1}, {8, 1}, {9, 2}},
         5,
         {0, 80, 160, 240, 320},
         -3200,
         3200,
         8,
         0,
         6,
         2,
         2,
         2,
         {{1, 2}, {6, 2}, {7, 1}, {8, 2}},
         false},
        {142,
         4,
         8,
         4,
         0,
         0,
         {{1, 3}, {2, 8}, {4, 1}, {6, 2}, {8, 1}, {9, 2}},
         7,
         {0, 80, 160, 240},
         -3120,
         3120,
         13,
         2,
         8,
         3,
         3,
         0,
         {{1, 1}, {7, 1}},
         false},
        {143,
         2,
         5,
         2,
         0,
         0,
         {{1, 2}, {2, 4}, {3, 2}, {5, 1}, {6, 1}, {7, 1}, {9, 1}},
         5,
         {0, 80, 160, 240, 320},
         -3120,
         2960,
         7,
         1,
         4,
         2,
         1,
         0,
         {{1, 1}, {6, 1}, {7, 2}, {8, 1}},
         false},
        {144,
         3,
         7,
         3,
         0,
         0,
         {{1, 3}, {2, 6}, {3, 1}, {4, 3}, {6, 3}, {7, 2}, {8, 1}},
         6,
         {0, 80, 160, 240, 320},
         -3120,
         3120,
         8,
         2,
         4,
         0,
         3,
         2,
         {{1, 1}, {7, 1}, {8, 1}},
         false},
        {145,
         3,
         5,
         1,
         0,
         0,
         {{1, 5}, {2, 6}, {3, 2}, {4, 1}, {6, 2}, {8, 1}},
         10,
         {0, 80, 160, 240, 320},
         -3120,
         3120,
         7,
         0,
         5,
         1,
         2,
         0,
         {{1, 1}, {6, 2}, {8, 1}},
         false},
        {146,
         3,
         6,
         2,
         0,
         0,
         {{1, 1}, {2, 6}, {4, 2}, {5, 1}, {6, 1}, {8, 4}},
         5,
         {0, 80, 160, 240, 320},
         -2960,
         3120,
         7,
         0,
         5,
         1,
         2,
         0,
         {{1, 1}, {6, 2}, {7, 1}},
         false},
        {147,
         4,
         4,
         4,
         0,
         0,
         {{2, 8}},
         4,
         {0, 80, 240, 320},
         -3120,
         3120,
         8,
         0,
         6,
         0,
         3,
         1,
         {{1, 2}, {6, 1}, {7, 1}, {8, 2}},
         false},
        {148,
         3,
         7,
         4,
         0,
         0,
         {{1, 2}, {2, 6}, {4, 3}, {6, 2}},
         7,
         {0, 80, 160, 240, 320},
         -3120,
         3120,
         8,
         0,
         6,
         2,
         2,
         0,
         {{1, 3}, {6, 1}, {7, 2}, {8, 1}},
         false},
        {149,
         4,
         5,
         2,
         0,
         0,
         {{1, 2}, {2, 8}, {4, 6}, {6, 2}},
         6,
         {0, 80, 160, 240, 320},
         -3120,
         3120,
         9,
         0,
         7,
         2,
         2,
         0,
         {{1, 2}, {6, 1}, {7, 1}},
         false},
        {164,
         9,
         10,
         2,
         0,
         0,
         {{1, 4}, {2, 12}, {6, 4}, {7, 1}, {8, 1}, {9, 2}},
         13,
         {0, 40, 80, 160, 200, 240, 320},
         -3890,
         3645,
         10,
         0,
         8,
         1,
         0,
         0,
         {{1, 2}},
         false},
        {166,
         5,
         5,
         1,
         0,
         0,
         {{2, 8}, {3, 3}, {4, 1}, {5, 1}, {7, 1}, {8, 3}},
         9,
         {0, 80, 160, 240},
         -3670,
         2205,
         10,
         0,
         10,
         1,
         0,
         0,
         {{1, 3}, {6, 1}},
         false},
        {167,
         3,
         3,
         0,
         0,
         0,
         {{1, 1}, {2, 4}, {3, 10}, {5, 3}, {6, 2}, {9, 1}},
         8,
         {0, 80, 160, 240, 320},
         -3100,
         2480,
         15,
         2,
         11,
         0,
         0,
         0,
         {{1, 4}},
         false},
        {168,
         6,
         6,
         1,
         0,
         0,
         {{2, 10}, {3, 8}, {9, 2}},
         12,
         {0, 80, 160, 240},
         -3600,
         1825,
         6,
         0,
         6,
         0,
         0,
         0,
         {{1, 2}},
         false},
        {170,
         0,
         0,
         0,
         0,
         0,
         {{2, 1}, {3, 2}, {7, 1}, {8, 1}},
         8,
         {0, 80, 160, 240, 320},
         -2640,
         2160,
         10,
         0,
         7,
         1,
         0,
         0,
         {{1, 2}},
         true},
        {171,
         0,
         0,
         0,
         0,
         0,
         {{3, 2}, {4, 1}, {6, 2}, {8, 1}},
         8,
         {0, 80, 160, 240},
         -3120,
         2480,
         11,
         3,
         6,
         0,
         3,
         0,
         {},
         true},
        {172,
         0,
         0,
         0,
         0,
         0,
         {{3, 2}, {4, 4}, {5, 1}, {6, 3}},
         9,
         {0, 80, 160, 240},
         -3120,
         2960,
         11,
         2,
         7,
         3,
         2,
         0,
         {{1, 1}},
         true},
        {173,
         0,
         0,
         0,
         0,
         0,
         {{1, 2}, {2, 7}, {3, 2}, {6, 2}, {8, 2}, {9, 1}},
         4,
         {0, 80, 160, 240, 320},
         -2240,
         2160,
         8,
         0,
         5,
         1,
         2,
         0,
         {{1, 2}},
         true},
        {174,
         0,
         0,
         0,
         0,
         0,
         {{1, 1}, {2, 6}, {3, 1}, {5, 3}, {6, 2}, {9, 1}},
         5,
         {0, 80, 160, 240, 320},
         -2560,
         2480,
         10,
         2,
         5,
         1,
         2,
         0,
         {{1, 3}},
         true},
        {175,
         0,
         0,
         0,
         0,
         0,
         {{1, 2}, {2, 10}, {3, 2}, {4, 2}, {5, 1}, {6, 2}, {8, 1}},
         8,
         {0, 80, 160, 320},
         -2480,
         3040,
         12,
         0,
         8,
         1,
         0,
         0,
         {{1, 3}},
         true},
        {176,
         5,
         5,
         1,
         2,
         1,
         {{1, 1}, {2, 8}, {4, 2}, {6, 1}, {8, 1}, {9, 1}},
         5,
         {0, 80, 160, 240},
         -2480,
         3120,
         9,
         0,
         6,
         0,
         3,
         0,
         {{1, 1}},
         true},
    };
    for (const LaidLevel& want : levels) {
        SCOPED_TRACE(want.number);
        // Seeding with the level number makes the random surface kinds repeat from run to run,
        // independent of the rows before.
        std::srand(static_cast<unsigned>(want.number));
        *DebugVariables::getInstance() = DebugVariables();
        auto city = buildCatalogueLevelAs<RecordingCity>(want.number);
        ASSERT_NE(city, nullptr);
        // The theme is not forced here: the catalogue itself has to name the city for each of
        // these numbers.
        ASSERT_EQ(info->theme, 3);
        EXPECT_EQ(city->_buildings.size(), want.buildings);
        EXPECT_EQ(city->_surfaceSegments.size(), want.surfaces);
        int garden = 0;
        int metal = 0;
        int brick = 0;
        // Each comparison adds 0 or 1 to its counter.
        for (const auto& segment : city->_surfaceSegments) {
            garden += segment->type == Catch_city::kGarden;
            metal += segment->type == Catch_city::kMetal;
            brick += segment->type == Catch_city::kBrick;
        }
        // Garden is never the outcome of a random kind, so its count is exact, while metal and
        // brick are only minimums. Level 176 has five surfaces with 1 garden, 2 metal and 1 brick
        // fixed; the fifth goes to metal or brick, so metal may come out as 2 or 3.
        EXPECT_EQ(garden, want.garden);
        EXPECT_GE(metal, want.metal);
        EXPECT_GE(brick, want.brick);

        // Pieces, their heights and the level's extent.
        std::map<int, int> pieces;
        std::set<int> heights;
        // The extents start far outside any level, so the first piece or fill replaces them.
        float left = 1e9f;
        float right = -1e9f;
        for (const auto& call : city->calls) {
            if (call.what != 'B') continue;
            ++pieces[call.id];
            heights.insert(static_cast<int>(call.position.y));
            // Adds the high end of a ramp. Edges rise by 0 and only repeat the height just
            // inserted, which the set ignores.
            heights.insert(static_cast<int>(call.position.y + pieceRise(call.id)));
            left = std::min(left, call.position.x);
            right = std::max(right, call.position.x + pieceWidth(call.id));
        }
        int fills = 0;
        for (const auto& segment : city->_groundSegments) {
            // Ramps are ground segments too, but their ends differ in height. They were already
            // counted through the recorded pieces, and without this skip they would be counted as
            // fills as well.
            if (segment->start.y != segment->end.y) continue;
            ++fills;
            heights.insert(static_cast<int>(segment->start.y));
            left = std::min(left, segment->start.x);
            right = std::max(right, segment->end.x);
        }
        EXPECT_EQ(pieces, want.pieces);
        EXPECT_EQ(fills, want.fills);
        EXPECT_EQ(heights, want.heights);
        EXPECT_FLOAT_EQ(left, want.left);
        EXPECT_FLOAT_EQ(right, want.right);
        // Every roof stands on the level's buildings (one, or neighbours).
        if (want.buildings > 0) {
            // A building covers its left edge but not its right one, so where two neighbours
            // touch, the shared x belongs to the right-hand building and a roof may run across
            // both.
            auto onBuilding = [&](float x) {
                for (const auto& building : city->_buildings)
                    if (building->x <= x && x < building->x + building->width) return true;
                return false;
            };
            for (const auto& segment : city->_groundSegments) {
                // Samples the roof every 40 units. A stretch 320 long is probed at 0, 40 and so on
                // up to 280, which leaves its last part to the check after the loop.
                for (float x = segment->start.x; x < segment->end.x; x += 40)
                    EXPECT_TRUE(onBuilding(x)) << "roof at " << x;
                // One unit short of the end, because the end itself already lies outside the
                // half-open range of the building that carries the roof.
                EXPECT_TRUE(onBuilding(segment->end.x - 1)) << "roof at " << segment->end.x - 1;
            }
        }

        // Areas: counts and flags; landings lie on the roof at their height
        // (level 164 keeps level 125's, some of which reach over a ramp).
        int jumps = 0;
        int optionalJumps = 0;
        int landings = 0;
        int noMargin = 0;
        for (const auto& area : city->_actionAreas) {
            auto roof = std::dynamic_pointer_cast<ActionAreaRoofArea>(area);
            if (!roof) continue;
            if (roof->landing) {
                ++landings;
                noMargin += roof->noMargin;
                // The probe sits one unit inside the area's left edge, so a landing that starts
                // where two roofs meet is measured on its own roof. The match also means landings
                // start on level ground: on piece 9, which climbs 80 over 400, one unit would
                // already be 0.2 off.
                if (want.number != 164) {
                    EXPECT_FLOAT_EQ(city->groundPointAtX(Vec2(roof->rect.origin.x + 1, 0)).y, roof->rect.origin.y)
                        << "landing at " << roof->rect.origin.x;
                }
            } else {
                // Counts optional jumps as well, so level 132's seven jumps include its three
                // optional ones.
                ++jumps;
                optionalJumps += roof->toRoof;
            }
        }
        EXPECT_EQ(jumps, want.jumps);
        EXPECT_EQ(optionalJumps, want.optionalJumps);
        EXPECT_EQ(landings, want.landings);
        EXPECT_EQ(noMargin, want.noMarginLandings);
        // Escape points lie in the gaps between the roofs.
        ASSERT_EQ(city->layoutEscapesTo - city->layoutEscapesFrom, static_cast<size_t>(want.escapes));
        int exact = 0;
        // Uses the range noted by RecordingCity, which leaves out the background's points; the gap
        // rule below is asked only of the layout's own.
        for (size_t i = city->layoutEscapesFrom; i < city->layoutEscapesTo; ++i) {
            const auto& place = city->_escapeJumpPlaces[i];
            exact += place->marked;
            // A point exactly on a segment's left end counts as on the roof, while one on its
            // right end counts as in the gap.
            for (const auto& segment : city->_groundSegments)
                EXPECT_FALSE(segment->start.x <= place->position.x && place->position.x < segment->end.x)
                    << "escape at " << place->position.x;
        }
        EXPECT_EQ(exact, want.exactEscapes);
        // Obstacles stand on the roof.
        std::map<int, int> obstacles;
        // The ground height at the obstacle's x has to equal the height it was placed at; one over
        // a gap or sunk into a ramp would fail.
        for (const auto& call : city->calls) {
            if (call.what != 'O') continue;
            ++obstacles[call.id];
            EXPECT_FLOAT_EQ(city->groundPointAtX(call.position).y, call.position.y)
                << "obstacle at " << call.position.x;
        }
        EXPECT_EQ(obstacles, want.obstacles);
        // The switches were reset before the build, so an off value here was set while building.
        // The rows that expect it are levels 170 to 176.
        EXPECT_EQ(DebugVariables::getInstance()->perfectHuntEnabled, !want.stopsLevelEnd);
        dropLevel();
    }
}

// Guards against merging equal areas: the city keeps both copies, and dropping duplicates would
// change the counts. The nine jumps listed for level 176 above include both of them.
TEST_F(CityLayoutTest, AreasTheLayoutRegistersTwiceAreBuiltTwice) {
    // Level 165 registers the landing area at (-2000, 80) twice, level 176
    // the jump area at (-1780, 80), direction 1, width 100.
    const struct {
        int number;
        bool landing;
        Vec2 at;
        // Direction and width are compared for jump areas only; in the landing row they have no
        // effect.
        bool rightwards;
        float width;
    } rows[] = {{165, true, Vec2(-2000, 80), false, 0}, {176, false, Vec2(-1780, 80), true, 100}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.number);
        *DebugVariables::getInstance() = DebugVariables();
        auto city = buildCatalogueLevelAs<RecordingCity>(row.number);
        ASSERT_NE(city, nullptr);
        int copies = 0;
        for (const auto& area : city->_actionAreas) {
            auto roof = std::dynamic_pointer_cast<ActionAreaRoofArea>(area);
            // Picks areas of the wanted kind whose origin equals the listed point exactly.
            // Direction and width are left out of this filter, so a copy that differs in them is
            // reported instead of silently passed over.
            if (!roof || roof->landing != row.landing || roof->rect.origin != row.at) continue;
            if (!row.landing) {
                EXPECT_EQ(roof->rightwards, row.rightwards);
                EXPECT_FLOAT_EQ(roof->rect.size.width, row.width);
            }
            ++copies;
        }
        EXPECT_EQ(copies, 2);
        dropLevel();
    }
}

// Checks which numbers leave the level's own end on and how much ground each call adds, with and
// without the debug grounds.
TEST_F(CityLayoutTest, TheLevelEndSwitchAndTheDebugGrounds) {
    // The flags pick a debug ground, endStaysOn is the switch's value afterwards and segments the
    // number of ground pieces added. Level 125 adds 11 segments normally but 1 with either flag.
    // Level 170 with flat ground keeps the switch on, although its own layout turns it off, so the
    // debug ground takes the place of the level's layout.
    const struct {
        int number;
        bool flatGround;
        bool flatLevel;
        bool endStaysOn;
        size_t segments;
    } rows[] = {
        {125, false, false, true, 11}, {178, false, false, false, 2}, {183, false, false, false, 3},
        {150, false, false, false, 5}, {177, false, false, false, 5}, {0, false, false, false, 5},
        {184, false, false, false, 5}, {125, true, false, true, 1},   {170, true, false, true, 1},
        {125, false, true, true, 1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.number);
        *DebugVariables::getInstance() = DebugVariables();
        // Set after the reset, which would wipe them, and before the level is created, so that
        // creation and layout both see the same flags.
        DebugVariables::getInstance()->flatGroundOnly = row.flatGround;
        DebugVariables::getInstance()->flatDebugLevel = row.flatLevel;
        info = LevelInfo::levelInfoForLevel(row.number);
        ASSERT_NE(info, nullptr);
        info->theme = 3;
        LevelInfo::setLevelInfo(kStagedLevel, info);
        GameState::getInstance()->currentLevel = kStagedLevel;
        auto city = CatchLevel::createLevel<RecordingCity>(world.get(), holder);
        ASSERT_NE(city, nullptr);
        catchLevel = city;
        scene->addChild(city.get());
        // Built on the staged number (the fallback, which clears the switch).
        DebugVariables::getInstance()->perfectHuntEnabled = true;
        // Creation has already put ground into the city, so the row's number is compared with the
        // growth and not with the total.
        const size_t before = city->_groundSegments.size();
        city->addLayoutForLevel(row.number);
        EXPECT_EQ(DebugVariables::getInstance()->perfectHuntEnabled, row.endStaysOn);
        EXPECT_EQ(city->_groundSegments.size() - before, row.segments);
        // With either debug ground the segment added last is a single fill at height 0 that spans
        // the whole level.
        if (row.flatGround || row.flatLevel) {
            const auto& fill = city->_groundSegments.back();
            EXPECT_EQ(fill->start, Vec2(city->getLevelMin().x, 0));
            EXPECT_EQ(fill->end, Vec2(city->getLevelMax().x, 0));
            // The flat debug level also has bounds of its own: its left end is expected at -1000.
            if (row.flatLevel) {
                EXPECT_EQ(fill->start, Vec2(-1000, 0));
            }
        }
        dropLevel();
    }
}

// Places obstacles and elements by hand and reads back what was built from the sprites, as the
// random choice inside a size class can't be seen in any other way here.
TEST_F(CityLayoutTest, ObstacleClassesChimneysAndElementsOverGaps) {
    stageWide(3, -3000, 3000);
    auto city = CatchLevel::createLevel<RecordingCity>(world.get(), holder);
    ASSERT_NE(city, nullptr);
    catchLevel = city;
    scene->addChild(city.get());
    // Which element a class gives, read from the main sprite's frame.
    auto elementOf = [&](size_t from) -> std::string {
        // Only children added since the count in from are searched, so that earlier obstacles,
        // which stay in the node, can't be taken for the new one.
        const auto& children = city->_levelObjectsNode->getChildren();
        for (size_t i = from; i < children.size(); ++i) {
            for (Node* part : children.at(i)->getChildren()) {
                // Parts that are not sprites give null and are passed over by the check inside the
                // loop.
                auto* sprite = dynamic_cast<Sprite*>(part);
                for (const char* frame :
                     {"city_game_air_went.png", "city_game_air_went_2.png", "city_game_plant_1_base.png",
                      "city_game_plant_2_base.png", "city_game_wooden_box_1.png", "city_game_wooden_box_2.png",
                      "city_game_chimney_1_base.png", "city_game_chimney_2_base.png", "city_game_chimney_3_base.png",
                      "city_game_chimney_4_base.png", "city_game_detail_obstacle_windmill.png",
                      "city_game_detail_obstacle_watertank.png"})
                    if (sprite &&
                        sprite->isFrameDisplayed(SpriteFrameCache::getInstance()->getSpriteFrameByName(frame)))
                        return frame;
            }
            // Reached only when none of the child's parts shows a listed frame, so an obstacle
            // with a known picture is reported by that picture first.
            if (dynamic_cast<CustomObstacle*>(children.at(i))) return "flying";
        }
        return "";
    };
    std::set<std::string> classOne;
    // Tries many seeds to see the whole range of choices, each set just before the call so that a
    // failing seed can be repeated alone.
    for (unsigned seed = 1; seed <= 150; ++seed) {
        std::srand(seed);
        const size_t from = city->_levelObjectsNode->getChildrenCount();
        city->addObstacleWithSize(1, Vec2(0, 0), 5);
        const std::string element = elementOf(from);
        ASSERT_NE(element, "") << seed;
        ASSERT_NE(element, "flying");
        // The windmill and the water tank must not come up in class 1. Of the twelve frames listed
        // above, that leaves ten.
        ASSERT_EQ(element.find("detail_obstacle"), std::string::npos);
        classOne.insert(element);
    }
    // All ten remaining elements have to turn up within the 150 seeds, so a choice that has become
    // unreachable fails here.
    EXPECT_EQ(classOne.size(), 10u);
    // Class 6 has to give the same kind of obstacle whatever the seed.
    for (unsigned seed = 1; seed <= 12; ++seed) {
        std::srand(seed);
        const size_t from = city->_levelObjectsNode->getChildrenCount();
        city->addObstacleWithSize(6, Vec2(-2000, 80), 4);
        EXPECT_EQ(elementOf(from), "flying") << seed;
    }

    // Chimney 1 on roofs of each angle shows the piece for |angle| and stays
    // upright, facing the slope (mirrored when the angle is positive).
    const struct {
        // The angles sit on both sides of each limit: the piece changes at 8, 12, 15, 20 and 28,
        // and the limit itself belongs to the next piece. So 7.99 gives piece 0 and -8 gives piece
        // 1. Mixed signs show that only the size of the angle counts.
        float angle;
        int piece;
    } slopes[] = {{0, 0},  {7.99f, 0},  {-8, 1}, {11.99f, 1},  {12, 2}, {-14.99f, 2},
                  {15, 3}, {19.99f, 3}, {20, 4}, {-27.99f, 4}, {28, 5}, {-45, 5}};
    // Each row gets its own stretch of 400 with 100 free after it. The twelve rows run from 2100
    // to 8000, so the ramp added after the loop starts at 8100, clear of them all.
    float x = 2100;
    for (const auto& slope : slopes) {
        SCOPED_TRACE(slope.angle);
        auto line = GroundInfo::create(Vec2(x, 0), Vec2(x + 400, 0));
        // The line itself is flat; its angle is overwritten before the element is added, so any
        // angle can be tested without building a matching ramp.
        line->angle = slope.angle;
        city->_groundSegments.push_back(line);
        // The number of children before the call is the index of the first node the call adds.
        const size_t from = city->_levelObjectsNode->getChildrenCount();
        city->addGameElementWithId(8, Vec2(x + 100, 0), false);
        auto* container = city->_levelObjectsNode->getChildren().at(from);
        const std::string piece = "city_game_chimney_1_angle_" + std::to_string(slope.piece) + ".png";
        EXPECT_EQ(spritesOf(container, piece).size(), 1u);
        EXPECT_FLOAT_EQ(container->getRotation(), 0.0f);
        // The element is asked for unmirrored, so a scale of -1 can only come from the slope. An
        // angle of 0 counts as not positive and keeps 1.
        EXPECT_FLOAT_EQ(container->getScaleX(), slope.angle > 0 ? -1.0f : 1.0f);
        x += 500;
    }
    // A box on a ramp tilts with it.
    city->addGroundBlockWithId(5, Vec2(x, 0), false);
    // Piece 5 is 160 wide and 160 high, hence 45 degrees. Rotation runs clockwise in this engine,
    // so a rise to the right is negative.
    const size_t from = city->_levelObjectsNode->getChildrenCount();
    city->addGameElementWithId(6, Vec2(x, 0), false);
    EXPECT_NEAR(city->_levelObjectsNode->getChildren().at(from)->getRotation(), -45.0f, 0.01f);
    // Over a gap an element stands its height above 0, level.
    city->addGameElementWithId(3, Vec2(-2900, 0), true);
    // The element ends up 48 to the right of the given point and 42 above it. With no ground
    // below, the height is taken from 0 and there is no tilt, while the requested mirroring still
    // shows in the scale.
    auto* vent = city->_levelObjectsNode->getChildren().back();
    EXPECT_EQ(vent->getPosition(), Vec2(-2852, 42));
    EXPECT_FLOAT_EQ(vent->getRotation(), 0.0f);
    EXPECT_FLOAT_EQ(vent->getScaleX(), -1.0f);
}

} // namespace
} // namespace gx::test

namespace gx::test {
namespace {

// Level 164 registers some buildings before their roofs and some after, and this order decides
// whether a building gets end walls and which tiles cover it. Registering them all first would
// change how the level looks.
TEST_F(CityLayoutTest, LevelOneSixtyFoursLateBuildingsLeaveTheirRoofsBrickAndWithoutWalls) {
    // Set before the build, so that the random surface kinds are the same on each run.
    std::srand(4);
    auto city = std::dynamic_pointer_cast<Catch_city>(buildCatalogueLevel(164));
    ASSERT_NE(city, nullptr);
    // Counts the brick wall tiles standing at exactly this x. The exact comparison needs x to be
    // the edge value itself, not one near it.
    auto wallsAt = [&](float x) {
        int n = 0;
        for (Sprite* wall : spritesOf(city->_backgroundNode.get(), "city_building_wall_brick_white.png"))
            n += wall->getPositionX() == x;
        return n;
    };
    // Registered before its roof: the far left building has its walls.
    EXPECT_EQ(wallsAt(-3890), 10);
    // The building's other end, 640 to the right of the first, with the same ten tiles.
    EXPECT_EQ(wallsAt(-3250), 10);
    // Registered after the roofs on them: no building's end walls (ten tiles
    // down from the roof) under their edges, only a roof step's corner down
    // to the ground beside it, and their roofs are tiled in brick although
    // their surface kinds now answer metal or brick.
    for (const float x : {-195.0f, 445.0f}) {
        SCOPED_TRACE(x);
        EXPECT_LT(wallsAt(x), 10);
        // Keeps this value when no wall stands at x, and the check of the wall's foot is then
        // skipped.
        float lowest = 1e9f;
        bool mirrored = false;
        for (Sprite* wall : spritesOf(city->_backgroundNode.get(), "city_building_wall_brick_white.png"))
            if (wall->getPositionX() == x) {
                // A tile hangs down from its position, so its foot is the position less the scaled
                // height. The smallest foot among the tiles is where the whole corner ends.
                lowest = std::min(lowest, wall->getPositionY() - wall->getContentSize().height * wall->getScaleY());
                // Tells on which side the lower ground lies: right of a mirrored wall, left of a
                // plain one. The ground is then probed one unit to that side, as at x itself it
                // could be the upper roof.
                mirrored = wall->getScaleX() < 0;
            }
        if (lowest < 1e9f) {
            EXPECT_NEAR(lowest, city->groundPointAtX(Vec2(mirrored ? x + 1 : x - 1, 0)).y, 0.01f);
        }
    }
    // Looks for the tiles that should not be there: no metal or garden tile of any of the four
    // sizes may start on the late buildings' roofs.
    for (const char* kind : {"metal", "garden"})
        for (int k = 1; k <= 4; ++k)
            for (Sprite* tile :
                 spritesOf(city->_groundNode.get(), "city_ground_" + std::to_string(k) + "x0_" + kind + ".png")) {
                const float x = tile->getPositionX();
                // The three roof ranges include their left end but not their right, so a tile that
                // starts at 445 belongs to the next roof and is allowed. The last range is open,
                // as it runs to the end of the level.
                EXPECT_FALSE((x >= -195 && x < 445) || (x >= 1475 && x < 1955) || x >= 3165) << kind << " at " << x;
            }
}

} // namespace
} // namespace gx::test
