// The cage ship: its body, cage, hook and hull; where it aims and how high it
// flies; the catch queue and the hook cycle (lower, reel in, lift, retire to
// the background) in a real world with a zombie on the ground.

#include "game/world/actors/ActorWorldFixture.h"
#include "game/world/actors/HumanoidFixture.h"

#include "engine/scene/SpriteFrameCache.h"
#include "game/data/save/GameDataRecords.h"
#include "game/core/shell/DebugVariables.h"
#include "game/world/level/AreaForShipToAvoid.h"
#include "game/world/objects/CageHook.h"
#include "game/world/objects/CageShip.h"
#include "game/world/objects/CatchDataNode.h"
#include "game/world/level/PhysicsUtils.h"

#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <cmath>

namespace gx::test {
namespace {

class CageShipTest : public ActorWorldFixture {
protected:
    void SetUp() override {
        ActorWorldFixture::SetUp();
        SoundPlayer::setEffectObserver([this](const std::string& file, float volume) {
            played.push_back(file);
            volumes.push_back(volume);
        });
    }
    void TearDown() override {
        GameState::getInstance()->bossRun = false;
        DebugVariables::getInstance()->shipPlacementMode = true;
        ship.reset();
        ActorWorldFixture::TearDown();
    }

    std::shared_ptr<CageShip> makeShip(Vec2 at = Vec2(1000, 600)) {
        ship = CageShip::create(world.get(), at, level, 9, Vec2(0, 100), Vec2(3000, 100));
        if (ship) {
            level->addChild(ship.get());
            keep.push_back(ship);
        }
        return ship;
    }

    std::shared_ptr<TestHumanoid> zombie(Vec2 at, bool fixed = false) {
        auto h = Actor::allocate<TestHumanoid>();
        EXPECT_TRUE(h->build(world.get(), at, 2, 5, false));
        keep.push_back(h);
        level->addChild(h.get());
        if (fixed)
            for (b2Body* b : {h->_mainBody, h->getUpperBody()}) b->SetType(b2_staticBody);
        return h;
    }

    std::shared_ptr<CatchDataNode> catchOf(std::vector<std::shared_ptr<TestHumanoid>> actors, int mode) {
        std::vector<std::weak_ptr<Actor>> list;
        for (const auto& a : actors) list.push_back(a);
        return CatchDataNode::create(list, mode);
    }

    // One frame: the world steps, then the scene ticks (the ship's update,
    // its actions and timers).
    void frame() {
        step();
        tick(1 / 60.0f);
    }

    float volumeOf(const std::string& file) const {
        for (size_t i = 0; i < played.size(); ++i)
            if (played[i] == file) return volumes[i];
        return -1;
    }

    static uint16_t maskOf(b2Fixture* f) { return f->GetFilterData().maskBits; }

    std::shared_ptr<CageShip> ship;
    std::vector<float> volumes;
};

TEST_F(CageShipTest, BodyCageHookAndHull) {
    ASSERT_NE(makeShip(), nullptr);
    b2Body* body = ship->_shipBody;
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->GetType(), b2_kinematicBody);
    EXPECT_EQ(reinterpret_cast<Node*>(body->GetUserData().pointer), ship.get());
    int fixtures = 0;
    for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
        ++fixtures;
        EXPECT_EQ(f->GetFilterData().categoryBits, 0x0200);
        EXPECT_FLOAT_EQ(f->GetDensity(), 0);
    }
    EXPECT_EQ(fixtures, 11) << "seven chain edges, floor, two wedges, lip";
    ASSERT_EQ(ship->_cageChainFixtures.size(), 7u);
    for (b2Fixture* edge : ship->_cageChainFixtures) {
        ASSERT_EQ(edge->GetType(), b2Shape::e_edge);
        EXPECT_FALSE(static_cast<b2EdgeShape*>(edge->GetShape())->m_oneSided);
        EXPECT_EQ(maskOf(edge), 0);
    }
    for (b2Fixture* f : {ship->_cageFloorFixture, ship->_cageLeftFixture, ship->_cageRightFixture})
        EXPECT_EQ(maskOf(f), 0);
    EXPECT_EQ(maskOf(ship->_cageLipFixture), 0xFFFF);
    EXPECT_FLOAT_EQ(ship->_cageFloorFixture->GetFriction(), 0.7f);
    // The floor's catching line: 179 to 188 points below the reference point.
    const b2AABB floor = ship->_cageFloorFixture->GetAABB(0);
    EXPECT_NEAR((floor.upperBound.y - body->GetPosition().y) * 32, -179, 0.5f);
    EXPECT_NEAR((floor.lowerBound.y - body->GetPosition().y) * 32, -188, 0.5f);

