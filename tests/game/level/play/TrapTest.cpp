// Traps in a real world (ground 0x0200 with its top at y = 0, the actors'
// contact listener, the level's frame driver), seeded, frame factor 1: the
// ground trap's setting, catching, re-arming, water and retrieval; the flying
// traps' hovering, blinking and chasing; the ice trap's end; and the world
// staying consistent when bodies go.

#include "game/world/actors/ActorWorldFixture.h"

#include "engine/base/Log.h"
#include "game/world/actors/ContactListener.h"
#include "game/data/save/GameDataRecords.h"
#include "game/level/play/LevelFrameDriver.h"
#include "game/world/objects/Bullet.h"
#include "game/world/level/PhysicsUtils.h"
#include "game/world/objects/Trap.h"
#include "game/world/zombies/Zombie.h"
#include "game/catalogues/zombies/ZombieInfoForGameplay.h"

#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace gx::test {
namespace {

// Builds traps and zombies in a Box2D world and moves them on frame by frame, checking bodies,
// filters, jaws, lists, stock and sounds along the way. The fixture joins world, level, contact
// listener and frame driver: contacts found in a step mark a trap as fired or holding, and the
// driver's passes after that step act on the mark. Some tests therefore call world->Step directly
// to look at the state between the two. Others call only the trap's update, so that timers run
// while no body moves. Sounds land in a shared record that the tests count by file name.
class TrapTest : public ActorWorldFixture {
protected:
    void SetUp() override {
        ActorWorldFixture::SetUp();
        const char* resources = std::getenv("GX_RESOURCES");
        // GX_RESOURCES has to be set for the run: its value goes straight into a std::string,
        // which can't be built from a null pointer.
        for (const char* group : {"zombie_assets_swamp", "zombie_items"})
            SpriteFrameCache::getInstance()->addSpriteFramesWithFile(std::string(resources) +
                                                                     "/resources-hd/batchnodes/" + group + ".plist");
        listener = std::make_unique<ContactListener>(level);
        world->SetContactListener(listener.get());
        driver = std::make_unique<LevelFrameDriver>(world.get());
        driver->level = level;
        // Name and volume are appended together, so the index of a sound in played is also the
        // index of its volume in volumes.
        SoundPlayer::setEffectObserver([this](const std::string& file, float volume) {
            played.push_back(file);
            volumes.push_back(volume);
        });
    }
    // The world keeps only a raw pointer to its contact listener, so the listener is taken off the
    // world before it is destroyed, and both helpers go before the base fixture tears down what
    // they point to.
    void TearDown() override {
        driver.reset();
        world->SetContactListener(nullptr);
        listener.reset();
        ActorWorldFixture::TearDown();
    }

    // A trap as the level's throwing leaves it: in the level and both lists.
    template <class T>
    std::shared_ptr<T> adopt(const std::shared_ptr<T>& trap) {
        // A failed creation is handed on as null, so the calling test can report it with its own
        // ASSERT instead of crashing here.
        if (!trap) return nullptr;
        level->addChild(trap.get(), 8);
        level->_traps.push_back(trap);
        level->_pickableItems.push_back(trap);
        keep.push_back(trap);
        return trap;
    }

    std::shared_ptr<TrapNormal> groundTrap(const Vec2& at = Vec2(0, 40), bool water = false, float surface = 0) {
        return adopt(TrapNormal::create(world.get(), at, true, water, surface));
    }

    // One frame as the gameplay scene runs it: the driver's step and passes,
    // then the trap's own update.
    void frame(const std::shared_ptr<Trap>& trap) {
        driver->frame();
        trap->update(1 / 60.0f);
    }

    // A zombie standing still (static bodies) at `at`.
    std::shared_ptr<Zombie> zombieAt(const Vec2& at) {
        auto zombie = Zombie::create(world.get(), at, ZombieInfoForGameplay::createWithTraits(11, 0, 0, 0));
        if (!zombie) return nullptr;
        level->addChild(zombie.get());
        keep.push_back(zombie);
        // Box2D moves static bodies neither by gravity nor by contacts, so a zombie stays exactly
        // where a test puts it. Either body may be null, hence the check.
        for (b2Body* body : {zombie->_mainBody, zombie->_upperBody})
            if (body) body->SetType(b2_staticBody);
        return zombie;
    }
    // A zombie whose lowest point lies 2 points into the trap's plate.
    std::shared_ptr<Zombie> zombieOnPlate(const std::shared_ptr<Trap>& trap) {
        auto zombie = zombieAt(trap->getPosition() + Vec2(0, 40));
        if (!zombie) return nullptr;
        // Starts above any real height, so the first fixture found replaces it. The loop then
        // keeps the lowest lower edge over both bodies, in metres.
        float lowest = 1e9f;
        for (b2Body* body : {zombie->_mainBody, zombie->_upperBody})
            for (b2Fixture* f = body ? body->GetFixtureList() : nullptr; f; f = f->GetNext())
                lowest = std::min(lowest, f->GetAABB(0).lowerBound.y);
        b2AABB plate = trap->_triggerFixture->GetAABB(0);
        // The shift is worked out in metres and turned into points at 32 to the metre. With the
        // plate's top at 0.5 m and the lowest point at 1.25 m it is (0.5 - 0.0625 - 1.25) * 32 =
        // -26 points, which leaves an overlap of 2 points, enough for a contact in the next step.
        moveZombie(zombie, Vec2(0, (plate.upperBound.y - 2 / 32.0f - lowest) * 32));
        return zombie;
    }
    // The body's place in points, which is not the node's: a ground trap made at (0, 40) has its
    // body at (0.5, 1.75) m, that is (16, 56). Chase distances are measured from here so that they
    // come out exact.
    static Vec2 bodyAt(const Trap& trap) {
        return metersToPixels(trap._body->GetPosition().x, trap._body->GetPosition().y);
    }
    // Both bodies move by the same offset and keep their angles, so the zombie holds its shape.
    // SetTransform needs an unlocked world, and contacts begin or end only in the next step.
    void moveZombie(const std::shared_ptr<Zombie>& zombie, const Vec2& by) {
        for (b2Body* body : {zombie->_mainBody, zombie->_upperBody})
            if (body) body->SetTransform(body->GetPosition() + pixelsToMeters(by), body->GetAngle());
    }

