// Lightning: the ray that only ground, hiding places and obstacles stop, the
// static bolt from there up to y 1200, its flicker and ground glow, its one
// second, a strike with no ground, and the sign that marks the spot.

#include "game/world/actors/ActorWorldFixture.h"
#include "support/LogCapture.h"

#include "game/level/play/LevelFrameDriver.h"
#include "game/world/level/PhysicsUtils.h"
#include "game/world/objects/ZombieLighting.h"

#include <box2d/box2d.h>
#include <gtest/gtest.h>

namespace gx::test {
namespace {

// Each test makes a strike in the fixture's Box2D world and reads the bolt's own fields and body.
// Lengths are in points, 32 to the metre, so Box2D sizes are multiplied by 32 before they are
// compared.
class ZombieLightingTest : public ActorWorldFixture {
protected:
    // A made bolt gets `effects` as its parent, because one test takes the loss of that parent as
    // the end of the strike. A null bolt is passed back as it is, so the test can assert on it.
    std::shared_ptr<ZombieLighting> strike(float x, float y = 300) {
        auto bolt = ZombieLighting::create(world.get(), Vec2(x, y));
        if (bolt) {
            effects->addEffectChildWithZOrder(bolt, 10);
            keep.push_back(bolt);
        }
        return bolt;
    }
    // A static box of `owner` (or none) spanning x0..x1 with its top at y.
    b2Body* box(gx::Node* owner, float x0, float x1, float top) {
        b2BodyDef def;
        def.position = pixelsToMeters(Vec2((x0 + x1) / 2, top - 10));
        // The body stores only the bare address and owns nothing, so the owner has to outlive the
        // box. Without an owner the stored value is 0.
        def.userData.pointer = reinterpret_cast<uintptr_t>(owner);
        b2Body* body = world->CreateBody(&def);
        b2PolygonShape shape;
        // SetAsBox takes half sizes in metres: from 250 to 350 the box is 100 wide, and 100 / 64 =
        // 1.5625 m is 50 points to each side. The half height of 10 points is why the centre lies
        // 10 below the top.
        shape.SetAsBox((x1 - x0) / 64, 10.0f / 32);
        body->CreateFixture(&shape, 1);
        return body;
    }
    static bool showsFrame(gx::Sprite* sprite, const std::string& name) {
        auto* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
        return sprite && frame && sprite->isFrameDisplayed(frame);
    }
};

TEST_F(ZombieLightingTest, TheBoltStandsStaticFromTheGroundToTheTop) {
    auto bolt = strike(400);
    ASSERT_NE(bolt, nullptr);
    EXPECT_TRUE(bolt->_active);
    EXPECT_NEAR(bolt->_groundPoint.x, 400, 1e-3f);
    EXPECT_NEAR(bolt->_groundPoint.y, 0, 1e-3f);
    EXPECT_NEAR(bolt->_height, 1200, 1e-3f);
    // Scale 6 for a height of 1200 means a picture 200 points high. The node sits halfway up, at
    // 600.
    EXPECT_FLOAT_EQ(bolt->_heightScale, 6);
    EXPECT_EQ(bolt->getPosition(), Vec2(400, 600));
    ASSERT_NE(bolt->_body, nullptr);
    EXPECT_EQ(bolt->_body->GetType(), b2_staticBody);
    b2Fixture* fixture = bolt->_body->GetFixtureList();
    ASSERT_NE(fixture, nullptr);
    EXPECT_EQ(fixture->GetFilterData().categoryBits, 0x2000);
    // The mask is 0x2000, 0x0400, 0x0200, 0x0002 and 0x0001 together. Unless a shared group
    // decides, Box2D lets two fixtures touch only when each mask holds the other's category.
    EXPECT_EQ(fixture->GetFilterData().maskBits, 0x2603);
    // A plain item body: friction 0.4, no bounce.
    EXPECT_FLOAT_EQ(fixture->GetFriction(), 0.4f);
    EXPECT_FLOAT_EQ(fixture->GetRestitution(), 0);
    // The box is the scaled bolt picture: 60 wide, from the ground to 1200.
    const b2AABB& aabb = fixture->GetAABB(0);
    // Box2D adds a thin skin of 0.01 m around a polygon, about a third of a point on each side, so
    // the sizes can't match exactly.
    EXPECT_NEAR((aabb.upperBound.x - aabb.lowerBound.x) * 32, 60, 1.0f);
    EXPECT_NEAR(aabb.lowerBound.y * 32, 0, 1.0f);
    EXPECT_NEAR(aabb.upperBound.y * 32, 1200, 1.0f);
    ASSERT_NE(bolt->_groundSprite, nullptr);
    // Child positions count from the bolt's centre at y 600, so -600 puts the glow on the ground.
    EXPECT_EQ(bolt->_groundSprite->getPosition(), Vec2(0, -600));
    EXPECT_EQ(bolt->_groundSprite->getBlendFunc(), BlendFunc::ADDITIVE);
    EXPECT_FLOAT_EQ(bolt->_groundSprite->getScaleY(), 0.5f);
    EXPECT_TRUE(showsFrame(bolt->_groundSprite.get(), "zombie_lighting_ground_1.png"));
}

TEST_F(ZombieLightingTest, OnlyGroundHidingPlacesAndObstaclesStopTheRay) {
    auto bait = qm_node_allocator<Bait>::create();
    auto place = qm_node_allocator<BreakableSpawnObject>::create();
    auto plain = qm_node_allocator<gx::Node>::create();
    keep.push_back(bait);
    keep.push_back(place);
    keep.push_back(plain);
    struct Case {
        const char* what;
        gx::Node* owner;
        float groundY; // where the strike lands
    };
    const Case cases[] = {
        {"a bait", bait.get(), 0},           {"a body without a node", nullptr, 0},
        {"some other node", plain.get(), 0}, {"a hiding place", place.get(), 200},
        {"the level", level.get(), 200},
    };
    float x = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The strikes fall at 300, 500, 700, 900 and 1100. With boxes 100 wide, 100 points stay
        // free between neighbours, so a ray meets only its own box and no bolt left from an
        // earlier case.
        x += 200;
        box(c.owner, x - 50, x + 50, 200);
        Vec2 ground;
        ASSERT_TRUE(findStrikeGround(world.get(), x, 1200, ground));
        EXPECT_NEAR(ground.y, c.groundY, 1e-2f);
        auto bolt = strike(x);
        EXPECT_NEAR(bolt->_groundPoint.y, c.groundY, 1e-2f);
        // The top stays at 1200 wherever the strike lands: on a box at 200 the bolt is 1000 high.
        EXPECT_NEAR(bolt->_height, 1200 - c.groundY, 1e-2f);
    }
}

TEST_F(ZombieLightingTest, ItFlickersCyclesItsGlowAndLeavesAfterOneSecond) {
    LevelFrameDriver driver(world.get());
    driver.level = level;
    auto bolt = strike(700);
    ASSERT_NE(bolt, nullptr);
    // Counted with the bolt's body already in the world, so its removal shows as one less.
    const size_t bodies = world->GetBodyCount();
    std::vector<gx::Sprite*> pictures;
    std::vector<int> glowFrames;
    int updates = 0;
    bool wrapped = false;
    // Only the bolt is stepped, not the world, so its life is measured in its own updates. The
    // limit of 200 ends the loop if it is never marked for removal.
    while (!bolt->_readyForRemoval && updates < 200) {
        const int before = bolt->_groundFrame;
        gx::Sprite* glow = bolt->_groundSprite.get();
        bolt->update(1 / 60.0f);
        ++updates;
        // The frame number may run past the count for one step; the next update sets it back to 1
        // and keeps the same sprite. What to expect therefore depends on the number before the
        // update.
        if (before > bolt->_groundFrameCount) {
            EXPECT_EQ(bolt->_groundFrame, 1);
            EXPECT_EQ(bolt->_groundSprite.get(), glow) << "no new glow in the wrapping step";
            wrapped = true;
        }
        // A flicker swaps the sprite, so a changed pointer means a new picture. Each one has to be
        // stretched to the height again, and its x scale may be 1 or -1.
        if (bolt->_image && (pictures.empty() || pictures.back() != bolt->_image.get())) {
            pictures.push_back(bolt->_image.get());
            EXPECT_FLOAT_EQ(bolt->_image->getScaleY(), bolt->_heightScale);
            EXPECT_FLOAT_EQ(std::fabs(bolt->_image->getScaleX()), 1);
        }
    }
    EXPECT_TRUE(wrapped);
    // One second at 60 frames a second, give or take the last step.
    EXPECT_GE(updates, 60);
    EXPECT_LE(updates, 62);
    // A new picture when 0.05 s have been counted down: every fourth frame.
    EXPECT_GE(pictures.size(), 15u);
    EXPECT_LE(pictures.size(), 16u);
    EXPECT_EQ(bolt->_image->getParent(), nullptr);
    EXPECT_EQ(bolt->_groundSprite->getParent(), nullptr);
    // The body pass takes its body.
    driver.frame();
    EXPECT_EQ(bolt->_body, nullptr);
    EXPECT_EQ(world->GetBodyCount(), bodies - 1);
}

TEST_F(ZombieLightingTest, AStrikeWithoutGroundNeverActsAndStillLeaves) {
    const size_t bodies = world->GetBodyCount();
    // Beyond the ground's end.
    auto bolt = strike(5000, 300);
    ASSERT_NE(bolt, nullptr);
    EXPECT_FALSE(bolt->_active);
    EXPECT_EQ(bolt->_body, nullptr);
    EXPECT_EQ(world->GetBodyCount(), bodies);
    EXPECT_TRUE(bolt->getChildren().empty());
    int updates = 0;
    // With no ground the one-second clock still runs. Here the loop waits for the bolt to lose its
    // parent and checks at each step that no picture was added.
    while (bolt->getParent() && updates < 200) {
        bolt->update(1 / 60.0f);
        ++updates;
        EXPECT_TRUE(bolt->getChildren().empty());
    }
    EXPECT_EQ(bolt->getParent(), nullptr);
    EXPECT_GE(updates, 60);
    EXPECT_LE(updates, 62);

    LogCapture log;
    EXPECT_EQ(ZombieLighting::create(nullptr, Vec2(0, 0)), nullptr);
    EXPECT_EQ(log.count("lightning not made"), 1u);
}

TEST_F(ZombieLightingTest, TheSignMarksTheGroundOrStaysEmpty) {
    // The sign is given y 500 and moves down to the ground at 0. Past the ground's end it is still
    // made, but keeps the point it was given.
    auto sign = ZombieLightingGroundSign::create(world.get(), Vec2(800, 500));
    ASSERT_NE(sign, nullptr);
    EXPECT_NEAR(sign->getPositionY(), 0, 1e-3f);
    EXPECT_NEAR(sign->_groundPoint.x, 800, 1e-3f);
    ASSERT_NE(sign->_indicator, nullptr);
    EXPECT_EQ(sign->_indicator->getColor(), Color3B(118, 176, 252));
    EXPECT_TRUE(showsFrame(sign->_indicator.get(), "spawn_area_indicator.png"));

    auto nowhere = ZombieLightingGroundSign::create(world.get(), Vec2(5000, 500));
    ASSERT_NE(nowhere, nullptr);
    EXPECT_EQ(nowhere->_indicator, nullptr);
    EXPECT_EQ(nowhere->getPosition(), Vec2(5000, 500));
    EXPECT_TRUE(nowhere->getChildren().empty());
}

} // namespace
} // namespace gx::test
