/*
 * Puts gunners into the fixture's physics world and checks how they change weapons, fire, hold a
 * pose, measure a blocked barrel and lose their listeners on death. The shooting tests arm a
 * gunner with switchWeapon and setAmmo, call shoot, then read the counters its callbacks fill. The
 * aiming tests write the pose fields by hand and call runAimChecks, which leaves its results in
 * barrelBlockedDepth, laserLength and the weapon's laser nodes. The pose must therefore be
 * complete before that call.
 */
#include "game/world/actors/ActorWorldFixture.h"

#include "game/world/actors/AnimationPoint.h"
#include "game/world/actors/HumanoidWithGuns.h"
#include "game/world/actors/ActorBodyPart.h"
#include "game/world/actors/Weapon.h"
#include "game/world/objects/LevelObjects.h"
#include "game/catalogues/equipment/WeaponStateInfo.h"

#include <cmath>

namespace gx::test {
namespace {

// Records the callbacks instead of acting on them. The ids are kept in order, so a test sees both
// which weapon fired and how often.
class Gunner : public HumanoidWithGuns {
public:
    int triggers = 0, lastBullets = 0;
    std::vector<int> fired;
    void triggerPulled() override { ++triggers; }
    void lastBulletFired() override { ++lastBullets; }
    void onWeaponFired(int id) override { fired.push_back(id); }
};

class HumanoidWithGunsTest : public ActorWorldFixture {
protected:
    std::shared_ptr<Gunner> makeGunner(Vec2 at, int kind, int type) {
        auto g = Actor::allocate<Gunner>();
        // A helper that returns a value can't use the ASSERT macros, so a failed init is reported
        // and the test carries on.
        EXPECT_TRUE(g->initWithWorld(world.get(), at, kind, type, 0));
        g->setPosition(at);
        keep.push_back(g);
        level->addChild(g);
        return g;
    }
};

TEST_F(HumanoidWithGunsTest, InitBuildsTheGunPartsAndListeners) {
    auto g = makeGunner(Vec2(0, 19), 1, 9);
    EXPECT_EQ(g->currentWeaponId, -3);
    EXPECT_FLOAT_EQ(g->laserRangeMax, 60);
    ASSERT_NE(g->weapon, nullptr);
    EXPECT_EQ(g->weapon->getParent(), g->_frontLayer.get());
    EXPECT_EQ(g->weapon->getPosition(), Vec2(16, 15));
    EXPECT_EQ(g->weaponEventListeners.size(), 4u);
    ASSERT_EQ(g->_bodyParts.size(), 2u);
    // The body's user data is an integer holding a gx::Node pointer, so the part is converted to
    // gx::Node before the addresses are compared.
    EXPECT_EQ(reinterpret_cast<gx::Node*>(g->_mainBody->GetUserData().pointer),
              static_cast<gx::Node*>(g->_bodyParts[0].get()));
    EXPECT_EQ(g->_bodyParts[1]->_partId, 1);
    ASSERT_NE(g->_handPoint1, nullptr);
    EXPECT_FLOAT_EQ(g->_handPoint2->phase, 0.5f);
}

TEST_F(HumanoidWithGunsTest, SwitchingAndShooting) {
    auto g = makeGunner(Vec2(0, 19), 1, 9);
    EXPECT_TRUE(g->switchWeapon(0));
    EXPECT_FALSE(g->switchWeapon(0)); // already in hand
    // 370 draws like 10 degrees; gun angles here are kept one full turn up.
    EXPECT_FLOAT_EQ(g->weapon->getRotation(), 370);
    EXPECT_FLOAT_EQ(g->gunRotation, 370);
    EXPECT_EQ(g->weapon->getPosition(), Vec2(5, 0));
    g->setAmmo(0, 2);
    g->shoot();
    EXPECT_EQ(g->triggers, 1);
    EXPECT_EQ(g->fired, std::vector<int>{0}); // the event came inside the trigger
    EXPECT_FALSE(g->switchWeapon(4));         // a shot is in progress
    g->weapon->shotFinished();
    // 40 steps of 1/60 advance the world by about 0.67 seconds after the shot has ended, and only
    // then is the switch tried again.
    for (int i = 0; i < 40; ++i) tick(1 / 60.f);
    EXPECT_TRUE(g->switchWeapon(4));
    g->shoot(); // no nets
    // Without ammunition shoot reports the last bullet and pulls no trigger: triggers is still 1
    // when checked further down.
    EXPECT_EQ(g->lastBullets, 1);

    // Selecting -2 holsters the gun, after which shoot raises neither callback, so both counters
    // keep their values.
    EXPECT_TRUE(g->switchWeapon(-2));
    EXPECT_TRUE(g->isHolstered);
    EXPECT_FALSE(g->weapon->isVisible());
    EXPECT_FLOAT_EQ(g->laserRangeMax, 60);
    g->shoot();
    EXPECT_EQ(g->triggers, 1);
    EXPECT_EQ(g->lastBullets, 1);
}

TEST_F(HumanoidWithGunsTest, HoldPoseAndFollow) {
    auto g = makeGunner(Vec2(0, 19), 2, 5);
    g->frontShoulderRestPosition = Vec2(3, 20);
    g->_frontLayer->setRotation(0);
    EXPECT_FLOAT_EQ(g->aimArm(0), 360);
    // The hold point lies 20 points to the right of the shoulder at (3, 20), hence (23, 20).
    EXPECT_NEAR(g->gunHoldPosition.x, 23, 1e-4f);
    EXPECT_NEAR(g->gunHoldPosition.y, 20, 1e-4f);
    // A hold rotation of 30 is followed as 390.
    g->switchWeapon(0);
    g->gunRotation = 380;
    g->aim(330); // rho = 30
    EXPECT_FLOAT_EQ(g->gunHoldRotation, 30);
    // The aim of 330 becomes 360 - 330 = 30, followed as 390. One call moves the gun from 380 to
    // 385, half of the 10 degrees left.
    EXPECT_NEAR(g->gunRotation, 385, 1e-3f);
    EXPECT_TRUE(g->laserSightOn);
    g->aim(-1);
    EXPECT_FALSE(g->laserSightOn);
}

TEST_F(HumanoidWithGunsTest, BarrelInAWallAndTheLaser) {
    auto g = makeGunner(Vec2(0, 19), 1, 9);
    g->switchWeapon(0);
    g->gunHoldPosition = Vec2(10, 10);
    g->gunHoldRotation = 0;
    g->_frontLayer->setRotation(0);
    // A wall right in front of the barrel.
    level->addBoxGround(Vec2(10 + 25, 60), Vec2(5, 60), 1);
    g->runAimChecks();
    EXPECT_GT(g->barrelBlockedDepth, 0);
    EXPECT_FALSE(g->weapon->laserShown);
    EXPECT_EQ(g->barrelHitKind, 4);
    EXPECT_FLOAT_EQ(g->laserLength, 60);

    // Facing the other way, nothing blocks; the laser finds nothing either.
    g->setFacingImmediately(false);
    g->weapon->setRotation(0); // level, pointing left
    g->laserSightOn = true;
    g->runAimChecks();
    EXPECT_FLOAT_EQ(g->barrelBlockedDepth, 0);
    // With nothing in the way the length is the full range, and the beam is drawn at its longest
    // scale, 12.
    EXPECT_FLOAT_EQ(g->laserLength, g->laserRangeMax);
    EXPECT_FLOAT_EQ(g->weapon->laserLine->getScaleX(), 12);

    // Pointed down at the ground 60 points below, the laser stops there.
    g->setPosition(Vec2(0, 60));
    g->weapon->setRotation(80);
    g->runAimChecks();
    EXPECT_GE(g->laserLength, 60);
    EXPECT_LT(g->laserLength, 100);
    // One unit of beam scale covers 50 points, so a scale below 2 agrees with a length below 100.
    EXPECT_LT(g->weapon->laserLine->getScaleX(), 2.0f);
}

TEST_F(HumanoidWithGunsTest, BarrelDepthAndLaserLengths) {
    // Barrel: a 40-point ray (3 points of pull-back, 29 + 8 of barrel) whose
    // first quarter is free: 30 points of it lie in the wall.
    auto g = makeGunner(Vec2(0, 300), 1, 9);
    g->switchWeapon(0);
    g->_frontLayer->setRotation(0);
    g->gunHoldPosition = Vec2(3, 10);
    g->gunHoldRotation = 0;
    const Vec2 o(3, 300 + 10 + g->_bodyBaseY);
    level->addBoxGround(Vec2(o.x + 7 + 20, o.y), Vec2(20, 30), 1);
    g->runAimChecks();
    // The ray starts at o.x - 3 and the wall's left face is at o.x + 7, which leaves 10 points
    // free: 40 - 10 = 30.
    EXPECT_NEAR(g->barrelBlockedDepth, 30, 0.01f);
    EXPECT_FALSE(g->weapon->laserShown);
    EXPECT_FLOAT_EQ(g->laserLength, 60) << "a level wall gives the shortest laser";

    // Laser: the barrel points up and clear; the laser runs level to the
    // right from the muzzle.
    struct Case {
        const char* name;
        float wallDistance; // 0: no wall
        float range;
        // The distance to the wall held between 60 and the range: a wall at 30 gives 60, and one
        // at 500 with range 400 gives 400.
        float length;
        // The beam follows the wall's real distance, not the clamped length: 30 / 50 = 0.6 and 500
        // / 50 = 10. Without a hit it is 12.
        float beamScale;
        bool dot;
        // Steers the barrel check alone; the weapon node itself is set to rotation 0, which keeps
        // the laser level.
        float holdRotation;
    };
    // 270 holds the gun straight up; 200 is turned backwards.
    const Case cases[] = {{"wall at 30", 30, 60, 60, 0.6f, true, 270},
                          {"wall at 500, range 400", 500, 400, 400, 10, true, 270},
                          {"nothing", 0, 400, 400, 12, false, 270},
                          {"turned backwards", 0, 400, 60, 12, false, 200}};
    float x = 2000;
    for (const Case& c : cases) {
        auto h = makeGunner(Vec2(x, 300), 1, 9);
        h->switchWeapon(0);
        h->_frontLayer->setRotation(0);
        h->weapon->setPosition(Vec2(0, 0));
        h->weapon->setRotation(0);
        h->weapon->laserEnabled = true;
        h->gunHoldPosition = Vec2(0, 10);
        h->gunHoldRotation = c.holdRotation;
        h->laserSightOn = true;
        h->laserRangeMax = c.range;
        // Taken after the weapon's position and rotation are set, since the muzzle moves with
        // them. The box is 20 points wide to each side of its centre, so adding 20 puts its near
        // face exactly wallDistance away.
        const Vec2 muzzle = Vec2(x, 300) + h->weapon->getMuzzlePositionInNode(h.get());
        if (c.wallDistance > 0) level->addBoxGround(Vec2(muzzle.x + c.wallDistance + 20, muzzle.y), Vec2(20, 40), 1);
        h->runAimChecks();
        EXPECT_FLOAT_EQ(h->barrelBlockedDepth, 0) << c.name;
        EXPECT_NEAR(h->laserLength, c.length, 0.01f) << c.name;
        EXPECT_NEAR(h->weapon->laserLine->getScaleX(), c.beamScale, 0.001f) << c.name;
        EXPECT_EQ(h->weapon->laserDot->isVisible(), c.dot) << c.name;
        // Gunners stand 2000 points apart, so a wall at most 540 points from one muzzle stays out
        // of the next case's reach.
        x += 2000;
    }
}

TEST_F(HumanoidWithGunsTest, RayFilter) {
    auto shooter = makeGunner(Vec2(0, 19), 1, 9);
    auto enemy = makeGunner(Vec2(100, 19), 2, 5);
    auto ally = makeGunner(Vec2(200, 19), 1, 9);
    auto item = qm_node_allocator<GraphicItem>::create();
    auto scenery = qm_node_allocator<SceneryItem>::create();
    keep.push_back(item);
    keep.push_back(scenery);
    // Makes a body whose user data points to the node, which is how the filter learns what was
    // hit. Box2D works in metres, here 32 points each. The pointer is raw, so the nodes are also
    // held in keep.
    auto box = [&](gx::Node* node, float x) {
        b2BodyDef def;
        def.position.Set(x / 32, 1);
        def.userData.pointer = reinterpret_cast<uintptr_t>(node);
        b2Body* b = world->CreateBody(&def);
        b2PolygonShape shape;
        shape.SetAsBox(0.2f, 0.2f);
        return b->CreateFixture(&shape, 1);
    };
    struct Case {
        const char* name;
        b2Fixture* fixture;
        bool counts;
    };
    enemy->_dead = false;
    const Case cases[] = {
        {"own body", shooter->_mainBody->GetFixtureList(), false},
        {"enemy", enemy->_mainBody->GetFixtureList(), true},
        {"ally", ally->_mainBody->GetFixtureList(), false},
        {"loose item", box(item.get(), 300), false},
        {"scenery", box(scenery.get(), 400), true},
        {"ground", ground->GetFixtureList(), true},
    };
    for (const Case& c : cases) {
        RayCastCallback ray(shooter);
        // Calling the callback directly needs no real ray. Returning the given fraction, 0.5,
        // clips the ray at this hit; 1 lets it run on as if nothing were there.
        const float f = ray.ReportFixture(c.fixture, b2Vec2(0, 0), b2Vec2(0, 1), 0.5f);
        EXPECT_EQ(f == 0.5f, c.counts) << c.name;
    }
    // The same fixture that stopped the ray above must let it pass once its owner is dead.
    enemy->_dead = true;
    RayCastCallback ray(shooter);
    EXPECT_EQ(ray.ReportFixture(enemy->_mainBody->GetFixtureList(), b2Vec2(0, 0), b2Vec2(0, 1), 0.5f), 1.0f);
}

TEST_F(HumanoidWithGunsTest, DeathStopsChecksAndEvents) {
    auto g = makeGunner(Vec2(0, 19), 1, 9);
    g->switchWeapon(0);
    g->setAmmo(0, 3);
    g->actorDied();
    // The second call checks that dying twice is harmless when the listeners are already gone.
    g->actorDied();
    EXPECT_FALSE(g->aimChecksEnabled);
    EXPECT_TRUE(g->weaponEventListeners.empty());
    // Another gun's shot is no longer heard.
    auto other = makeGunner(Vec2(100, 19), 1, 9);
    other->switchWeapon(0);
    other->setAmmo(0, 3);
    other->shoot();
    EXPECT_TRUE(g->fired.empty());
    // Shows that the shot really was announced, so the empty list above means that the dead gunner
    // did not hear it.
    EXPECT_EQ(other->fired.size(), 1u);
}

} // namespace
} // namespace gx::test