    // A trap has to be in both lists or in neither. The expectation inside reports a trap that was
    // taken out of just one, whichever answer the caller hoped for.
    bool listed(const std::shared_ptr<Trap>& trap) const {
        const bool inTraps = std::find(level->_traps.begin(), level->_traps.end(), trap) != level->_traps.end();
        const bool inItems = std::find(level->_pickableItems.begin(), level->_pickableItems.end(),
                                       std::static_pointer_cast<Node>(trap)) != level->_pickableItems.end();
        EXPECT_EQ(inTraps, inItems);
        return inTraps;
    }

    // The record is dereferenced unchecked, so the id must have one. 18 and 19 do; 26, the ice
    // trap's kind, does not.
    int stock(int id) { return GameData::getInstance()->getEquipmentData(id)->stock; }
    size_t count(const std::string& sound) const { return size_t(std::count(played.begin(), played.end(), sound)); }

    // Lets a fresh ground trap land and set itself; the number of frames.
    int landAndSet(const std::shared_ptr<TrapNormal>& trap) {
        // The limit of 400 ends the loop for a trap that never sets itself, so a caller that
        // depends on the setting still has to check _armed. A trap already armed gives 0.
        int frames = 0;
        while (!trap->_armed && frames < 400) {
            frame(trap);
            ++frames;
        }
        return frames;
    }

