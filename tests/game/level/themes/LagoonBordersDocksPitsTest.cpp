// The lagoon's dock planks and stairs by span and nearby areas, the docks a
// layout leaves out, elements raised onto a dock; its borders by the end's
// height against the water; its pits by kind (shifted, raised after the
// holes, in the sea floor's sea-green under water) and a pit given below the ground set onto it.

#include "game/level/themes/LagoonLevelFixture.h"

#include "game/world/objects/LevelActionArea.h"
#include "game/world/objects/SpawnPoint.h"
#include "game/world/zombies/Zombie.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace gx::test {
namespace {

class LagoonBordersDocksPitsTest : public LagoonFixture {
protected:
    static bool tinted(const Node* node) {
        const Color3B c = node->getColor();
        return c.r == 205 && c.g == 220 && c.b == 255;
    }
    // A pit's picture under the water takes the floor's sea-green instead,
    // so that its sand reads as the floor's it is dug into.
    static bool sunken(const Node* node) {
        const Color3B c = node->getColor();
        return c.r == 175 && c.g == 215 && c.b == 220;
    }
    // Holders in the docks' layer that show the frame.
    static std::vector<Node*> holdersOf(const Catch_lagoon& lagoon, const std::string& frame) {
        std::vector<Node*> found;
        for (Node* child : lagoon._dockNode->getChildren())
            if (!spritesOf(child, frame).empty()) found.push_back(child);
        return found;
    }
    // The docks' posts, each as (x, top, foot).
    static std::vector<Vec3> postsOf(const Catch_lagoon& lagoon) {
        std::vector<Vec3> found;
        for (Sprite* post : spritesOf(lagoon._dockNode.get(), "lagoon_dock_post.png")) {
            if (!post->isVisible()) continue;
            const float top = post->getPositionY() +
                              post->getContentSize().height * post->getScaleY() * (1 - post->getAnchorPoint().y);
            const float foot = top - post->getContentSize().height * post->getScaleY();
            found.emplace_back(post->getPositionX(), top, foot);
        }
        return found;
    }
};

TEST_F(LagoonBordersDocksPitsTest, DocksLayPlanksByTheirSpanAndStairsByTheAreasNearTheirEnds) {
    struct Case {
        float width;
        int planks;
        // An action area this far right of the dock's start (none when 0).
        float areaOffset;
        const char* leftStairs;
        const char* rightStairs;
    };
    const std::vector<Case> cases = {
        {50, 0, 0, "lagoon_dock_stairs_2.png", "lagoon_dock_stairs_2.png"},
        {99, 0, 0, "lagoon_dock_stairs_2.png", "lagoon_dock_stairs_2.png"},
        {250, 1, 0, "lagoon_dock_stairs_2.png", "lagoon_dock_stairs_2.png"},
        {300, 2, 0, "lagoon_dock_stairs_2.png", "lagoon_dock_stairs_2.png"},
        {500, 3, 0, "lagoon_dock_stairs_2.png", "lagoon_dock_stairs_2.png"},
        // An area 209 from the start: near stairs there; 210 is not near.
        {600, 3, 209, "lagoon_dock_stairs_1.png", "lagoon_dock_stairs_2.png"},
        {600, 3, -209, "lagoon_dock_stairs_1.png", "lagoon_dock_stairs_2.png"},
        {600, 3, 210, "lagoon_dock_stairs_2.png", "lagoon_dock_stairs_2.png"},
        {600, 3, 600 - 150, "lagoon_dock_stairs_2.png", "lagoon_dock_stairs_1.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " " << c.areaOffset);
        auto lagoon = stagedLagoon(-3000, 3000);
        ASSERT_NE(lagoon, nullptr);
        lagoon->_docks.clear();
        lagoon->_actionAreas.clear();
        lagoon->_levelObjectsNode->removeAllChildren();
        lagoon->_dockNode->removeAllChildren();
        const Vec2 start(-200, 600);
        if (c.areaOffset != 0)
            lagoon->addActionAreaWithRect(9, Rect(start.x + c.areaOffset, 0, 20, 20), true, false, false);
        lagoon->_docks.push_back(DockInfo::create(start, Vec2(start.x + c.width, start.y)));
        lagoon->buildDocks();

        auto planks = holdersOf(*lagoon, "lagoon_dock_piece.png");
        ASSERT_EQ(planks.size(), static_cast<size_t>(c.planks));
        for (size_t i = 0; i < planks.size(); ++i) {
            EXPECT_EQ(planks[i]->getPosition(), Vec2(start.x + 200 * i + 100, 632));
            EXPECT_EQ(planks[i]->getLocalZOrder(), -1);
        }
        // The left stairs unmirrored at the start, the right ones mirrored
        // at the end, both behind the decks.
        std::vector<Node*> stairs;
        for (Node* child : lagoon->_dockNode->getChildren())
            if (!spritesOf(child, "lagoon_dock_stairs_1.png").empty() ||
                !spritesOf(child, "lagoon_dock_stairs_2.png").empty())
                stairs.push_back(child);
        ASSERT_EQ(stairs.size(), 2u);
        EXPECT_EQ(spritesOf(stairs[0], c.leftStairs).size(), 1u);
        EXPECT_EQ(spritesOf(stairs[1], c.rightStairs).size(), 1u);
        EXPECT_FLOAT_EQ(stairs[0]->getScaleX(), 1.0f);
        EXPECT_FLOAT_EQ(stairs[1]->getScaleX(), -1.0f);
        EXPECT_LT(stairs[0]->getPositionX(), start.x);
        EXPECT_GT(stairs[1]->getPositionX(), start.x + c.width);
        EXPECT_EQ(stairs[0]->getLocalZOrder(), -1);
        dropLevel();
    }
}

// A dock is laid at the dry land's height and may run on over a shore's
// slope or a dip: there it stands on posts down into the ground, where its
// right stairs hung in the air over level 80's dip. Dry land at 600 to
// x -300, a shore falling in a soft S to the sea floor at 500 by x -100,
// and a dock from -500 to -100: two posts under each deck, 50 in from its
// ends, and one under each stair's outer foot, each from the deck's foot
// (600) or the stair's (36 under the deck, 60 out, for the stairs near the
// shore's landing line) down to the ground's surface as its picture draws
// it, 5 over the line, and no more than a few points into its crest; none
// where the ground reaches up to the deck. Where two docks meet the walkway runs on: neither dock's
// stairs there are drawn, nor posts put under them.
TEST_F(LagoonBordersDocksPitsTest, ADockOverLowerGroundStandsOnPostsDownIntoIt) {
    struct Post {
        float x, top, ground;
    };
    // the shore's S: a quarter of the way down 15.6 % of its 100, three
    // quarters 84.4 %
    const std::vector<Post> expected = {{-250, 600, 584.4f}, {-150, 600, 515.6f}, {-40, 564, 500}};
    for (const bool split : {false, true}) {
        SCOPED_TRACE(split ? "two docks meeting at -300" : "one dock");
        auto lagoon = stagedLagoon(-3000, 3000);
        ASSERT_NE(lagoon, nullptr);
        ASSERT_NE(lagoon->_dockNode, nullptr);
        lagoon->_docks.clear();
        lagoon->_actionAreas.clear();
        lagoon->_groundPieces.clear();
        lagoon->_dockNode->removeAllChildren();
        lagoon->addFlatGround(Vec2(-1000, 600), 700);
        lagoon->addGroundBlockWithId(Catch_lagoon::kShoreBlock, Vec2(-300, 500), true);
        lagoon->addFlatGround(Vec2(-100, 500), 600);
        if (split) {
            lagoon->_docks.push_back(DockInfo::create(Vec2(-500, 600), Vec2(-300, 600)));
            lagoon->_docks.push_back(DockInfo::create(Vec2(-300, 600), Vec2(-100, 600)));
        } else {
            lagoon->_docks.push_back(DockInfo::create(Vec2(-500, 600), Vec2(-100, 600)));
        }
        lagoon->buildDocks();

        const std::vector<Vec3> posts = postsOf(*lagoon);
        EXPECT_EQ(posts.size(), expected.size());
        for (const Post& e : expected) {
            SCOPED_TRACE(e.x);
            const auto found =
                std::find_if(posts.begin(), posts.end(), [&](const Vec3& p) { return std::fabs(p.x - e.x) < 0.01f; });
            ASSERT_NE(found, posts.end()) << "no post";
            EXPECT_GE(found->y, e.top) << "the post stops under what it carries";
            EXPECT_LE(found->y, e.top + 4) << "the post reaches up past what it carries";
            // the ground's picture draws its surface 5 over the line: the
            // post's foot meets it, at most a few points into its crest
            EXPECT_LE(found->z, e.ground + 4) << "the post stops over the ground";
            EXPECT_GE(found->z, e.ground - 5) << "the post runs on through the grass into the soil";
        }
        // the stairs drawn: the outer ones only
        int shown = 0;
        for (Node* child : lagoon->_dockNode->getChildren()) {
            if (spritesOf(child, "lagoon_dock_stairs_1.png").empty() &&
                spritesOf(child, "lagoon_dock_stairs_2.png").empty())
                continue;
            const float x = child->getPositionX();
            if (child->isVisible()) {
                ++shown;
                EXPECT_TRUE(x < -500 || x > -100) << "stairs drawn under the walkway at " << x;
            }
        }
        EXPECT_EQ(shown, 2);

        // behind the ground: the docks' layer in the background before its
        // fills, and the background before the ground's pictures
        Node* background = lagoon->_backgroundNode.get();
        ASSERT_EQ(lagoon->_dockNode->getParent(), background);
        const auto& layers = background->getChildren();
        const auto docks = std::find(layers.begin(), layers.end(), lagoon->_dockNode.get());
        int fills = 0;
        for (auto it = layers.begin(); it != layers.end(); ++it)
            if ((*it)->getName() == "ground fill") {
                ++fills;
                EXPECT_LT(docks, it) << "a ground fill behind the docks";
            }
        EXPECT_GT(fills, 0);
        const auto& level = lagoon->getChildren();
        EXPECT_LT(std::find(level.begin(), level.end(), background),
                  std::find(level.begin(), level.end(), lagoon->_groundNode.get()));
        dropLevel();
    }
}

TEST_F(LagoonBordersDocksPitsTest, AQuarterOfTheDocksIsLeftOutAndElementsOverADockAreRaisedOntoIt) {
    std::srand(34);
    auto lagoon = stagedLagoon(-3000, 3000);
    ASSERT_NE(lagoon, nullptr);
    lagoon->_docks.clear();
    const int calls = 800;
    for (int i = 0; i < calls; ++i) lagoon->addDock(100, 600, 300);
    const float kept = static_cast<float>(lagoon->_docks.size()) / calls;
    EXPECT_GT(kept, 0.68f);
    EXPECT_LT(kept, 0.82f);
    ASSERT_FALSE(lagoon->_docks.empty());
    EXPECT_EQ(lagoon->_docks[0]->start, Vec2(100, 600));
    EXPECT_EQ(lagoon->_docks[0]->end, Vec2(400, 600));

    // Chairs (ids 2 to 4) over the span, its ends included, stand 20 higher;
    // one point outside, or another element, not.
    struct Case {
        int id;
        float x;
        float y;
    };
    for (const Case& c : {Case{2, 100, 620}, Case{3, 400, 620}, Case{4, 250, 620}, Case{2, 99, 600}, Case{4, 401, 600},
                          Case{5, 100, 600}}) {
        SCOPED_TRACE(testing::Message() << c.id << " at " << c.x);
        Vec2 at(c.x, 600);
        lagoon->addGameElementWithId(c.id, at, false);
        EXPECT_EQ(at, Vec2(c.x, c.y));
    }
}

TEST_F(LagoonBordersDocksPitsTest, BordersFollowTheEndsHeightAgainstTheWater) {
    struct Case {
        float end;
        const char* back;
        const char* front;
        Vec2 offset;
        bool bushes;
        bool tint;
    };
    const std::vector<Case> cases = {
        {600, "lagoon_border_forest_3_bg.png", "lagoon_border_forest_3_front.png", Vec2(-110, -50), true, false},
        {560, "lagoon_border_forest_3_bg.png", "lagoon_border_forest_3_front.png", Vec2(-110, -50), true, false},
        {559, "lagoon_border_forest_1_bg.png", "lagoon_border_forest_1.png", Vec2(-50, -40), false, true},
        {360, "lagoon_border_forest_1_bg.png", "lagoon_border_forest_1.png", Vec2(-50, -40), false, true},
        {359, "lagoon_border_forest_2_bg.png", "lagoon_border_forest_2.png", Vec2(-50, -70), false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.end);
        auto lagoon = stagedLagoon(-2000, 2000, c.end, c.end);
        ASSERT_NE(lagoon, nullptr);
        // under the water the back row stands in its cut at the ground's top
        auto backs = spritesOf(lagoon->_levelObjectsNode.get(), c.back, true);
        auto* foreground = effects->getLevelForegroundLayer();
        auto fronts = spritesOf(foreground, c.front);
        ASSERT_EQ(backs.size(), 2u);
        ASSERT_EQ(fronts.size(), 2u);
        // Left, then the right one mirrored with its x offset turned.
        const Vec2 left(-2000 + c.offset.x, c.end + c.offset.y);
        const Vec2 right(2000 - c.offset.x, c.end + c.offset.y);
        for (auto* list : {&backs, &fronts}) {
            EXPECT_EQ((*list)[0]->getPosition(), left);
            EXPECT_EQ((*list)[1]->getPosition(), right);
            EXPECT_FLOAT_EQ((*list)[0]->getScaleX(), 1.0f);
            EXPECT_FLOAT_EQ((*list)[1]->getScaleX(), -1.0f);
            EXPECT_EQ((*list)[0]->getAnchorPoint(), Vec2(0, 0));
            for (Sprite* sprite : *list) EXPECT_EQ(tinted(sprite), c.tint);
        }
        auto second = spritesOf(foreground, "lagoon_border_forest_3_bush_2.png");
        auto first = spritesOf(foreground, "lagoon_border_forest_3_bush_1.png");
        std::vector<Rect> bushAreas;
        for (const auto& area : lagoon->_actionAreas)
            if (area && area->type == LevelActionArea::kBush) bushAreas.push_back(area->rect);
        if (!c.bushes) {
            EXPECT_TRUE(second.empty());
            EXPECT_TRUE(first.empty());
            EXPECT_TRUE(bushAreas.empty());
            dropLevel();
            continue;
        }
        ASSERT_EQ(second.size(), 2u);
        ASSERT_EQ(first.size(), 2u);
        EXPECT_EQ(second[0]->getPosition(), Vec2(left.x + 200, left.y + 30));
        EXPECT_EQ(first[0]->getPosition(), Vec2(left.x + 130, left.y + 30));
        EXPECT_EQ(second[1]->getPosition(), Vec2(right.x - 200, right.y + 30));
        EXPECT_EQ(first[1]->getPosition(), Vec2(right.x - 130, right.y + 30));
        EXPECT_FLOAT_EQ(second[1]->getScaleX(), -1.0f);
        EXPECT_FALSE(tinted(second[0]) || tinted(first[0]));
        // Bush 2 first, each with its 80 x 60 area around its foot.
        ASSERT_EQ(bushAreas.size(), 4u);
        EXPECT_TRUE(bushAreas[0].equals(Rect(left.x + 200 - 40, left.y, 80, 60)));
        EXPECT_TRUE(bushAreas[1].equals(Rect(left.x + 130 - 40, left.y, 80, 60)));
        EXPECT_TRUE(bushAreas[2].equals(Rect(right.x - 200 - 40, right.y, 80, 60)));
        dropLevel();
    }
}

TEST_F(LagoonBordersDocksPitsTest, PitsShiftByKindRiseAfterTheirHolesAndStandOnTheGround) {
    auto lagoon = stagedLagoon(-3000, 3000);
    ASSERT_NE(lagoon, nullptr);
    struct Case {
        int kind;
        Vec2 given;
        // Where the holes stand (the shifted point, set onto the ground).
        Vec2 pit;
        size_t holes;
        const char* picture;
        bool tint;
    };
    // The staged level lays the fallback layout: dry land at 600 on the far
    // left, sea floor at 100 from -1300 to -750 and at 200 from 1750.
    const std::vector<Case> cases = {
        {5700, Vec2(-3100, 600), Vec2(-3100, 600), 1, "lagoon_game_swamp_1.png", false},
        {5701, Vec2(-3000, 600), Vec2(-3004, 600), 2, "lagoon_game_swamp_2.png", false},
        {5702, Vec2(-1250, 100), Vec2(-1265, 100), 3, "lagoon_game_swamp_3.png", true},
        {5703, Vec2(2000, 200), Vec2(1992, 200), 4, "lagoon_game_swamp_4.png", true},
        {5704, Vec2(2200, 200), Vec2(2200, 200), 0, nullptr, false},
        // Built where it is given, even below the sea floor: standing a pit
        // on the ground is the catch level's work, done before.
        {5701, Vec2(-1000, 0), Vec2(-1004, 0), 2, "lagoon_game_swamp_2.png", true},
        // Given above the ground: left where it is.
        {5700, Vec2(-900, 300), Vec2(-900, 300), 1, "lagoon_game_swamp_1.png", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.kind << " at " << c.given.x << ", " << c.given.y);
        const size_t children = lagoon->_levelObjectsNode->getChildrenCount();
        const size_t pits = lagoon->_zombieSpawnPits.size();
        Vec2 at = c.given;
        auto holes = lagoon->placeZombieSpawnPit(at, c.kind, 0);
        ASSERT_EQ(holes.size(), c.holes);
        for (const auto& hole : holes) {
            EXPECT_EQ(hole->getPositionY(), c.pit.y);
            EXPECT_GT(hole->getPositionX(), c.pit.x);
        }
        // The caller sees the shifted point raised by 5, as the picture is.
        EXPECT_EQ(at, Vec2(c.pit.x, c.pit.y + 5));
        EXPECT_EQ(lagoon->_zombieSpawnPits.size(), pits + 1);
        if (!c.picture) {
            EXPECT_EQ(lagoon->_levelObjectsNode->getChildrenCount(), children);
            continue;
        }
        auto pictures = spritesOf(lagoon->_levelObjectsNode.get(), c.picture);
        ASSERT_FALSE(pictures.empty());
        Sprite* picture = pictures.back();
        EXPECT_EQ(picture->getPosition(), at);
        EXPECT_EQ(picture->getAnchorPoint(), Vec2(0, 0.75f));
        EXPECT_EQ(picture->getLocalZOrder(), -2);
        EXPECT_EQ(sunken(picture), c.tint);
        EXPECT_FALSE(tinted(picture));
    }
    // Through the hook the caller's point stays as it was.
    const Vec2 given(-1000, 0);
    EXPECT_EQ(lagoon->addZombieSpawnPit(given, 5700, 0).size(), 1u);
    EXPECT_EQ(given, Vec2(-1000, 0));
}

TEST_F(LagoonBordersDocksPitsTest, OnlyAZombieEnteringArea7666LosesItsFlag) {
    auto lagoon = stagedLagoon(-1000, 1000);
    ASSERT_NE(lagoon, nullptr);
    auto zombie = Zombie::create(world.get(), Vec2(500, 640), ZombieInfoForGameplay::create(5));
    ASSERT_NE(zombie, nullptr);
    zombie->unscheduleUpdate();
    holder->addGraphics(zombie.get(), 5);
    auto clearing = lagoon->addActionAreaWithRect(7666, Rect(480, 600, 50, 1000), true, false, false);
    auto other = lagoon->addActionAreaWithRect(7665, Rect(480, 600, 50, 1000), true, false, false);
    zombie->_area7666Flag = true;
    lagoon->customActionAreaHit(other, zombie);
    EXPECT_TRUE(zombie->_area7666Flag);
    lagoon->customActionAreaHit(clearing, zombie);
    EXPECT_FALSE(zombie->_area7666Flag);
    lagoon->customActionAreaHit(clearing, zombie);
    EXPECT_FALSE(zombie->_area7666Flag);
    lagoon->customActionAreaHit(clearing, nullptr);
    zombie->removeFromParent();
}

} // namespace
} // namespace gx::test
