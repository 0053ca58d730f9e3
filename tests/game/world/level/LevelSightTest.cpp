// The level's sight and smell queries in a real world: how far a zombie
// sees ahead and behind, which bait it smells (a super bait anywhere wins),
// what a spawn hole smells, and ground between a node and a point.

#include "game/world/actors/ActorWorldFixture.h"

#include "game/world/level/Level.h"
#include "game/world/level/RayCastCallbackForGroundOnly.h"
#include "game/world/objects/Bait.h"
#include "game/world/level/PhysicsUtils.h"

#include <box2d/box2d.h>
#include <gtest/gtest.h>

namespace gx::test {
namespace {

class LevelSightTest : public ActorWorldFixture {
protected:
    // A bait of the kind lying still at `at` (points), in the level's list.
    std::shared_ptr<Bait> lay(int kind, const Vec2& at) {
        std::shared_ptr<Bait> bait;
        if (kind == 17)
            bait = BaitSuper::create(world.get(), at, true, kind, level->_nextBaitId++, false, 0);
        else
            bait = Bait::create(world.get(), at, true, kind, level->_nextBaitId++, false, 0);
        if (!bait) return nullptr;
        bait->_body->SetType(b2_staticBody);
        level->addChild(bait.get());
        level->_baits.push_back(bait);
        keep.push_back(bait);
        return bait;
    }

    // A wall of level ground from x - 5 to x + 5 and from the ground up to
    // 1000 points.
    void wallAt(float x) { level->addBoxGround(Vec2(x, 500), Vec2(5, 500), 1); }
};

TEST_F(LevelSightTest, TheReachAheadAndBehind) {
    struct Case {
        float dx;
        bool longRange, facingRight, anyDirection;
        bool sees;
    };
    const Case cases[] = {
        {600, false, true, false, true},    {601, false, true, false, false}, {800, true, true, false, true},
        {801, true, true, false, false},    {-50, false, true, false, true},  {-51, false, true, false, false},
        {-400, true, true, false, true},    {-401, true, true, false, false}, {-600, false, false, false, true},
        {50, false, false, false, true},    {60, false, false, false, false}, {60, true, false, false, true},
        {-600, false, true, true, true},    {-601, false, true, true, false}, {0, false, true, false, true},
        {-0.5f, false, false, false, true},
    };
    const Vec2 eye(0, 100);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.dx) + (c.longRange ? " long" : "") + (c.facingRight ? " right" : " left") +
                     (c.anyDirection ? " any" : ""));
        EXPECT_EQ(level->canSeePoint(eye, eye + Vec2(c.dx, 0), c.longRange, c.facingRight, c.anyDirection), c.sees);
    }
    // A wall in between blocks, either way round.
    wallAt(200);
    EXPECT_FALSE(level->canSeePoint(eye, eye + Vec2(400, 0), false, true, false));
    EXPECT_FALSE(level->canSeePoint(eye + Vec2(400, 0), eye, false, false, false));
    EXPECT_TRUE(level->canSeePoint(eye, eye + Vec2(150, 0), false, true, false));
}

TEST_F(LevelSightTest, AZombieSmellsTheNearestBaitInSight) {
    const Vec2 zombie(0, 100);
    // Nothing in the level.
    EXPECT_EQ(level->findBaitForZombie(zombie, false, true), nullptr);
    auto far = lay(15, Vec2(500, 80));
    auto nearer = lay(16, Vec2(300, 80));
    auto behind = lay(15, Vec2(-60, 80));
    ASSERT_TRUE(far && nearer && behind);
    EXPECT_EQ(level->findBaitForZombie(zombie, false, true), nearer);
    // Looking left, the one at -60 is ahead and the others behind.
    EXPECT_EQ(level->findBaitForZombie(zombie, false, false), behind);
    // Exactly 50 behind is still in reach, and nearer than those ahead.
    EXPECT_EQ(level->findBaitForZombie(Vec2(-10, 100), false, true), behind);
    wallAt(150);
    EXPECT_EQ(level->findBaitForZombie(zombie, false, true), nullptr) << "both ahead are behind the wall";
    EXPECT_EQ(level->findBaitForZombie(zombie, true, true), behind) << "60 behind, long range";
}

TEST_F(LevelSightTest, ASuperBaitAnywhereWins) {
    const Vec2 zombie(0, 100);
    auto near = lay(15, Vec2(100, 80));
    auto super = lay(17, Vec2(-5000, 80));
    auto second = lay(17, Vec2(50, 80));
    wallAt(-2000);
    ASSERT_TRUE(near && super && second);
    EXPECT_EQ(level->findBaitForZombie(zombie, false, true), super);
    EXPECT_EQ(level->findBaitForSpawnPoint(zombie), super);
}

TEST_F(LevelSightTest, ASpawnHoleSmells600PointsAround) {
    const Vec2 hole(0, 100);
    auto left = lay(15, Vec2(-580, 80));
    ASSERT_NE(left, nullptr);
    EXPECT_EQ(level->findBaitForSpawnPoint(hole), left);
    EXPECT_EQ(level->findBaitForSpawnPoint(Vec2(-1200, 100)), nullptr);
    auto right = lay(15, Vec2(300, 80));
    EXPECT_EQ(level->findBaitForSpawnPoint(hole), right);
}

TEST_F(LevelSightTest, GroundBetweenANodeAndAPoint) {
    auto node = Node::create();
    level->addChild(node);
    node->setPosition(0, 100);
    wallAt(300);
    struct Case {
        Vec2 to;
        bool clear;
    };
    // The wall's near face is at x = 295.
    const Case cases[] = {
        {Vec2(200, 100), true},
        {Vec2(400, 100), false},
        {Vec2(295, 100), true},             // touches the wall only at its end
        {Vec2(295.0f / 0.995f, 100), true}, // the hit at 99.5 % of the line
        {Vec2(0, 100), true},               // no length
        {Vec2(0, -200), false},             // into the ground
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.to.x) + "," + std::to_string(c.to.y));
        EXPECT_EQ(level->isClearOfGround(node, c.to), c.clear);
    }
    // A fixture made passive (mask 0) lets the ray through.
    b2Body* wall = level->addBoxGround(Vec2(-300, 500), Vec2(5, 500), 1);
    setBodyFixturesMaskBits(wall, 0);
    EXPECT_TRUE(level->isClearOfGround(node, Vec2(-400, 100)));
    // The nearest hit is kept whatever the order Box2D reports them in.
    RayCastCallbackForGroundOnly callback;
    world->RayCast(&callback, b2Vec2(0, 100 / 32.0f), b2Vec2(1000 / 32.0f, 100 / 32.0f));
    level->addBoxGround(Vec2(600, 500), Vec2(5, 500), 1);
    RayCastCallbackForGroundOnly twoWalls;
    world->RayCast(&twoWalls, b2Vec2(0, 100 / 32.0f), b2Vec2(1000 / 32.0f, 100 / 32.0f));
    EXPECT_NEAR(twoWalls.fraction, 0.295f, 1e-3f);
    EXPECT_NEAR(callback.fraction, twoWalls.fraction, 1e-6f);
    // A bait is no ground.
    auto bait = lay(15, Vec2(-100, 100));
    ASSERT_NE(bait, nullptr);
    EXPECT_TRUE(level->isClearOfGround(node, Vec2(-150, 100)));
}

} // namespace
} // namespace gx::test