    std::unique_ptr<ContactListener> listener;
    std::unique_ptr<LevelFrameDriver> driver;
    std::vector<float> volumes;
};

TEST_F(TrapTest, AGroundTrapIsBuiltShutAndPops) {
    auto trap = groundTrap();
    ASSERT_NE(trap, nullptr);
    EXPECT_EQ(trap->getKind(), 18);
    EXPECT_FALSE(trap->_armed);
    EXPECT_EQ(trap->_frameIndex, 4);
    // Exactly one jaw picture shows at a time, and it is the one _frameIndex names. Frame 4 is the
    // fully shut trap and frame 0 the fully open one.
    for (int i = 0; i < TrapNormal::kFrameCount; ++i) EXPECT_EQ(trap->_jawFrames[size_t(i)]->isVisible(), i == 4);
    EXPECT_FLOAT_EQ(trap->_graphics->getScaleX(), 0.2f);
    // The three bodies: thrown up and forward at 2 m/s; the base meets only
    // the ground, the plate nothing until set, the jaws as thrown items.
    ASSERT_TRUE(trap->_body && trap->_leftJawBody && trap->_rightJawBody);
    for (b2Body* body : {trap->_body, trap->_leftJawBody, trap->_rightJawBody}) {
        EXPECT_FLOAT_EQ(body->GetLinearVelocity().x, 2);
        EXPECT_FLOAT_EQ(body->GetLinearVelocity().y, 2);
    }
    EXPECT_NEAR(trap->_body->GetPosition().x, 0.5f, 1e-5f);
    EXPECT_NEAR(trap->_body->GetPosition().y, 40 / 32.0f + 0.5f, 1e-5f);
    EXPECT_EQ(trap->_secondFixture->GetFilterData().categoryBits, GroundOnlyItem);
    EXPECT_EQ(trap->_secondFixture->GetFilterData().maskBits, Ground);
    EXPECT_EQ(trap->_triggerFixture->GetFilterData().categoryBits, Trigger);
    // A zero mask keeps the plate from touching anything while it is still an ordinary solid
    // fixture. Setting the trap only has to swap the mask, and disarming puts the zero back.
    EXPECT_EQ(trap->_triggerFixture->GetFilterData().maskBits, 0);
    EXPECT_FALSE(trap->_triggerFixture->IsSensor());
    EXPECT_EQ(trap->_leftJawFixture->GetFilterData().maskBits, CollisionMask::kThrownItem);
    // The jaws' user data leads to a TrapPart, while the main body's leads to the trap itself. The
    // stored value is read back as a Node pointer first, because that is the type it is stored as;
    // only then may dynamic_cast look for the real type.
    EXPECT_TRUE(dynamic_cast<TrapPart*>(reinterpret_cast<Node*>(trap->_leftJawBody->GetUserData().pointer)));
    EXPECT_EQ(reinterpret_cast<Node*>(trap->_body->GetUserData().pointer), trap.get());
    // The hinges mirror each other: opposite motor signs and opposite limits. These signs drive
    // the jaws shut, and setting the trap reverses both.
    EXPECT_FLOAT_EQ(trap->_leftJawJoint->GetMotorSpeed(), 40);
    EXPECT_FLOAT_EQ(trap->_rightJawJoint->GetMotorSpeed(), -40);
    EXPECT_FLOAT_EQ(trap->_leftJawJoint->GetLowerLimit(), -1.8064158f);
    EXPECT_FLOAT_EQ(trap->_rightJawJoint->GetUpperLimit(), 1.8064158f);
    // Creation starts the picture at a fifth of its size; eight ticks, about 0.13 s, are enough
    // for it to grow to full size.
    for (int i = 0; i < 8; ++i) tick(1 / 60.0f);
    EXPECT_FLOAT_EQ(trap->_graphics->getScaleX(), 1.0f);
}

TEST_F(TrapTest, ThrownOntoTheGroundItSetsAfterLyingStill) {
    auto trap = groundTrap();
    ASSERT_NE(trap, nullptr);
    // Counts the updates in a row that saw the trap at rest and starts over whenever it moves
    // again, as after a bounce. At factor 1 each update adds one frame unit, so the eleventh is
    // the first to pass 10.
    int still = 0;
    while (!trap->_armed && still < 400) {
        frame(trap);
        still = trap->_restTime > 0 ? still + 1 : 0;
    }
    EXPECT_EQ(still, 11) << "sets after lying still for just over 10 frame units";
    // Shows which rule set the trap: below 120 the time since the throw can't have done it, so it
    // was the lying still.
    EXPECT_LT(trap->_armTimer, 120);
    EXPECT_EQ(count("trap_set.aifc"), 1u);
    EXPECT_FLOAT_EQ(volumes[size_t(std::find(played.begin(), played.end(), "trap_set.aifc") - played.begin())], 0.7f);
    EXPECT_EQ(trap->_triggerFixture->GetFilterData().maskBits, Trap::kTriggerSetMask);
    EXPECT_FLOAT_EQ(trap->_leftJawMotorSpeed, -40);
    EXPECT_FLOAT_EQ(trap->_rightJawMotorSpeed, 40);
    // The jaws open: frames 3, 2, 1, 0, three frames apart.
    std::vector<int> changes;
    // The frame that armed the trap has already moved the picture from 4 to 3, so the counting
    // below starts from there and sees only the three remaining changes.
    int last = trap->_frameIndex;
    EXPECT_EQ(last, 3);
    for (int i = 1; i <= 12; ++i) {
        frame(trap);
        if (trap->_frameIndex != last) changes.push_back(i);
        last = trap->_frameIndex;
    }
    EXPECT_EQ(changes, (std::vector<int>{3, 6, 9}));
    EXPECT_EQ(trap->_frameIndex, 0);
    EXPECT_EQ(count("trap_set.aifc"), 1u);
}

TEST_F(TrapTest, ARestlessTrapSetsItself120FrameUnitsAfterTheThrow) {
    for (float factor : {1.0f, 2.0f}) {
        SCOPED_TRACE(factor);
        FPSManager::getInstance()->setFrameMultiplier(factor);
        auto trap = groundTrap(Vec2(factor * 500, 3000));
        ASSERT_NE(trap, nullptr);
        // The world isn't stepped in this test; only the trap's own update runs. The speed given
        // before each update keeps it from ever counting as lying still, which leaves the time
        // since the throw as the only way to set it.
        trap->_body->SetGravityScale(0);
        int updates = 0;
        while (!trap->_armed && updates < 400) {
            trap->setLinearVelocity(3, 0);
            trap->update(1 / 60.0f);
            ++updates;
        }
        // The timer grows by the frame factor at each update: 120 updates of 1, or 60 updates of
        // 2, reach the same 120 frame units.
        EXPECT_EQ(updates, factor == 1 ? 120 : 60);
    }
    // The multiplier belongs to a shared instance, so leaving it at 2 would double the pace of the
    // tests that follow.
    FPSManager::getInstance()->setFrameMultiplier(1);
}

TEST_F(TrapTest, AZombieOnTheTrapIsCaughtOnlyOnceTheTrapHasBeenSetAWhile) {
    GameData::getInstance()->getEquipmentData(18)->stock = 5;
    auto trap = groundTrap();
    ASSERT_NE(trap, nullptr);
    landAndSet(trap);
    ASSERT_TRUE(trap->_armed);
    for (int i = 0; i < 2; ++i) frame(trap);
    // Three frame units after setting: too soon.
    auto early = zombieOnPlate(trap);
    ASSERT_NE(early, nullptr);
    // The zombie stays on the plate through the eighth frame after setting. A contact that began
    // too soon must not ripen into a catch just because the zombie remains there.
    for (int i = 0; i < 6; ++i) frame(trap);
    EXPECT_FALSE(trap->isHolding());
    EXPECT_FALSE(early->_immobilized);
    // Far enough away to end its contact, so that the catch below can come only from the second
    // zombie.
    moveZombie(early, Vec2(3000, 0));
    // The jaws finish opening.
    for (int i = 0; i < 3; ++i) frame(trap);
    EXPECT_EQ(trap->_frameIndex, 0);
    // A later one is caught in the step: jaws pass through it at once.
    auto zombie = zombieOnPlate(trap);
    ASSERT_NE(zombie, nullptr);
    // Taken before the catch, because Box2D allows no body or joint to be created or destroyed
    // during a step. The catch may change only filters and fields there, and the counts must stay
    // as they are.
    const int bodies = world->GetBodyCount();
    const int joints = world->GetJointCount();
    int frames = 0;
    while (!trap->isHolding() && frames < 10) {
        // Stepped directly instead of through frame(), so nothing acts on the catch yet and the
        // state the contact listener left behind can be seen by itself.
        world->Step(1 / 60.0f, 12, 6);
        ++frames;
        if (trap->isHolding()) {
            EXPECT_EQ(trap->_leftJawFixture->GetFilterData().maskBits, 0);
            EXPECT_EQ(trap->_rightJawFixture->GetFilterData().maskBits, 0);
            EXPECT_EQ(world->GetBodyCount(), bodies);
            EXPECT_EQ(world->GetJointCount(), joints);
            EXPECT_EQ(ActorPhysics::pendingAfterStep(world.get()), 0u);
        }
    }
    ASSERT_TRUE(trap->isHolding());
    EXPECT_TRUE(zombie->_immobilized);
    EXPECT_EQ(zombie->_carrierBody, trap->_body);
    EXPECT_EQ(zombie->_disablingEquipment, 18);
    ASSERT_EQ(trap->_caughtActors.size(), 1u);
    EXPECT_EQ(trap->_caughtActors[0], zombie);
    // The stock drops at the catch itself, before the level has dealt with the trap.
    EXPECT_EQ(stock(18), 4);
    // The level takes it out of its lists; the trigger goes quiet and the
    // jaws shut: frames 1, 2, 3, two frames apart.
    EXPECT_TRUE(listed(trap));
    // The direct steps above skipped the work that follows a step, so it is done by hand here
    // before the driver takes over again.
    ActorPhysics::flushAfterStep(world.get());
    GraphicItem::runScenePass(world.get(), level.get());
    std::vector<int> changes;
    int last = trap->_frameIndex;
    driver->frame(); // the trap pass of this frame hands the trap over
    EXPECT_FALSE(listed(trap));
    EXPECT_FALSE(trap->_armed);
    EXPECT_EQ(trap->_triggerFixture->GetFilterData().maskBits, 0);
    EXPECT_EQ(count("trap_setoff.aifc"), 1u);
    EXPECT_NE(trap->_body, nullptr) << "a ground trap stays in the world with its catch";
    // The driver has just run its frame, so the trap's update comes first here, the reverse of
    // frame(). The first update then counts as 1, and the pictures change at 1, 3 and 5.
    for (int i = 1; i <= 8; ++i) {
        trap->update(1 / 60.0f);
        if (trap->_frameIndex != last) changes.push_back(i);
        last = trap->_frameIndex;
        driver->frame();
    }
    EXPECT_EQ(changes, (std::vector<int>{1, 3, 5}));
    // The jaws stop at 3 when they hold something; an empty trap goes on to 4.
    EXPECT_EQ(trap->_frameIndex, 3);
    // Holding, it never sets itself again.
    for (int i = 0; i < 200; ++i) frame(trap);
    EXPECT_FALSE(trap->_armed);
    EXPECT_EQ(stock(18), 4);
}

TEST_F(TrapTest, AZombieThatBreaksOutGoesFreeAndTheTrapStays) {
    GameData::getInstance()->getEquipmentData(18)->stock = 5;
    auto trap = groundTrap();
    ASSERT_NE(trap, nullptr);
    landAndSet(trap);
    for (int i = 0; i < 8; ++i) frame(trap);
    auto zombie = zombieOnPlate(trap);
    ASSERT_NE(zombie, nullptr);
    // With this flag the contact still fires the trap, but nothing is held: no actor is recorded,
    // no stock is taken and the zombie is not tied to the trap's body. Only _disablingEquipment
    // tells which trap it ran into.
    zombie->_breaksOutOfTraps = true;
    for (int i = 0; i < 5 && !trap->_fired; ++i) world->Step(1 / 60.0f, 12, 6);
    EXPECT_TRUE(trap->_fired);
    EXPECT_FALSE(trap->isHolding());
    EXPECT_TRUE(trap->_caughtActors.empty());
    EXPECT_FALSE(zombie->_immobilized);
    EXPECT_EQ(zombie->_carrierBody, nullptr);
    EXPECT_EQ(zombie->_disablingEquipment, 18);
    EXPECT_TRUE(zombie->_readyForRemoval);
    EXPECT_EQ(stock(18), 5);
    driver->frame();
    EXPECT_TRUE(listed(trap)) << "an empty trap stays in the level";
    EXPECT_FALSE(trap->_armed);
}

// The zombie that tore itself free runs off and leaves play at once: the
// level counts it as one that got away, as it counts an escape, so a level
// whose last zombie breaks out still ends.
TEST_F(TrapTest, AZombieThatBreaksOutLeavesPlayCountedAsEscaped) {
    auto trap = groundTrap();
    ASSERT_NE(trap, nullptr);
    landAndSet(trap);
    for (int i = 0; i < 8; ++i) frame(trap);
    auto zombie = zombieOnPlate(trap);
    ASSERT_NE(zombie, nullptr);
    zombie->_breaksOutOfTraps = true;
    // The zombie must be in the level's own list here, since the driver's pass takes it out of
    // play from that list and counts it.
    level->addZombie(zombie);
    // The level's last zombie: one to deal with, none caught yet.
    level->_progressTotal = 1;
    level->_remainingCount = 1;
    for (int i = 0; i < 5 && !trap->_fired; ++i) world->Step(1 / 60.0f, 12, 6);
    ASSERT_TRUE(trap->_fired);
    driver->frame();
    EXPECT_EQ(std::count(level->_zombies.begin(), level->_zombies.end(), zombie), 0) << "it left play";
    EXPECT_EQ(zombie->getParent(), nullptr);
    EXPECT_EQ(level->_progressOffset, 1) << "counted as a zombie that got away";
    EXPECT_EQ(level->_remainingCount, 0);
    EXPECT_EQ(level->_progressCount, 0) << "not a catch";
    // Catches and escapes together have to reach the total. Here that is 0 + 1 against 1, so the
    // level can end without a single catch.
    EXPECT_GE(level->_progressCount + level->_progressOffset, level->_progressTotal) << "every zombie dealt with";
    // A second frame runs the same passes again, which shows that the escape is not added twice.
    driver->frame();
    EXPECT_EQ(level->_progressOffset, 1) << "counted once";
}

TEST_F(TrapTest, EmptyTriggersRearmAndTwoCloseOnesOpenTheJawsTwiceAsFast) {
    auto trap = groundTrap(Vec2(0, 3000));
    ASSERT_NE(trap, nullptr);
    trap->_body->SetGravityScale(0);
    // Moves the trap at a steady speed so that it never rests, and gives the number of updates
    // until it is armed. As each update is one frame unit, the result is the waiting time itself.
    auto updateUntilSet = [&] {
        int updates = 0;
        while (!trap->_armed && updates < 400) {
            trap->setLinearVelocity(3, 0);
            trap->update(1 / 60.0f);
            ++updates;
        }
        return updates;
    };
    EXPECT_EQ(updateUntilSet(), 120);
    // Fired empty 10 frames after setting (130 after the throw): early.
    for (int i = 0; i < 10; ++i) trap->update(1 / 60.0f);
    // Fired by hand with no actor caught, which makes it an empty trigger. The driver's next frame
    // then disarms the trap, clears _fired and leaves it in both lists.
    trap->markFired();
    driver->frame();
    EXPECT_FALSE(trap->_armed);
    EXPECT_FALSE(trap->_fired);
    EXPECT_TRUE(trap->_triggeredEarly);
    EXPECT_TRUE(listed(trap));
    EXPECT_EQ(trap->_targetFrame, 4);
    EXPECT_FLOAT_EQ(trap->_leftJawMotorSpeed, 40);
    // The wait counts from the trigger and not from the throw: the 10 updates spent armed take
    // nothing off the 120.
    EXPECT_EQ(updateUntilSet(), 120) << "re-arms exactly 120 frame units later";
    // The early mark lasts for one setting. It doubles the motor speed from 40 to 80 and is
    // cleared by that same setting, so the next one is judged by its own trigger.
    EXPECT_FALSE(trap->_triggeredEarly);
    EXPECT_FLOAT_EQ(trap->_leftJawMotorSpeed, -80);
    EXPECT_FLOAT_EQ(trap->_rightJawMotorSpeed, 80);
    // Fired again 150 frame units later: not early, the next set at 40.
    for (int i = 0; i < 150; ++i) trap->update(1 / 60.0f);
    trap->markFired();
    driver->frame();
    EXPECT_FALSE(trap->_triggeredEarly);
    EXPECT_EQ(updateUntilSet(), 120);
    EXPECT_FLOAT_EQ(trap->_leftJawMotorSpeed, -40);
    // Setting an armed trap and triggering an unarmed one change nothing.
    const size_t sounds = played.size();
    trap->setTrap();
    EXPECT_EQ(played.size(), sounds);
    trap->_armed = false;
    trap->triggerTrap();
    EXPECT_EQ(played.size(), sounds);
    // A fired trap that is not armed is left alone by the level.
    trap->markFired();
    level->handleFiredTrap(trap);
    EXPECT_TRUE(trap->_fired);
}

TEST_F(TrapTest, WaterSlowsTheFallAndEachCrossingSplashesOnce) {
    auto trap = groundTrap(Vec2(0, 400), true, 300);
    ASSERT_NE(trap, nullptr);
    // At 20 m/s, or 640 points a second, the trap covers more than 10 points a frame and gets
    // through the 100 points above the surface in about ten frames, well inside the limit of 30.
    trap->setLinearVelocity(0, -20);
    EXPECT_EQ(trap->getColor(), Color3B(255, 255, 255));
    bool capped = false;
    for (int i = 0; i < 30 && !trap->_underWater; ++i) {
        frame(trap);
        // Read in the very frame the trap goes under: the fall of 20 m/s must already be cut to 8
        // by then, before damping could have done it.
        if (trap->_underWater) capped = trap->_body->GetLinearVelocity().y >= -8.0f;
    }
    ASSERT_TRUE(trap->_underWater);
    EXPECT_TRUE(capped);
    EXPECT_FLOAT_EQ(trap->_body->GetLinearDamping(), 2.5f);
    EXPECT_FLOAT_EQ(trap->_body->GetAngularDamping(), 3.0f);
    // The update only notes the splash; the following frame passes it to the level, so the count
    // is read after one more.
    frame(trap);
    auto splashes = [&] {
        return std::count_if(level->waterCrossings().begin(), level->waterCrossings().end(),
                             [](const Level::WaterCrossing& c) { return c.kind == 3; });
    };
    EXPECT_EQ(splashes(), 1);
    EXPECT_LT(level->waterCrossings().back().velocity.y, -7.0f);
    // Thrown back out: one more, the dry damping back.
    trap->_body->SetTransform(b2Vec2(0, 500 / 32.0f), 0);
    // The update sees the node where the last one left it: the crossing
    // shows in the second update and reaches the level in the next frame.
    for (int i = 0; i < 3; ++i) frame(trap);
    EXPECT_EQ(splashes(), 2);
    EXPECT_FLOAT_EQ(trap->_body->GetLinearDamping(), 0.6f);
    EXPECT_FLOAT_EQ(trap->_body->GetAngularDamping(), 2.0f);
    // The tint: white at the surface, full 70 points below, between them
    // in proportion.
    struct Case {
        float y;
        Color3B colour;
    };
    // With the surface at 300, 310 is above it and stays white. 265 is 35 points down, half of 70,
    // so red is (255 + 205) / 2 = 230 and green 237.5, cut to 237. 200 is 100 points down and is
    // held at the full tint.
    const Case cases[] = {{310, Color3B(255, 255, 255)}, {265, Color3B(230, 237, 255)}, {200, Color3B(205, 220, 255)}};
    for (const Case& c : cases) {
        trap->_body->SetTransform(b2Vec2(0, c.y / 32.0f), 0);
        trap->_body->SetLinearVelocity(b2Vec2(0, 0));
        // Two updates are needed: the first brings the node to the moved body, the second takes
        // the depth from the node.
        trap->update(1 / 60.0f);
        trap->update(1 / 60.0f);
        EXPECT_EQ(trap->getColor(), c.colour) << c.y;
    }
    // Made under water: no splash on its first frame.
    auto deep = groundTrap(Vec2(600, 100), true, 300);
    frame(deep);
    EXPECT_TRUE(deep->_underWater);
    EXPECT_FALSE(deep->_splashPending);
}

TEST_F(TrapTest, AFallenTrapGoesBackUnlessItHolds) {
    auto trap = groundTrap(Vec2(0, -500));
    auto holding = groundTrap(Vec2(300, -500));
    ASSERT_TRUE(trap && holding);
    // Set by hand, without a real catch, so that this flag alone decides which of the two fallen
    // traps stays.
    holding->_holding = true;
    const int bodies = world->GetBodyCount();
    EXPECT_FALSE(level->removeFallenTrap(holding));
    EXPECT_TRUE(listed(holding));
    EXPECT_NE(holding->_body, nullptr);
    EXPECT_TRUE(level->removeFallenTrap(trap));
    EXPECT_FALSE(listed(trap));
    EXPECT_EQ(trap->_body, nullptr);
    EXPECT_EQ(trap->getParent(), nullptr);
    // A ground trap is three bodies, the base and two jaws, and they must leave together.
    EXPECT_EQ(world->GetBodyCount(), bodies - 3);
    // Not listed any more: false, nothing else happens.
    EXPECT_FALSE(level->removeFallenTrap(trap));
}

TEST_F(TrapTest, BodiesLeaveTheWorldOnceAndJointsDyingWithABodyAreForgotten) {
    auto trap = groundTrap(Vec2(0, 300));
    ASSERT_NE(trap, nullptr);
    const int bodies = world->GetBodyCount();
    // The main body destroyed behind the trap's back takes the hinges along.
    ActorPhysics::destroyBody(world.get(), trap->_body);
    EXPECT_EQ(trap->_body, nullptr);
    EXPECT_EQ(trap->_leftJawJoint, nullptr);
    EXPECT_EQ(trap->_rightJawJoint, nullptr);
    EXPECT_EQ(trap->_triggerFixture, nullptr);
    // None of these calls may rely on the main body still being there. removeFromWorld then
    // destroys the two jaws that are left, which makes three bodies gone in all.
    trap->update(1 / 60.0f);
    trap->setLinearVelocity(1, 1);
    trap->removeFromWorld();
    EXPECT_EQ(world->GetBodyCount(), bodies - 3);
    EXPECT_EQ(world->GetJointCount(), 0);
    trap->removeFromWorld();
    EXPECT_EQ(world->GetBodyCount(), bodies - 3);

    // Asked inside a step, the bodies go right after it.
    auto second = groundTrap(Vec2(400, 300));
    ASSERT_NE(second, nullptr);
    const int before = world->GetBodyCount();
    // Asks for the removal at the first contact only. Clearing its own pointer prevents a second
    // request and also tells the loop below that the contact has come.
    struct RemoveOnContact : b2ContactListener {
        Trap* trap = nullptr;
        bool locked = false;
        void BeginContact(b2Contact*) override {
            if (!trap) return;
            locked = trap->_world->IsLocked();
            trap->removeFromWorld();
            trap = nullptr;
        }
    } remover;
    remover.trap = second.get();
    // A world has one contact listener at a time, so this one replaces the usual one. The usual
    // one is put back afterwards because this one is local to the test.
    world->SetContactListener(&remover);
    for (int i = 0; i < 300 && remover.trap; ++i) {
        world->Step(1 / 60.0f, 12, 6);
        if (!remover.trap) {
            // During the step the removal is only queued. The bodies are still counted here and go
            // with the flush below.
            EXPECT_EQ(world->GetBodyCount(), before) << "nothing destroyed inside the step";
            EXPECT_GT(ActorPhysics::pendingAfterStep(world.get()), 0u);
        }
    }
    world->SetContactListener(listener.get());
    EXPECT_TRUE(remover.locked);
    ActorPhysics::flushAfterStep(world.get());
    EXPECT_EQ(world->GetBodyCount(), before - 3);
    EXPECT_EQ(second->_body, nullptr);
}

TEST_F(TrapTest, BadInputMakesNoTrapAndSaysSo) {
    std::vector<std::string> lines;
    auto previous = gx::setLogSink([&](const std::string& line) { lines.push_back(line); });
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const int bodies = world->GetBodyCount();
    EXPECT_EQ(TrapNormal::create(nullptr, Vec2(0, 100), true, false, 0), nullptr);
    EXPECT_EQ(TrapNormal::create(world.get(), Vec2(nan, 100), true, false, 0), nullptr);
    // The surface height is checked even when the trap is made without water.
    EXPECT_EQ(TrapFlyingNormal::create(world.get(), Vec2(0, 100), true, Rect(0, 0, 100, 100), false, nan), nullptr);
    EXPECT_EQ(TrapFlyingIce::create(nullptr, Vec2(0, 100), true, Rect(0, 0, 100, 100), false, 0), nullptr);
    // The sink writes into a local vector, so the previous one has to be back before the vector
    // goes out of scope.
    gx::setLogSink(previous);
    EXPECT_EQ(world->GetBodyCount(), bodies);
    // Four failed creations, four lines: each refusal is logged exactly once.
    EXPECT_EQ(lines.size(), 4u);
    for (const auto& line : lines) EXPECT_NE(line.find("trap"), std::string::npos) << line;
    drainPool();
}

// ------------------------------------------------------------ flying traps

class FlyingTrapTest : public TrapTest {
protected:
    const Rect bounds{-2000, 100, 4000, 2000};
    template <class T>
    std::shared_ptr<T> flying(const Vec2& at, bool facingRight = true, bool water = false, float surface = 0) {
        return adopt(T::create(world.get(), at, facingRight, bounds, water, surface));
    }
};

TEST_F(FlyingTrapTest, ThrownItRisesToItsHoverPointWithoutFallingOrTurning) {
    struct Case {
        bool right;
        Vec2 hover;
    };
    // The hover point lies 20 points ahead in the facing direction and 140 above the start: from
    // (500, 300) that is (520, 440) to the right and (480, 440) to the left.
    for (const Case& c : {Case{true, Vec2(520, 440)}, Case{false, Vec2(480, 440)}}) {
        SCOPED_TRACE(c.right);
        auto trap = flying<TrapFlyingNormal>(Vec2(500, 300), c.right);
        ASSERT_NE(trap, nullptr);
        EXPECT_EQ(trap->getKind(), 19);
        EXPECT_EQ(trap->_hoverPoint, c.hover);
        EXPECT_FLOAT_EQ(trap->_body->GetGravityScale(), 0);
        EXPECT_TRUE(trap->_body->IsFixedRotation());
        // The reverse of a ground trap: here the second fixture does the catching from the start,
        // and the trigger fixture meets nothing.
        EXPECT_EQ(trap->_secondFixture->GetFilterData().maskBits, Trap::kTriggerSetMask);
        EXPECT_EQ(trap->_triggerFixture->GetFilterData().maskBits, 0);
        EXPECT_FLOAT_EQ(trap->_boundsMinX, -2000);
        EXPECT_FLOAT_EQ(trap->_boundsMaxY, 2100);
        float fastest = 0;
        for (int i = 0; i < 90 && !trap->_hovering; ++i) {
            frame(trap);
            fastest = std::max(fastest, trap->_body->GetLinearVelocity().Length());
        }
        EXPECT_TRUE(trap->_hovering);
        EXPECT_LT(trap->getPosition().distance(c.hover), 26.0f);
        EXPECT_LE(fastest, 3.0f + 2.0f);
        EXPECT_FLOAT_EQ(trap->_body->GetAngle(), 0);
        // The next case starts at the same place, so this trap's body must be gone before then.
        trap->removeFromWorld();
    }
}

TEST_F(FlyingTrapTest, NearingItsTargetItBlinksFasterAndChases) {
    auto trap = flying<TrapFlyingNormal>(Vec2(0, 1000));
    ASSERT_NE(trap, nullptr);
    trap->setTrap();
    trap->_body->SetLinearVelocity(b2Vec2(0, 0));
    // No target: it only hovers.
    trap->update(1 / 60.0f);
    EXPECT_FALSE(trap->_chaseSoundPlayed);
    EXPECT_EQ(trap->_lightFrames, 8);
    // 200 points away: the light stays on 5 frame units, the next blink
    // in 10.
    trap->_target = bodyAt(*trap) + Vec2(200, 0);
    trap->update(1 / 60.0f);
    EXPECT_EQ(trap->_lightFrames, 5);
    EXPECT_FLOAT_EQ(trap->_blinkTimer, 10);
    EXPECT_EQ(count("tesla_mine_bleep_03.aifc"), 1u);
    EXPECT_GT(trap->_body->GetLinearVelocity().x, 0);
    trap->update(1 / 60.0f);
    EXPECT_EQ(count("tesla_mine_bleep_03.aifc"), 1u) << "once per chase";
    // Out of range (400): no chase.
    auto far = flying<TrapFlyingNormal>(Vec2(3000, 1000));
    far->setTrap();
    // The range ends just short of 400, so a target at exactly that distance is ignored.
    far->_target = bodyAt(*far) + Vec2(400, 0);
    far->_body->SetLinearVelocity(b2Vec2(0, 0));
    far->update(1 / 60.0f);
    EXPECT_FALSE(far->_chaseSoundPlayed);
}

TEST_F(FlyingTrapTest, ChaseSpeedLimitsAndTheWater) {
    struct Case {
        const char* name;
        bool ice;
        bool water;
        float limit;
        float firstPush; // the velocity after one update from rest, 40 points off
    };
    // The push from rest is 2 * (1 - distance / range). At 40 points the tesla trap gets 2 * 0.9 =
    // 1.8, and three quarters of that, 1.35, under water. The ice trap's divisor is so large that
    // it gets nearly the full 2, and water takes nothing from it.
    const Case cases[] = {
        {"tesla", false, false, 20, 2.0f * (1 - 40 / 400.0f)},
        {"tesla under water", false, true, 20, 0.75f * 2.0f * (1 - 40 / 400.0f)},
        {"ice", true, false, 12, 2.0f * (1 - 40 / 1000000.0f)},
        {"ice under water", true, true, 12, 2.0f * (1 - 40 / 1000000.0f)},
    };
    float x = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case has its own stretch of the world, 3000 points on. The surface at 5000 lies far
        // above the traps at 1000, so the water cases are fully submerged.
        x += 3000;
        std::shared_ptr<TrapFlying> trap;
        if (c.ice)
            trap = flying<TrapFlyingIce>(Vec2(x, 1000), true, c.water, 5000);
        else
            trap = flying<TrapFlyingNormal>(Vec2(x, 1000), true, c.water, 5000);
        ASSERT_NE(trap, nullptr);
        trap->setTrap();
        trap->_body->SetLinearVelocity(b2Vec2(0, 0));
        trap->_target = bodyAt(*trap) + Vec2(40, 0);
        trap->update(1 / 60.0f);
        EXPECT_NEAR(trap->_body->GetLinearVelocity().x, c.firstPush, 1e-4f);
        // The target keeps ahead: the speed stops growing at the limit.
        float fastest = 0;
        for (int i = 0; i < 240; ++i) {
            // The target moves along with the trap and stays 40 points ahead. The push therefore
            // never fades with distance, and only the speed limit can stop the growth.
            trap->_target = bodyAt(*trap) + Vec2(40, 0);
            frame(trap);
            fastest = std::max(fastest, trap->_body->GetLinearVelocity().Length());
        }
        EXPECT_GT(fastest, c.limit - 1);
        EXPECT_LE(fastest, c.limit + 2.0f);
        trap->removeFromWorld();
    }
}

