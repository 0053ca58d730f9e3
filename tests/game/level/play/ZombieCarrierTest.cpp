// What zombies float on or throw: the balloon and the windmill (their bodies,
// rope, release and the pop of a shot one) and the big air bubble (its drift,
// its pop height, a single pop).

#include "game/world/actors/ActorWorldFixture.h"
#include "support/LogCapture.h"

#include "engine/scene/ActionManager.h"

#include "game/level/play/LevelFrameDriver.h"
#include "game/world/level/PhysicsUtils.h"
#include "game/world/objects/ZombieBalloon.h"
#include "game/world/objects/ZombieBubble.h"

#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <cmath>

namespace gx::test {
namespace {

// Holds on to everything it makes: each carrier or bubble goes into `keep`, so it stays alive
// after the test's own pointer is gone.
class ZombieCarrierTest : public ActorWorldFixture {
protected:
    void SetUp() override {
        ActorWorldFixture::SetUp();
        const std::string resources = std::getenv("GX_RESOURCES");
        // The frame checks below look their graphics up by name in this cache, so the sheet has to
        // be loaded before a test compares sprites.
        SpriteFrameCache::getInstance()->addSpriteFramesWithFile(
            resources + "/resources-hd/batchnodes/boss_zombie_assets_city.plist");
    }
    // Makes a carrier and hangs it on the level, because `updateRope` does nothing for a carrier
    // without a parent. When creation fails the null is handed back and nothing is attached or
    // kept.
    template <class T>
    std::shared_ptr<T> carrier(const Vec2& at) {
        auto made = T::create(world.get(), at);
        if (made) {
            level->addChild(made.get());
            keep.push_back(made);
        }
        return made;
    }
    // Bubbles go into the effects layer at z order 10, not into the level as the carriers do.
    std::shared_ptr<ZombieBubble> bubble(const Vec2& at, const Vec2& target) {
        auto made = ZombieBubble::create(world.get(), at, target);
        if (made) {
            effects->addEffectChildWithZOrder(made, 10);
            keep.push_back(made);
        }
        return made;
    }
    // A missing sprite and a name the cache doesn't know both count as not shown, so a wrong name
    // fails the check instead of crashing it.
    static bool showsFrame(gx::Sprite* sprite, const std::string& name) {
        auto* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
        return sprite && frame && sprite->isFrameDisplayed(frame);
    }
};

// Both kinds run through one list of checks. What may differ stands in the table: the windmill's
// rope knot sits 10 higher, its density and starting rope length are doubled, and its graphic is
// animated.
TEST_F(ZombieCarrierTest, TheBalloonAndTheWindmillDifferOnlyWhereTheyShould) {
    struct Case {
        const char* what;
        std::shared_ptr<ZombieBalloon> made;
        const char* graphic;
        const char* rope;
        float ropeY;
        float density;
        float ropeLength;
        bool spins;
    };
    const Case cases[] = {
        {"balloon", carrier<ZombieBalloon>(Vec2(100, 500)), "zombie_balloon.png", "zombie_balloon_rope.png", -25, 1,
         100, false},
        {"windmill", carrier<ZombieWindmill>(Vec2(400, 500)), "boss_18_windmill.png", "boss_18_balloon_rope.png", -15,
         2, 200, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NE(c.made, nullptr);
        const auto& b = c.made;
        EXPECT_TRUE(b->_attached);
        EXPECT_FALSE(b->_shotDown);
        EXPECT_FLOAT_EQ(b->_ropeLength, c.ropeLength);
        ASSERT_NE(b->_body, nullptr);
        EXPECT_EQ(b->_body->GetType(), b2_dynamicBody);
        b2Fixture* f = b->_body->GetFixtureList();
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->GetShape()->GetType(), b2Shape::e_circle);
        // Box2D works in metres and the game in pixels, at 32 pixels a metre: a radius of 25
        // pixels is 0.78125 m in the shape.
        EXPECT_FLOAT_EQ(f->GetShape()->m_radius * 32, 25);
        EXPECT_FLOAT_EQ(f->GetDensity(), c.density);
        EXPECT_FLOAT_EQ(f->GetRestitution(), 0.4f);
        EXPECT_EQ(f->GetFilterData().categoryBits, 0x0200);
        EXPECT_EQ(f->GetFilterData().maskBits, 0x0040) << "only projectiles";
        EXPECT_TRUE(showsFrame(b->_graphic.get(), c.graphic));
        EXPECT_EQ(b->_graphic->getPosition(), Vec2(0, -2));
        // The spin is the one action running on the windmill's graphic; the balloon's graphic must
        // have none.
        EXPECT_EQ(b->_graphic->getActionManager()->getNumberOfRunningActionsInTarget(b->_graphic.get()),
                  c.spins ? 1u : 0u);
        EXPECT_TRUE(showsFrame(b->_rope.get(), c.rope));
        EXPECT_EQ(b->_rope->getPosition(), Vec2(0, c.ropeY));
        EXPECT_EQ(b->_rope->getAnchorPoint(), Vec2(0.05f, 0.5f));
        EXPECT_EQ(b->_rope->getColor(), Color3B(180, 180, 180));
        // A negative z order draws the rope behind the carrier it belongs to.
        EXPECT_EQ(b->_rope->getLocalZOrder(), -1);
        // Time and contacts never take a carrier away.
        b->expire();
        EXPECT_FALSE(b->_readyForRemoval);
    }
    // A null world and a position that is not a number are both refused, with one log line each,
    // which makes the two counted at the end.
    LogCapture log;
    EXPECT_EQ(ZombieBalloon::create(nullptr, Vec2(0, 0)), nullptr);
    EXPECT_EQ(ZombieWindmill::create(world.get(), Vec2(NAN, 0)), nullptr);
    EXPECT_EQ(log.count("not made"), 2u);
}

// The rope sprite is stretched to the real distance, while `_ropeLength` has a lower bound. For
// the balloon a target 50 below gives the scale 50 / 37, about 1.35, but a length of 70; at 200
// below both follow the distance. The windmill's sprite is measured by 74 and its bound is 140.
TEST_F(ZombieCarrierTest, TheRopeReachesTheTargetAndKeepsItsMinimumLength) {
    struct Case {
        bool windmill;
        float dy; // target below the rope's knot
        float scale;
        float length;
    };
    const Case cases[] = {
        {false, 200, 200.0f / 37, 200},
        {false, 50, 50.0f / 37, 70},
        {true, 300, 300.0f / 74, 300},
        {true, 100, 100.0f / 74, 140},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.windmill ? "windmill " : "balloon ") << c.dy);
        std::shared_ptr<ZombieBalloon> b = c.windmill
                                               ? std::shared_ptr<ZombieBalloon>(carrier<ZombieWindmill>(Vec2(0, 600)))
                                               : carrier<ZombieBalloon>(Vec2(0, 600));
        // The knot is in the parent's coordinates, like the target: for the balloon 600 - 25 =
        // 575, so a `dy` of 200 aims at y 375.
        const Vec2 knot = b->getPosition() + b->_rope->getPosition();
        b->updateRope(knot - Vec2(0, c.dy));
        EXPECT_NEAR(b->_rope->getRotation(), 90, 1e-3f) << "straight down";
        EXPECT_NEAR(b->_rope->getScaleX(), c.scale, 1e-4f);
        EXPECT_NEAR(b->_ropeLength, c.length, 1e-3f);
        // Released, the rope keeps its length.
        b->releaseFromZombie();
        // A target 10 below would shorten an attached rope to its minimum. The rows with 200 and
        // 300 show that release freezes the length.
        b->updateRope(knot - Vec2(0, 10));
        EXPECT_NEAR(b->_ropeLength, c.length, 1e-3f);
    }
    // Without a parent the rope is left alone.
    auto loose = ZombieBalloon::create(world.get(), Vec2(0, 900));
    // Kept but never added to the level, so it has a body and a rope and no parent.
    keep.push_back(loose);
    loose->updateRope(Vec2(0, 0));
    EXPECT_FLOAT_EQ(loose->_rope->getScaleX(), 1);
    EXPECT_FLOAT_EQ(loose->_ropeLength, 100);
}

