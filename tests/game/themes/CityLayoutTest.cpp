// The city's layouts and elements: every city number builds and plays a few
// frames, level 125's pieces in order, the debug grounds, which layouts stop
// the level's own end, the obstacle classes, chimneys on slopes and elements
// over gaps.

#include "ThemeLevelFixture.h"

#include "game/themes/Catch_city.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <set>

namespace gx::test {
namespace {

// A city that records its roof pieces and obstacles in order.
class RecordingCity : public Catch_city {
public:
    // One recorded call. For 'B' the id is the roof piece and extra is 1 when mirrored, else 0;
    // for 'O' the id is the size class and extra is the added width.
    struct Call {
        char what;
        int id;
        Vec2 position;
        float extra;
    };
    std::vector<Call> calls;
    std::vector<int> elements;
    // The call is noted before it is passed on, so the list keeps the order in which calls arrive,
    // and the base class still builds the piece for the checks on segments and areas.
    void addGroundBlockWithId(int id, const Vec2& position, bool mirrored) override {
        calls.push_back({'B', id, position, mirrored ? 1.0f : 0.0f});
        Catch_city::addGroundBlockWithId(id, position, mirrored);
    }
    void addObstacleWithSize(int sizeClass, const Vec2& position, float extraWidth) override {
        calls.push_back({'O', sizeClass, position, extraWidth});
        Catch_city::addObstacleWithSize(sizeClass, position, extraWidth);
    }
};

class CityLayoutTest : public ThemeLevelFixture {};

// Runs 125 to 183 and two numbers outside that range, 0 and 300, each with the debug variables
// reset and the same random seed, so that a failing number can be repeated.
TEST_F(CityLayoutTest, EveryNumberBuildsAndPlaysAFewFrames) {
    std::vector<int> numbers;
    for (int n = 125; n <= 183; ++n) numbers.push_back(n);
    numbers.push_back(0);
    numbers.push_back(300);
    for (int number : numbers) {
        SCOPED_TRACE(number);
        std::srand(1);
        *DebugVariables::getInstance() = DebugVariables();
        info = LevelInfo::levelInfoForLevel(number);
        ASSERT_NE(info, nullptr);
        info->theme = 3;
        // The info of the tested number is stored under the staged number and made current before
        // the level is created. The layout of the tested number is then asked for by hand.
        LevelInfo::setLevelInfo(kStagedLevel, info);
        GameState::getInstance()->currentLevel = kStagedLevel;
        auto level = CatchLevel::createLevel<RecordingCity>(world.get(), holder);
        ASSERT_NE(level, nullptr);
        level->addLayoutForLevel(number);
        level->decorateBuildings();
        // The fixture holds the level as well, since the scene is handed only the raw pointer;
        // dropLevel ends this before the next number is staged.
        catchLevel = level;
        scene->addChild(level.get());
        frames(3);
        // The streamed text is evaluated only when the assertion fails, so front() is not called
        // on an empty list.
        ASSERT_TRUE(missLines().empty()) << missLines().front();
        dropLevel();
    }
}

// Compares the recorded calls one by one, fifteen roof pieces and then three obstacles, and
// afterwards counts what those calls left in the city.
TEST_F(CityLayoutTest, LevelOneTwentyFiveLaysItsPiecesInOrder) {
    auto city = buildCatalogueLevelAs<RecordingCity>(125);
    ASSERT_NE(city, nullptr);
    const std::vector<std::tuple<char, int, Vec2, float>> expected = {
        {'B', 2, Vec2(-3120, 0), 0},   {'B', 8, Vec2(-3120, 0), 0},   {'B', 1, Vec2(-2800, 80), 1},
        {'B', 2, Vec2(-2240, 0), 1},   {'B', 6, Vec2(-1520, 240), 0}, {'B', 2, Vec2(-1520, 240), 0},
        {'B', 6, Vec2(-720, 240), 1},  {'B', 2, Vec2(-240, 240), 1},  {'B', 2, Vec2(480, 80), 0},
        {'B', 1, Vec2(1120, 240), 0},  {'B', 2, Vec2(1440, 240), 1},  {'B', 9, Vec2(2000, 0), 0},
        {'B', 2, Vec2(2000, 0), 0},    {'B', 9, Vec2(2720, 0), 1},    {'B', 2, Vec2(3120, 0), 1},
        {'O', 1, Vec2(-1146, 320), 5}, {'O', 6, Vec2(808, 80), 4},    {'O', 1, Vec2(2555, 80), 5},
    };
    // A different length stops the test here, because the loop indexes both lists by the expected
    // length.
    ASSERT_EQ(city->calls.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(city->calls[i].what, std::get<0>(expected[i]));
        EXPECT_EQ(city->calls[i].id, std::get<1>(expected[i]));
        EXPECT_EQ(city->calls[i].position, std::get<2>(expected[i]));
        EXPECT_FLOAT_EQ(city->calls[i].extra, std::get<3>(expected[i]));
    }
    EXPECT_EQ(city->_buildings.size(), 4u);
    EXPECT_EQ(city->_surfaceSegments.size(), 5u);
    // Six fills and five ramps make the roof lines.
    EXPECT_EQ(city->_groundSegments.size(), 11u);
    // Nine jump and seven landing areas; three escape points in the gaps
    // besides the two inner ones of the background.
    int jumps = 0;
    int landings = 0;
    // The list may hold areas of other kinds; the cast gives null for them and they are left out
    // of both counts.
    for (const auto& area : city->_actionAreas) {
        auto roof = std::dynamic_pointer_cast<ActionAreaRoofArea>(area);
        if (!roof) continue;
        (roof->landing ? landings : jumps)++;
    }
    EXPECT_EQ(jumps, 9);
    EXPECT_EQ(landings, 7);
    EXPECT_EQ(city->_escapeJumpPlaces.size(), 2u + 3u);
    EXPECT_TRUE(DebugVariables::getInstance()->perfectHuntEnabled);
}

TEST_F(CityLayoutTest, TheLevelEndSwitchAndTheDebugGrounds) {
    // The segments column is what the layout call adds, not the city's total. Level 125 adds 11 as
    // laid out, but 1 with either debug flag set, and its switch stays on in all three rows.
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
        // The flags are set after the reset, which clears those of the previous row, and before
        // the level is created, so they hold for both the creation and the layout call.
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
        // Creating the level has already laid segments for the staged number. Taking the count
        // here lets the check below see only those added for row.number.
        const size_t before = city->_groundSegments.size();
        city->addLayoutForLevel(row.number);
        EXPECT_EQ(DebugVariables::getInstance()->perfectHuntEnabled, row.endStaysOn);
        EXPECT_EQ(city->_groundSegments.size() - before, row.segments);
        if (row.flatGround || row.flatLevel) {
            // The debug rows add exactly one segment, so the last one is the ground just laid. It
            // runs at height 0 from the level's left limit to its right one.
            const auto& fill = city->_groundSegments.back();
            EXPECT_EQ(fill->start, Vec2(city->getLevelMin().x, 0));
            EXPECT_EQ(fill->end, Vec2(city->getLevelMax().x, 0));
            // Together with the check on the left limit above, this also fixes getLevelMin().x at
            // -1000 for the flat debug level.
            if (row.flatLevel) EXPECT_EQ(fill->start, Vec2(-1000, 0));
        }
        dropLevel();
    }
}

TEST_F(CityLayoutTest, ObstacleClassesChimneysAndElementsOverGaps) {
    stageWide(3, -3000, 3000);
    auto city = CatchLevel::createLevel<RecordingCity>(world.get(), holder);
    ASSERT_NE(city, nullptr);
    catchLevel = city;
    scene->addChild(city.get());
    // Which element a class gives, read from the main sprite's frame.
    auto elementOf = [&](size_t from) -> std::string {
        const auto& children = city->_levelObjectsNode->getChildren();
        // The node keeps what earlier calls added, so the search starts at the child count taken
        // just before the call under test.
        for (size_t i = from; i < children.size(); ++i) {
            for (Node* part : children.at(i)->getChildren()) {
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
            // Tested only after the child's own parts, so an obstacle showing one of the listed
            // frames is reported by that frame and not as flying.
            if (dynamic_cast<CustomObstacle*>(children.at(i))) return "flying";
        }
        // An empty name means that nothing recognisable was added, which the callers treat as a
        // failure.
        return "";
    };
    // Collects the different elements that class 1 gives over 150 seeds. Of the twelve frames
    // listed above, the windmill and the water tank are ruled out in the loop, so the ten expected
    // at the end are all the others.
    std::set<std::string> classOne;
    for (unsigned seed = 1; seed <= 150; ++seed) {
        std::srand(seed);
        const size_t from = city->_levelObjectsNode->getChildrenCount();
        city->addObstacleWithSize(1, Vec2(0, 0), 5);
        const std::string element = elementOf(from);
        ASSERT_NE(element, "") << seed;
        ASSERT_NE(element, "flying");
        ASSERT_EQ(element.find("detail_obstacle"), std::string::npos);
        classOne.insert(element);
    }
    EXPECT_EQ(classOne.size(), 10u);
    // Class 6 has to give a flying obstacle whatever the seed.
    for (unsigned seed = 1; seed <= 12; ++seed) {
        std::srand(seed);
        const size_t from = city->_levelObjectsNode->getChildrenCount();
        city->addObstacleWithSize(6, Vec2(-2000, 80), 4);
        EXPECT_EQ(elementOf(from), "flying") << seed;
    }

    // Chimney 1 on roofs of each angle shows the piece for |angle| and stays
    // upright, facing the slope (mirrored when the angle is positive).
    const struct {
        float angle;
        // The angles sit on both sides of each limit: 7.99 still gives piece 0 and -8 gives 1,
        // then the piece changes at 12, 15, 20 and 28. Mixed signs show that only the size of the
        // angle counts.
        int piece;
    } slopes[] = {{0, 0},  {7.99f, 0},  {-8, 1}, {11.99f, 1},  {12, 2}, {-14.99f, 2},
                  {15, 3}, {19.99f, 3}, {20, 4}, {-27.99f, 4}, {28, 5}, {-45, 5}};
    // The twelve slopes move x on by 500 each, from 2100 to 8100, where the ramp is laid
    // afterwards. Each roof is 400 long, which leaves 100 between neighbours.
    float x = 2100;
    for (const auto& slope : slopes) {
        SCOPED_TRACE(slope.angle);
        auto line = GroundInfo::create(Vec2(x, 0), Vec2(x + 400, 0));
        // The line itself is level and its angle is overwritten, so the ground height stays 0
        // while the angle alone decides the piece and the mirroring.
        line->angle = slope.angle;
        // The roof goes straight into the city's segments before the chimney is placed, and x +
        // 100 lies inside its span from x to x + 400.
        city->_groundSegments.push_back(line);
        const size_t from = city->_levelObjectsNode->getChildrenCount();
        city->addGameElementWithId(8, Vec2(x + 100, 0), false);
        auto* container = city->_levelObjectsNode->getChildren().at(from);
        const std::string piece = "city_game_chimney_1_angle_" + std::to_string(slope.piece) + ".png";
        EXPECT_EQ(spritesOf(container, piece).size(), 1u);
        EXPECT_FLOAT_EQ(container->getRotation(), 0.0f);
        // Level ground counts with the negative angles: 0 and -8 give scale 1, while 7.99 gives -1
        // even though it shows the same piece as 0.
        EXPECT_FLOAT_EQ(container->getScaleX(), slope.angle > 0 ? -1.0f : 1.0f);
        x += 500;
    }
    // A box on a ramp tilts with it.
    city->addGroundBlockWithId(5, Vec2(x, 0), false);
    // Counted after the ramp is laid, so that anything the ramp might add to this node is not
    // taken for the box.
    const size_t from = city->_levelObjectsNode->getChildrenCount();
    city->addGameElementWithId(6, Vec2(x, 0), false);
    EXPECT_NEAR(city->_levelObjectsNode->getChildren().at(from)->getRotation(), -45.0f, 0.01f);
    // Over a gap an element stands its height above 0, level.
    city->addGameElementWithId(3, Vec2(-2900, 0), true);
    auto* vent = city->_levelObjectsNode->getChildren().back();
    // Asked for at (-2900, 0), the element ends up 48 to the right and 42 up. Its mirroring shows
    // only in the negative horizontal scale, not in a rotation.
    EXPECT_EQ(vent->getPosition(), Vec2(-2852, 42));
    EXPECT_FLOAT_EQ(vent->getRotation(), 0.0f);
    EXPECT_FLOAT_EQ(vent->getScaleX(), -1.0f);
}

} // namespace
} // namespace gx::test
