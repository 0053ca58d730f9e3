// The level's ground polygons (placing, mirroring, turning, refusing what
// Box2D cannot take), the material records the static fixtures carry, and
// the rays that look for ground: the ground-only ray and the balloon's ray.

#include "game/level/play/LevelWorldFixture.h"

#include "game/world/level/CustomObstacle.h"
#include "game/world/level/LevelFixtureData.h"
#include "game/world/level/RayCastCallbackForGroundOnly.h"
#include "game/world/objects/LevelObjects.h"
#include "game/world/level/PhysicsUtils.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace gx::test {
namespace {

class LevelGroundTest : public LevelWorldFixture {
protected:
    void SetUp() override {
        LevelWorldFixture::SetUp();
        makeLevel();
    }

    int groundFixtureCount() const {
        int n = 0;
        for (b2Fixture* f = level->_groundBody->GetFixtureList(); f; f = f->GetNext()) ++n;
        return n;
    }

    // The placed corners of a polygon fixture, in metres.
    static std::vector<b2Vec2> corners(b2Fixture* fixture) {
        auto* shape = static_cast<b2PolygonShape*>(fixture->GetShape());
        return std::vector<b2Vec2>(shape->m_vertices, shape->m_vertices + shape->m_count);
    }

    static bool hasCorner(const std::vector<b2Vec2>& list, float x, float y) {
        for (const b2Vec2& v : list)
            if (std::fabs(v.x - x) < 1e-4f && std::fabs(v.y - y) < 1e-4f) return true;
        return false;
    }

    // A body of the node's class, a 1 m box at (x, 3) m.
    b2Body* boxFor(gx::Node* node, float x, uint16_t category = Ground, uint16_t mask = 0xFFFF) {
        b2BodyDef def;
        def.position.Set(x, 3);
        def.userData.pointer = reinterpret_cast<uintptr_t>(node);
        b2Body* body = world->CreateBody(&def);
        b2PolygonShape box;
        box.SetAsBox(0.5f, 0.5f);
        b2FixtureDef fd;
        fd.shape = &box;
        fd.filter.categoryBits = category;
        fd.filter.maskBits = mask;
        body->CreateFixture(&fd);
        return body;
    }
};

TEST_F(LevelGroundTest, AGroundPolygonIsPlacedAndTaggedWithItsMaterial) {
    b2Vec2 v[4] = {{0, 0}, {2, 0}, {2, 1}, {0, 1}};
    b2Fixture* f = level->addGroundShape(v, 4, 3, Vec2(64, 32), Vec2(32, 0), false);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->GetBody(), level->_groundBody);
    // Position + offset = (96, 32) points = (3, 1) metres; the array holds
    // the placed corners.
    EXPECT_FLOAT_EQ(v[0].x, 3);
    EXPECT_FLOAT_EQ(v[0].y, 1);
    EXPECT_FLOAT_EQ(v[2].x, 5);
    EXPECT_FLOAT_EQ(v[2].y, 2);
    EXPECT_TRUE(hasCorner(corners(f), 5, 2));
    EXPECT_FLOAT_EQ(f->GetFriction(), 0.95f);
    EXPECT_FLOAT_EQ(f->GetRestitution(), 0);
    EXPECT_FLOAT_EQ(f->GetDensity(), 0);
    EXPECT_FALSE(f->IsSensor());
    EXPECT_EQ(f->GetFilterData().categoryBits, 0x0200);
    EXPECT_EQ(f->GetFilterData().maskBits, 0xFFFF);
    EXPECT_EQ(f->GetFilterData().groupIndex, 0);
    auto* data = LevelFixtureData::ofFixture(f);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->_type, 3);
    // The record is a hidden child of the level.
    EXPECT_EQ(data->getParent(), level.get());
    EXPECT_FALSE(data->isVisible());
}

TEST_F(LevelGroundTest, MirroringFlipsFirstThenTheAngleTurnsClockwise) {
    // A corner at (1, 0) m: mirrored to (-1, 0), turned 90 degrees clockwise
    // to (0, 1); unmirrored it would end at (0, -1).
    struct Case {
        bool mirror;
        float angle;
        float x, y;
    };
    const Case cases[] = {{true, 90, 0, 1}, {false, 90, 0, -1}, {true, 0, -1, 0}, {false, -90, 0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.mirror) + " " + std::to_string(c.angle));
        b2Vec2 v[3] = {{1, 0}, {1, 0.5f}, {1.5f, 0}};
        ASSERT_NE(level->addPolygonFixture(v, 3, 1, Vec2(0, 0), Vec2(0, 0), c.mirror, c.angle), nullptr);
        EXPECT_NEAR(v[0].x, c.x, 1e-5f);
        EXPECT_NEAR(v[0].y, c.y, 1e-5f);
    }
}

TEST_F(LevelGroundTest, TheSameArrayUsedTwiceBuildsFromTheWrittenBackCorners) {
    b2Vec2 v[3] = {{0, 0}, {1, 0}, {0, 1}};
    ASSERT_NE(level->addGroundShape(v, 3, 1, Vec2(32, 0), Vec2(0, 0), false), nullptr);
    b2Fixture* second = level->addGroundShape(v, 3, 1, Vec2(32, 0), Vec2(0, 0), false);
    ASSERT_NE(second, nullptr);
    // Moved by 1 m twice.
    EXPECT_TRUE(hasCorner(corners(second), 2, 0));
    EXPECT_TRUE(hasCorner(corners(second), 3, 0));
    EXPECT_TRUE(hasCorner(corners(second), 2, 1));
    // Raw shapes are already in level metres.
    b2Vec2 raw[4] = {{10, 0}, {12, 0}, {12, 2}, {10, 2}};
    b2Fixture* boundary = level->addRawGroundShape(raw, 4, 1);
    ASSERT_NE(boundary, nullptr);
    EXPECT_TRUE(hasCorner(corners(boundary), 12, 2));
}