TEST_F(ZombieCarrierTest, AReleasedBalloonRisesBelowFifteenMetresASecondAndLeavesAfter300Frames) {
    auto b = carrier<ZombieBalloon>(Vec2(300, 800));
    // With gravity off, the change of speed measured below comes from the lift alone.
    b->_body->SetGravityScale(0);
    b->releaseFromZombie();
    EXPECT_FALSE(b->_attached);
    EXPECT_FLOAT_EQ(b->_releaseTimer, 300);
    // Below 15 m/s it is lifted by 100 N; at 15 or more it is not.
    const float mass = b->_body->GetMass();
    // 14.9 and 15 stand on either side of the limit, which itself gets no lift.
    for (float vy : {0.0f, 14.9f, 15.0f, 20.0f}) {
        SCOPED_TRACE(vy);
        b->_body->SetLinearVelocity(b2Vec2(0, vy));
        // `update` applies the force and the world step turns it into speed, so the order matters.
        // One step of 1/60 s adds 100 / mass / 60.
        b->update(1 / 60.0f);
        step();
        EXPECT_NEAR(b->_body->GetLinearVelocity().y - vy, vy < 15 ? 100 / mass / 60 : 0.0f, 1e-3f);
    }
    // The rope hangs straight down by its length.
    EXPECT_NEAR(b->_rope->getRotation(), 90, 0.5f);
    // The four speeds above each took one update, and these count towards the 300 as well.
    int frames = 4;
    // The bound of 400 ends the loop if the balloon never asks to be removed.
    while (!b->_readyForRemoval && frames < 400) {
        b->update(1 / 60.0f);
        ++frames;
    }
    EXPECT_EQ(frames, 300);
}