TEST_F(FlyingTrapTest, ACaughtZombieGetsATeslaBoltAndTheTrapGoes) {
    GameData::getInstance()->getEquipmentData(19)->stock = 3;
    auto zombie = zombieAt(Vec2(0, 40));
    ASSERT_NE(zombie, nullptr);
    auto trap = flying<TrapFlyingNormal>(Vec2(0, 300));
    ASSERT_NE(trap, nullptr);
    trap->setTrap();
    // Gives the trap its time after setting, so that the contact to come counts as a catch and not
    // as one that came too soon.
    for (int i = 0; i < 8; ++i) trap->update(1 / 60.0f);
    // The tesla bolts in the world: the frame's body pass finds every shot
    // on its body.
    auto bolts = [this] {
        std::vector<Bullet*> found;
        for (b2Body* body = world->GetBodyList(); body; body = body->GetNext())
            if (auto* shot = dynamic_cast<Bullet*>(reinterpret_cast<Node*>(body->GetUserData().pointer)))
                if (shot->_fromTeslaTrap) found.push_back(shot);
        return found;
    };
    ASSERT_TRUE(bolts().empty());
    for (int i = 0; i < 200 && trap->_body; ++i) {
        // Aimed anew each frame at a point just above the standing zombie, so the chase itself
        // carries the trap into it. The loop ends when the trap gives up its body.
        trap->_target = zombie->getPosition() + Vec2(0, 30);
        frame(trap);
    }
    EXPECT_EQ(trap->_body, nullptr) << "left the world";
    EXPECT_FALSE(listed(trap));
    EXPECT_EQ(stock(19), 2);
    ASSERT_EQ(bolts().size(), 1u);
    Bullet* bolt = bolts().front();
    ASSERT_NE(bolt, nullptr);
    EXPECT_EQ(bolt->_kind, 7);
    EXPECT_TRUE(bolt->_fromTeslaTrap);
    ASSERT_NE(bolt->_body, nullptr);
    EXPECT_NEAR(bolt->_body->GetLinearVelocity().Length(), 20, 0.5f);
    EXPECT_TRUE(zombie->_immobilized == false) << "the tesla trap only passes the zombie on";
    // The explosion and the shrink run on the parent.
    for (int i = 0; i < 30; ++i) tick(1 / 60.0f);
    EXPECT_EQ(trap->getParent(), nullptr);
}

