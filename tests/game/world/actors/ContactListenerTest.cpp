/*
 * Runs a ContactListener inside a live Box2D world and judges it by what the contacts leave
 * behind. A test fires a projectile or places a body, steps the world until the two meet, then
 * reads flags on the bullet, figure, trap or net along with the effects and sounds recorded by the
 * base fixture. World, level, effects and the keep list are shared through that fixture, so tests
 * with several cases clear the effects and move to a fresh x each time. Changes to joints and
 * carriers wait for the step to end, so the net tests step and flush by hand to see both sides of
 * that border.
 */
#include "game/world/actors/HumanoidFixture.h"

#include "game/world/actors/CapturingNet.h"
#include "game/world/actors/ContactListener.h"
#include "game/world/actors/CapturingNetSensor.h"
#include "game/world/objects/LevelObjects.h"
#include "game/world/zombies/Zombie.h"
#include "game/catalogues/zombies/ZombieInfoForGameplay.h"

#include <cmath>

namespace gx::test {
namespace {

class ContactListenerTest : public HumanoidFixture {
protected:
    void SetUp() override {
        // The base set-up comes first because the listener is built on its level and registered
        // with its world.
        HumanoidFixture::SetUp();
        listener = std::make_unique<ContactListener>(level);
        world->SetContactListener(listener.get());
    }
    void TearDown() override {
        // The world holds only a raw pointer to the listener, so it is detached before the
        // listener is freed. The base tear-down comes last, when no callback can reach the freed
        // object.
        world->SetContactListener(nullptr);
        listener.reset();
        HumanoidFixture::TearDown();
    }

    // Steps until the projectile's flight ends (or 30 steps).
    void flyUntilHit(const std::shared_ptr<Bullet>& bullet) {
        // Whichever sign of a hit shows first ends the flight. A recorded effect counts as one, so
        // a caller that fires more than once must clear the effects before each shot, or the loop
        // would end before its first step.
        for (int i = 0; i < 30 && !bullet->_deactivated && !bullet->_touchedGround && !bullet->_canStick &&
                        effects->effects.empty();
             ++i)
            step();
    }