TEST_F(LevelGroundTest, PolygonsBox2DCannotTakeAreRefusedWithALogLine) {
    const float nan = std::nanf("");
    struct Case {
        const char* what;
        std::vector<b2Vec2> points;
    };
    const Case cases[] = {
        {"two points", {{0, 0}, {1, 0}}},
        {"nine points", {{0, 0}, {1, 0}, {2, 0.5f}, {2.5f, 1}, {2.5f, 2}, {2, 2.5f}, {1, 3}, {0, 3}, {-0.5f, 1.5f}}},
        {"three points, two the same", {{0, 0}, {1, 1}, {1, 1}}},
        {"points welded together", {{0, 0}, {0.001f, 0}, {0, 0.001f}, {1, 1}}},
        {"on one line", {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
        {"not finite", {{0, 0}, {1, 0}, {nan, 1}}},
    };
    const int before = groundFixtureCount();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LogCapture log;
        std::vector<b2Vec2> v = c.points;
        EXPECT_EQ(level->addGroundShape(v.data(), int(v.size()), 1, Vec2(0, 0), Vec2(0, 0), false), nullptr);
        EXPECT_EQ(log.count("ground shape"), 1u);
    }
    EXPECT_EQ(groundFixtureCount(), before);
    // Eight corners are the most Box2D takes.
    b2Vec2 eight[8] = {{1, 0}, {0.7f, 0.7f}, {0, 1}, {-0.7f, 0.7f}, {-1, 0}, {-0.7f, -0.7f}, {0, -1}, {0.7f, -0.7f}};
    EXPECT_NE(level->addGroundShape(eight, 8, 1, Vec2(0, 400), Vec2(0, 0), false), nullptr);
    EXPECT_EQ(groundFixtureCount(), before + 1);
}

TEST_F(LevelGroundTest, TheRecordsCarryTheirMaterial) {
    EXPECT_EQ(LevelFixtureData::create()->_type, 1);
    EXPECT_EQ(LevelFixtureData::createWithType(4)->_type, 4);
    // A fixture without a record has none to give.
    b2Body* body = boxFor(nullptr, 0);
    EXPECT_EQ(LevelFixtureData::ofFixture(body->GetFixtureList()), nullptr);
    EXPECT_EQ(LevelFixtureData::ofFixture(nullptr), nullptr);
}

TEST_F(LevelGroundTest, TheGroundOnlyRayMeetsGroundAndSolidObjectsOnly) {
    auto passive = qm_node_allocator<BreakableSpawnObject>::create();
    auto crate = qm_node_allocator<BreakableSpawnObject>::create();
    auto someone = qm_node_allocator<Node>::hold(Node::create());
    keep.insert(keep.end(), {passive, crate, someone});
    // An item made passive (mask 0) and an actor-like node do not count.
    boxFor(passive.get(), 2, Ground, 0);
    boxFor(someone.get(), 4);
    RayCastCallbackForGroundOnly ray;
    world->RayCast(&ray, b2Vec2(0, 3), b2Vec2(10, 3));
    EXPECT_EQ(ray.fixture, nullptr);
    EXPECT_EQ(ray.fraction, 0);
    b2Body* solid = boxFor(crate.get(), 6);
    RayCastCallbackForGroundOnly again;
    world->RayCast(&again, b2Vec2(0, 3), b2Vec2(10, 3));
    EXPECT_EQ(again.fixture, solid->GetFixtureList());
    EXPECT_NEAR(again.fraction, 0.55f, 1e-4f);
}

TEST_F(LevelGroundTest, TheBalloonRayKeepsTheNearestGroundObstacleOrBreakable) {
    auto crate = qm_node_allocator<BreakableSpawnObject>::create();
    auto actorLike = qm_node_allocator<Node>::hold(Node::create());
    keep.insert(keep.end(), {crate, actorLike});
    // Only an actor on the way down: nothing is kept.
    boxFor(actorLike.get(), 0);
    RayCastCallbackForBalloon nothing;
    world->RayCast(&nothing, b2Vec2(0, 6), b2Vec2(0, 2.6f));
    EXPECT_EQ(nothing._fixture, nullptr);
    EXPECT_EQ(nothing._fraction, 0);
    b2Body* ground = level->addBoxGround(Vec2(7 * 32, -32), Vec2(64, 32), 1);
    // A breakable above the ground: the nearer one wins.
    b2Body* breakable = boxFor(crate.get(), 5);
    RayCastCallbackForBalloon down;
    world->RayCast(&down, b2Vec2(5, 6), b2Vec2(5, -1));
    ASSERT_NE(down._fixture, nullptr);
    EXPECT_EQ(down._fixture, breakable->GetFixtureList());
    EXPECT_NEAR(down._point.y, 3.5f, 1e-4f);
    // Beside it the ray goes down to the level's ground.
    RayCastCallbackForBalloon beside;
    world->RayCast(&beside, b2Vec2(7, 6), b2Vec2(7, -1));
    ASSERT_NE(beside._fixture, nullptr);
    EXPECT_EQ(beside._fixture->GetBody(), ground);
    EXPECT_NEAR(beside._point.y, 0, 1e-4f);
}

} // namespace
} // namespace gx::test