TEST_F(FlyingTrapTest, AnIceTrapEndsAfterSevenSecondsOrOnAHazard) {
    // The ice trap is no item of the player's: it takes from no stock.
    GameData::getInstance()->getEquipmentData(19)->stock = 3;
    // Confirms that the ice trap's kind has no equipment record, so its ending must not try to
    // take one from a stock.
    ASSERT_EQ(GameData::getInstance()->getEquipmentData(26), nullptr);
    auto trap = flying<TrapFlyingIce>(Vec2(0, 1000));
    ASSERT_NE(trap, nullptr);
    EXPECT_EQ(trap->getKind(), 26);
    int frames = 0;
    while (trap->_body && frames < 600) {
        frame(trap);
        ++frames;
    }
    // Seven seconds at 60 frames are 420, and the frame that passes the limit makes 421.
    EXPECT_NEAR(frames, 421, 2);
    EXPECT_FALSE(listed(trap));
    EXPECT_TRUE(trap->_caughtActors.empty());
    EXPECT_EQ(stock(19), 3);

    // Fired by a hazard, it ends the same way instead of staying without a
    // body.
    auto struck = flying<TrapFlyingIce>(Vec2(3000, 1000));
    ASSERT_NE(struck, nullptr);
    struck->setTrap();
    for (int i = 0; i < 8; ++i) struck->update(1 / 60.0f);
    auto hazard = qm_node_allocator<LevelHazard>::create();
    // The body below carries only a raw pointer to the hazard, so the object has to be held for as
    // long as that body is in the world.
    keep.push_back(hazard);
    b2BodyDef def;
    def.position = struck->_body->GetPosition();
    // Converted to Node before it becomes an integer, because readers turn the integer back into a
    // Node pointer, and the address of a base class may differ from that of the whole object.
    def.userData.pointer = reinterpret_cast<uintptr_t>(static_cast<Node*>(hazard.get()));
    b2Body* hazardBody = world->CreateBody(&def);
    b2CircleShape circle;
    circle.m_radius = 0.5f;
    b2FixtureDef fd;
    fd.shape = &circle;
    // A sensor reports the contact without pushing the trap away. It is created right on the
    // trap's centre, so a single frame is enough to find the overlap.
    fd.isSensor = true;
    fd.filter.categoryBits = Hazard;
    fd.filter.maskBits = CollisionMask::kHazard;
    hazardBody->CreateFixture(&fd);
    frame(struck);
    EXPECT_EQ(struck->_body, nullptr);
    EXPECT_FALSE(listed(struck));
    EXPECT_TRUE(hazard->_hitByPlayer);
    for (int i = 0; i < 30; ++i) tick(1 / 60.0f);
    EXPECT_EQ(struck->getParent(), nullptr);
    world->DestroyBody(hazardBody);
}