    std::unique_ptr<ContactListener> listener;
};

TEST_F(ContactListenerTest, HarpoonsAndDartsOnStone) {
    level->addBoxGround(Vec2(0, 1000), Vec2(1000, 32), 3); // a stone slab, top at 1032
    struct Case {
        int kind;
        float speed;
        bool bounces;
        float speedAfter;
        bool sparks;
    };
    // The harpoon changes behaviour between 20.0 and 20.1 m/s, and the faster one keeps 0.7 of its
    // speed, 14.07 m/s. For darts, 15 is 0.3 of 50, while 0.3 of 20 would be 6 and is raised to
    // 10.
    const Case cases[] = {
        {0, 20.0f, false, 20.0f, false}, // no bounce: the hit effect
        {0, 20.1f, true, 0.7f * 20.1f, true},
        {5, 20.0f, true, 10.0f, false}, // darts bounce at least at 10 m/s
        {5, 50.0f, true, 15.0f, false},
    };
    float x = -800;
    for (const Case& c : cases) {
        // The four shots land at x = -500, -200, 100 and 400, well apart on the slab, so one case
        // cannot run into the bullet of another.
        x += 300;
        effects->effects.clear();
        // The start height grows with speed: 8 points above the slab plus half of what the shot
        // covers in one step. At 20 m/s a step covers 20 / 60 * 32 = 10.67 points, so the shot
        // starts at about 1045.3 and points straight down.
        auto bullet = fire(c.kind, Vec2(x, 1032 + 8 + c.speed / 60 * 32 * 0.5f), c.speed, -90);
        flyUntilHit(bullet);
        const b2Vec2 v = bullet->_body->GetLinearVelocity();
        EXPECT_EQ(bullet->hitMaterial, 3) << c.kind << " " << c.speed;
        if (c.bounces) {
            EXPECT_GT(v.y, 0) << c.kind << " " << c.speed;
            EXPECT_NEAR(v.Length(), c.speedAfter, 1e-3f) << c.kind << " " << c.speed;
        } else {
            // A shot that does not bounce is recognised by its hit effect. Its speed is not
            // checked, so speedAfter has no meaning in that row.
            EXPECT_EQ(effects->countOf("bulletHit"), 1u);
        }
        EXPECT_EQ(effects->countOf("sparks"), c.sparks ? 1u : 0u) << c.kind << " " << c.speed;
        if (c.kind == 0) {
            EXPECT_TRUE(playedSound("wpn_harpoon_hit_rock_01.aifc"));
        }
        if (c.kind == 5) {
            EXPECT_TRUE(bullet->_dropPickup);
        }
        // Takes the leftover speed from the spent bullet, which stays in the world while the
        // following cases run.
        bullet->_body->SetLinearVelocity(b2Vec2(0, 0));
        bullet->_stopped = true;
    }
}

TEST_F(ContactListenerTest, HarpoonOnSoftGroundSticksOnlyAtASteepAngle) {
    struct Case {
        float degrees;
        float speed;
        bool stuck;
        float speedAfter;
    };
    // 600 points per second; impact angles about 121 and 116 degrees (the
    // second is below the 118-degree limit). At 700 points per second the
    // shallow hit first turns into a mirrored 1 m/s, then halves.
    const Case cases[] = {
        {210.5f, 18.75f, true, -1},
        {206.5f, 18.75f, false, 18.75f * 0.5f},
        {206.5f, 21.875f, false, 0.5f},
    };
    float x = 0;
    for (const Case& c : cases) {
        x += 400;
        effects->effects.clear();
        // The start height below uses the sine, which is negative for these downward angles: at
        // 210.5 degrees it is about -0.51, so the harpoon starts near y = 7. Less 90 degrees, the
        // table's angles give the impact angles, 120.5 and 116.5, on either side of the limit.
        const float a = c.degrees * float(M_PI) / 180;
        // Start a little above the ground so that the first step reaches it.
        auto bullet = fire(0, Vec2(x, 4 - std::sin(a) * 6), c.speed, c.degrees);
        flyUntilHit(bullet);
        EXPECT_EQ(bullet->_canStick, c.stuck) << c.degrees << " " << c.speed;
        EXPECT_EQ(bullet->hitMaterial, 1);
        // This must be an ASSERT, since the sticking case goes on to read effects[0].
        ASSERT_EQ(effects->countOf("bulletHit"), 1u) << c.degrees;
        if (!c.stuck) {
            // Halved at the touch (the solver then takes the part into the
            // ground and friction more).
            EXPECT_LE(bullet->_body->GetLinearVelocity().Length(), c.speedAfter + 0.01f) << c.degrees;
            // The lower bound shows that the harpoon was slowed and not stopped. In the second
            // case it must keep more than 0.3 * 9.375, about 2.8 m/s.
            EXPECT_GT(bullet->_body->GetLinearVelocity().Length(), c.speedAfter * 0.3f) << c.degrees;
            EXPECT_FLOAT_EQ(bullet->_body->GetFixtureList()->GetFriction(), 0.98f);
        } else {
            // The effect sits 10 points ahead along the harpoon.
            const Vec2 hit = effects->effects[0].point;
            // The ground is at y = 0, so the effect may lie off it by the vertical share of those
            // 10 points plus one point of slack. At 210.5 degrees that is about 1 + 5.1 = 6.1
            // points.
            EXPECT_NEAR(hit.y, 0, 1.0f + 10 * std::fabs(std::sin(a)));
        }
        bullet->_stopped = true;
        bullet->_body->SetLinearVelocity(b2Vec2(0, 0));
    }
}

TEST_F(ContactListenerTest, TeslaOnGroundIsSilent) {
    auto bullet = fire(7, Vec2(0, 10), 20, -90);
    flyUntilHit(bullet);
    // Since no effect may be recorded here, the flight has to end through this flag and not
    // through the effects check in flyUntilHit.
    EXPECT_TRUE(bullet->_deactivated);
    EXPECT_TRUE(effects->effects.empty());
    EXPECT_TRUE(played.empty());
}

TEST_F(ContactListenerTest, NetShotGathersFourZombiesAndSkipsThePlayer) {
    std::vector<std::shared_ptr<TestHumanoid>> zombies;
    for (int i = 0; i < 4; ++i) zombies.push_back(makeHumanoid(Vec2(100 + 12 * i, 19), 2, 5, false));
    auto player = makeHumanoid(Vec2(130, 19), 1, 9, false);
    // Static bodies hold the zombies at x = 100, 112, 124 and 136 while the net flies in. The
    // player stands among them at 130, so it is left out for what it is and not for being out of
    // reach.
    for (const auto& z : zombies)
        for (b2Body* b : {z->_mainBody, z->_upperBody}) b->SetType(b2_staticBody);
    auto net = fire(4, Vec2(60, 30), 20, 0);
    flyUntilHit(net);
    EXPECT_TRUE(net->_deactivated);
    EXPECT_EQ(net->_catchesLeft, -1);
    EXPECT_TRUE(net->netHasCatch);
    int captured = 0;
    for (const auto& z : zombies) captured += z->_immobilized ? 1 : 0;
    // Three zombies are immobilized, yet the list on the holder has four entries. The holder is
    // found by its _attachedNode, and it alone is checked for _disabled.
    EXPECT_EQ(captured, 3);
    EXPECT_FALSE(player->_immobilized);
    std::shared_ptr<TestHumanoid> holder;
    for (const auto& z : zombies)
        if (z->_attachedNode) holder = z;
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(holder->_weakList.size(), 4u);
    EXPECT_TRUE(holder->_disabled);
    // The size is asserted before the element is read. Its strength is checked as a range from 1.3
    // to 3.0, so no exact value may be relied on.
    ASSERT_EQ(holder->_listB.size(), 1u);
    EXPECT_GE(holder->_listB[0]->strength, 1.3f);
    EXPECT_LE(holder->_listB[0]->strength, 3.0f);
}

TEST_F(ContactListenerTest, HarpoonIntoAZombie) {
    struct Case {
        const char* name;
        int hitPoints;
        bool bodyArmoured;
        bool harpooned;
        bool sparks;
    };
    const Case cases[] = {
        {"sticks", 10, false, true, false},
        {"shielded body", 10, true, false, true},
        {"already at zero", 0, false, false, false},
    };
    float x = 0;
    for (const Case& c : cases) {
        x += 400;
        auto zombie = makeHumanoid(Vec2(x, 19), 2, 5, false);
        for (b2Body* b : {zombie->_mainBody, zombie->_upperBody}) b->SetType(b2_staticBody);
        zombie->setHitPoints(c.hitPoints);
        // The field is also written directly, so that the last case starts from exactly 0 hit
        // points whatever setHitPoints makes of its argument.
        zombie->_hitPoints = c.hitPoints;
        zombie->_bodyArmoured = c.bodyArmoured;
        effects->effects.clear();
        auto harpoon = fire(0, Vec2(x - 40, 22), 20, 0, 10);
        flyUntilHit(harpoon);
        // flyUntilHit returns at the first sign of a hit, and in the zero hit point case there may
        // be none. The extra steps let the rest of the hit take effect before the flags are read.
        for (int i = 0; i < 3; ++i) step();
        EXPECT_EQ(zombie->_harpooned, c.harpooned) << c.name;
        EXPECT_EQ(effects->countOf("sparks") > 0, c.sparks) << c.name;
        if (c.hitPoints == 0) {
            // A zombie already at zero hit points must not stop the harpoon: it neither sticks nor
            // sparks, and the harpoon is not marked as having touched the ground.
            EXPECT_FALSE(harpoon->_touchedGround) << c.name;
        }
        harpoon->_stopped = true;
    }
}

TEST_F(ContactListenerTest, FeetTouchTheGroundAndItemsSettle) {
    auto zombie = makeHumanoid(Vec2(0, 30), 2, 5, false);
    // Cleared first so that only the coming landing can set it. The figure starts at y = 30 and
    // has half a second to come down.
    zombie->_groundedRecently = false;
    run(30, {zombie});
    EXPECT_TRUE(zombie->_groundedRecently);

    struct Case {
        float vx;
        bool settles;
    };
    float x = 200;
    // The two speeds lie on either side of 1 m/s: an item drifting at 0.99 settles, one at 1.01
    // does not.
    for (const Case c : {Case{0.99f, true}, Case{1.01f, false}}) {
        x += 200;
        auto item = qm_node_allocator<GraphicItem>::create();
        keep.push_back(item);
        item->_image = qm_node_allocator<gx::Sprite>::hold(gx::Sprite::create());
        b2BodyDef def;
        def.type = b2_dynamicBody;
        // The centre is as high as the circle's radius, 0.25 m, so the item rests on the ground
        // from the first step instead of falling onto it.
        def.position.Set(x / 32, 0.25f);
        def.fixedRotation = true;
        // User data is read back as a gx::Node pointer, so the item is cast to that base before
        // its address is stored. With several base classes the plain address could differ from the
        // node's.
        def.userData.pointer = reinterpret_cast<uintptr_t>(static_cast<gx::Node*>(item.get()));
        item->_body = world->CreateBody(&def);
        b2CircleShape circle;
        circle.m_radius = 0.25f;
        b2FixtureDef fd;
        fd.shape = &circle;
        fd.density = 1;
        fd.friction = 0;
        item->_body->CreateFixture(&fd);
        for (int i = 0; i < 20; ++i) {
            // Only the sideways speed is renewed before each step; the vertical speed is left to
            // the solver. Together with zero friction this keeps vx at the value under test for
            // the whole contact.
            item->_body->SetLinearVelocity(b2Vec2(c.vx, item->_body->GetLinearVelocity().y));
            step();
        }
        EXPECT_EQ(item->_readyForRemoval, c.settles) << c.vx;
    }
}

// Catching through a net sensor changes joints only after the step.
TEST_F(ContactListenerTest, NetSensorCatchesAfterTheStep) {
    auto zombie = Zombie::create(world.get(), Vec2(0, 40), ZombieInfoForGameplay::create(5));
    ASSERT_NE(zombie, nullptr);
    keep.push_back(zombie);
    level->addChild(zombie);
    for (int i = 0; i < 5; ++i) step();
    // A net resting far above; its arm's marker is moved onto a sensor body
    // arranged around the zombie.
    auto net = CapturingNet::create(world.get(), Vec2(0, 2000), false, 0, 0, 0);
    ASSERT_NE(net, nullptr);
    keep.push_back(net);
    // With each body static, the net hangs at y = 2000 and cannot fall into the scene. The only
    // way it can meet the zombie is through the marker on the sensor body.
    for (b2Body* body : {net->barBody, net->innerArmRight, net->outerArmRight, net->innerArmLeft, net->outerArmLeft,
                         net->ribRight, net->closingRight, net->ribLeft, net->closingLeft, net->tipBody})
        body->SetType(b2_staticBody);
    auto* marker = reinterpret_cast<gx::Node*>(net->innerArmRight->GetUserData().pointer);
    ASSERT_NE(dynamic_cast<CapturingNetSensor*>(marker), nullptr);
    b2BodyDef def;
    def.type = b2_staticBody;
    // The circle around (0, 1) with radius 1.5 reaches from -0.5 to 2.5 m, or -16 to 80 points, so
    // it covers the zombie, which was placed at y = 40.
    def.position.Set(0, 1);
    def.userData.pointer = reinterpret_cast<uintptr_t>(marker);
    b2Body* sensorBody = world->CreateBody(&def);
    b2CircleShape circle;
    circle.m_radius = 1.5f;
    b2FixtureDef fd;
    fd.shape = &circle;
    fd.isSensor = true;
    sensorBody->CreateFixture(&fd);

    // The world is stepped directly so that the state between the step and the flush can be seen.
    // The catch itself is already noted at that point, while the carrier is set only by the flush
    // below.
    world->Step(1 / 60.f, 8, 3);
    ASSERT_EQ(net->caughtActors.size(), 1u);
    EXPECT_EQ(zombie->_disablingEquipment, 4);
    EXPECT_EQ(zombie->_carrierBody, nullptr); // not inside the step
    EXPECT_GT(ActorPhysics::pendingAfterStep(world.get()), 0u);
    EXPECT_FALSE(world->IsLocked());
    ActorPhysics::flushAfterStep(world.get());
    EXPECT_EQ(zombie->_carrierBody, net->barBody);
    EXPECT_EQ(zombie->_carrier, net);
    EXPECT_TRUE(playedSound("wpn_net_hit_zombies.aifc"));

    // The net holds at most upgradeLevel2 + 1 actors (1 here).
    auto second = makeHumanoid(Vec2(10, 19), 2, 5, false);
    // The second figure stands at x = 10, within the sensor circle, so it is the full net that
    // keeps it from being caught and not the distance.
    step();
    EXPECT_EQ(net->caughtActors.size(), 1u);
    EXPECT_NE(second->_disablingEquipment, 4);

    // Letting go clears every held actor's carrier.
    net->destroyBodies();
    EXPECT_EQ(zombie->_carrierBody, nullptr);
    EXPECT_EQ(zombie->_carrier, nullptr);
    // The sensor does not keep its net alive.
    std::weak_ptr<CapturingNet> weak = net;
    // The sensor is held on its own here so that it outlives the net. That allows its link to be
    // tested after the net is gone, and keeps the marker valid until the body pointing at it is
    // destroyed below.
    auto sensor = qm_node_allocator<CapturingNetSensor>::hold(dynamic_cast<CapturingNetSensor*>(marker));
    // The keep list and the local variable both own the net, so both must let go before the weak
    // pointer can expire. The zombie's _carrier was already cleared by destroyBodies.
    keep.erase(std::remove(keep.begin(), keep.end(), std::static_pointer_cast<gx::Node>(net)), keep.end());
    net.reset();
    drainPool();
    EXPECT_TRUE(weak.expired());
    EXPECT_EQ(sensor->_net.lock(), nullptr);
    world->DestroyBody(sensorBody);
}

// A fired net lives on in its layer after the firing code has let go of its
// pointer: its sensors still reach it, and a zombie it meets is caught.
TEST_F(ContactListenerTest, ANetInItsLayerCatchesAfterTheShooterLetsGo) {
    auto zombie = Zombie::create(world.get(), Vec2(0, 40), ZombieInfoForGameplay::create(5));
    ASSERT_NE(zombie, nullptr);
    keep.push_back(zombie);
    level->addChild(zombie);
    for (int i = 0; i < 5; ++i) step();
    auto net = CapturingNet::create(world.get(), Vec2(0, 2000), false, 0, 0, 0);
    ASSERT_NE(net, nullptr);
    for (b2Body* body : {net->barBody, net->innerArmRight, net->outerArmRight, net->innerArmLeft, net->outerArmLeft,
                         net->ribRight, net->closingRight, net->ribLeft, net->closingLeft, net->tipBody})
        body->SetType(b2_staticBody);
    level->addChild(net.get());
    // A plain pointer that is good only as long as the level owns the net. It must not be used
    // after removeFromParentAndCleanup at the end of the test.
    CapturingNet* inLayer = net.get();
    auto* marker = reinterpret_cast<gx::Node*>(net->innerArmRight->GetUserData().pointer);
    net.reset();
    drainPool();
    auto sensor = qm_node_allocator<CapturingNetSensor>::hold(dynamic_cast<CapturingNetSensor*>(marker));
    ASSERT_NE(sensor, nullptr);
    // Checked before any contact, so that a failure here points to ownership and not to the
    // catching.
    ASSERT_EQ(sensor->net().get(), inLayer);

    b2BodyDef def;
    def.type = b2_staticBody;
    def.position.Set(0, 1);
    def.userData.pointer = reinterpret_cast<uintptr_t>(marker);
    b2Body* sensorBody = world->CreateBody(&def);
    b2CircleShape circle;
    circle.m_radius = 1.5f;
    b2FixtureDef fd;
    fd.shape = &circle;
    fd.isSensor = true;
    sensorBody->CreateFixture(&fd);
    world->Step(1 / 60.f, 8, 3);
    ActorPhysics::flushAfterStep(world.get());
    EXPECT_EQ(inLayer->caughtActors.size(), 1u);
    EXPECT_EQ(zombie->_disablingEquipment, 4);
    EXPECT_EQ(zombie->_carrier.get(), inLayer);
    // The order matters: the net first drops its bodies and with them its catch, then the sensor
    // body goes, and the net leaves its parent last, since that may free it.
    inLayer->destroyBodies();
    world->DestroyBody(sensorBody);
    inLayer->removeFromParentAndCleanup(true);
}

TEST_F(ContactListenerTest, TrapsAndBubbles) {
    auto trap = qm_node_allocator<TrapNormal>::create();
    keep.push_back(trap);
    trap->_kind = 18;
    trap->_armed = true;
    trap->_timeSinceSet = 10;
    b2BodyDef def;
    def.type = b2_dynamicBody;
    // The box reaches 0.3 m below its centre, so its underside starts 0.1 m above the ground. At 5
    // m/s it falls about 0.083 m per step, which brings it down well within the five steps
    // allowed.
    def.position.Set(2, 0.4f);
    def.userData.pointer = reinterpret_cast<uintptr_t>(static_cast<gx::Node*>(trap.get()));
    trap->_body = world->CreateBody(&def);
    b2PolygonShape box;
    box.SetAsBox(0.3f, 0.3f);
    trap->_triggerFixture = trap->_body->CreateFixture(&box, 1);
    trap->_body->SetLinearVelocity(b2Vec2(0, -5));
    for (int i = 0; i < 5 && !trap->_fired; ++i) step();
    EXPECT_TRUE(trap->_fired);
    EXPECT_GT(trap->_body->GetLinearVelocity().y, 0); // it hopped

    // A zombie walking into an armed normal trap is caught.
    auto zombie = makeHumanoid(Vec2(64, 40), 2, 5, false);
    trap->_body->SetTransform(b2Vec2(2, 0.4f), 0);
    trap->_body->SetLinearVelocity(b2Vec2(0, 0));
    // Held still at x = 2 m, which is 64 points and so right below the zombie, the trap can be
    // triggered only by the figure coming down onto it.
    trap->_body->SetType(b2_staticBody);
    for (int i = 0; i < 40 && !trap->isHolding(); ++i) step();
    EXPECT_TRUE(trap->isHolding());
    EXPECT_TRUE(zombie->_immobilized);
    EXPECT_EQ(zombie->_carrierBody, trap->_body);
    // The number matches the _kind given to the trap at the top of the test.
    EXPECT_EQ(zombie->_disablingEquipment, 18);
}

} // namespace
} // namespace gx::test