    ASSERT_NE(ship->_hook, nullptr);
    EXPECT_EQ(ship->_hook->getParent(), ship.get());
    EXPECT_EQ(ship->_hook->getPosition(), Vec2(0, -60));
    ASSERT_NE(ship->_ropeJoint, nullptr);
    EXPECT_EQ(ship->_ropeJoint->GetType(), e_distanceJoint);
    EXPECT_FLOAT_EQ(ship->_ropeJoint->GetMaxLength(), 46.875f);
    EXPECT_LE(ship->_ropeJoint->GetMinLength(), b2_linearSlop) << "0, as far as Box2D goes";
    EXPECT_FLOAT_EQ(ship->_ropeJoint->GetStiffness(), 0);
    EXPECT_NEAR(ship->_ropeLength, 60 / 32.0f, 1e-5f);
    EXPECT_FLOAT_EQ(ship->_targetRopeLength, 46.875f);

    ASSERT_NE(ship->_base, nullptr);
    EXPECT_EQ(ship->_base->getParent(), level.get());
    EXPECT_EQ(ship->_base->getLocalZOrder(), 9);
    const Size size = ship->_base->getContentSize();
    EXPECT_FLOAT_EQ(size.width * 250, size.height * 300) << "300 x 250";
    EXPECT_EQ(ship->_base->getAnchorPoint(), Vec2(85 / 300.0f, 235 / 250.0f));
    EXPECT_TRUE(ship->_isHookUp);
    EXPECT_TRUE(ship->_inForeground);
    EXPECT_TRUE(ship->isIdle());
    EXPECT_FLOAT_EQ(ship->_doorSprite->getPositionX(), 85 + 34) << "closed with the placement switch on";
}

TEST_F(CageShipTest, TheHullFollowsTheShopsLook) {
    auto frame = [](const char* name) { return SpriteFrameCache::getInstance()->getSpriteFrameByName(name); };
    const struct {
        int look;
        int accessory;
        const char* base;
        const char* door;
        const char* driver;
    } rows[] = {
        {25, 21, "ship_base_3.png", "ship_door_3.png", "ship_driver_tam_3.png"},
        {25, 0, "ship_base_3.png", "ship_door_3.png", "ship_driver_3.png"},
        {20, 21, "ship_base_2.png", "ship_door_2.png", "ship_driver_tam_2.png"},
        {0, 21, "ship_base.png", "ship_door.png", "ship_driver_tam.png"},
        {7, 0, "ship_base.png", "ship_door.png", "ship_driver.png"},
    };
    for (const auto& row : rows) {
        auto misc = GameData::getInstance()->getMiscData();
        misc->shipAccessory = row.look;
        misc->accessory = row.accessory;
        auto s = CageShip::create(world.get(), Vec2(500, 600), level, 9, Vec2(0, 100), Vec2(3000, 100));
        ASSERT_NE(s, nullptr);
        keep.push_back(s);
        EXPECT_EQ(s->_base->getSpriteFrame(), frame(row.base)) << row.look;
        EXPECT_EQ(s->_doorSprite->getSpriteFrame(), frame(row.door)) << row.look;
        EXPECT_EQ(s->_driverSprite->getSpriteFrame(), frame(row.driver)) << row.look << " " << row.accessory;
    }
    DebugVariables::getInstance()->shipPlacementMode = false;
    auto open = CageShip::create(world.get(), Vec2(500, 600), level, 9, Vec2(0, 100), Vec2(3000, 100));
    keep.push_back(open);
    EXPECT_FLOAT_EQ(open->_doorSprite->getPositionX(), 164);
}

TEST_F(CageShipTest, TargetsStayInTheFlightRangeAndOutOfNoStopRanges) {
    makeShip();
    ship->addArea(AreaForShipToAvoid::create(Vec2(1000, 0), Vec2(1200, 0)), true);
    ship->addArea(AreaForShipToAvoid::create(Vec2(2000, 0), Vec2(2400, 0)), false);
    const struct {
        Vec2 asked;
        Vec2 got;
    } rows[] = {
        {Vec2(100, 500), Vec2(150, 500)},   {Vec2(149, 500), Vec2(150, 500)},   {Vec2(151, 150), Vec2(151, 200)},
        {Vec2(2950, 700), Vec2(2900, 700)}, {Vec2(1050, 300), Vec2(1000, 300)}, {Vec2(1150, 300), Vec2(1200, 300)},
        {Vec2(1100, 300), Vec2(1200, 300)}, {Vec2(1000, 300), Vec2(1000, 300)}, {Vec2(1200, 300), Vec2(1200, 300)},
        {Vec2(2200, 300), Vec2(2200, 300)},
    };
    for (const auto& row : rows) {
        ship->setTarget(row.asked);
        EXPECT_EQ(ship->_target, row.got) << row.asked.x << "," << row.asked.y;
    }
}

