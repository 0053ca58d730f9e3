// The harpoon's balloon (growth, lift below 10 m/s, the upright torque, the
// release) and the cage ship's hook (its two circles, its weight below the
// ball, what each meets) in a real world.

#include "game/world/actors/ActorWorldFixture.h"

#include "game/world/objects/Balloon.h"
#include "game/world/objects/CageHook.h"
#include "game/world/level/PhysicsUtils.h"

#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace gx::test {
namespace {

class BalloonAndHookTest : public ActorWorldFixture {
protected:
    template <class T>
    std::shared_ptr<T> held(std::shared_ptr<T> node) {
        if (node) {
            keep.push_back(node);
            level->addChild(node.get());
        }
        return node;
    }
};

TEST_F(BalloonAndHookTest, ABalloonGrowsToFullSizeInTwentyFrames) {
    auto balloon = held(Balloon::create(world.get(), Vec2(100, 300)));
    ASSERT_NE(balloon, nullptr);
    EXPECT_FLOAT_EQ(balloon->getScale(), 0.3f);
    ASSERT_NE(balloon->_body, nullptr);
    b2Fixture* f = balloon->_body->GetFixtureList();
    EXPECT_EQ(f->GetFilterData().categoryBits, 0x0080);
    EXPECT_EQ(f->GetFilterData().maskBits, 0x2600);
    EXPECT_FLOAT_EQ(f->GetShape()->m_radius, 0.625f);
    EXPECT_FLOAT_EQ(f->GetRestitution(), 0.8f);
    EXPECT_NEAR(balloon->_body->GetMass(), 0.3f, 1e-5f);
    EXPECT_NEAR(balloon->_body->GetLocalCenter().y, 0.75f, 1e-5f);
    EXPECT_EQ(balloon->_balloonSprite->getAnchorPoint(), Vec2(0.5f, 0.1f));
    const struct {
        int updates;
        float scale;
    } rows[] = {{1, 0.3f}, {11, 0.65f}, {21, 1.0f}, {60, 1.0f}};
    int done = 0;
    for (const auto& row : rows) {
        for (; done < row.updates; ++done) balloon->update(1 / 60.0f);
        EXPECT_NEAR(balloon->getScale(), row.scale, 1e-5f) << row.updates;
    }
}

// Lift (30 N at the circle's centre) only below 10 m/s upward; the upright
// torque always; released, the node no longer follows its body.
TEST_F(BalloonAndHookTest, LiftBelowTenMetresASecondAndAnUprightTorque) {
    world->SetGravity(b2Vec2(0, 0));
    const struct {
        float vy;
        bool lifted;
    } rows[] = {{0, true}, {9.9f, true}, {10, false}, {12, false}};
    float x = 100;
    for (const auto& row : rows) {
        auto balloon = held(Balloon::create(world.get(), Vec2(x += 200, 300)));
        balloon->_body->SetTransform(balloon->_body->GetPosition(), 0.5f);
        balloon->_body->SetLinearVelocity(b2Vec2(0, row.vy));
        balloon->update(1 / 60.0f);
        const float dt = 1 / 60.0f;
        const b2Vec2 v0 = balloon->_body->GetLinearVelocity();
        const float w0 = balloon->_body->GetAngularVelocity();
        world->Step(dt, 8, 3);
        const float dv = balloon->_body->GetLinearVelocity().y - v0.y;
        EXPECT_NEAR(dv, row.lifted ? 30 / 0.3f * dt : 0, 1e-3f) << row.vy;
        // The torque turns it back toward upright.
        EXPECT_LT(balloon->_body->GetAngularVelocity(), w0) << row.vy;
    }
    auto released = held(Balloon::create(world.get(), Vec2(1300, 300)));
    released->update(1 / 60.0f);
    released->releaseBalloon();
    released->_body->SetTransform(b2Vec2(50, 50), 1);
    released->update(1 / 60.0f);
    EXPECT_EQ(released->getPosition(), Vec2(1300, 300));
    EXPECT_FALSE(released->_physicsOn);
}

TEST_F(BalloonAndHookTest, BadPlacesMakeNoBalloonOrHook) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(Balloon::create(nullptr, Vec2(0, 0)), nullptr);
    EXPECT_EQ(Balloon::create(world.get(), Vec2(nan, 0)), nullptr);
    EXPECT_EQ(CageHook::create(nullptr, Vec2(0, 0)), nullptr);
    EXPECT_EQ(CageHook::create(world.get(), Vec2(0, nan)), nullptr);
    EXPECT_EQ(world->GetBodyCount(), 1);
}

