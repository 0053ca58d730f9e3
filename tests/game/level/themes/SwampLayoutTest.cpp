// The swamp's layouts and game elements: every level number builds and runs
// a few frames without a missing frame, level 2's calls in order, the debug
// ground, the element catalogue, the obstacle size classes and the houses'
// own mirroring.

#include "game/level/themes/ThemeLevelFixture.h"

#include "game/core/shell/DebugVariables.h"
#include "game/world/objects/LevelActionArea.h"
#include "game/world/objects/SceneryItem.h"
#include "game/world/objects/SpawnPoint.h"
#include "game/level/themes/Catch_swamp.h"
#include "support/LogCapture.h"

#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <map>
#include <set>

namespace gx::test {
namespace {

// A swamp that records the ground blocks, obstacles and elements its layout
// asks for, in order, and then builds them as the swamp does.
class RecordingSwamp : public Catch_swamp {
public:
    // One request in the order it was made. The letter is B for a ground block, O for an obstacle
    // and E for an element, and the id is then a block id, a size class or an element id. The last
    // field holds 1 or 0 for mirroring, except for obstacles, where it holds the extra width.
    struct Call {
        char what;
        int id;
        Vec2 position;
        float extra;
    };
    // Filled during the build as well as by later calls, so a test that wants one layout alone has
    // to clear it first.
    std::vector<Call> calls;

    void addGroundBlockWithId(int id, const Vec2& position, bool mirrored) override {
        // Recorded before the swamp does its work, so the list keeps the order of the requests and
        // the positions as they were passed in.
        calls.push_back({'B', id, position, mirrored ? 1.0f : 0.0f});
        Catch_swamp::addGroundBlockWithId(id, position, mirrored);
    }
    void addObstacleWithSize(int sizeClass, const Vec2& position, float extraWidth) override {
        calls.push_back({'O', sizeClass, position, extraWidth});
        // The swamp turns an obstacle into an element through the virtual method below. The flag
        // is up for just that call, so the element is built but not recorded a second time.
        _inObstacle = true;
        Catch_swamp::addObstacleWithSize(sizeClass, position, extraWidth);
        _inObstacle = false;
    }
    // The layout's own elements (not those an obstacle becomes).
    void addGameElementWithId(int id, const Vec2& position, bool mirrored) override {
        if (!_inObstacle) calls.push_back({'E', id, position, mirrored ? 1.0f : 0.0f});
        Catch_swamp::addGameElementWithId(id, position, mirrored);
    }

private:
    // True while an obstacle is being built.
    bool _inObstacle = false;
};

// Builds swamps whose layout calls can be read back, and compares those calls, the area lists and
// the pictures in the scene with what a level number should give. The helpers make areas and
// pictures comparable whatever order they were stored in.
class SwampLayoutTest : public ThemeLevelFixture {
protected:
    // The fixture's catchLevel refers to the same level as the returned pointer. Tests that build
    // several levels therefore take catchLevel off the scene and reset it before the next one.
    std::shared_ptr<RecordingSwamp> buildRecording(int number) { return buildCatalogueLevelAs<RecordingSwamp>(number); }

    // Areas of a kind as (x, y, width), sorted (the hazard step shuffles).
    static std::vector<std::tuple<float, float, float>> areas(const std::vector<std::shared_ptr<RandomAreaInfo>>& list,
                                                              int kind) {
        std::vector<std::tuple<float, float, float>> result;
        for (const auto& a : list)
            if (a && a->_kind == kind) result.emplace_back(a->_position.x, a->_position.y, a->_width);
        std::sort(result.begin(), result.end());
        return result;
    }