TEST_F(CageShipTest, TheProfileJoinsSegmentsAndTheTerrainOnlyRaisesTheHeight) {
    makeShip(Vec2(650, 600));
    ship->_minimumHeight = 250;
    ship->update(1 / 60.0f);
    EXPECT_FLOAT_EQ(ship->_target.y, 250) << "no profile: the minimum height";

    ship->addProfileSegment(Vec2(800, 150), Vec2(500, 100)); // given right to left
    ship->addProfileSegment(Vec2(1200, 50), Vec2(1500, 80));
    ship->createAreasToAvoid(false);
    ASSERT_EQ(ship->_heightProfile.size(), 5u);
    EXPECT_EQ(ship->_heightProfile[0]->_start, Vec2(500, 100)) << "swapped into order";
    auto has = [&](Vec2 a, Vec2 b) {
        for (const auto& area : ship->_heightProfile)
            if (area->_start == a && area->_end == b) return true;
        return false;
    };
    EXPECT_TRUE(has(Vec2(-200, 100), Vec2(500, 100))) << "left edge";
    EXPECT_TRUE(has(Vec2(1500, 80), Vec2(3200, 100))) << "right edge";
    EXPECT_TRUE(has(Vec2(800, 150), Vec2(1200, 50))) << "the bridge";

    // Over the profile (x - 80 with a 300-point look-ahead) the wanted height
    // rises to the terrain plus the minimum; a lower terrain does not bring it
    // down again.
    ship->update(1 / 60.0f);
    const float raised = ship->_target.y;
    EXPECT_NEAR(raised, 150 + 250, 1e-3f);
    ship->setPosition(Vec2(2500, 600));
    ship->update(1 / 60.0f);
    EXPECT_FLOAT_EQ(ship->_target.y, raised);
    ship->setTarget(Vec2(2500, 200));
    ship->update(1 / 60.0f);
    EXPECT_NEAR(ship->_target.y,
                AreaForShipToAvoid::create(Vec2(1500, 80), Vec2(3200, 100))->maxHeightOver(2420, 300) + 250, 1e-3f);
}

TEST_F(CageShipTest, VerticalSpeedTurnsFasterThanItBuildsAndStaysBelowSix) {
    makeShip();
    ship->_hasCatches = true;       // flying
    ship->_minimumHeight = -100000; // far below: it wants to go down
    const struct { float before, after; } rows[] = {{0.6f, 0.15f}, {0.1f, -0.05f}, {0.3f, -0.15f}, {-1.0f, -1.15f}};
    for (const auto& row : rows) {
        ship->_velocityY = row.before;
        ship->update(1 / 60.0f);
        EXPECT_NEAR(ship->_velocityY, row.after, 1e-5f) << row.before;
    }
    for (int i = 0; i < 100; ++i) {
        ship->update(1 / 60.0f);
        EXPECT_GE(ship->_velocityY, -6.0f);
    }
    EXPECT_FLOAT_EQ(ship->_velocityY, -6.0f);
    // Turning back up: +0.15 and +0.3 while still negative.
    ship->_minimumHeight = 100000;
    ship->update(1 / 60.0f);
    EXPECT_NEAR(ship->_velocityY, -6.0f + 0.45f, 1e-4f);
}