TEST_F(ZombieCarrierTest, AShotCarrierPopsOnceItsZombieHasLetGo) {
    LevelFrameDriver driver(world.get());
    driver.level = level;
    auto held = carrier<ZombieBalloon>(Vec2(200, 900));
    auto let = carrier<ZombieBalloon>(Vec2(600, 900));
    // Both are shot, but only one is let go, so the first frame may pop just that one.
    held->markShot();
    let->markShot();
    let->releaseFromZombie();
    // The counts are taken before the frame, so the checks measure what the frame itself changes.
    const size_t pops = effects->countOf("balloonPop");
    const size_t bodies = world->GetBodyCount();
    driver.frame();
    EXPECT_EQ(effects->countOf("balloonPop"), pops + 1);
    EXPECT_EQ(let->_body, nullptr) << "gone from the world in the frame it popped";
    EXPECT_EQ(world->GetBodyCount(), bodies - 1);
    EXPECT_NE(held->_body, nullptr);
    driver.frame();
    EXPECT_EQ(effects->countOf("balloonPop"), pops + 1) << "once";
    // The zombie lets go of the shot one: it pops then.
    held->releaseFromZombie();
    driver.frame();
    EXPECT_EQ(effects->countOf("balloonPop"), pops + 2);
    EXPECT_EQ(held->_body, nullptr);
}

TEST_F(ZombieCarrierTest, TheBubbleDriftsWithoutGravityAndPopsOnceNearThePullLimit) {
    useWaterLevel(600);
    auto b = bubble(Vec2(100, 200), Vec2(400, 200));
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(playedSound("big_bubble_appear_1.aifc"));
    EXPECT_FLOAT_EQ(b->_popHeight, 600);
    b2Body* body = b->_body;
    ASSERT_NE(body, nullptr);
    EXPECT_FLOAT_EQ(body->GetGravityScale(), 0);
    EXPECT_FLOAT_EQ(body->GetLinearDamping(), 2);
    // The start speed is 3 m/s along the line to the target, however far away that is: (300, 0)
    // becomes (3, 0).
    EXPECT_NEAR(body->GetLinearVelocity().x, 3, 1e-5f);
    EXPECT_NEAR(body->GetLinearVelocity().y, 0, 1e-5f);
    b2Fixture* f = body->GetFixtureList();
    EXPECT_FLOAT_EQ(f->GetShape()->m_radius * 32, 38);
    EXPECT_EQ(f->GetFilterData().categoryBits, 0x0200);
    EXPECT_EQ(f->GetFilterData().maskBits, 0x6243);
    for (int i = 0; i < 60; ++i) step();
    EXPECT_NEAR(body->GetPosition().y * 32, 200, 1e-3f) << "gravity does not pull it";
    // Damping of 2 divides the speed by 1 + 2 / 60 in a step, which carries the bubble about 41
    // pixels in 60 steps. The bound of 120 leaves room.
    EXPECT_GT(body->GetPosition().x * 32, 120);
    EXPECT_LT(body->GetLinearVelocity().x, 3) << "damped";
    b->expire();
    EXPECT_FALSE(b->_readyForRemoval);

    // Aimed up at 45 degrees; made above the pop line it pops at once.
    struct Case {
        float y;
        bool pops;
    };
    // The heights enclose the pop line, which lies about 50 below the `_popHeight` of 600.
    for (const Case& c : {Case{549, false}, Case{551, true}}) {
        SCOPED_TRACE(c.y);
        // Cleared so that the sound count covers this bubble alone.
        played.clear();
        const size_t effectsBefore = effects->countOf("bigBubblePop");
        auto up = bubble(Vec2(0, c.y), Vec2(100, c.y + 100));
        // The direction (100, 100) is brought to length 1 first, leaving 3 / √2, about 2.12, on
        // each axis.
        EXPECT_NEAR(up->_body->GetLinearVelocity().x, 3 / std::sqrt(2.0f), 1e-4f);
        up->update(1 / 60.0f);
        EXPECT_EQ(up->_popped, c.pops);
        EXPECT_EQ(up->_readyForRemoval, c.pops);
        EXPECT_EQ(up->_container->isVisible(), !c.pops);
        // At 549 the first call pops the bubble and the second is ignored; at 551 `update` has
        // already popped it and both are ignored. Either way one sound and one effect remain.
        up->pop();
        up->pop();
        EXPECT_EQ(std::count(played.begin(), played.end(), "big_bubble_pop.aifc"), 1);
        EXPECT_EQ(effects->countOf("bigBubblePop"), effectsBefore + 1);
    }
}

} // namespace
} // namespace gx::test
