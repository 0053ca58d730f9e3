// The frame driver's part in the catch: the cage hook reaches for a ready
// catch within 60 points (every fifth frame), the catch is lifted after 8
// frames at the cage; and a collected item is applied to the player and
// flown into it.

#include "engine/scene/ActionManager.h"
#include "game/world/actors/HumanoidFixture.h"
#include "game/level/play/PlayerFixture.h"
#include "game/level/play/LevelFrameDriver.h"
#include "game/world/objects/CageHook.h"
#include "game/world/objects/CageShip.h"
#include "game/world/objects/CatchDataNode.h"
#include "game/world/level/PhysicsUtils.h"
#include "game/catalogues/equipment/PickableItemsInfo.h"
#include "game/world/objects/Pickables.h"

#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <functional>

namespace gx::test {
namespace {

class HookAndPickUpTest : public PlayerFixture {
protected:
    void TearDown() override {
        if (level) level->_cageShip.reset();
        PlayerFixture::TearDown();
    }
    // A ship at (1000, 900) whose hook hangs still at (1000, 300).
    std::shared_ptr<CageShip> shipWithLoweredHook() {
        auto ship = CageShip::create(world.get(), Vec2(1000, 900), level, 9, Vec2(0, 100), Vec2(3000, 100));
        keep.push_back(ship);
        level->_cageShip = ship;
        b2Body* hook = ship->_hook->_body;
        hook->SetType(b2_staticBody);
        hook->SetTransform(pixelsToMeters(Vec2(1000, 300)), 0);
        ship->_hook->setPosition(Vec2(0, -600));
        return ship;
    }
    std::shared_ptr<TestHumanoid> readyZombie(Vec2 at) {
        auto h = Actor::allocate<TestHumanoid>();
        EXPECT_TRUE(h->build(world.get(), at, 2, 5, false));
        keep.push_back(h);
        level->addChild(h.get());
        for (b2Body* b : {h->_mainBody, h->getUpperBody()}) b->SetType(b2_staticBody);
        // Knocked out, already a ragdoll (its bodies held still), and ready
        // for the hook.
        h->_immobilized = true;
        h->_ragdollBuilt = true;
        h->_readyForHook = true;
        return h;
    }
};

TEST_F(HookAndPickUpTest, TheHookReachesSixtyPointsEveryFifthFrame) {
    const struct {
        float distance;
        int toughness;
        bool attached;
    } rows[] = {{59, 0, true}, {61, 0, false}, {30, 1, false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(std::to_string(row.distance) + " toughness " + std::to_string(row.toughness));
        auto ship = shipWithLoweredHook();
        auto z = readyZombie(Vec2(1000 + row.distance, 300));
        z->_toughness = row.toughness;
        LevelFrameDriver driver(world.get());
        driver.level = level;
        driver.actors = {z};
        int attachedOn = 0;
        for (int f = 1; f <= 10 && !attachedOn; ++f) {
            driver.frame();
            if (z->_approachingHook) attachedOn = f;
        }
        EXPECT_EQ(attachedOn != 0, row.attached);
        if (!row.attached) continue;
        EXPECT_LE(attachedOn, 5);
        // The frame counter moves on at the end of the frame that attached it.
        EXPECT_EQ((GameState::getInstance()->frameCounter - 1) % 5, 0) << "on a fifth frame";
        ASSERT_NE(z->_hookJoint, nullptr);
        EXPECT_EQ(z->_hookJoint->GetBodyA(), ship->_hook->_body);
        EXPECT_EQ(z->_hookJoint->GetBodyB(), z->_mainBody);
        EXPECT_TRUE(ship->_hasLoad) << "the hook is busy";
        EXPECT_FALSE(ship->_isHookUp) << "reeling in";
        // A second catch waits while the hook is busy.
        auto other = readyZombie(Vec2(1000 - 20, 300));
        driver.actors = {other};
        for (int f = 0; f < 10; ++f) driver.frame();
        EXPECT_FALSE(other->_approachingHook);
    }
}

// At the cage for 8 frames the actor is lifted once: the hook's rope goes,
// its catch leaves the ship's queue and it is marked lifted.
TEST_F(HookAndPickUpTest, ACatchAtTheCageIsLiftedAfterEightFrames) {
    auto ship = shipWithLoweredHook();
    auto z = readyZombie(Vec2(1040, 300));
    auto partner = readyZombie(Vec2(1060, 300));
    // Only the group's first actor is ready for the hook; the others go with
    // it.
    partner->_readyForHook = false;
    z->_group = {z, partner};
    ship->addCatch(CatchDataNode::create({z, partner}, 2));
    LevelFrameDriver driver(world.get());
    driver.level = level;
    driver.actors = {z};
    for (int f = 0; f < 10 && !z->_approachingHook; ++f) driver.frame();
    ASSERT_TRUE(z->_approachingHook);
    const int joints = world->GetJointCount();
    z->setPositionWithBodies(Vec2(1000, 800));
    for (int f = 1; f <= 20; ++f) {
        driver.frame();
        EXPECT_FALSE(z->_liftStarted) << "the partner is not at the cage yet, frame " << f;
    }
    partner->setPositionWithBodies(Vec2(1010, 800));
    int liftedOn = 0;
    for (int f = 1; f <= 12 && !liftedOn; ++f) {
        driver.frame();
        if (z->_liftStarted) liftedOn = f;
    }
    EXPECT_EQ(liftedOn, 8) << "the partner's 8 frames at the cage";
    EXPECT_TRUE(partner->_liftStarted);
    EXPECT_EQ(z->_hookJoint, nullptr);
    EXPECT_EQ(world->GetJointCount(), joints - 1);
    EXPECT_TRUE(ship->_pendingCatches.empty());
    EXPECT_TRUE(ship->_isUnloading);
    for (int f = 0; f < 20; ++f) driver.frame();
    EXPECT_EQ(world->GetJointCount(), joints - 1) << "lifted once";
}

// A partner that can no longer come up holds nothing back: the catch at the
// cage is lifted after its own 8 frames, without it.
TEST_F(HookAndPickUpTest, APartnerThatCannotComeUpDoesNotHoldTheLift) {
    const struct {
        const char* partner;
        std::function<void(TestHumanoid&)> make;
    } rows[] = {
        {"died", [](TestHumanoid& h) { h._dead = true; }},
        {"lifted with another catch", [](TestHumanoid& h) { h._liftStarted = true; }},
        {"left the level", [](TestHumanoid& h) { h._readyForRemoval = true; }},
        {"never fell (still tough)",
         [](TestHumanoid& h) {
             h._ragdollBuilt = false;
             h._toughness = 2;
         }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.partner);
        auto ship = shipWithLoweredHook();
        auto z = readyZombie(Vec2(1040, 300));
        auto partner = readyZombie(Vec2(1500, 300));
        partner->_readyForHook = false;
        z->_group = {z, partner};
        ship->addCatch(CatchDataNode::create({z, partner}, 2));
        LevelFrameDriver driver(world.get());
        driver.level = level;
        driver.actors = {z};
        for (int f = 0; f < 10 && !z->_approachingHook; ++f) driver.frame();
        ASSERT_TRUE(z->_approachingHook);
        row.make(*partner);
        const bool partnerLifting = partner->_liftStarted;
        z->setPositionWithBodies(Vec2(1000, 800));
        int liftedOn = 0;
        for (int f = 1; f <= 30 && !liftedOn; ++f) {
            driver.frame();
            if (z->_liftStarted) liftedOn = f;
        }
        EXPECT_EQ(liftedOn, 8) << "its own 8 frames at the cage";
        EXPECT_EQ(partner->_liftStarted, partnerLifting) << "the partner is not lifted with it";
        EXPECT_EQ(z->_hookJoint, nullptr);
    }
}

// A load the reel cannot bring up (held 210 points below the ship, as under
// the cage's hull) does not hang there for good: once the reel has run its
// time the ship pulls it into the cage, where after its 8 frames it is
// lifted and its catch leaves the ship's queue.
TEST_F(HookAndPickUpTest, ALoadTheReelCannotBringUpIsStillLifted) {
    auto ship = CageShip::create(world.get(), Vec2(1000, 900), level, 9, Vec2(0, 100), Vec2(3000, 100));
    ASSERT_NE(ship, nullptr);
    keep.push_back(ship);
    level->_cageShip = ship;
    level->addChild(ship.get());
    auto z = readyZombie(Vec2(1000, 690));
    ship->addCatch(CatchDataNode::create({z}, 2));
    // The hook has come down to it.
    ship->_hook->_body->SetTransform(pixelsToMeters(Vec2(1000, 700)), 0);
    ship->_ropeLength = 210.0f / 32;
    LevelFrameDriver driver(world.get());
    driver.level = level;
    driver.actors = {z};
    int frames = 0;
    for (; frames < 1200 && !z->_liftStarted; ++frames) {
        driver.frame();
        tick(1 / 60.0f);
    }
    ASSERT_TRUE(z->_approachingHook) << "the hook took it";
    EXPECT_TRUE(z->_liftStarted) << "still " << ship->getPositionY() - z->getPositionY() << " points below";
    // 0.3 s before the reel starts, the reel's 340 frames, 180 more with the
    // load low and 8 at the cage.
    EXPECT_GT(frames, 340 + 180);
    EXPECT_TRUE(ship->isNodeInCage(z.get()));
    EXPECT_TRUE(ship->_pendingCatches.empty());
    EXPECT_FALSE(ship->_hasLoad);
}

TEST_F(HookAndPickUpTest, ACollectedItemIsAppliedAndFlownIntoThePlayer) {
    auto p = makePlayer();
    ASSERT_NE(p, nullptr);
    level->addActor(p, true);
    auto data = GameData::getInstance();
    const int power = data->getPowerAmount();
    auto part = PickableMachinePart::create(world.get(), PickableItemsInfo::createMachinePart(0, 3), Vec2(60, 100),
                                            false, 0, 0);
    ASSERT_NE(part, nullptr);
    level->addChild(part.get());
    level->_pickableItems.push_back(part);
    auto other = PickableCoin::create(world.get(), PickableItemsInfo::createCoin(1), Vec2(80, 100), false, 0, 0);
    level->addChild(other.get());
    level->_pickableItems.push_back(other);
    level->pickUpItem(part);
    EXPECT_EQ(data->getPowerAmount(), power + 3);
    EXPECT_TRUE(part->_readyForRemoval);
    ASSERT_EQ(level->_pickableItems.size(), 1u);
    EXPECT_EQ(level->_pickableItems[0], other);
    for (int i = 0; i < 8; ++i) tick(1 / 60.0f);
    EXPECT_EQ(part->getParent(), nullptr) << "flown into the player and gone";
    // Anything that is not an item is left alone.
    level->pickUpItem(nullptr);
    level->pickUpItem(qm_node_allocator<Node>::hold(Node::create()));
    EXPECT_EQ(level->_pickableItems.size(), 1u);
    level->removeActor(p);
}

// An item picked up where nothing draws it (dropped after the level's effects
// layer went) is applied and let go at once: a flight it could never run
// would hold it, and what it holds, for good.
TEST_F(HookAndPickUpTest, AnItemOutsideTheRunningSceneIsAppliedWithoutAFlight) {
    auto p = makePlayer();
    ASSERT_NE(p, nullptr);
    level->addActor(p, true);
    auto data = GameData::getInstance();
    const int power = data->getPowerAmount();
    auto part = PickableMachinePart::create(world.get(), PickableItemsInfo::createMachinePart(0, 3), Vec2(60, 100),
                                            false, 0, 0);
    ASSERT_NE(part, nullptr);
    ASSERT_FALSE(part->isRunning());
    level->_pickableItems.push_back(part);
    level->pickUpItem(part);
    EXPECT_EQ(data->getPowerAmount(), power + 3);
    EXPECT_TRUE(level->_pickableItems.empty());
    EXPECT_EQ(part->getActionManager()->getNumberOfRunningActionsInTarget(part.get()), 0u)
        << "no flight waits on a node that never runs";
    level->removeActor(p);
}

} // namespace
} // namespace gx::test