TEST_F(CageShipTest, AnActorIsAtTheCageInsideItsZone) {
    makeShip(Vec2(1000, 600));
    auto z = zombie(Vec2(1000, 400), true);
    const float length = z->_heightBase;
    const struct {
        bool boss;
        Vec2 at;
        bool there;
    } rows[] = {
        {false, Vec2(1000, 426), true},  {false, Vec2(1000, 425), false}, {false, Vec2(1240, 500), true},
        {false, Vec2(1260, 500), false}, {true, Vec2(1000, 326), true},   {true, Vec2(1000, 325), false},
        {true, Vec2(1400, 450), true},   {true, Vec2(1000, 424), true},
    };
    for (const auto& row : rows) {
        GameState::getInstance()->bossRun = row.boss;
        z->setPosition(row.at);
        EXPECT_EQ(ship->isActorAtCage(z.get()), row.there) << row.boss << " " << row.at.x << "," << row.at.y;
    }
    // Lying flat the body's length no longer reaches over the line.
    GameState::getInstance()->bossRun = false;
    z->_mainBody->SetTransform(z->_mainBody->GetPosition(), float(M_PI));
    z->setPosition(Vec2(1000, 426));
    EXPECT_EQ(ship->isActorAtCage(z.get()), 426 - length > 425);
    EXPECT_FALSE(ship->isActorAtCage(nullptr));

    auto node = qm_node_allocator<Node>::hold(Node::create());
    const struct {
        Vec2 at;
        bool in;
    } cage[] = {{Vec2(1000, 500), true}, {Vec2(1000, 421), true}, {Vec2(1000, 420), false}, {Vec2(1000, 585), false},
                {Vec2(911, 500), true},  {Vec2(910, 500), false}, {Vec2(1099, 500), true},  {Vec2(1100, 500), false}};
    for (const auto& row : cage) {
        node->setPosition(row.at);
        EXPECT_EQ(ship->isNodeInCage(node.get()), row.in) << row.at.x << "," << row.at.y;
    }
}

// The cycle: the ship flies over the first zombie, lowers the hook 0.2 m a
// frame, is joined to its load, reels in 0.3 s later (0.3 m a frame down to
// 1 m, 0.1 m once the load hangs within 100 points below), hands the load
// over and 1.5 s later retires to the background; the next time at full
// volume.
TEST_F(CageShipTest, TheHookCycle) {
    makeShip(Vec2(800, 600));
    auto z = zombie(Vec2(1200, 40));
    auto catchData = catchOf({z}, 2);
    ship->_hasCatches = true;
    ship->addCatch(catchData);
    EXPECT_EQ(ship->_currentCatch, catchData);
    EXPECT_FALSE(ship->isIdle());
    int frames = 0;
    while (!ship->_isLoweringHook && frames < 600) {
        frame();
        ++frames;
    }
    ASSERT_TRUE(ship->_isLoweringHook);
    EXPECT_NEAR(ship->getPositionX(), 1200, 40);
    EXPECT_FLOAT_EQ(volumeOf("winch_down-1.aifc"), 0.8f);
    // The rope lengthens toward 40 points above the zombie.
    const float before = ship->_ropeLength;
    frame();
    EXPECT_NEAR(ship->_ropeLength, before + 0.2f, 1e-4f);
    EXPECT_NEAR(ship->_targetRopeLength, (ship->getPositionY() - (z->getPositionY() + 40)) / 32, 0.05f);

    // The scene joins the zombie to the hook and asks for the reel-in.
    ship->_hasLoad = true;
    ship->reelInHook();
    EXPECT_FALSE(ship->_isLoweringHook || ship->_isReelingIn || ship->_isHookUp);
    for (int i = 0; i < 17; ++i) frame();
    EXPECT_FALSE(ship->_isReelingIn) << "0.3 s later";
    for (int i = 0; i < 3 && !ship->_isReelingIn; ++i) frame();
    ASSERT_TRUE(ship->_isReelingIn);
    EXPECT_FLOAT_EQ(volumeOf("winch_up-1.aifc"), 0.8f);
    EXPECT_EQ(maskOf(ship->_cageFloorFixture), 0x6E1C);
    const float reeling = ship->_ropeLength;
    frame();
    EXPECT_NEAR(ship->_ropeLength, std::max(reeling - 0.3f, 1.0f), 1e-4f);
    // Within 100 points below the ship the load is pulled tight.
    z->setPositionWithBodies(Vec2(ship->getPositionX(), ship->getPositionY() - 90));
    ship->_reelTimer = 400;
    frame();
    EXPECT_FLOAT_EQ(ship->_ropeLength, 0.1f);

    // At the cage: handed over; the floor meets characters only.
    ship->zombiesLiftedToCageWithArray({z});
    EXPECT_EQ(ship->_currentCatch, nullptr);
    EXPECT_TRUE(ship->_isUnloading);
    EXPECT_FALSE(ship->_hasLoad);
    EXPECT_EQ(maskOf(ship->_cageFloorFixture), 0x0220);
    played.clear();
    volumes.clear();
    for (int i = 0; i < 88; ++i) frame();
    EXPECT_TRUE(ship->_inForeground) << "still there before 1.5 s";
    for (int i = 0; i < 4; ++i) frame();
    EXPECT_FALSE(ship->_inForeground);
    EXPECT_FALSE(ship->_isUnloading);
    EXPECT_FLOAT_EQ(volumeOf("vehicle_move_out.aifc"), 0.5f);
    for (b2Fixture* f : ship->_cageChainFixtures) EXPECT_EQ(maskOf(f), 0);
    EXPECT_EQ(ship->_cageLipFixture->GetFilterData().categoryBits, 0);
    for (int i = 0; i < 90; ++i) frame();
    EXPECT_NEAR(ship->_positionOffsetYFromDepth, -70, 1e-3f);
    EXPECT_FALSE(ship->_isChangingLayer);
    EXPECT_TRUE(ship->isIdle());
    // Reeling without a load ends with the hook up on a 2 m rope.
    for (int i = 0; i < 400 && !ship->_isHookUp; ++i) frame();
    EXPECT_TRUE(ship->_isHookUp);
    EXPECT_FLOAT_EQ(ship->_ropeLength, 2.0f);

    // A new catch brings it forward; the next retreat sounds at full volume.
    auto second = zombie(Vec2(900, 40));
    ship->addCatch(catchOf({second}, 2));
    EXPECT_TRUE(ship->_isChangingLayer);
    EXPECT_TRUE(playedSound("vehicle_move_in.aifc"));
    for (int i = 0; i < 60; ++i) frame();
    EXPECT_TRUE(ship->_inForeground);
    EXPECT_EQ(maskOf(ship->_cageFloorFixture), 0x0220);
    ship->zombiesLiftedToCageWithArray({second});
    played.clear();
    volumes.clear();
    for (int i = 0; i < 95; ++i) frame();
    EXPECT_FLOAT_EQ(volumeOf("vehicle_move_out.aifc"), 1.0f);
}

