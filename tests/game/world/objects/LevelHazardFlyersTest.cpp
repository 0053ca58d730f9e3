// Flyers and crawlers in a real world: how a flyer keeps its height under
// roofs and over open ground, arrives or patrols, hangs shocked; how a snake
// or a crab turns at walls and cliff edges and how its speed swings with its
// wiggle.

#include "game/world/objects/LevelHazardFixture.h"

#include "engine/scene/SpriteFrame.h"

#include <algorithm>
#include <cmath>

namespace gx::test {
namespace {

using LevelHazardFlyersTest = LevelHazardFixture;
using LevelHazardCrawlersTest = LevelHazardFixture;

// Only tick() runs after creation, with no world step, so the body still holds exactly what its
// first update wrote. A new flyer starts at rest, so its vertical speed equals that one change:
// 0.3 up or down. The second row shows that a roof outranks the ground: at height 100 the flyer
// climbs in the open but sinks when covered.
TEST_F(LevelHazardFlyersTest, AFlyerSinksUnderARoofAndClimbsWhenLowOrOverNearGround) {
    const struct {
        const char* name;
        Vec2 at;
        bool roof; // a roof 40 points above
        float dvy; // the change of vertical speed in the first frame
    } rows[] = {
        {"near ground", Vec2(0, 100), false, 0.3f},
        {"near ground under a roof", Vec2(400, 100), true, -0.3f},
        {"low beyond the level's ground", Vec2(3000, 100), false, 0.3f},
        {"high beyond the ground", Vec2(3400, 900), false, -0.3f},
        {"high over ground", Vec2(800, 900), false, -0.3f},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // The roof's centre is 60 above the flyer and its half height is 20, so its underside is
        // 40 above: for a flyer at 100 it spans 140 to 180. It stays for the rest of the test,
        // which works because the later rows are far from x 340 to 460.
        if (row.roof) wall(row.at + Vec2(0, 60), Vec2(60, 20));
        // A rectangle of width 400 and height 0 gives a level patrol that starts at the row's
        // point, so the flyer stands exactly there when it first looks. The ground ends at x =
        // 2000, which leaves the rows at 3000 and 3400 with nothing below them.
        auto bat = place(LevelHazard::createPatrollingFlyer(world.get(), Rect(row.at.x, row.at.y, 400, 0), 0));
        ASSERT_NE(bat, nullptr);
        // It looks from its body, whatever its picture bobs.
        tick(1 / 60.f);
        EXPECT_NEAR(velocityOf(*bat).y, row.dvy, 1e-5);
        bat->removeFromWorld();
    }
}

// Both flyers share one run of 900 frames, 15 seconds, far apart so that neither meets the other.
// The passing one has to cover 400 points and the patrol has to turn at least twice between -1800
// and -1500.
TEST_F(LevelHazardFlyersTest, APassingFlyerFinishesAtItsEndAndAPatrollingOneNever) {
    auto passing = place(LevelHazard::createPassingFlyer(world.get(), Vec2(-200, 400), Vec2(200, 400), 1, false));
    auto patrol = place(LevelHazard::createPatrollingFlyer(world.get(), Rect(-1800, 400, 300, 0), 2));
    ASSERT_TRUE(passing && patrol);
    int finishedAt = -1;
    int turns = 0;
    bool heading = patrol->_headingToEnd;
    float lowest = 1e9f, highest = -1e9f;
    for (int i = 0; i < 900; ++i) {
        frame();
        if (finishedAt < 0 && passing->_finished) {
            finishedAt = i;
            // Checked only in the frame where _finished is first seen. With the check below, which
            // keeps every earlier frame at 10 points or more, it pins the arrival distance: the
            // flyer finishes in the first frame that ends with it less than 10 points from x =
            // 200.
            EXPECT_LT(std::fabs(passing->getPositionX() - 200), 10);
        }
        if (finishedAt < 0) {
            EXPECT_GE(std::fabs(passing->getPositionX() - 200), 10);
        }
        // A flip of _headingToEnd is one turn of the patrol. Counting flips, not positions, keeps
        // the count right however far the flyer overshoots an end.
        if (patrol->_headingToEnd != heading) {
            ++turns;
            heading = patrol->_headingToEnd;
        }
        lowest = std::min(lowest, patrol->getPositionX());
        highest = std::max(highest, patrol->getPositionX());
        EXPECT_FALSE(patrol->_finished);
    }
    EXPECT_GE(finishedAt, 0) << "the passing flyer arrived";
    EXPECT_GE(turns, 2) << "the patrol goes to and fro";
    // The patrol's ends are -1800 and -1500. A flyer gains speed gradually and so cannot stop on
    // the spot, hence the 150 points of overshoot allowed at each end.
    EXPECT_GT(lowest, -1800 - 150);
    EXPECT_LT(highest, -1500 + 150);
}

// The height a flyer keeps follows the ground below it, not its target: a
// target far above that height is reached all the same once the flyer is
// over it.
TEST_F(LevelHazardFlyersTest, AFlyerArrivesOverATargetFarAboveTheHeightItKeeps) {
    // The passing flyer starts 1000 points below its target, while the patrol starts on its own
    // line at 1400 and has to sink from there. An arrival test that measured the full distance
    // would leave the first unfinished and the second without turns.
    auto passing = place(LevelHazard::createPassingFlyer(world.get(), Vec2(-200, 400), Vec2(200, 1400), 1, false));
    auto patrol = place(LevelHazard::createPatrollingFlyer(world.get(), Rect(-1800, 1400, 300, 0), 2));
    ASSERT_TRUE(passing && patrol);
    int turns = 0;
    bool heading = patrol->_headingToEnd;
    float highest = -1e9f;
    for (int i = 0; i < 900; ++i) {
        frame();
        if (patrol->_headingToEnd != heading) {
            ++turns;
            heading = patrol->_headingToEnd;
        }
        // The first 301 frames are left out because the patrol begins at 1400 and needs time to
        // come down; counting them would break the height limit of 1300 below.
        if (i > 300) highest = std::max({highest, passing->getPositionY(), patrol->getPositionY()});
    }
    EXPECT_LT(highest, 1400 - 100) << "both keep well below their targets";
    EXPECT_TRUE(passing->_finished) << "the passing flyer arrived";
    EXPECT_GE(turns, 2) << "the patrol goes to and fro";
}

TEST_F(LevelHazardFlyersTest, AShockedFlyerHangsStillInItsFrameAndFlashesBetweenTwoTints) {
    auto owl = place(LevelHazard::createPatrollingFlyer(world.get(), Rect(0, 500, 400, 0), 2));
    ASSERT_NE(owl, nullptr);
    // Ten ordinary frames set the owl moving, so that the stillness checked later comes from the
    // shock and not from a body that had yet to start.
    frames(10);
    owl->_shocked = true;
    frame();
    // The place, picture and tint are read after one shocked frame, so they belong to the stopped
    // owl and not to its last frame of flight.
    const Vec2 at = owl->getPosition();
    const auto* picture = owl->_bodySprite->getSpriteFrame();
    std::vector<int> switches;
    Color3B last = owl->_bodySprite->getColor();
    for (int i = 0; i < 30; ++i) {
        frame();
        EXPECT_EQ(velocityOf(*owl), Vec2(0, 0));
        EXPECT_NEAR(owl->_body->GetPosition().x * 32, at.x, 1e-3);
        EXPECT_EQ(owl->_bodySprite->getSpriteFrame(), picture) << "keeps its wing frame";
        const Color3B now = owl->_bodySprite->getColor();
        if (now != last) {
            switches.push_back(i);
            const bool first = now == Color3B(150, 255, 255);
            EXPECT_TRUE(first || now == Color3B(116, 132, 255));
            // `last` still holds the earlier tint here, as it is updated only after this check.
            // The first switch is exempt because the colour before it need not be one of the two
            // tints.
            if (switches.size() > 1) {
                EXPECT_NE(first, last == Color3B(150, 255, 255)) << "the tints alternate";
            }
            last = now;
        }
        EXPECT_GE(owl->_shockOverlay->getChildrenCount(), 1u) << "sparks";
        EXPECT_LE(owl->_shockOverlay->getChildrenCount(), 3u);
    }
    // Three switches give at least two intervals to compare. At one switch every six frames, the
    // 30 frames hold about five.
    ASSERT_GE(switches.size(), 3u);
    // 4.8 frames counted down one a frame: a new tint every sixth frame.
    for (size_t i = 1; i < switches.size(); ++i) EXPECT_EQ(switches[i] - switches[i - 1], 6);
    // Cleared, it flies on.
    owl->clearShock();
    frames(5);
    EXPECT_NE(velocityOf(*owl), Vec2(0, 0));
}

TEST_F(LevelHazardCrawlersTest, ACrawlerStuckAtAWallForMoreThanSevenFramesTurnsAbout) {
    // The wall's near face is at x = 100. The snake's body circle has a radius of 20 points, so
    // its centre comes to rest near 80, which is why being past 60 counts as having reached the
    // wall.
    wall(Vec2(120, 100), Vec2(20, 100));
    auto snake = place(LevelHazard::createGroundHazard(world.get(), Vec2(0, 20), 0, {}));
    ASSERT_NE(snake, nullptr);
    ASSERT_TRUE(snake->_facingRight);
    std::vector<float> xs;
    int turnedAt = -1;
    for (int i = 0; i < 240 && turnedAt < 0; ++i) {
        frame();
        xs.push_back(snake->getPositionX());
        if (!snake->_facingRight) turnedAt = i;
    }
    // This also guards the iterators below: with fewer than nine recorded positions, or with -1
    // for no turn, turnedAt - 8 would point before the start of xs.
    ASSERT_GE(turnedAt, 8) << "it turned at the wall";
    EXPECT_GT(xs.back(), 60) << "it had reached the wall";
    // The frames before the turn stayed within 2 points of each other.
    const auto first = xs.begin() + (turnedAt - 8);
    // The range runs from turnedAt - 8 to turnedAt inclusive, nine positions and so eight moves
    // between them, which is the "more than seven" of the test's name.
    const auto [low, high] = std::minmax_element(first, xs.begin() + turnedAt + 1);
    EXPECT_LT(*high - *low, 2);
    frames(60);
    EXPECT_LT(snake->getPositionX(), xs.back() - 30) << "it crawls away";
}

// The rows hold all four pairs of facing and flag. The crawler turns exactly when the two agree:
// facing right at an edge flagged true, or facing left at one flagged false.
TEST_F(LevelHazardCrawlersTest, ACliffEdgeTurnsACrawlerOnlyOnItsOwnSide) {
    const struct {
        bool facingRight;
        bool edgeSide;
        bool turns;
    } rows[] = {{false, true, false}, {false, false, true}, {true, true, true}, {true, false, false}};
    float x = -1500;
    for (const auto& row : rows) {
        x += 500;
        SCOPED_TRACE(testing::Message() << "facing " << (row.facingRight ? "right" : "left") << ", edge flag "
                                        << row.edgeSide);
        // The area reaches 20 points to each side of the crab's start, so the crab is inside it
        // from its first frame and need not crawl there.
        const auto edge = cliff(Rect(x - 20, 0, 40, 40), row.edgeSide);
        auto crab = place(LevelHazard::createGroundHazard(world.get(), Vec2(x, 20), 1, {edge}));
        ASSERT_NE(crab, nullptr);
        crab->setFacing(row.facingRight);
        GameState::getInstance()->resetFrameCounter();
        // Four frames are too few for the turn of a crawler that is stuck, which takes more than
        // seven, so a turn seen here comes from the edge.
        frames(4);
        EXPECT_EQ(crab->_facingRight != row.facingRight, row.turns);
        crab->removeFromWorld();
    }
}

TEST_F(LevelHazardCrawlersTest, TheSpeedLimitSwingsWithTheWiggleAndAShockStopsItDead) {
    const struct {
        int theme;
        float skew, swing;
    } rows[] = {{0, 10, 1.0f}, {1, 6, 0.3f}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.theme);
        auto crawler = place(LevelHazard::createGroundHazard(world.get(), Vec2(-1800, 20), row.theme, {}));
        ASSERT_NE(crawler, nullptr);
        float fastest = 0;
        // tick() and step() are called apart, not through frame(), so that the speed is read after
        // the update has limited it and before friction and contacts in the world step can change
        // it.
        for (int i = 0; i < 200; ++i) {
            tick(1 / 60.f);
            const float skew = crawler->getSkewX();
            EXPECT_GE(skew, -row.skew - 1e-3);
            EXPECT_LE(skew, row.skew + 1e-3);
            // The limit of this frame: fastest at the far end of the wiggle.
            const float limit = crawler->_maxSpeed - skew * row.swing / row.skew;
            EXPECT_LE(std::fabs(velocityOf(*crawler).x), limit + 1e-4);
            fastest = std::max(fastest, std::fabs(velocityOf(*crawler).x));
            step();
        }
        // The loop alone would also pass for a crawler that hardly moved. This asks that the
        // highest limit was really reached, to within 0.05.
        EXPECT_NEAR(fastest, crawler->_maxSpeed + row.swing, 0.05f);
        // Shocked: dead still, the wiggle held.
        crawler->_shocked = true;
        frame();
        const float skew = crawler->getSkewX();
        frames(5);
        EXPECT_EQ(velocityOf(*crawler).x, 0);
        EXPECT_FLOAT_EQ(crawler->getSkewX(), skew);
        crawler->removeFromWorld();
    }
}

} // namespace
} // namespace gx::test
