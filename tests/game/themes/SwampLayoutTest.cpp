// The swamp's layouts and game elements: every level number builds and runs
// a few frames without a missing frame, level 2's calls in order, the debug
// ground, the element catalogue, the obstacle size classes and the houses'
// own mirroring.

#include "ThemeLevelFixture.h"

#include "game/hud/DebugVariables.h"
#include "game/objects/LevelActionArea.h"
#include "game/objects/SceneryItem.h"
#include "game/objects/SpawnPoint.h"
#include "game/themes/Catch_swamp.h"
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
    // `what` is 'B' for a ground block and 'O' for an obstacle, and it decides how the other
    // fields read: `id` holds the block id or the size class, `extra` holds the mirroring as 1 or
    // 0, or the extra width in points. Elements add no entry, so an obstacle counts as one call
    // whatever it places.
    struct Call {
        char what;
        int id;
        Vec2 position;
        float extra;
    };
    std::vector<Call> calls;

    // Both overrides note the call before passing it on unchanged, so calls that the swamp makes
    // while it handles this one come after it in the list, and the level is still really built.
    void addGroundBlockWithId(int id, const Vec2& position, bool mirrored) override {
        calls.push_back({'B', id, position, mirrored ? 1.0f : 0.0f});
        Catch_swamp::addGroundBlockWithId(id, position, mirrored);
    }
    void addObstacleWithSize(int sizeClass, const Vec2& position, float extraWidth) override {
        calls.push_back({'O', sizeClass, position, extraWidth});
        Catch_swamp::addObstacleWithSize(sizeClass, position, extraWidth);
    }
};

class SwampLayoutTest : public ThemeLevelFixture {
protected:
    // The tests that build more than one level take `catchLevel` off the scene and reset it before
    // the next build, so that two levels never stand in the scene together.
    std::shared_ptr<RecordingSwamp> buildRecording(int number) { return buildCatalogueLevelAs<RecordingSwamp>(number); }

    // Areas of a kind as (x, y, width), sorted (the hazard step shuffles).
    static std::vector<std::tuple<float, float, float>> areas(const std::vector<std::shared_ptr<RandomAreaInfo>>& list,
                                                              int kind) {
        // Tuples compare by x, then y, then width, so once sorted two lists can be compared whole.
        // The floats are compared exactly, which works because the expected values are whole
        // numbers.
        std::vector<std::tuple<float, float, float>> result;
        for (const auto& a : list)
            if (a && a->_kind == kind) result.emplace_back(a->_position.x, a->_position.y, a->_width);
        std::sort(result.begin(), result.end());
        return result;
    }