    // The element pictures among the level graphics node's children from
    // index `from` on.
    std::multiset<std::string> elementFrames(size_t from = 0) const {
        // Markers, pools, borders, branches and house fronts are not in this list, so they never
        // add to the count of elements.
        static const std::vector<std::string> frames = {
            "swamp_game_rock_4.png",
            "swamp_game_rock_5.png",
            "swamp_game_rock_6.png",
            "swamp_game_tree_stump_2.png",
            "swamp_game_tree_stump_3.png",
            "swamp_game_tree_stump_4.png",
            "swamp_game_tree_stump_5.png",
            "swamp_game_shroom_1.png",
            "swamp_game_rock_7.png",
            "swamp_game_rock_8.png",
            "swamp_game_rock_9.png",
            "swamp_game_tree_stump_6.png",
            "swamp_game_pottery_pile_1.png",
            "swamp_game_grill.png",
            "swamp_game_log_1.png",
            "swamp_game_rock_3.png",
            "swamp_game_tree_stump_huge_1.png",
            "swamp_game_trunk_and_rocks.png",
            "swamp_game_hill_1.png",
            "swamp_game_hill_2.png",
            "swamp_game_hill_house.png",
            "swamp_game_trailer_house.png",
            "swamp_game_house_1.png",
            "swamp_game_house.png",
            "swamp_game_house_2.png",
            "swamp_game_house_3.png",
            "swamp_game_pottery_1.png",
        };
        // A multiset keeps duplicates, so its size is the number of pictures even when two
        // elements look alike.
        std::multiset<std::string> found;
        // Reads catchLevel, so a test that creates its level by hand must set that first.
        const auto& children = catchLevel->_levelObjectsNode->getChildren();
        for (size_t i = from; i < children.size(); ++i) {
            // The node also holds children that are not sprites, such as scenery items; these are
            // passed over.
            auto* sprite = dynamic_cast<Sprite*>(children.at(i));
            if (!sprite) continue;
            for (const auto& frame : frames)
                if (sprite->isFrameDisplayed(SpriteFrameCache::getInstance()->getSpriteFrameByName(frame)))
                    found.insert(frame);
        }
        return found;
    }
};

TEST_F(SwampLayoutTest, EveryNumberBuildsAndPlaysAFewFrames) {
    std::vector<int> numbers;
    for (int n = 1; n <= 32; ++n) numbers.push_back(n);
    for (int n = 197; n <= 219; ++n) numbers.push_back(n);
    // Numbers with no swamp layout, and far outside the catalogue.
    numbers.push_back(300);
    for (int number : numbers) {
        SCOPED_TRACE(number);
        // The layouts draw random numbers, so a fixed seed lets a failing level number be run
        // again with the same draws.
        std::srand(1);
        *DebugVariables::getInstance() = DebugVariables();
        info = LevelInfo::levelInfoForLevel(number);
        ASSERT_NE(info, nullptr);
        // Every number plays the swamp here, whatever its catalogue theme.
        info->theme = 0;
        // The level is staged under a number without a layout, so creating it lays nothing from
        // the catalogue. The explicit call below then adds the layout under test once.
        LevelInfo::setLevelInfo(kStagedLevel, info);
        GameState::getInstance()->currentLevel = kStagedLevel;
        // Built on the staged number (no layout), then the number's layout.
        auto level = CatchLevel::createLevel<RecordingSwamp>(world.get(), holder);
        ASSERT_NE(level, nullptr);
        level->addLayoutForLevel(number);
        catchLevel = level;
        scene->addChild(level.get());
        // Playing a few frames lets a picture that is first asked for during an update show up as
        // missing too.
        frames(3);
        ASSERT_TRUE(missLines().empty()) << missLines().front();
        // Takes the level off the scene so that the next number does not play beside it.
        catchLevel->removeFromParent();
        catchLevel.reset();
    }
}

TEST_F(SwampLayoutTest, LevelTwoLaysItsAreasAndObstaclesInOrder) {
    auto level = buildRecording(2);
    ASSERT_NE(level, nullptr);
    // Two calls in all means that level 2 asks for no ground blocks and no elements of its own.
    ASSERT_EQ(level->calls.size(), 2u);
    EXPECT_EQ(level->calls[0].what, 'O');
    EXPECT_EQ(level->calls[0].id, 1);
    EXPECT_EQ(level->calls[0].position, Vec2(-520, 0));
    EXPECT_FLOAT_EQ(level->calls[0].extra, 100.0f);
    EXPECT_EQ(level->calls[1].id, 2);
    EXPECT_EQ(level->calls[1].position, Vec2(226, 0));
    using T = std::tuple<float, float, float>;
    // The flying hazard area starts at x -243 and is 1368 wide, so it ends at 1125 and overlaps
    // the ground hazard area that starts at 1066.
    EXPECT_EQ(areas(level->_hazardAreas, CatchLevel::kFlyHazardArea), std::vector<T>({T(-243, 250, 1368)}));
    EXPECT_EQ(areas(level->_hazardAreas, CatchLevel::kGroundHazardArea), std::vector<T>({T(1066, 0, 233)}));
    // A decoration area can land in either the plain or the breakable list, so the two are joined
    // and sorted again before comparing.
    auto decorations = areas(level->_decorationAreas, CatchLevel::kDecorationArea);
    for (const auto& a : areas(level->_breakableDecorationAreas, CatchLevel::kBreakableDecorationArea))
        decorations.push_back(a);
    std::sort(decorations.begin(), decorations.end());
    EXPECT_EQ(decorations, std::vector<T>({T(-1100, 0, 432), T(834, 0, 187)}));
    // No raised ground: only the two obstacles' polygons beyond the floor.
    EXPECT_EQ(elementFrames().size(), 2u);
}

TEST_F(SwampLayoutTest, EveryLevelHoldsWhatItsLineLists) {
    // What one level must ask for. Flats and slopes are blocks with id 1 and 2, decorations counts
    // the plain and breakable areas together, and the last two lists hold size classes and element
    // ids in ascending order.
    struct Row {
        int level;
        int flats;
        int slopes;
        size_t decorations;
        size_t hazards;
        size_t flyingHazards;
        std::vector<int> obstacles;
        std::vector<int> elements;
    };
    // For example, level 5 has four flat blocks, two slopes, no decoration area, one ground hazard
    // area, no flying one, four obstacles of the classes 1, 1, 2 and 4, and no elements of its
    // own.
    const Row rows[] = {
        {3, 0, 0, 1, 0, 0, {1, 4}, {}},        {4, 0, 0, 2, 1, 1, {2, 3}, {}},
        {5, 4, 2, 0, 1, 0, {1, 1, 2, 4}, {}},  {6, 2, 4, 1, 1, 1, {1, 1, 1}, {}},
        {7, 7, 1, 1, 1, 0, {1, 1, 3}, {31}},   {8, 17, 2, 4, 2, 0, {1, 1, 3}, {31}},
        {9, 0, 0, 2, 2, 1, {1, 1, 2, 3}, {}},  {10, 6, 2, 3, 2, 2, {1, 1, 3}, {31}},
        {11, 7, 4, 3, 2, 0, {1, 1}, {31}},     {12, 6, 3, 2, 1, 2, {1, 1, 2, 3}, {31}},
        {13, 5, 2, 2, 1, 0, {1, 2, 4}, {}},    {14, 9, 4, 1, 1, 1, {1, 1, 4}, {}},
        {15, 6, 3, 1, 2, 1, {1, 4}, {31}},     {16, 2, 4, 2, 0, 1, {1, 4}, {}},
        {17, 8, 1, 2, 1, 2, {1, 2, 4}, {32}},  {18, 0, 0, 2, 1, 0, {2}, {}},
        {19, 5, 4, 1, 2, 1, {1, 1, 3}, {}},    {20, 12, 3, 0, 0, 0, {1, 2, 4}, {}},
        {21, 1, 4, 2, 0, 1, {1, 1, 4}, {}},    {22, 0, 4, 1, 0, 1, {1, 4}, {}},
        {23, 0, 2, 2, 0, 1, {1, 1, 4}, {31}},  {24, 0, 0, 3, 1, 2, {1, 1, 4}, {}},
        {26, 0, 0, 1, 1, 2, {2, 3}, {}},       {27, 6, 1, 1, 0, 0, {}, {12, 23, 26, 32}},
        {28, 10, 1, 2, 0, 0, {}, {5, 20, 27}}, {215, 2, 2, 4, 0, 0, {}, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.level);
        // Seeding with the level number gives each row its own draws, the same on every run.
        std::srand(static_cast<unsigned>(row.level));
        *DebugVariables::getInstance() = DebugVariables();
        auto level = buildRecording(row.level);
        ASSERT_NE(level, nullptr);
        int flats = 0;
        int slopes = 0;
        std::vector<int> obstacles;
        std::vector<int> elements;
        // Blocks on a 200-point grid, each run of them side by side.
        std::vector<float> raised;
        for (const auto& call : level->calls) {
            if (call.what == 'B') {
                // The comparison counts as 1 or 0, so each block raises one of the two counters.
                flats += call.id == 1;
                slopes += call.id == 2;
                raised.push_back(call.position.x);
            }
            if (call.what == 'O') obstacles.push_back(call.id);
            if (call.what == 'E') elements.push_back(call.id);
        }
        // The layout may ask in any order while the rows are ascending, so both lists are sorted
        // before comparing.
        std::sort(obstacles.begin(), obstacles.end());
        std::sort(elements.begin(), elements.end());
        EXPECT_EQ(flats, row.flats);
        EXPECT_EQ(slopes, row.slopes);
        EXPECT_EQ(obstacles, row.obstacles);
        EXPECT_EQ(elements, row.elements);
        EXPECT_EQ(level->_decorationAreas.size() + level->_breakableDecorationAreas.size(), row.decorations);
        EXPECT_EQ(areas(level->_hazardAreas, CatchLevel::kGroundHazardArea).size(), row.hazards);
        EXPECT_EQ(areas(level->_hazardAreas, CatchLevel::kFlyHazardArea).size(), row.flyingHazards);

        // What stands on a flat block stands at y 125, what stands beside
        // the raised ground at y 0.
        auto onFlat = [&](float x) {
            // The right edge is excluded, so a point where two blocks meet belongs to the right
            // one: a block at 1200 covers 1399 but not 1400.
            for (const auto& call : level->calls)
                if (call.what == 'B' && call.id == 1 && call.position.x <= x && x < call.position.x + 200) return true;
            return false;
        };
        // Slopes count here as well, which is how a point on a slope is told apart from one beside
        // the raised ground.
        auto onBlock = [&](float x) {
            for (float at : raised)
                if (at <= x && x < at + 200) return true;
            return false;
        };
        // The flat blocks are asked first. A point that is on a block but not on a flat one stands
        // on a slope, where the height depends on x, so it is not checked.
        auto expectStanding = [&](const Vec2& at, const char* what) {
            if (onFlat(at.x)) {
                EXPECT_EQ(at.y, 125) << what << " at x " << at.x;
            } else if (!onBlock(at.x)) {
                EXPECT_EQ(at.y, 0) << what << " at x " << at.x;
            }
        };
        // Uses the position the layout asked for, not that of the finished picture, which has an
        // offset of its own.
        for (const auto& call : level->calls)
            if (call.what != 'B') expectStanding(call.position, call.what == 'O' ? "obstacle" : "element");
        for (const auto* list : {&level->_decorationAreas, &level->_breakableDecorationAreas})
            for (const auto& area : *list) expectStanding(area->_position, "decoration area");
        // Flying hazard areas are left out because they hang in the air, as level 2's does at y
        // 250.
        for (const auto& area : level->_hazardAreas)
            if (area->_kind == CatchLevel::kGroundHazardArea) expectStanding(area->_position, "hazard area");
        catchLevel->removeFromParent();
        catchLevel.reset();
    }
}

TEST_F(SwampLayoutTest, TheLevelsWhoseRaisedGroundTheirLineFixes) {
    auto blocks = [](const RecordingSwamp& level, int id) {
        std::vector<float> xs;
        for (const auto& call : level.calls)
            if (call.what == 'B' && call.id == id) xs.push_back(call.position.x);
        return xs;
    };
    // Level 8: flat blocks from -2500 to -700 and from 1200 to 2400.
    {
        auto level = buildRecording(8);
        ASSERT_NE(level, nullptr);
        auto flats = blocks(*level, 1);
        // Only the set of places matters for this level, so the order of laying is sorted away.
        std::sort(flats.begin(), flats.end());
        std::vector<float> expected;
        // This run gives ten blocks and the next one seven, together the 17 flat blocks in level
        // 8's row above.
        for (float x = -2500; x <= -700; x += 200) expected.push_back(x);
        for (float x = 1200; x <= 2400; x += 200) expected.push_back(x);
        EXPECT_EQ(flats, expected);
        catchLevel->removeFromParent();
        catchLevel.reset();
    }
    // Level 28: ten flat blocks laid from x 1900 down to 100, then one slope
    // at -100.
    {
        auto level = buildRecording(28);
        ASSERT_NE(level, nullptr);
        // Left unsorted, unlike level 8, because the order of laying is part of what is checked.
        std::vector<std::pair<int, float>> laid;
        for (const auto& call : level->calls)
            if (call.what == 'B') laid.emplace_back(call.id, call.position.x);
        std::vector<std::pair<int, float>> expected;
        // Going from 1900 down to 100 in steps of 200 makes ten blocks. Whole numbers of this size
        // are exact as floats, so plain equality works.
        for (float x = 1900; x >= 100; x -= 200) expected.emplace_back(1, x);
        expected.emplace_back(2, -100);
        EXPECT_EQ(laid, expected);
        catchLevel->removeFromParent();
        catchLevel.reset();
    }
    // Level 215: its two flat and two slope blocks between -600 and 0.
    {
        auto level = buildRecording(215);
        ASSERT_NE(level, nullptr);
        for (const auto& call : level->calls) {
            if (call.what != 'B') continue;
            // The position is a block's left edge, so a block at 0 still covers the ground up to x
            // 200.
            EXPECT_GE(call.position.x, -600);
            EXPECT_LE(call.position.x, 0);
        }
        catchLevel->removeFromParent();
        catchLevel.reset();
    }
    // Level 27: a decoration area that is never breakable, and the action
    // area 8212 over (-200, 0, 300, 50) that other actors trigger too.
    for (unsigned seed : {1u, 2u, 3u, 4u}) {
        // Four seeds are tried so that a random choice of a breakable area would have several
        // chances to show.
        std::srand(seed);
        auto level = buildRecording(27);
        ASSERT_NE(level, nullptr);
        EXPECT_EQ(level->_decorationAreas.size(), 1u);
        EXPECT_TRUE(level->_breakableDecorationAreas.empty());
        int found = 0;
        for (const auto& area : level->_actionAreas) {
            // The list may contain empty entries, so each one is tested before its id is read.
            if (!area || area->id != 8212) continue;
            EXPECT_TRUE(area->rect.equals(Rect(-200, 0, 300, 50)));
            EXPECT_TRUE(area->forOthers);
            ++found;
        }
        // Exactly one, so laying the same area twice would fail too.
        EXPECT_EQ(found, 1);
        catchLevel->removeFromParent();
        catchLevel.reset();
    }
}

TEST_F(SwampLayoutTest, TheDebugGroundReplacesEveryLayout) {
    for (int number : {2, 8, 197}) {
        SCOPED_TRACE(number);
        *DebugVariables::getInstance() = DebugVariables();
        // Must be set before the build, because the layout already runs while the level is being
        // made.
        DebugVariables::getInstance()->flatGroundOnly = true;
        auto level = buildRecording(number);
        ASSERT_NE(level, nullptr);
        // The build has laid the debug ground once by now. Counting the pits and clearing the
        // calls leaves just the second run to be checked.
        const size_t before = level->_zombieSpawnPits.size();
        level->calls.clear();
        level->addLayoutForLevel(number);
        // Only the trunk and rocks (element 23) at (20, 0).
        ASSERT_EQ(level->calls.size(), 1u);
        EXPECT_EQ(level->calls[0].what, 'E');
        EXPECT_EQ(level->calls[0].id, 23);
        EXPECT_EQ(level->calls[0].position, Vec2(20, 0));
        // One run of the debug layout adds three spawn pits.
        ASSERT_EQ(level->_zombieSpawnPits.size(), before + 3);
        // Once while the level was built, once more now.
        EXPECT_EQ(spritesOf(level->_levelObjectsNode.get(), "swamp_game_trunk_and_rocks.png").size(), 2u);
        catchLevel->removeFromParent();
        catchLevel.reset();
    }
}

TEST_F(SwampLayoutTest, TheTestLevelsSwitchTheLevelEndAndTheLoadTestBuilds) {
    for (int number : {202, 206}) {
        *DebugVariables::getInstance() = DebugVariables();
        ASSERT_NE(buildRecording(number), nullptr);
        // The flag lives in a shared object, so it is reset before each build; otherwise the first
        // test level would have turned it off for the second.
        EXPECT_FALSE(DebugVariables::getInstance()->perfectHuntEnabled) << number;
        catchLevel->removeFromParent();
        catchLevel.reset();
    }
    *DebugVariables::getInstance() = DebugVariables();
    ASSERT_NE(buildRecording(2), nullptr);
    // An ordinary level leaves the flag on, which shows that the test levels are what turned it
    // off.
    EXPECT_TRUE(DebugVariables::getInstance()->perfectHuntEnabled);
    catchLevel->removeFromParent();
    catchLevel.reset();

    auto load = buildRecording(203);
    ASSERT_NE(load, nullptr);
    // The count must be exact, so a single stump that fails to appear is noticed.
    EXPECT_EQ(spritesOf(load->_levelObjectsNode.get(), "swamp_game_tree_stump_6.png").size(), 1500u);
}

TEST_F(SwampLayoutTest, ElementsHaveTheirPolygonsBranchesFrontsAndPlaceholders) {
    // The stage is wide enough for elements at x -2000, 1000 and 2000 to stand clear of one
    // another.
    stageWide(0, -3000, 3000);
    auto swamp = std::dynamic_pointer_cast<Catch_swamp>(build());
    ASSERT_NE(swamp, nullptr);
    // Rock 4 at (0, 0): its hand-drawn outline around (57, 34), stone.
    swamp->addGameElementWithId(2, Vec2(0, 0), false);
    // The outline goes down to y -30, below the ground line at 0, so the rock has no gap under it.
    // The element id is 2 although the picture is number 4.
    EXPECT_EQ(materialOfPolygon({Vec2(115, -30), Vec2(110, 29), Vec2(87, 76), Vec2(35, 74), Vec2(6, 31), Vec2(0, -30)}),
              3);
    // The log mirrored at (1000, 0): both outlines about (1146, 56), wood.
    swamp->addGameElementWithId(20, Vec2(1000, 0), true);
    // Mirroring keeps the centre at x 1146 and flips the outline about it. The corner at 1012 is
    // 134 points left of the centre, so unmirrored it would be at 1280.
    EXPECT_EQ(materialOfPolygon(
                  {Vec2(1012, -26), Vec2(1009, 63), Vec2(1014, 81), Vec2(1058, 86), Vec2(1076, 76), Vec2(1076, -26)}),
              2);
    auto logs = spritesOf(swamp->_levelObjectsNode.get(), "swamp_game_log_1.png");
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_EQ(logs[0]->getPosition(), Vec2(1146, 56));
    EXPECT_FLOAT_EQ(logs[0]->getScaleX(), -1.0f);

    // The trunk's branch goes behind its picture, the stump's after it.
    swamp->addGameElementWithId(23, Vec2(-2000, 0), false);
    // Children with equal z-order are drawn in list order, so their places in this list tell what
    // is drawn behind what.
    const auto& children = swamp->_levelObjectsNode->getChildren();
    auto trunk = spritesOf(swamp->_levelObjectsNode.get(), "swamp_game_trunk_and_rocks.png");
    // The branch is a springy scenery item of type 5 showing the branch.
    std::vector<SceneryItem*> branch;
    for (Node* child : children)
        if (auto* item = dynamic_cast<SceneryItem*>(child))
            if (item->_type == 5) branch.push_back(item);
    ASSERT_EQ(trunk.size(), 1u);
    ASSERT_EQ(branch.size(), 1u);
    // The item is no sprite itself; the branch picture is looked for beneath it.
    EXPECT_EQ(spritesOf(branch[0], "swamp_game_trunk_and_rocks_branch.png").size(), 1u);
    // Compares the two places in the child list: the branch has to come before the trunk to be
    // drawn behind it.
    EXPECT_LT(std::find(children.begin(), children.end(), branch[0]) - children.begin(),
              std::find(children.begin(), children.end(), trunk[0]) - children.begin());

    // House 33 keeps the caller's mirroring and its front is never mirrored.
    swamp->addGameElementWithId(33, Vec2(2000, 0), true);
    auto fronts = spritesOf(effects->getLevelForegroundLayer(), "swamp_game_house_front.png");
    ASSERT_EQ(fronts.size(), 1u);
    // The front stands 129 points right of and 29 above the element's position, whether or not the
    // house is mirrored.
    EXPECT_EQ(fronts[0]->getPosition(), Vec2(2129, 29));
    EXPECT_FLOAT_EQ(fronts[0]->getScaleX(), 1.0f);
    EXPECT_EQ(fronts[0]->getLocalZOrder(), 1);
    EXPECT_FLOAT_EQ(spritesOf(swamp->_levelObjectsNode.get(), "swamp_game_house.png").at(0)->getScaleX(), -1.0f);

    // Ids without a row: nothing visible, no polygon.
    LogCapture log;
    // Counted after the elements above have been added, so that just the ten unknown ids can
    // change the numbers.
    const size_t polygons = groundPolygons().size();
    const size_t empties = spritesOf(swamp->_levelObjectsNode.get(), "swamp_bg_empty.png").size();
    // Most of these ids are gaps between valid ones, so a row that slipped by one place would be
    // noticed here.
    for (int id : {1, 9, 10, 18, 19, 24, 25, 28, 37, -3}) swamp->addGameElementWithId(id, Vec2(0, 0), false);
    EXPECT_EQ(groundPolygons().size(), polygons);
    EXPECT_EQ(spritesOf(swamp->_levelObjectsNode.get(), "swamp_bg_empty.png").size(), empties + 10);
    EXPECT_EQ(log.count("no game element"), 10u);
}

// An element of several polygons has one roof: from left to right it
// rises, then falls, and never dips where two of its polygons meet (a dip
// between two arches holds a zombie that lands in it).
TEST_F(SwampLayoutTest, ElementsOfSeveralPolygonsHaveOneRoofWithoutADip) {
    // Set before the level is built so that no level layout with raised ground can end up under
    // the elements being measured.
    DebugVariables::getInstance()->flatGroundOnly = true;
    stageWide(0, -3000, 3000);
    auto swamp = std::dynamic_pointer_cast<Catch_swamp>(build());
    ASSERT_NE(swamp, nullptr);
    // Finds the height of the highest surface of the level at x by casting a ray straight down.
    // Box2D works in units of 32 points, so positions are divided by 32 on the way in and the hit
    // is multiplied by 32 on the way out.
    auto roofAt = [&](float x) {
        struct Ray : b2RayCastCallback {
            const Level* level = nullptr;
            // Stays at -1000 if the ray hits nothing, far below any real surface, so a missing
            // roof fails the check for a height above 0.
            float y = -1000;
            float ReportFixture(b2Fixture* f, const b2Vec2& point, const b2Vec2&, float fraction) override {
                // Returning -1 tells Box2D to ignore this fixture and carry on, so bodies that do
                // not belong to the level cannot pass for a roof.
                if (reinterpret_cast<Node*>(f->GetBody()->GetUserData().pointer) != level) return -1;
                y = point.y * 32;
                // Box2D reports hits in no fixed order. Returning the fraction shortens the ray to
                // this hit, so later reports can only be nearer its start, and the last one stored
                // is the highest surface.
                return fraction;
            }
        } ray;
        // The ray needs the level to recognise its fixtures, so this has to be set before the
        // cast.
        ray.level = swamp.get();
        world->RayCast(&ray, b2Vec2(x / 32, 1000.0f / 32), b2Vec2(x / 32, -100.0f / 32));
        return ray.y;
    };
    // Each element and the x offset of its centre.
    const struct {
        int id;
        float dx;
    } rows[] = {{16, 76},  {17, 84},  {21, 163}, {23, 130}, {27, 230},
                {29, 230}, {30, 180}, {34, 198}, {35, 190}, {36, 32}};
    float x = -2900;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.id);
        swamp->addGameElementWithId(row.id, Vec2(x, 0), false);
        const float centre = x + row.dx;
        // The ground lies at y 0, so a height above that must come from the element.
        EXPECT_GT(roofAt(centre), 0) << "no roof over the element";
        // The walk covers 90 percent of the half width on either side of the centre and so leaves
        // out the outermost edges. For element 16 that is 68.4 points each way.
        float previous = roofAt(centre - 0.9f * row.dx);
        bool falling = false;
        for (float px = centre - 0.9f * row.dx; px <= centre + 0.9f * row.dx; px += 2) {
            const float y = roofAt(px);
            // Once set this stays set, so the roof may rise and then fall but not rise again.
            // Heights of 40, 42, 41 and 43 would set it at 41 and fail at 43. Changes of up to
            // half a point are ignored.
            if (y < previous - 0.5f) falling = true;
            EXPECT_FALSE(falling && y > previous + 0.5f) << "the roof dips before x " << px - x;
            // Stops at the first dip, so one bad element gives one failure and not one for each
            // further step.
            if (falling && y > previous + 0.5f) break;
            previous = y;
        }
        // Twice the centre offset is the element's width, and 200 points of free ground follow.
        // Element 16 at -2900 thus puts the next one at -2900 + 152 + 200 = -2548.
        x += 2 * row.dx + 200;
    }
}