TEST_F(CageShipTest, TheQueueServesCatchesInTurn) {
    makeShip();
    auto a = zombie(Vec2(900, 40), true);
    auto b = zombie(Vec2(1100, 40), true);
    auto first = catchOf({a}, 2);
    auto second = catchOf({b}, 1);
    ship->addCatch(first);
    ship->addCatch(second);
    EXPECT_EQ(ship->_currentCatch, first);
    ASSERT_EQ(ship->_pendingCatches.size(), 2u);
    // An empty list changes nothing; an unknown zombie only drops the load.
    ship->_hasLoad = true;
    ship->zombiesLiftedToCageWithArray({});
    EXPECT_TRUE(ship->_hasLoad);
    auto stranger = zombie(Vec2(500, 40), true);
    ship->zombiesLiftedToCageWithArray({stranger});
    EXPECT_FALSE(ship->_hasLoad);
    EXPECT_EQ(ship->_pendingCatches.size(), 2u);
    EXPECT_FALSE(ship->_isUnloading);
    // Lifting the first makes the second current at once; the ship stays.
    ship->zombiesLiftedToCageWithArray({a});
    EXPECT_EQ(ship->_currentCatch, second);
    for (int i = 0; i < 100; ++i) frame();
    EXPECT_TRUE(ship->_inForeground);
    EXPECT_FALSE(ship->_isUnloading);
    EXPECT_FALSE(playedSound("vehicle_move_out.aifc"));
    // Catches whose zombies are gone are matched by a gone zombie.
    ship->addCatch(catchOf({stranger}, 2));
    stranger->removeFromParent();
    keep.erase(std::find(keep.begin(), keep.end(), std::static_pointer_cast<Node>(stranger)));
    std::weak_ptr<Actor> gone = stranger;
    stranger.reset();
    ASSERT_TRUE(gone.expired());
    ship->zombiesLiftedToCageWithArray({gone});
    EXPECT_EQ(ship->_pendingCatches.size(), 1u);
}