// A balloon that goes inside a step (a contact of that step lets go of it):
// its body names nothing from then on and leaves the world right after the
// step, not never.
TEST_F(BalloonAndHookTest, ABalloonGoneInsideAStepTakesItsBodyOutRightAfterIt) {
    // Its circle dips into the ground: the first step touches.
    auto balloon = Balloon::create(world.get(), Vec2(300, -8));
    ASSERT_NE(balloon, nullptr);
    drainPool();
    const int bodies = world->GetBodyCount();
    struct DropOnContact : b2ContactListener {
        std::shared_ptr<Balloon>* balloon = nullptr;
        b2Body* body = nullptr;
        bool locked = false;
        void BeginContact(b2Contact*) override {
            if (!balloon || !*balloon) return;
            body = (*balloon)->_body;
            locked = body->GetWorld()->IsLocked();
            balloon->reset();
        }
    } dropper;
    dropper.balloon = &balloon;
    world->SetContactListener(&dropper);
    world->Step(1 / 60.0f, 8, 3);
    world->SetContactListener(nullptr);
    ASSERT_EQ(balloon, nullptr) << "the step met the ground";
    EXPECT_TRUE(dropper.locked);
    ASSERT_NE(dropper.body, nullptr);
    EXPECT_EQ(world->GetBodyCount(), bodies) << "nothing leaves inside the step";
    EXPECT_EQ(dropper.body->GetUserData().pointer, 0u) << "the waiting body names the gone balloon";
    ActorPhysics::flushAfterStep(world.get());
    EXPECT_EQ(world->GetBodyCount(), bodies - 1);
}

TEST_F(BalloonAndHookTest, TheHookHangsUprightItsWeightMeetingNothing) {
    auto hook = held(CageHook::create(world.get(), Vec2(200, 200)));
    ASSERT_NE(hook, nullptr);
    b2Body* body = hook->_body;
    ASSERT_NE(body, nullptr);
    EXPECT_FALSE(body->IsSleepingAllowed());
    EXPECT_FLOAT_EQ(body->GetLinearDamping(), 1.5f);
    EXPECT_FLOAT_EQ(body->GetAngularDamping(), 2.0f);
    // Newest first: the weight heads the list, the ball follows.
    b2Fixture* weight = body->GetFixtureList();
    b2Fixture* ball = weight->GetNext();
    ASSERT_NE(ball, nullptr);
    EXPECT_FLOAT_EQ(weight->GetShape()->m_radius, 0.09375f);
    EXPECT_FLOAT_EQ(ball->GetShape()->m_radius, 0.21875f);
    EXPECT_EQ(weight->GetFilterData().categoryBits, 0);
    EXPECT_EQ(weight->GetFilterData().maskBits, 0);
    EXPECT_EQ(ball->GetFilterData().categoryBits, 0x0100);
    EXPECT_EQ(ball->GetFilterData().maskBits, 0x0200);
    EXPECT_NEAR(body->GetMass(), 3.64f, 0.005f);
    EXPECT_NEAR(body->GetLocalCenter().y, -0.083f, 0.001f);
    EXPECT_EQ(hook->_hookSprite->getAnchorPoint(), Vec2(0.505f, 0.67f));
    EXPECT_EQ(hook->getAnchorPoint(), Vec2(0, 0));

    // Let go at an angle it swings upright and comes to rest on the ground
    // on its ball.
    body->SetTransform(body->GetPosition(), 1.2f);
    for (int i = 0; i < 600; ++i) step();
    EXPECT_NEAR(std::remainder(body->GetAngle(), 2 * float(M_PI)), 0, 0.05f);
    EXPECT_NEAR(body->GetPosition().y, 0.21875f, 0.02f) << "the ball rests on the ground";

    // The lift's switch clears the head of the list: the weight; the ball
    // still meets the ground.
    hook->disableCollisions();
    EXPECT_EQ(weight->GetFilterData().maskBits, 0);
    EXPECT_EQ(ball->GetFilterData().maskBits, 0x0200);
    for (int i = 0; i < 60; ++i) step();
    EXPECT_NEAR(body->GetPosition().y, 0.21875f, 0.02f);
}

} // namespace
} // namespace gx::test