TEST_F(SwampLayoutTest, SizeClassesDrawTheirElementsAndHousesMirrorThemselves) {
    stageWide(0, -3000, 3000);
    // Created directly and not through the fixture's build, so the two steps that follow, setting
    // catchLevel and adding the level to the scene, have to be done by hand.
    auto swamp = CatchLevel::createLevel<RecordingSwamp>(world.get(), holder);
    ASSERT_NE(swamp, nullptr);
    catchLevel = swamp;
    scene->addChild(swamp.get());
    struct Case {
        int sizeClass;
        std::set<std::string> allowed;
    };
    // Shared by class 1 and by the values 0, 5 and -7, which are no size classes and must fall
    // back to the small elements.
    const std::set<std::string> small = {"swamp_game_rock_4.png",       "swamp_game_rock_5.png",
                                         "swamp_game_rock_6.png",       "swamp_game_tree_stump_2.png",
                                         "swamp_game_tree_stump_3.png", "swamp_game_tree_stump_4.png",
                                         "swamp_game_tree_stump_5.png"};
    const std::vector<Case> cases = {
        {1, small},
        {0, small},
        {5, small},
        {-7, small},
        {2,
         {"swamp_game_shroom_1.png", "swamp_game_rock_7.png", "swamp_game_rock_8.png", "swamp_game_rock_9.png",
          "swamp_game_tree_stump_6.png", "swamp_game_pottery_pile_1.png", "swamp_game_grill.png"}},
        {3,
         {"swamp_game_log_1.png", "swamp_game_rock_3.png", "swamp_game_tree_stump_huge_1.png",
          "swamp_game_trunk_and_rocks.png"}},
        {4,
         {"swamp_game_hill_1.png", "swamp_game_hill_2.png", "swamp_game_hill_house.png",
          "swamp_game_trailer_house.png"}},
    };
    for (const Case& c : cases) {
        std::set<std::string> seen;
        for (unsigned seed = 1; seed <= 80; ++seed) {
            std::srand(seed);
            // New children go to the end of the list, so this count is also the index of the first
            // child the obstacle adds.
            const ssize_t before = swamp->_levelObjectsNode->getChildrenCount();
            swamp->addObstacleWithSize(c.sizeClass, Vec2(0, 0), 0);
            const auto after = elementFrames(before);
            // An element may bring further children such as a branch, but it must show exactly one
            // picture from the list.
            ASSERT_EQ(after.size(), 1u) << c.sizeClass;
            EXPECT_TRUE(c.allowed.count(*after.begin())) << c.sizeClass << " " << *after.begin();
            seen.insert(*after.begin());
        }
        // Over 80 draws every element of the class shows up.
        EXPECT_EQ(seen, c.allowed) << c.sizeClass;
    }
    // Spread 0 keeps the x; a house of class 4 is mirrored about half the
    // time whatever the caller asked.
    int mirrored = 0;
    int houses = 0;
    // The seeds are fixed, so the share of mirrored houses is the same on every run and the limits
    // below cannot fail by chance.
    for (unsigned seed = 1; seed <= 200; ++seed) {
        std::srand(seed);
        swamp->addGameElementWithId(32, Vec2(500, 0), false);
        // The newest child of the node is the house just added.
        auto* house = swamp->_levelObjectsNode->getChildren().back();
        ++houses;
        mirrored += house->getScaleX() < 0;
        // The centre is 120 points right of the requested x in both cases, so mirroring must not
        // move the house.
        EXPECT_EQ(house->getPosition(), Vec2(620, 136));
    }
    // Whole-number division makes the limits 66 and 133, so between 67 and 132 of the 200 houses
    // have to be mirrored.
    EXPECT_GT(mirrored, houses / 3);
    EXPECT_LT(mirrored, houses * 2 / 3);
}

