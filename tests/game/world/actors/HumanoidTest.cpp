/*
 * Tests Humanoid mostly by calling its methods directly on figures from the fixture, without a
 * contact listener. A test often runs the world for some frames so that the figure settles, sets
 * the fields that matter, makes one call and compares the result with a table. Effects and sounds
 * recorded by the base fixture show what a player would notice. The last tests turn to the physics
 * world itself: which bodies a ragdoll replaces, and how changes asked for during a step are put
 * off until it has ended.
 */
#include "game/world/actors/HumanoidFixture.h"

#include "game/core/shell/DebugVariables.h"
#include "game/world/objects/LevelObjects.h"

#include <cmath>

namespace gx::test {
namespace {

class HumanoidTest : public HumanoidFixture {};

TEST_F(HumanoidTest, GeometryTable) {
    struct Case {
        int type, accessory;
        float r, q, p, h, b;
    };
    // The rows for type 9 differ only in the accessory, and only the height follows it: 26 with
    // none, 44 with accessory 14. Accessory 3 gives 26 again, so one without a height of its own
    // changes nothing. Types 4 and 21 share the same numbers.
    const Case cases[] = {
        {1, 0, 0, 7, -14, 23, 44},   {4, 0, 0, 20, -14, 34, 42},   {21, 0, 0, 20, -14, 34, 42},
        {10, 0, 1, 9, -30, 23, 34},  {11, 0, 0, 10, -14, 20, 34},  {14, 0, 0, 10, -14, 19, 34},
        {72, 0, 0, 12, -16, 28, 57}, {61, 0, 0, 32, -28, 92, 126}, {63, 0, 0, 10, -30, 23, 30},
        {9, 0, 0, 10, -8, 20, 26},   {9, 1, 0, 10, -8, 20, 34},    {9, 5, 0, 10, -8, 20, 43},
        {9, 14, 0, 10, -8, 20, 44},  {9, 15, 0, 10, -8, 20, 38},   {9, 22, 0, 10, -8, 20, 28},
        {9, 3, 0, 10, -8, 20, 26},
    };
    for (const Case& c : cases) {
        const HumanoidGeometry g = Humanoid::geometryForBodyType(c.type, c.accessory);
        EXPECT_EQ(g.baseY, c.r) << c.type;
        EXPECT_EQ(g.halfWidth, c.q) << c.type;
        EXPECT_EQ(g.lowerOffset, c.p) << c.type;
        EXPECT_EQ(g.headshotLine, c.h) << c.type;
        EXPECT_EQ(g.height, c.b) << c.type << "/" << c.accessory;
    }
}

TEST_F(HumanoidTest, BodiesFiltersAndMass) {
    auto player = makeHumanoid(Vec2(0, 40), 1, 9);
    auto zombie = makeHumanoid(Vec2(100, 40), 2, 5);
    struct Case {
        std::shared_ptr<TestHumanoid> who;
        uint16_t lower, lowerMask, upper, upperMask;
    };
    // Box2D lets two fixtures collide only if each one's mask holds the other's category. The
    // zombie's lower mask 0x2A45 lacks 0x0008, so the lower parts of two zombies pass through each
    // other. It holds 0x0001, and the player's upper mask 0x6EAD holds 0x0008, so those two do
    // collide.
    for (const Case& c : {Case{player, 0x0002, 0x6AA4, 0x0001, 0x6EAD}, Case{zombie, 0x0008, 0x2A45, 0x0004, 0x6E47}}) {
        EXPECT_NEAR(c.who->_mainBody->GetMass(), 1.0f, 1e-4f);
        EXPECT_NEAR(c.who->_upperBody->GetMass(), 1.0f, 1e-4f);
        EXPECT_TRUE(c.who->_mainBody->IsFixedRotation());
        for (b2Fixture* f = c.who->_mainBody->GetFixtureList(); f; f = f->GetNext()) {
            EXPECT_EQ(f->GetFilterData().categoryBits, c.lower);
            EXPECT_EQ(f->GetFilterData().maskBits, c.lowerMask);
        }
        int upperBoxes = 0, heads = 0;
        for (b2Fixture* f = c.who->_upperBody->GetFixtureList(); f; f = f->GetNext()) {
            // The circle is the head. It belongs to the upper body but carries the lower category,
            // so fixtures of one body cannot be assumed to share a filter.
            if (f->GetType() == b2Shape::e_circle) {
                ++heads;
                EXPECT_EQ(f->GetFilterData().categoryBits, c.lower); // the head uses the lower filter
            } else {
                ++upperBoxes;
                EXPECT_EQ(f->GetFilterData().categoryBits, c.upper);
                EXPECT_EQ(f->GetFilterData().maskBits, c.upperMask);
            }
        }
        EXPECT_EQ(heads, 1);
        EXPECT_EQ(upperBoxes, 1);
        EXPECT_FLOAT_EQ(c.who->_footFixture->GetFriction(), 0.8f);
    }
    EXPECT_FLOAT_EQ(player->_feetY, -13);
    // The bounds run from the feet at -13 up to 26, the height the geometry table gives for type 9
    // without an accessory.
    EXPECT_EQ(player->_bodyBounds.size.height, 26 + 13);
}

TEST_F(HumanoidTest, PlayerStandsNineteenPointsAboveTheGround) {
    auto player = makeHumanoid(Vec2(0, 40), 1, 9);
    // One and a half seconds are enough to fall from 40 and come to rest. The half point of slack
    // allows for the small overlap the solver leaves between touching shapes.
    run(90, {player});
    EXPECT_NEAR(player->_mainBody->GetPosition().y * 32, 19.0f, 0.5f);
    EXPECT_TRUE(player->isTouchingGround());
    EXPECT_EQ(player->_groundMaterial, 1);
    EXPECT_FALSE(player->isOverGap());
}

TEST_F(HumanoidTest, GroundQueries) {
    // A stone shelf from x = 0 to 200 at y 0..64 above the main ground, and
    // a crate elsewhere.
    level->addBoxGround(Vec2(100, 32), Vec2(100, 32), 3);
    auto zombie = makeHumanoid(Vec2(50, 100), 2, 5, false);
    // The shelf's top is at 64, so the zombie dropped from 100 lands on it and must report
    // material 3, the number given to the shelf, and not the 1 of the main ground.
    run(60, {zombie});
    EXPECT_TRUE(zombie->isTouchingGround());
    EXPECT_EQ(zombie->_groundMaterial, 3);

    // A crate (level object) counts as ground and as an obstacle, but not
    // against a gap.
    auto crate = qm_node_allocator<LevelObject>::create();
    keep.push_back(crate);
    b2BodyDef def;
    // The crate spans 29 to 31 m, or 928 to 992 points, and its top is at 64. Its body definition
    // keeps the default static type, so it carries a figure without moving.
    def.position.Set(30, 1);
    def.userData.pointer = reinterpret_cast<uintptr_t>(static_cast<gx::Node*>(crate.get()));
    b2Body* crateBody = world->CreateBody(&def);
    b2PolygonShape box;
    box.SetAsBox(1, 1);
    crateBody->CreateFixture(&box, 1);
    auto onCrate = makeHumanoid(Vec2(30 * 32, 2 * 32 + 20), 2, 5, false);
    run(60, {onCrate});
    EXPECT_TRUE(onCrate->isTouchingGround());
    EXPECT_TRUE(onCrate->isOverGap());
    auto beside = makeHumanoid(Vec2(30 * 32 - 40, 20), 2, 5, false);
    run(30, {beside});
    beside->setFacingImmediately(true);
    // The figure stands to the left of the crate, whose near side is at 928. Only when it faces
    // right is the crate ahead of it; facing left, the same crate must not be reported.
    EXPECT_TRUE(beside->isObstacleAhead());
    beside->setFacingImmediately(false);
    EXPECT_FALSE(beside->isObstacleAhead());
}

TEST_F(HumanoidTest, StandingOnOtherCharacters) {
    struct Case {
        const char* name;
        bool dead;
        bool maskZero;
        bool counts;
    };
    const Case cases[] = {{"living", false, false, true}, {"dead", true, false, false}, {"mask 0", false, true, false}};
    float x = 0;
    for (const Case& c : cases) {
        x += 400;
        // A zombie held in the air on a static upper body of another one.
        auto below = makeHumanoid(Vec2(x, 200), 2, 5, false);
        below->_mainBody->SetType(b2_staticBody);
        below->_upperBody->SetType(b2_staticBody);
        below->_dead = c.dead;
        if (c.maskZero)
            for (b2Body* b : {below->_mainBody, below->_upperBody})
                for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) {
                    b2Filter filter = f->GetFilterData();
                    // With an empty mask the figure below can collide with nothing, so it must not
                    // count as ground either.
                    filter.maskBits = 0;
                    f->SetFilterData(filter);
                }
        auto top = makeHumanoid(Vec2(x, 200 + 44 + 10 + 21), 2, 5, false);
        // The top figure is held in place as well. No step is run, so the answer comes from the
        // positions alone and not from contacts.
        top->_mainBody->SetType(b2_staticBody);
        top->_upperBody->SetType(b2_staticBody);
        EXPECT_EQ(top->isTouchingGround(), c.counts) << c.name;
    }
}

TEST_F(HumanoidTest, RunningFeetAndStride) {
    auto player = makeHumanoid(Vec2(0, 40), 1, 9);
    auto zombie = makeHumanoid(Vec2(300, 40), 2, 5);
    run(30, {player, zombie});
    // A zombie that reverses every frame never moves its legs; the player's
    // follow at once.
    for (int i = 0; i < 10; ++i) {
        // The sign changes on each call, so the zombie never gets the same direction twice in a
        // row and its wanted speed stays 0.
        const float v = i % 2 ? 3.0f : -3.0f;
        zombie->runWithVelocity(v);
        player->runWithVelocity(v);
        EXPECT_EQ(zombie->_wantedVelocityX, 0.0f);
        EXPECT_EQ(player->_wantedVelocityX, v);
    }
    // Held for four frames, the zombie's legs move.
    for (int i = 0; i < 6; ++i) zombie->runWithVelocity(3);
    // Six calls are more than the four needed, so the change of direction has been accepted by
    // now.
    EXPECT_EQ(zombie->_wantedVelocityX, 3.0f);

    struct Stride {
        float speed, factor, amplitude;
    };
    // The expected scale fits speed / factor + 0.1, capped at 1: 2 / 8 + 0.1 = 0.35, while 8 / 8 +
    // 0.1 is cut to 1. For 0.9 the value is worked out in the check, and that row's amplitude is
    // not used. A factor of 0 must give the full scale.
    for (const Stride s : {Stride{8, 8, 1.0f}, Stride{0.9f, 8, 1.0f}, Stride{2, 8, 0.35f}, Stride{4, 0, 1.0f}}) {
        player->_speedFactor = s.factor;
        player->_moveIntent = true;
        player->runWithVelocity(s.speed);
        EXPECT_NEAR(player->_footPoint1->pathScale, s.speed == 0.9f ? 0.9f / 8 + 0.1f : s.amplitude, 1e-5f)
            << s.speed << "/" << s.factor;
        // Guards the row with factor 0, where a plain division would make the phase infinite and
        // spoil each later frame.
        EXPECT_TRUE(std::isfinite(player->_footPoint1->phase));
    }
    // Idle: the sway decays by 0.7 per call after one switch to the pose.
    player->_moveIntent = false;
    player->_upperBodyRotationFromRunning = 10;
    player->runWithVelocity(0.5f);
    EXPECT_TRUE(player->_idle);
    player->runWithVelocity(0.5f);
    // Both calls shrink the sway, the one that switches to the pose included: 10 * 0.7 = 7, then 7
    // * 0.7 = 4.9.
    EXPECT_NEAR(player->_upperBodyRotationFromRunning, 4.9f, 1e-4f);
}

TEST_F(HumanoidTest, FootstepsOncePerCycleAndFoot) {
    auto zombie = makeHumanoid(Vec2(0, 40), 2, 5);
    run(40, {zombie});
    zombie->_moveIntent = true;
    // Only the steps of the loop below may count, not what was recorded while the figure landed
    // and settled. Its 90 calls stay short of a full cycle, so neither foot can step twice.
    effects->effects.clear();
    // 200 points per cycle at 2 m/s: one cycle in 100 frames; the second foot
    // starts in its step window, the first reaches it after 50 frames.
    for (int i = 0; i < 90; ++i) zombie->runWithVelocity(2);
    EXPECT_EQ(effects->countOf("footstep"), 2u);
}

TEST_F(HumanoidTest, UpperBodyPoseIsClamped) {
    auto zombie = makeHumanoid(Vec2(0, 40), 2, 5);
    zombie->_rotationOffsetA = 20;
    zombie->_rotationOffsetC = 20;
    // The offsets add up to 40 and are cut to 25; the stun holder turns back by half of the cut
    // value, -12.5. With -60 the sum is -40, which is cut to -25 on the other side.
    zombie->updateUpperBodyPose();
    EXPECT_FLOAT_EQ(zombie->_frontLayer->getRotation(), 25);
    EXPECT_FLOAT_EQ(zombie->_stunHolder->getRotation(), -12.5f);
    zombie->_rotationOffsetA = -60;
    zombie->updateUpperBodyPose();
    EXPECT_FLOAT_EQ(zombie->_frontLayer->getRotation(), -25);
}

TEST_F(HumanoidTest, HeightRatioLowersTheUpperBody) {
    auto zombie = makeHumanoid(Vec2(0, 40), 2, 5);
    zombie->_currentHeightRatio = 0.5f; // on its way to the target of 1
    zombie->applyHeightRatio();
    EXPECT_FLOAT_EQ(zombie->_heightOffsetY, -35);
    // The offset in metres with its sign turned: 35 / 32 = 1.09375. The joint's limits start there
    // and leave 1/64 m of play, which is half a point.
    EXPECT_FLOAT_EQ(*zombie->_upperBodyLowering, 1.09375f);
    EXPECT_FLOAT_EQ(zombie->_heightJoint->GetLowerLimit(), 1.09375f);
    EXPECT_FLOAT_EQ(zombie->_heightJoint->GetUpperLimit(), 1.09375f + 1.0f / 64);
    // No step has run since the ratio was applied, so the upper body must have been placed
    // directly and not pulled down by the joint.
    EXPECT_NEAR(zombie->_upperBody->GetPosition().y, zombie->_mainBody->GetPosition().y - 1.09375f, 1e-5f);
    // Placing the figure keeps each part's offset from the main body lowered
    // by the joint's value: the lowered upper body lands on the target.
    zombie->setPositionWithBodies(Vec2(100, 200));
    EXPECT_NEAR(zombie->_mainBody->GetPosition().y * 32, 200, 1e-3f);
    EXPECT_NEAR(zombie->_upperBody->GetPosition().y, 200 / 32.0f, 1e-4f);
    // The bodies are moved by speed, not set in place: 32 points up is 1 m, and covering that in
    // one step of 1/60 s takes 60 m/s.
    zombie->moveBodiesToPosition(Vec2(100, 232));
    EXPECT_NEAR(zombie->_mainBody->GetLinearVelocity().y, 60.0f, 1e-3f);
}

TEST_F(HumanoidTest, LandingDepthsByType) {
    struct Case {
        int kind, type;
        float lastInput;
        float legFactor;
    };
    // Player type 9 and zombie type 10 land alike: 9 without movement input, 7 with it. Zombie
    // type 5 gets 20 although it has the same input of 1, so kind and type both matter.
    const Case cases[] = {{1, 9, 0, 9}, {1, 9, 1, 7}, {2, 10, 0, 9}, {2, 10, 1, 7}, {2, 5, 1, 20}};
    for (const Case& c : cases) {
        auto h = makeHumanoid(Vec2(0, 40), c.kind, c.type);
        h->_lastVelocityInput = c.lastInput;
        effects->effects.clear();
        h->landed(1.0f);
        EXPECT_FLOAT_EQ(h->_legFactor, c.legFactor) << c.type;
        EXPECT_EQ(effects->countOf("landing"), 1u);
        // Halfway down the knee bend is under way.
        for (int i = 0; i < 3; ++i) tick(1 / 60.f);
        EXPECT_GT(h->_legOffsetYFromLanding, 0) << c.type;
        EXPECT_LT(h->_spriteOffsetYFromJumpingAndLanding, 0) << c.type;
        // Half a second more is enough for the bend to play out; the legs must then be back at
        // their normal offset.
        for (int i = 0; i < 30; ++i) tick(1 / 60.f);
        EXPECT_NEAR(h->_legOffsetYFromLanding, 0, 1e-4f);
    }
    auto dead = makeHumanoid(Vec2(0, 40), 2, 5);
    dead->_dead = true;
    effects->effects.clear();
    dead->landed(1);
    // A dead figure makes no landing effect, even when landed is called on it directly.
    EXPECT_EQ(effects->countOf("landing"), 0u);
}

TEST_F(HumanoidTest, MeleeKickHitsOneEnemy) {
    auto player = makeHumanoid(Vec2(0, 40), 1, 9);
    auto zombie = makeHumanoid(Vec2(20, 40), 2, 5);
    auto friendZombie = makeHumanoid(Vec2(25, 40), 2, 5);
    run(30, {player, zombie, friendZombie});
    zombie->_speedFactor = 100;
    zombie->meleeHitTest(1); // zombies do not kick zombies: the player is behind
    player->setFacingImmediately(true);
    const float before = zombie->_mainBody->GetLinearVelocity().x;
    player->meleeHitTest(1);
    // Both zombies are within reach and the test does not care which one is hit, so their speeds
    // are added. One kick gives 15 m/s in all; a kick that struck both would give 30.
    const float after = zombie->_mainBody->GetLinearVelocity().x + friendZombie->_mainBody->GetLinearVelocity().x;
    EXPECT_NEAR(after - before, 15.0f, 1e-3f);
    EXPECT_FALSE(zombie->_moveIntent && friendZombie->_moveIntent);
    EXPECT_EQ(effects->countOf("playerHit"), 1u);
}

TEST_F(HumanoidTest, HarpoonPowerTable) {
    struct Case {
        int power, hitPoints;
        int hitPointsAfter, powerAfter;
        bool harpooned, lodged;
        int attackMode = 1;
    };
    // Power and hit points are used up against each other. With 30 against 20 the zombie falls to
    // 0 and the harpoon keeps 10; with 10 against 20 the zombie keeps 10 and the harpoon has
    // nothing left.
    const Case cases[] = {
        {20, 20, 0, 0, true, false},     // equal: sticks and kills
        {30, 20, 0, 10, true, false},    // more: keeps its mode (pierce) and the rest
        {10, 20, 10, 0, true, false},    // less: sticks (the shipped attack mode)
        {10, 20, 10, 0, false, true, 0}, // less, attack mode 0: lodges
        {0, 20, 20, 0, false, false},    // none: glances
    };
    // The attack mode lives in a shared instance, so it would leak into later tests. The
    // destructor puts it back to 1 on whatever path the test ends.
    struct Restore {
        ~Restore() { DebugVariables::getInstance()->humanoidAttackMode = 1; }
    } restore;
    for (const Case& c : cases) {
        DebugVariables::getInstance()->humanoidAttackMode = c.attackMode;
        auto zombie = makeHumanoid(Vec2(0, 40), 2, 5);
        zombie->setHitPoints(c.hitPoints);
        auto bullet = Bullet::create(world.get(), 0, Vec2(-30, 50), nullptr, false, 0, 0, 0);
        keep.push_back(bullet);
        // Set after creation, so that the table alone decides the power and not the harpoon's own
        // starting value.
        bullet->_powerLeft = c.power;
        bullet->_body->SetLinearVelocity(b2Vec2(25, 0)); // 800 points per second
        zombie->harpoonHit(Vec2(-10, 5), bullet, 0);
        EXPECT_EQ(zombie->_hitPoints, c.hitPointsAfter) << c.power;
        EXPECT_EQ(bullet->_powerLeft, c.powerAfter) << c.power;
        EXPECT_EQ(zombie->_harpooned, c.harpooned) << c.power;
        EXPECT_EQ(zombie->_harpoonPassed, c.lodged) << c.power;
        if (c.harpooned) {
            EXPECT_EQ(zombie->_harpoon, bullet);
            // The fixture builds figures with a factor of 8, so 5 shows that the hit has replaced
            // it.
            EXPECT_FLOAT_EQ(zombie->_speedFactor, 5.0f) << c.power; // half of 800 points per second
            EXPECT_TRUE(playedSound("wpn_harpoon_hit_zombie_01.aifc"));
        }
    }
}

TEST_F(HumanoidTest, ArmourZonesMakeHarpoonsGlance) {
    struct Case {
        bool head, body, whole;
        float y;
        bool glances;
    };
    // A height of 40 counts as the head and 0 as the body. Head or body armour stops only hits in
    // its own zone, so the same armour lets the harpoon stick at the other height, while whole
    // armour is tested at the head.
    const Case cases[] = {{true, false, false, 40, true},
                          {true, false, false, 0, false},
                          {false, true, false, 0, true},
                          {false, true, false, 40, false},
                          {false, false, true, 40, true}};
    for (const Case& c : cases) {
        auto zombie = makeHumanoid(Vec2(0, 40), 2, 5);
        zombie->_headArmoured = c.head;
        zombie->_bodyArmoured = c.body;
        zombie->_armoured = c.whole;
        auto bullet = Bullet::create(world.get(), 0, Vec2(-30, 50), nullptr, false, 0, 0, 0);
        keep.push_back(bullet);
        bullet->_powerLeft = 50;
        // Cleared for each case because the first entry is read below, and it must belong to this
        // hit.
        effects->effects.clear();
        zombie->harpoonHit(Vec2(0, c.y), bullet, 1);
        EXPECT_EQ(!zombie->_harpooned, c.glances) << c.y << c.head << c.body << c.whole;
        if (c.glances) {
            ASSERT_EQ(effects->countOf("bulletHit"), 1u);
            EXPECT_EQ(effects->effects[0].value, 3);
        }
    }
}

TEST_F(HumanoidTest, DartsTeslaAndFreezer) {
    auto zombie = makeHumanoid(Vec2(0, 40), 2, 5);
    zombie->setHitPoints(100);
    for (int i = 0; i < 3; ++i) {
        auto dart = Bullet::create(world.get(), 5, Vec2(-30, 50), nullptr, false, 0, 0, 0);
        keep.push_back(dart);
        dart->_power = 10;
        zombie->projectileHit(Vec2(0, 5), dart);
        EXPECT_TRUE(dart->_canStick);
        EXPECT_FALSE(dart->_dropPickup);
    }
    EXPECT_EQ(zombie->_dartCount, 3);
    // Three darts of power 10 each take their full power: 100 - 30 = 70.
    EXPECT_EQ(zombie->_hitPoints, 70);

    // Into a head-armoured head: no damage, deactivated.
    zombie->_headArmoured = true;
    // This dart has the same power as the others, so without the head armour the hit points would
    // drop to 60.
    auto blocked = Bullet::create(world.get(), 5, Vec2(-30, 50), nullptr, false, 0, 0, 0);
    keep.push_back(blocked);
    blocked->_power = 10;
    zombie->projectileHit(Vec2(0, 100), blocked);
    EXPECT_EQ(zombie->_hitPoints, 70);
    EXPECT_TRUE(blocked->_deactivated);
    EXPECT_TRUE(blocked->_dropPickup);

    // Armour of type 11 takes a breaking shot's remaining power.
    auto armoured = makeHumanoid(Vec2(100, 40), 2, 5);
    armoured->_armoured = true;
    armoured->_armour = 5;
    armoured->_maxArmour = 10;
    armoured->_armourType = 11;
    // The shot is stronger than the armour, 30 against 5, so the armour breaks. Type 11 still uses
    // up what the shot had left, which takes _powerLeft from 8 to 0.
    auto tesla = Bullet::create(world.get(), 7, Vec2(70, 50), nullptr, true, 0, 0, 0);
    keep.push_back(tesla);
    tesla->_powerLeft = 8;
    tesla->_fromTeslaTrap = true;
    tesla->_power = 30;
    armoured->projectileHit(Vec2(0, 5), tesla);
    EXPECT_EQ(tesla->_powerLeft, 0);
    EXPECT_TRUE(armoured->_armourLost);
    EXPECT_TRUE(armoured->_electrocuted);
    // For a shot flagged as coming from a tesla trap the recorded number is 19, not the bullet's
    // own kind 7. The freezer below does record its kind, 8.
    EXPECT_EQ(armoured->_disablingEquipment, 19);
    EXPECT_TRUE(playedSound("wpn_tesla_hit_zombie.aifc"));

    // A freezer shot above the line removes a zombie marked for it.
    auto frozenOut = makeHumanoid(Vec2(200, 40), 2, 5);
    frozenOut->_removedByFreezer = true;
    auto freezer = Bullet::create(world.get(), 8, Vec2(170, 50), nullptr, false, 0, 0, 0);
    keep.push_back(freezer);
    frozenOut->projectileHit(Vec2(0, 100), freezer);
    EXPECT_EQ(frozenOut->_disablingEquipment, 8);
    EXPECT_TRUE(frozenOut->_freezerRemoved);
    EXPECT_TRUE(frozenOut->_readyForRemoval);
}

TEST_F(HumanoidTest, RagdollOnceWithFrozenJoints) {
    struct Case {
        bool frozen;
        float limit;
    };
    float x = 0;
    // Frozen joints get limits of about 0.0001 radians, which makes the body almost rigid. The 144
    // degrees in the other row are not compared; there the test only asks that the limit is
    // switched off.
    for (const Case c : {Case{true, 0.0001f}, Case{false, float(144 * M_PI / 180)}}) {
        x += 300;
        auto zombie = makeHumanoid(Vec2(x, 40), 2, 5);
        run(20, {zombie});
        zombie->_frozen = c.frozen;
        zombie->_bodyMass = 2;
        // Taken before the collapse, so the difference shows the whole exchange. A second ragdoll
        // built by the repeated call would add to the count.
        const int bodiesBefore = world->GetBodyCount();
        zombie->collapse();
        zombie->becomeRagdoll(); // the scene asks again: nothing more happens
        ASSERT_NE(zombie->_mainBody, nullptr);
        EXPECT_EQ(zombie->_mainBody->GetFixtureList()->GetFilterData().categoryBits, 0x0020);
        // After the change both pointers name the torso. Code that destroys or moves the two in
        // turn must allow for them being the same body.
        EXPECT_EQ(zombie->_upperBody, zombie->_mainBody);
        // Two bodies went, a torso, a head and eight limbs came.
        EXPECT_EQ(world->GetBodyCount(), bodiesBefore - 2 + 10);
        EXPECT_EQ(zombie->_bodyParts.size(), 10u);
        EXPECT_NEAR(zombie->_mainBody->GetMass(), 3.0f, 1e-4f);
        ASSERT_NE(zombie->_ragdollThigh1, nullptr);
        for (b2JointEdge* e = zombie->_ragdollThigh1->GetJointList(); e; e = e->next) {
            auto* joint = static_cast<b2RevoluteJoint*>(e->joint);
            // The thigh may be joined to more than the torso, so joints whose second body is
            // something else are passed over and only the hip is checked.
            if (joint->GetBodyB() != zombie->_mainBody) continue;
            EXPECT_EQ(joint->IsLimitEnabled(), c.frozen);
            if (c.frozen) {
                EXPECT_NEAR(joint->GetUpperLimit(), c.limit, 1e-6f);
            }
        }
        run(30, {zombie});
    }
}

TEST_F(HumanoidTest, TinyLimbSpritesGetNoBody) {
    auto zombie = makeHumanoid(Vec2(0, 40), 2, 5);
    zombie->_thighSprite1->setScale(0.01f);
    // A width of zero would give a box without area, which Box2D cannot use as a polygon. Such
    // limbs are left out and their pointers stay null, so code that uses the ragdoll must check
    // them. The other thigh keeps its size and still gets a body.
    zombie->_forearmSprite2->setScaleX(0.0f);
    zombie->becomeRagdoll();
    EXPECT_EQ(zombie->_ragdollThigh1, nullptr);
    EXPECT_EQ(zombie->_ragdollForearm2, nullptr);
    EXPECT_NE(zombie->_ragdollThigh2, nullptr);
    run(10, {zombie});
}

// Ragdolls asked for inside a contact callback are built after the step,
// with the world unlocked.
class RagdollInStep : public b2ContactListener {
public:
    std::shared_ptr<TestHumanoid> zombie;
    b2World* world = nullptr;
    bool asked = false;
    void BeginContact(b2Contact*) override {
        // Only the first contact acts. The flag is set before the calls, and the test loop also
        // uses it to know when to stop.
        if (asked || !zombie) return;
        asked = true;
        // Box2D locks the world during its callbacks, and bodies must not be created or destroyed
        // while it is locked.
        EXPECT_TRUE(world->IsLocked());
        zombie->becomeRagdoll();
        zombie->becomeRagdoll();
        // Asking twice and then asking for the bodies to be destroyed is the hard case: all three
        // requests come in one callback, yet the test expects one finished ragdoll that still has
        // its main body.
        zombie->destroyBodyPartBodies();
    }
};

TEST_F(HumanoidTest, WorldChangesInsideTheStepWaitForItsEnd) {
    auto zombie = makeHumanoid(Vec2(0, 60), 2, 5);
    RagdollInStep listener;
    listener.zombie = zombie;
    listener.world = world.get();
    world->SetContactListener(&listener);
    bool unlockedWhenRun = false;
    for (int i = 0; i < 60 && !listener.asked; ++i) {
        // Stepped directly, so that the waiting work can be counted before the flush carries it
        // out.
        world->Step(1 / 60.f, 8, 3);
        if (listener.asked) {
            EXPECT_GT(ActorPhysics::pendingAfterStep(world.get()), 0u);
            // The added job writes to a local variable by reference, so it must have run before
            // the test returns; the flush just below sees to that.
            ActorPhysics::runAfterStep(world.get(), [&] { unlockedWhenRun = !world->IsLocked(); });
        }
        ActorPhysics::flushAfterStep(world.get());
    }
    // The listener lives on the stack, so it has to be detached before the test ends and before
    // the world runs again.
    world->SetContactListener(nullptr);
    ASSERT_TRUE(listener.asked);
    EXPECT_TRUE(unlockedWhenRun);
    EXPECT_TRUE(zombie->_ragdollBuilt);
    EXPECT_NE(zombie->_mainBody, nullptr);
    run(10, {zombie});
}

} // namespace
} // namespace gx::test