// Lowered for a catch of method 1 or 2, a hook that moves no more than 25
// points for 100 frames without a load is stuck: it pulls the zombies every
// frame and every 180 frames puts them into the cage. For method 0 the flag
// is cleared every frame.
TEST_F(CageShipTest, AStuckHookPullsItsLoadAndPutsItInTheCage) {
    for (int mode : {2, 0}) {
        SCOPED_TRACE("method " + std::to_string(mode));
        makeShip(Vec2(1000, 600));
        auto z = zombie(Vec2(1400, 40));
        ship->addCatch(catchOf({z}, mode));
        ship->lowerHook();
        ship->_lastHookPosition = ship->_hook->getPosition() + ship->getPosition();
        int stuckOn = 0;
        for (int i = 1; i <= 110 && !stuckOn; ++i) {
            // The hook is held still.
            ship->_hook->_body->SetLinearVelocity(b2Vec2(0, 0));
            ship->_hook->_body->SetTransform(pixelsToMeters(ship->getPosition() + Vec2(0, -60)), 0);
            z->_mainBody->SetAwake(false); // a force wakes it
            ship->update(1 / 60.0f);
            if (ship->_hookStuck) stuckOn = i;
        }
        EXPECT_EQ(stuckOn, 101);
        EXPECT_TRUE(z->_mainBody->IsAwake()) << "pulled on the frame it got stuck";
        if (mode == 0) {
            z->_mainBody->SetAwake(false); // a force wakes it
            ship->_hook->_body->SetTransform(pixelsToMeters(ship->getPosition() + Vec2(0, -60)), 0);
            ship->update(1 / 60.0f);
            EXPECT_FALSE(ship->_hookStuck) << "cleared the next frame";
            EXPECT_FALSE(z->_mainBody->IsAwake());
            continue;
        }
        for (int i = 0; i < 179; ++i) {
            ship->update(1 / 60.0f);
            EXPECT_TRUE(z->_mainBody->IsAwake()) << "pulled every frame";
            z->_mainBody->SetAwake(false); // a force wakes it
        }
        EXPECT_GT(z->getPositionX(), 1300) << "not yet moved";
        ship->update(1 / 60.0f);
        EXPECT_NEAR(z->getPositionX(), ship->getPositionX(), 0.5f);
        EXPECT_NEAR(z->getPositionY(), ship->getPositionY() - 170 + 60, 0.5f);
    }
}

// Once the reel has run its time (340 frames), a load still hanging more
// than 100 points below the ship (caught under the hull, held from below)
// is pulled into the cage 180 frames later, with the hook; one within 100
// points is only pulled tight and left to come up.
TEST_F(CageShipTest, ALoadStillLowWhenTheReelHasRunItsTimeIsPulledIntoTheCage) {
    const struct {
        float below;
        bool pulledIn;
    } rows[] = {{210, true}, {90, false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(std::to_string(row.below) + " points below");
        makeShip(Vec2(1000, 600));
        // Held where it hangs: nothing but the ship may move it.
        auto z = zombie(Vec2(1000, 600 - row.below), true);
        ship->addCatch(catchOf({z}, 0));
        ship->_hasLoad = true;
        ship->startReelingIn();
        ship->_reelTimer = 341;
        int pulledOn = 0;
        for (int i = 1; i <= 400 && !pulledOn; ++i) {
            ship->update(1 / 60.0f);
            if (z->getPositionY() > 600 - row.below + 20) pulledOn = i;
        }
        if (!row.pulledIn) {
            EXPECT_EQ(pulledOn, 0) << "left to the reel";
            EXPECT_FLOAT_EQ(ship->_ropeLength, 0.1f) << "pulled tight";
            continue;
        }
        EXPECT_EQ(pulledOn, 181);
        EXPECT_NEAR(z->getPositionX(), ship->getPositionX(), 0.5f);
        EXPECT_NEAR(z->getPositionY(), ship->getPositionY() - 170 + 60, 0.5f);
        EXPECT_TRUE(ship->isActorAtCage(z.get())) << "at the cage, to be lifted";
        EXPECT_NEAR(ship->hookOffset().x, 0, 1);
        EXPECT_NEAR(ship->hookOffset().y, -110, 1) << "the hook came up with it";
    }
}

TEST_F(CageShipTest, TheRopeIsForgottenWhenTheHookGoes) {
    makeShip();
    ASSERT_NE(ship->_ropeJoint, nullptr);
    ActorPhysics::destroyBody(world.get(), ship->_hook->_body);
    EXPECT_EQ(ship->_ropeJoint, nullptr);
    EXPECT_EQ(ship->_hook->_body, nullptr);
    for (int i = 0; i < 10; ++i) frame();
    EXPECT_EQ(ship->hookOffset(), Vec2(0, -60));
    // Bad places make no ship.
    EXPECT_EQ(CageShip::create(nullptr, Vec2(0, 0), level, 9, Vec2(0, 0), Vec2(100, 0)), nullptr);
    EXPECT_EQ(CageShip::create(world.get(), Vec2(NAN, 0), level, 9, Vec2(0, 0), Vec2(100, 0)), nullptr);
}

} // namespace
} // namespace gx::test