    // The element pictures among the level graphics node's children from
    // index `from` on.
    std::multiset<std::string> elementFrames(size_t from = 0) const {
        // Only these pictures count as elements. The trunk's branch and the empty placeholder are
        // left out on purpose of the count: a trunk with its branch is one element here. A new
        // element picture has to be added to this list before the tests below can see it.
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
        // A multiset keeps repeats, so its size is the number of element pictures found even when
        // two obstacles drew the same one.
        std::multiset<std::string> found;
        const auto& children = catchLevel->_levelObjectsNode->getChildren();
        // A caller takes the child count before it adds something and passes it as `from`; only
        // what was appended since is then looked at. This holds as long as the child list is not
        // reordered in between.
        for (size_t i = from; i < children.size(); ++i) {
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
    // That makes 56 numbers in one test. Each starts from the same random seed and fresh debug
    // variables, because building a level can change those variables (202 and 206 do, as a later
    // test shows) and would otherwise affect the numbers after it.
    for (int number : numbers) {
        SCOPED_TRACE(number);
        std::srand(1);
        *DebugVariables::getInstance() = DebugVariables();
        info = LevelInfo::levelInfoForLevel(number);
        ASSERT_NE(info, nullptr);
        // Every number plays the swamp here, whatever its catalogue theme.
        info->theme = 0;
        // The number's info is stored under the staged level, which is also made the current one,
        // so the level is built with this info while its own number has no layout to add.
        LevelInfo::setLevelInfo(kStagedLevel, info);
        GameState::getInstance()->currentLevel = kStagedLevel;
        // Built on the staged number (no layout), then the number's layout.
        auto level = CatchLevel::createLevel<RecordingSwamp>(world.get(), holder);
        ASSERT_NE(level, nullptr);
        // The layout comes from the number passed here and not from the current level, so it is
        // laid exactly once.
        level->addLayoutForLevel(number);
        catchLevel = level;
        scene->addChild(level.get());
        frames(3);
        ASSERT_TRUE(missLines().empty()) << missLines().front();
        // The scene holds the level as well as `catchLevel`, so it has to be detached before the
        // pointer is reset; otherwise it would go on running beside the next number's level.
        catchLevel->removeFromParent();
        catchLevel.reset();
    }
}

TEST_F(SwampLayoutTest, LevelTwoLaysItsAreasAndObstaclesInOrder) {
    auto level = buildRecording(2);
    ASSERT_NE(level, nullptr);
    // Asserted and not just expected, since the lines below index both entries.
    ASSERT_EQ(level->calls.size(), 2u);
    EXPECT_EQ(level->calls[0].what, 'O');
    EXPECT_EQ(level->calls[0].id, 1);
    EXPECT_EQ(level->calls[0].position, Vec2(-520, 0));
    EXPECT_FLOAT_EQ(level->calls[0].extra, 100.0f);
    EXPECT_EQ(level->calls[1].id, 2);
    EXPECT_EQ(level->calls[1].position, Vec2(226, 0));
    using T = std::tuple<float, float, float>;
    EXPECT_EQ(areas(level->_hazardAreas, CatchLevel::kFlyHazardArea), std::vector<T>({T(-243, 250, 1368)}));
    EXPECT_EQ(areas(level->_hazardAreas, CatchLevel::kGroundHazardArea), std::vector<T>({T(1066, 0, 233)}));
    // A decoration area may sit in either of the two lists, so the test joins them and checks the
    // sum. Each part comes back sorted but the joined list need not be, hence the second sort.
    auto decorations = areas(level->_decorationAreas, CatchLevel::kDecorationArea);
    for (const auto& a : areas(level->_breakableDecorationAreas, CatchLevel::kBreakableDecorationArea))
        decorations.push_back(a);
    std::sort(decorations.begin(), decorations.end());
    EXPECT_EQ(decorations, std::vector<T>({T(-1100, 0, 432), T(834, 0, 187)}));
    // No raised ground: only the two obstacles' polygons beyond the floor.
    EXPECT_EQ(elementFrames().size(), 2u);
}

TEST_F(SwampLayoutTest, TheDebugGroundReplacesEveryLayout) {
    for (int number : {2, 8, 197}) {
        SCOPED_TRACE(number);
        *DebugVariables::getInstance() = DebugVariables();
        // Has to be set after the reset and before the build, because the build already lays the
        // ground once.
        DebugVariables::getInstance()->flatGroundOnly = true;
        auto level = buildRecording(number);
        ASSERT_NE(level, nullptr);
        // The count is taken after that first laying, so the three pits expected further down come
        // from the second call alone. The recorded calls are cleared for the same reason.
        const size_t before = level->_zombieSpawnPits.size();
        level->calls.clear();
        level->addLayoutForLevel(number);
        // No block and no obstacle was asked for, so the number's own layout did not run beside
        // the debug ground.
        EXPECT_TRUE(level->calls.empty());
        ASSERT_EQ(level->_zombieSpawnPits.size(), before + 3);
        // Once while the level was built, once more now.
        EXPECT_EQ(spritesOf(level->_levelObjectsNode.get(), "swamp_game_trunk_and_rocks.png").size(), 2u);
        catchLevel->removeFromParent();
        catchLevel.reset();
    }
}

TEST_F(SwampLayoutTest, TheTestLevelsSwitchTheLevelEndAndTheLoadTestBuilds) {
    // The variables are reset before each build, so a false flag can only come from the level just
    // built and not from the one before. Level 2 below is the counterpart: built from the same
    // reset, it leaves the flag true.
    for (int number : {202, 206}) {
        *DebugVariables::getInstance() = DebugVariables();
        ASSERT_NE(buildRecording(number), nullptr);
        EXPECT_FALSE(DebugVariables::getInstance()->perfectHuntEnabled) << number;
        catchLevel->removeFromParent();
        catchLevel.reset();
    }
    *DebugVariables::getInstance() = DebugVariables();
    ASSERT_NE(buildRecording(2), nullptr);
    EXPECT_TRUE(DebugVariables::getInstance()->perfectHuntEnabled);
    catchLevel->removeFromParent();
    catchLevel.reset();

    auto load = buildRecording(203);
    ASSERT_NE(load, nullptr);
    EXPECT_EQ(spritesOf(load->_levelObjectsNode.get(), "swamp_game_tree_stump_6.png").size(), 1500u);
}

TEST_F(SwampLayoutTest, ElementsHaveTheirPolygonsBranchesFrontsAndPlaceholders) {
    // The staged level reaches from x -3000 to 3000, which leaves room to set elements far apart
    // so that their polygons and pictures do not mix. It has to be staged before the build.
    stageWide(0, -3000, 3000);
    auto swamp = std::dynamic_pointer_cast<Catch_swamp>(build());
    ASSERT_NE(swamp, nullptr);
    // Rock 4 at (0, 0): its hand-drawn outline around (57, 34), stone.
    swamp->addGameElementWithId(2, Vec2(0, 0), false);
    EXPECT_EQ(materialOfPolygon({Vec2(115, -30), Vec2(110, 29), Vec2(87, 76), Vec2(35, 74), Vec2(6, 31), Vec2(0, -30)}),
              3);
    // The log mirrored at (1000, 0): both outlines about (1146, 56), wood.
    swamp->addGameElementWithId(20, Vec2(1000, 0), true);
    // Mirroring turns the outline about the picture's centre, 146 to the right of the given x. The
    // corner at 1012 lies 134 left of 1146, so without mirroring it would be at 1280.
    EXPECT_EQ(materialOfPolygon(
                  {Vec2(1012, -26), Vec2(1009, 63), Vec2(1014, 81), Vec2(1058, 86), Vec2(1076, 76), Vec2(1076, -26)}),
              2);
    auto logs = spritesOf(swamp->_levelObjectsNode.get(), "swamp_game_log_1.png");
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_EQ(logs[0]->getPosition(), Vec2(1146, 56));
    EXPECT_FLOAT_EQ(logs[0]->getScaleX(), -1.0f);

    // The trunk's branch goes behind its picture, the stump's after it.
    swamp->addGameElementWithId(23, Vec2(-2000, 0), false);
    // This is a reference to the live list, and nothing is added between here and the order check,
    // so both positions found below belong to the same list.
    const auto& children = swamp->_levelObjectsNode->getChildren();
    auto trunk = spritesOf(swamp->_levelObjectsNode.get(), "swamp_game_trunk_and_rocks.png");
    // The branch is a springy scenery item of type 5 showing the branch.
    std::vector<SceneryItem*> branch;
    for (Node* child : children)
        if (auto* item = dynamic_cast<SceneryItem*>(child))
            if (item->_type == 5) branch.push_back(item);
    ASSERT_EQ(trunk.size(), 1u);
    ASSERT_EQ(branch.size(), 1u);
    EXPECT_EQ(spritesOf(branch[0], "swamp_game_trunk_and_rocks_branch.png").size(), 1u);
    // Compares places in the child list: the branch has to come before the trunk to be drawn
    // behind it.
    EXPECT_LT(std::find(children.begin(), children.end(), branch[0]) - children.begin(),
              std::find(children.begin(), children.end(), trunk[0]) - children.begin());

    // House 33 keeps the caller's mirroring and its front is never mirrored.
    swamp->addGameElementWithId(33, Vec2(2000, 0), true);
    // The front is looked up in the foreground layer of the effects, not among the level's own
    // objects. Its place is the house's position plus (129, 29).
    auto fronts = spritesOf(effects->getLevelForegroundLayer(), "swamp_game_house_front.png");
    ASSERT_EQ(fronts.size(), 1u);
    EXPECT_EQ(fronts[0]->getPosition(), Vec2(2129, 29));
    EXPECT_FLOAT_EQ(fronts[0]->getScaleX(), 1.0f);
    EXPECT_EQ(fronts[0]->getLocalZOrder(), 1);
    EXPECT_FLOAT_EQ(spritesOf(swamp->_levelObjectsNode.get(), "swamp_game_house.png").at(0)->getScaleX(), -1.0f);

    // Ids without a row: nothing visible, no polygon.
    LogCapture log;
    // Earlier elements of this test have left polygons and perhaps placeholders, so only the
    // growth is checked: ten ids, ten placeholders, ten log lines and no new polygon. The negative
    // id is handled like the gaps between the rows.
    const size_t polygons = groundPolygons().size();
    const size_t empties = spritesOf(swamp->_levelObjectsNode.get(), "swamp_bg_empty.png").size();
    for (int id : {1, 9, 10, 18, 19, 24, 25, 28, 37, -3}) swamp->addGameElementWithId(id, Vec2(0, 0), false);
    EXPECT_EQ(groundPolygons().size(), polygons);
    EXPECT_EQ(spritesOf(swamp->_levelObjectsNode.get(), "swamp_bg_empty.png").size(), empties + 10);
    EXPECT_EQ(log.count("no game element"), 10u);
}

// An element of several polygons has one roof: from left to right it
// rises, then falls, and never dips where two of its polygons meet (a dip
// between two arches holds a zombie that lands in it).
TEST_F(SwampLayoutTest, ElementsOfSeveralPolygonsHaveOneRoofWithoutADip) {
    // With flat ground no layout obstacle can stand under the rays, so each height measured below
    // belongs to the element just added.
    DebugVariables::getInstance()->flatGroundOnly = true;
    stageWide(0, -3000, 3000);
    auto swamp = std::dynamic_pointer_cast<Catch_swamp>(build());
    ASSERT_NE(swamp, nullptr);
    // Casts a ray straight down from y 1000 to y -100 and returns the height of the highest ground
    // it meets, in points. With no hit it returns -1000, which fails the check for a roof above 0.
    auto roofAt = [&](float x) {
        struct Ray : b2RayCastCallback {
            const Level* level = nullptr;
            float y = -1000;
            float ReportFixture(b2Fixture* f, const b2Vec2& point, const b2Vec2&, float fraction) override {
                // Returning -1 makes Box2D pass over a fixture that is not the level's own.
                // Returning the fraction cuts the ray at this hit; fixtures arrive in no fixed
                // order, and the cut makes sure the last one reported is the nearest, so the
                // highest.
                if (reinterpret_cast<Node*>(f->GetBody()->GetUserData().pointer) != level) return -1;
                // Box2D works in metres, at 32 points each; the ray's ends are divided by the same
                // 32.
                y = point.y * 32;
                return fraction;
            }
        } ray;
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
    // Each element takes twice its offset plus a gap of 200. The first, with offset 76, has its
    // centre at -2824 and is sampled from about -2892 to -2756; the next starts at -2548. The
    // tenth starts at 1862, still inside the level.
    float x = -2900;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.id);
        swamp->addGameElementWithId(row.id, Vec2(x, 0), false);
        const float centre = x + row.dx;
        EXPECT_GT(roofAt(centre), 0) << "no roof over the element";
        float previous = roofAt(centre - 0.9f * row.dx);
        // Once the roof has dropped by more than half a point between two samples, this stays set
        // for the rest of the element, and any later rise of more than half a point is a dip.
        // Smaller changes count as level. The loop stops at the first dip so that it is reported
        // once.
        bool falling = false;
        for (float px = centre - 0.9f * row.dx; px <= centre + 0.9f * row.dx; px += 2) {
            const float y = roofAt(px);
            if (y < previous - 0.5f) falling = true;
            EXPECT_FALSE(falling && y > previous + 0.5f) << "the roof dips before x " << px - x;
            if (falling && y > previous + 0.5f) break;
            previous = y;
        }
        x += 2 * row.dx + 200;
    }
}

TEST_F(SwampLayoutTest, SizeClassesDrawTheirElementsAndHousesMirrorThemselves) {
    stageWide(0, -3000, 3000);
    auto swamp = CatchLevel::createLevel<RecordingSwamp>(world.get(), holder);
    ASSERT_NE(swamp, nullptr);
    // This level is made without the fixture's build, so it has to be stored here by hand:
    // `elementFrames` reads `catchLevel`.
    catchLevel = swamp;
    scene->addChild(swamp.get());
    struct Case {
        int sizeClass;
        std::set<std::string> allowed;
    };
    const std::set<std::string> small = {"swamp_game_rock_4.png",       "swamp_game_rock_5.png",
                                         "swamp_game_rock_6.png",       "swamp_game_tree_stump_2.png",
                                         "swamp_game_tree_stump_3.png", "swamp_game_tree_stump_4.png",
                                         "swamp_game_tree_stump_5.png"};
    // Classes 0, 5 and -7 share the set of class 1: a class outside 2 to 4 draws a small element.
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
        // The seeds are fixed, so a run repeats exactly with the same C library. If the draws are
        // even, the chance that one of seven elements is missing after 80 of them is about 3 in
        // 100000.
        for (unsigned seed = 1; seed <= 80; ++seed) {
            std::srand(seed);
            const size_t before = swamp->_levelObjectsNode->getChildrenCount();
            swamp->addObstacleWithSize(c.sizeClass, Vec2(0, 0), 0);
            const auto after = elementFrames(before);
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
    for (unsigned seed = 1; seed <= 200; ++seed) {
        std::srand(seed);
        swamp->addGameElementWithId(32, Vec2(500, 0), false);
        // The house is read as the last child, so it must be the last thing the call adds. Its
        // centre is (120, 136) from the given position whether or not it is mirrored.
        auto* house = swamp->_levelObjectsNode->getChildren().back();
        ++houses;
        mirrored += house->getScaleX() < 0;
        EXPECT_EQ(house->getPosition(), Vec2(620, 136));
    }
    // For 200 houses the bounds are 66 and 133, so 67 to 132 mirrored ones pass. The caller asks
    // for no mirroring each time, so a house that obeyed would give 0.
    EXPECT_GT(mirrored, houses / 3);
    EXPECT_LT(mirrored, houses * 2 / 3);
}

TEST_F(SwampLayoutTest, TheRandomHouseEitherStandsOrFreesNearbyPitsToJump) {
    stageWide(0, -3000, 3000);
    auto swamp = std::dynamic_pointer_cast<Catch_swamp>(build());
    ASSERT_NE(swamp, nullptr);
    std::vector<std::shared_ptr<SpawnPoint>> points;
    // The points lie on and just beside both limits. The reach runs from 100 left to 450 right of
    // the position, and the limits themselves are outside: -100 and 450 stay false, -99 and 449
    // become true.
    for (float x : {-101.0f, -100.0f, -99.0f, 449.0f, 450.0f, 451.0f}) {
        auto point = swamp->addSpawnPoint(Vec2(x, 0), false, false, nullptr, 0);
        ASSERT_NE(point, nullptr);
        points.push_back(point);
    }
    swamp->allowJumpsFromSpawnPointsNear(Vec2(0, 0));
    const std::vector<bool> expected = {false, false, true, true, false, false};
    for (size_t i = 0; i < points.size(); ++i) EXPECT_EQ(points[i]->jumpAllowed, expected[i]) << i;

    int built = 0;
    int freed = 0;
    for (unsigned seed = 1; seed <= 200; ++seed) {
        std::srand(seed);
        // Jumps once allowed stay allowed, so the flags are cleared for each seed; otherwise the
        // first freed pit would make all later seeds look freed.
        for (const auto& point : points) point->jumpAllowed = false;
        const size_t before = swamp->_levelObjectsNode->getChildrenCount();
        swamp->addGameElementWithId(31, Vec2(0, 0), false);
        const bool house = swamp->_levelObjectsNode->getChildrenCount() > before;
        // The point at -99 stands for the rest, as it lies inside the reach of a house at x 0.
        const bool jumps = points[2]->jumpAllowed;
        // Exactly one of the two has to happen. The counts below then show that both outcomes are
        // drawn often, more than 60 times each in 200.
        EXPECT_NE(house, jumps) << seed;
        built += house;
        freed += jumps;
    }
    EXPECT_GT(built, 60);
    EXPECT_GT(freed, 60);
}

} // namespace
} // namespace gx::test