TEST_F(SwampLayoutTest, TheRandomHouseEitherStandsOrFreesNearbyPitsToJump) {
    stageWide(0, -3000, 3000);
    auto swamp = std::dynamic_pointer_cast<Catch_swamp>(build());
    ASSERT_NE(swamp, nullptr);
    std::vector<std::shared_ptr<SpawnPoint>> points;
    // Three points around each end of the range show whether the ends themselves belong to it.
    for (float x : {-101.0f, -100.0f, -99.0f, 449.0f, 450.0f, 451.0f}) {
        auto point = swamp->addSpawnPoint(Vec2(x, 0), false, false, nullptr, 0);
        ASSERT_NE(point, nullptr);
        points.push_back(point);
    }
    swamp->allowJumpsFromSpawnPointsNear(Vec2(0, 0));
    // Only -99 and 449 are freed: for an element at x 0 the range runs from -100 to 450 with both
    // ends left out.
    const std::vector<bool> expected = {false, false, true, true, false, false};
    for (size_t i = 0; i < points.size(); ++i) EXPECT_EQ(points[i]->jumpAllowed, expected[i]) << i;

    int built = 0;
    int freed = 0;
    for (unsigned seed = 1; seed <= 200; ++seed) {
        std::srand(seed);
        // Clears what the previous seed freed, so a permission seen below comes from this draw.
        for (const auto& point : points) point->jumpAllowed = false;
        const ssize_t before = swamp->_levelObjectsNode->getChildrenCount();
        swamp->addGameElementWithId(31, Vec2(0, 0), false);
        // A house shows itself by adding children to the node; the other outcome must add none.
        const bool house = swamp->_levelObjectsNode->getChildrenCount() > before;
        // Index 2 is the point at x -99, which lies inside the range.
        const bool jumps = points[2]->jumpAllowed;
        // Exactly one of the two has to happen: never a house together with freed pits, and never
        // neither.
        EXPECT_NE(house, jumps) << seed;
        built += house;
        freed += jumps;
    }
    // The two counts add up to 200 when the check above holds, so requiring more than 60 of each
    // keeps the choice roughly even.
    EXPECT_GT(built, 60);
    EXPECT_GT(freed, 60);
}

} // namespace
} // namespace gx::test