TEST_F(FlyingTrapTest, BubblesPushTheTeslaTrapButNotTheIceTrap) {
    auto tesla = flying<TrapFlyingNormal>(Vec2(0, 1000));
    auto ice = flying<TrapFlyingIce>(Vec2(500, 1000));
    ASSERT_TRUE(tesla && ice);
    for (const auto& trap : {std::static_pointer_cast<Trap>(tesla), std::static_pointer_cast<Trap>(ice)})
        trap->setLinearVelocity(0, 0);
    // Half a metre up and to the right of the node is the body's centre; 10 points left of that,
    // the push goes straight to the right. From rest the trap takes on the given speed of 7.
    tesla->pushAwayFromPoint(tesla->getPosition() + Vec2(-10, 0) + Vec2(0.5f * 32, 0.5f * 32), 7);
    ice->pushAwayFromPoint(ice->getPosition() + Vec2(-10, 0), 7);
    EXPECT_NEAR(tesla->_body->GetLinearVelocity().Length(), 7, 1e-4f);
    EXPECT_GT(tesla->_body->GetLinearVelocity().x, 0);
    EXPECT_FLOAT_EQ(ice->_body->GetLinearVelocity().Length(), 0);
    // The ground trap moves all three of its bodies alike.
    auto ground = groundTrap(Vec2(1000, 1000));
    ground->setLinearVelocity(0, 0);
    // The base's centre is at (1016, 1016), so this point lies level with it to the left. The
    // speed must be the same for base and jaws, or the hinges would be pulled apart.
    ground->pushAwayFromPoint(Vec2(900, 1016), 5);
    for (b2Body* body : {ground->_body, ground->_leftJawBody, ground->_rightJawBody})
        EXPECT_EQ(body->GetLinearVelocity(), ground->_body->GetLinearVelocity());
    EXPECT_NEAR(ground->_body->GetLinearVelocity().Length(), 5, 1e-4f);
}

TEST_F(TrapTest, ACatchRecordKeepsItsModeAndActors) {
    auto zombie = zombieAt(Vec2(0, 40));
    ASSERT_NE(zombie, nullptr);
    auto record = CatchDataNode::create({zombie}, 2);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->_catchMode, 2);
    ASSERT_EQ(record->_actors.size(), 1u);
    // The record holds its actors weakly: lock() gives the zombie only while someone else still
    // owns it, so a record does not keep a caught actor alive.
    EXPECT_EQ(record->_actors[0].lock(), zombie);
}

} // namespace
} // namespace gx::test
