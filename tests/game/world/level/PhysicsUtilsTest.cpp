// Units, collision filters and the vision ray, in a real gameplay world
// (ground 0x0200, the actors' contact listener) stepped as the game steps it.

#include "game/world/actors/ActorWorldFixture.h"

#include "game/world/actors/ContactListener.h"
#include "game/world/level/Level.h"
#include "game/world/objects/LevelObjects.h"
#include "game/world/level/PhysicsUtils.h"

#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace gx::test {
namespace {

// Adds the actors' contact listener to the world, a maker of boxes with any filter, and two
// questions about a pair of bodies. The vision ray tests below build on it as well.
class PhysicsUtilsTest : public ActorWorldFixture {
protected:
    void SetUp() override {
        ActorWorldFixture::SetUp();
        // The world keeps a plain pointer to the listener; the fixture owns it and must keep it
        // for as long as it is set.
        listener = std::make_unique<ContactListener>(level);
        world->SetContactListener(listener.get());
    }
    void TearDown() override {
        // Taken out before the listener is freed, because a body destroyed later would report the
        // end of its contacts to it. The check covers a set-up that ended without a world.
        if (world) world->SetContactListener(nullptr);
        listener.reset();
        ActorWorldFixture::TearDown();
    }

    // A box body (metres) with one fixture of the filter, carrying `node`.
    b2Body* addBox(b2BodyType type, const b2Vec2& centre, float half, uint16_t category, uint16_t mask,
                   gx::Node* node = nullptr, bool sensor = false) {
        b2BodyDef def;
        def.type = type;
        def.position = centre;
        // The node goes into the body's user data, not the fixture's, and the body does not own
        // it. Without a node the value is 0.
        def.userData.pointer = reinterpret_cast<uintptr_t>(node);
        b2Body* body = world->CreateBody(&def);
        b2PolygonShape box;
        // SetAsBox takes half sizes: a half of 0.5 makes a box 1 m wide, which weighs 1 kg at
        // density 1.
        box.SetAsBox(half, half);
        b2FixtureDef fd;
        fd.shape = &box;
        fd.density = 1;
        fd.isSensor = sensor;
        fd.filter.categoryBits = category;
        fd.filter.maskBits = mask;
        body->CreateFixture(&fd);
        return body;
    }

    // True as soon as Box2D holds a contact for the two bodies. That needs filters that agree and
    // overlapping bounding boxes, but not shapes that meet.
    static bool paired(b2Body* a, b2Body* b) {
        for (b2ContactEdge* edge = a->GetContactList(); edge; edge = edge->next)
            if (edge->other == b) return true;
        return false;
    }

    // Stricter than paired: the contact must also report that the shapes meet. For a sensor this
    // means overlap, without any push.
    static bool touching(b2Body* a, b2Body* b) {
        for (b2ContactEdge* edge = a->GetContactList(); edge; edge = edge->next)
            if (edge->other == b && edge->contact->IsTouching()) return true;
        return false;
    }

    std::unique_ptr<ContactListener> listener;
};

TEST_F(PhysicsUtilsTest, UnitsConvertAtThirtyTwoPointsPerMetre) {
    const b2Vec2 m = pixelsToMeters(Vec2(64, -16));
    EXPECT_FLOAT_EQ(m.x, 2.0f);
    EXPECT_FLOAT_EQ(m.y, -0.5f);
    const Vec2 p = metersToPixels(1.5f, -0.25f);
    EXPECT_FLOAT_EQ(p.x, 48.0f);
    EXPECT_FLOAT_EQ(p.y, -8.0f);
    // Box2D turns counterclockwise in radians and nodes turn clockwise in degrees, so the factor
    // carries a minus sign: half a turn, pi, becomes -180.
    EXPECT_FLOAT_EQ(kBodyAngleToRotation * 3.14159265f, -180.0f);
}

// Every call here must return before it touches its null argument, so callers need no check of
// their own.
TEST_F(PhysicsUtilsTest, NullBodiesAndFixturesChangeNothing) {
    setFixtureMaskBits(nullptr, 0x7AFF);
    setBodyFixturesCategoryBits(nullptr, 1);
    setBodyFixturesMaskBits(nullptr, 1);
    setBodyFixturesFilterBits(nullptr, 1, 1);
    setBodyFixturesFriction(nullptr, 1);
    setBodyFixturesRestitution(nullptr, 1);
    setBodyMass(nullptr, 1);
    SUCCEED() << "no crash";
}

// Every helper writes the fields it names into every fixture and keeps the
// rest, the group index included.
TEST_F(PhysicsUtilsTest, FilterHelpersChangeOnlyTheirFieldsOnEveryFixture) {
    // The category and mask are the values expected after the change, not the ones passed in. The
    // lambdas capture nothing, so they fit a plain function pointer.
    struct Case {
        const char* name;
        void (*change)(b2Body*);
        uint16_t category, mask;
    };
    // Where a helper leaves a field alone, the row repeats the starting value: category 0x0004 or
    // mask 0x6E47.
    const Case cases[] = {
        {"category", [](b2Body* b) { setBodyFixturesCategoryBits(b, Ragdoll); }, Ragdoll, 0x6E47},
        {"mask", [](b2Body* b) { setBodyFixturesMaskBits(b, 0x2600); }, 0x0004, 0x2600},
        {"both", [](b2Body* b) { setBodyFixturesFilterBits(b, 0x0010, 0x6040); }, 0x0010, 0x6040},
        {"one fixture", [](b2Body* b) { setFixtureMaskBits(b->GetFixtureList(), 0); }, 0x0004, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        b2Body* body = addBox(b2_dynamicBody, b2Vec2(0, 20), 0.5f, ZombieUpperBody, CollisionMask::kZombieUpperBody);
        b2CircleShape circle;
        circle.m_radius = 0.3f;
        b2FixtureDef fd;
        fd.shape = &circle;
        fd.filter.categoryBits = ZombieUpperBody;
        fd.filter.maskBits = CollisionMask::kZombieUpperBody;
        // The two fixtures get different groups, -3 and 2, so a helper that copied one whole
        // filter onto both would be caught.
        fd.filter.groupIndex = -3;
        body->CreateFixture(&fd);
        // Box2D puts new fixtures at the head of the list, so the next one is the older box.
        // addBox takes no group, so its filter is replaced here.
        body->GetFixtureList()->GetNext()->SetFilterData([] {
            b2Filter f;
            f.categoryBits = ZombieUpperBody;
            f.maskBits = CollisionMask::kZombieUpperBody;
            f.groupIndex = 2;
            return f;
        }());
        c.change(body);
        int index = 0;
        for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext(), ++index) {
            // The single-fixture helper touches the newest fixture only.
            const bool changed = std::string(c.name) != "one fixture" || index == 0;
            EXPECT_EQ(f->GetFilterData().categoryBits, changed ? c.category : uint16_t(ZombieUpperBody));
            EXPECT_EQ(f->GetFilterData().maskBits, changed ? c.mask : CollisionMask::kZombieUpperBody);
        }
        EXPECT_EQ(body->GetFixtureList()->GetFilterData().groupIndex, -3);
        EXPECT_EQ(body->GetFixtureList()->GetNext()->GetFilterData().groupIndex, 2);
        world->DestroyBody(body);
    }
}

TEST_F(PhysicsUtilsTest, FrictionAndRestitutionGoToEveryFixture) {
    b2Body* body = addBox(b2_dynamicBody, b2Vec2(0, 20), 0.5f, Projectile, CollisionMask::kProjectile);
    b2CircleShape circle;
    circle.m_radius = 0.2f;
    // This overload gives the circle Box2D's default friction and restitution, so the values
    // checked below must come from the helpers.
    body->CreateFixture(&circle, 1.0f);
    setBodyFixturesFriction(body, 0.05f);
    setBodyFixturesRestitution(body, 0.7f);
    int count = 0;
    for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext(), ++count) {
        EXPECT_FLOAT_EQ(f->GetFriction(), 0.05f);
        EXPECT_FLOAT_EQ(f->GetRestitution(), 0.7f);
    }
    // Without the count, a loop over an empty list would pass with nothing checked.
    EXPECT_EQ(count, 2);
}

// A solid fixture carries the material, the bits (group 0) and the owner
// it is given; without a body nothing is made.
TEST_F(PhysicsUtilsTest, SolidFixturesCarryTheirMaterialBitsAndOwner) {
    b2PolygonShape box;
    box.SetAsBox(0.5f, 0.5f);
    auto owner = qm_node_allocator<gx::Node>::create();
    // One row has no owner and the other has one, so both the zero and the real pointer are
    // checked in the user data.
    const struct {
        FixtureMaterial material;
        uint16_t category;
        uint16_t mask;
        gx::Node* owner;
    } rows[] = {
        {{0.4f, 0.8f, 1.0f}, RopeAndBalloon, CollisionMask::kRopeAndBalloon, nullptr},
        {{1.2f, 0, 2.0f}, Ground, CollisionMask::kCustomObstacle, owner.get()},
    };
    for (const auto& row : rows) {
        b2BodyDef def;
        def.type = b2_dynamicBody;
        b2Body* body = world->CreateBody(&def);
        b2Fixture* f = addSolidFixture(body, box, row.material, row.category, row.mask, row.owner);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(body->GetFixtureList(), f);
        EXPECT_FLOAT_EQ(f->GetFriction(), row.material.friction);
        EXPECT_FLOAT_EQ(f->GetRestitution(), row.material.restitution);
        EXPECT_FLOAT_EQ(f->GetDensity(), row.material.density);
        EXPECT_FALSE(f->IsSensor());
        EXPECT_EQ(f->GetFilterData().categoryBits, row.category);
        EXPECT_EQ(f->GetFilterData().maskBits, row.mask);
        EXPECT_EQ(f->GetFilterData().groupIndex, 0);
        // Here the owner sits on the fixture; addBox and createDynamicBody put their node on the
        // body instead. Code that looks up a node has to ask the right one.
        EXPECT_EQ(f->GetUserData().pointer, reinterpret_cast<uintptr_t>(row.owner));
        world->DestroyBody(body);
    }
    EXPECT_EQ(addSolidFixture(nullptr, box, {1, 0, 1}, Ground, CollisionMask::kGround), nullptr);
}

// A dynamic body stands where it is asked (points to metres), unturned, awake
// and free to move, carrying its owner; none is made without a world or
// inside a step, when Box2D cannot add one.
TEST_F(PhysicsUtilsTest, DynamicBodiesStandWhereAskedAndCarryTheirOwner) {
    auto owner = qm_node_allocator<gx::Node>::create();
    // The cast gives the null a type, so that both list elements are node pointers and the loop
    // can deduce its list.
    for (gx::Node* node : {owner.get(), static_cast<gx::Node*>(nullptr)}) {
        b2Body* body = createDynamicBody(world.get(), Vec2(64, -96), node);
        ASSERT_NE(body, nullptr);
        EXPECT_EQ(body->GetType(), b2_dynamicBody);
        // 64 / 32 is 2 and -96 / 32 is -3.
        EXPECT_FLOAT_EQ(body->GetPosition().x, 2.0f);
        EXPECT_FLOAT_EQ(body->GetPosition().y, -3.0f);
        EXPECT_FLOAT_EQ(body->GetAngle(), 0.0f);
        EXPECT_TRUE(body->IsAwake());
        EXPECT_TRUE(body->IsSleepingAllowed());
        EXPECT_FALSE(body->IsFixedRotation());
        EXPECT_FALSE(body->IsBullet());
        EXPECT_TRUE(body->IsEnabled());
        EXPECT_FLOAT_EQ(body->GetGravityScale(), 1.0f);
        // The body comes without a shape; it meets nothing until the caller adds a fixture, as the
        // stepping world below does with addSolidFixture.
        EXPECT_EQ(body->GetFixtureList(), nullptr);
        EXPECT_EQ(body->GetUserData().pointer, reinterpret_cast<uintptr_t>(node));
        world->DestroyBody(body);
    }
    EXPECT_EQ(createDynamicBody(nullptr, Vec2(0, 0), owner.get()), nullptr);

    // Two boxes overlapping from the start meet in the first step: the
    // listener asks for a body while the world is locked.
    struct AskingListener : b2ContactListener {
        b2World* world = nullptr;
        bool asked = false;
        b2Body* made = nullptr;
        // Box2D calls this from inside Step, where CreateBody asserts that the world is not
        // locked. The helper therefore has to look at the lock before it asks for a body.
        void BeginContact(b2Contact*) override {
            asked = true;
            made = createDynamicBody(world, Vec2(0, 0), nullptr);
        }
    } asking;
    // A world of its own keeps the fixture's ground and contact listener out of this check and
    // makes the body count easy to compare.
    b2World stepping(b2Vec2(0, -10));
    asking.world = &stepping;
    stepping.SetContactListener(&asking);
    b2PolygonShape box;
    box.SetAsBox(0.5f, 0.5f);
    // The boxes are 1 m wide and 0.25 m apart, so they overlap by 0.75 m. The helper takes points,
    // hence the factor.
    for (float x : {0.0f, 0.25f}) {
        b2Body* body = createDynamicBody(&stepping, Vec2(x * kPointsPerMeter, 0), nullptr);
        ASSERT_NE(body, nullptr);
        addSolidFixture(body, box, {0.5f, 0, 1}, Ground, CollisionMask::kGround);
    }
    const int32 before = stepping.GetBodyCount();
    stepping.Step(1.0f / 60.0f, 8, 3);
    // If no contact began, made would be null for the wrong reason, so the test stops here in that
    // case.
    ASSERT_TRUE(asking.asked) << "the boxes never met";
    EXPECT_EQ(asking.made, nullptr);
    EXPECT_EQ(stepping.GetBodyCount(), before);
    stepping.SetContactListener(nullptr);
}

// Which pairs meet, with the table's categories and masks, in a real step.
TEST_F(PhysicsUtilsTest, CategoryTableDecidesWhichPairsMeet) {
    // With group 0 on both sides, Box2D lets two fixtures meet only if each one's mask contains
    // the other's category. One side that refuses is enough to keep them apart.
    struct Side {
        uint16_t category, mask;
    };
    const Side playerUpper{PlayerUpperBody, CollisionMask::kPlayerUpperBody};
    const Side playerLower{PlayerLowerBody, CollisionMask::kPlayerLowerBody};
    const Side zombieUpper{ZombieUpperBody, CollisionMask::kZombieUpperBody};
    const Side zombieLower{ZombieLowerBody, CollisionMask::kZombieLowerBody};
    const Side reduced{ZombieReduced, CollisionMask::kZombieReduced};
    const Side shot{Projectile, CollisionMask::kProjectile};
    // Same category as shot, with another mask. A set trigger meets shot but not this one, so the
    // difference comes from the projectile's own mask.
    const Side narrowShot{Projectile, CollisionMask::kProjectileNarrow};
    const Side bait{ThrownItem, CollisionMask::kThrownItem};
    const Side trigger{Trigger, CollisionMask::kTriggerSet};
    // The trigger before it is armed: mask 0 refuses every category, whatever the other side
    // allows.
    const Side idleTrigger{Trigger, 0};
    const Side coin{GroundOnlyItem, CollisionMask::kGroundOnlyItem};
    const Side ground{Ground, CollisionMask::kGround};
    // Shares the Ground category with ground but has its own mask, so a zombie's upper body passes
    // it although a shot does not.
    const Side carrier{Ground, CollisionMask::kZombieCarrier};
    const Side scenery{Scenery, CollisionMask::kScenery};
    const Side ragdoll{Ragdoll, CollisionMask::kRagdoll};
    struct Case {
        const char* name;
        Side a, b;
        bool meet;
    };
    const Case cases[] = {
        {"shot, player upper", shot, playerUpper, false},
        {"shot, player lower", shot, playerLower, false},
        {"shot, zombie upper", shot, zombieUpper, true},
        {"shot, zombie lower", shot, zombieLower, true},
        {"bait, zombie upper", bait, zombieUpper, true},
        {"bait, zombie lower", bait, zombieLower, false},
        {"bait, player upper", bait, playerUpper, false},
        {"set trigger, coin", trigger, coin, false},
        {"set trigger, narrow shot", trigger, narrowShot, false},
        {"set trigger, shot", trigger, shot, true},
        {"set trigger, zombie lower", trigger, zombieLower, true},
        {"set trigger, player lower", trigger, playerLower, true},
        {"set trigger, ragdoll", trigger, ragdoll, true},
        {"set trigger, scenery", trigger, scenery, false},
        {"set trigger, balloon carrier", trigger, carrier, false},
        {"idle trigger, zombie upper", idleTrigger, zombieUpper, false},
        {"reduced, ground", reduced, ground, false},
        {"reduced, zombie upper", reduced, zombieUpper, false},
        {"reduced, player upper", reduced, playerUpper, false},
        {"reduced, shot", reduced, shot, true},
        {"reduced, set trigger", reduced, trigger, true},
        {"reduced, bait", reduced, bait, true},
        {"carrier, shot", carrier, shot, true},
        {"carrier, zombie upper", carrier, zombieUpper, false},
        {"coin, ground", coin, ground, true},
    };
    float x = -40;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The pairs stand 3 m apart, from x = -37 for the first row to x = 35 for the last, and 30
        // m up, so that none meets the level's ground in its one step.
        x += 3;
        // Neither body carries a node, so the contact listener gets user data of 0 for both and
        // has to cope with it.
        b2Body* a = addBox(b2_dynamicBody, b2Vec2(x, 30), 0.5f, c.a.category, c.a.mask);
        b2Body* b = addBox(b2_dynamicBody, b2Vec2(x + 0.2f, 30), 0.5f, c.b.category, c.b.mask);
        // The boxes overlap by 0.8 m, and new fixtures make Box2D look for pairs before it tests
        // contacts. One step is therefore enough for a touch to begin.
        step();
        EXPECT_EQ(touching(a, b), c.meet);
        // Bodies can be destroyed only while the world is unlocked, which the two calls below rely
        // on.
        EXPECT_FALSE(world->IsLocked());
        world->DestroyBody(a);
        world->DestroyBody(b);
    }
}

// Arming a trigger over a zombie that already stands on it: the next step
// finds the pair again (Box2D looks for new pairs at the end of a step) and
// the step after begins the touch; clearing the mask ends it in one step.
TEST_F(PhysicsUtilsTest, ArmingATriggerOverAStandingZombieTouchesInTheNextStep) {
    // The sensor reaches from y = -0.25 to 0.75 and the zombie stands from 0 to 1, so they overlap
    // all the time and only the mask keeps them apart.
    b2Body* trigger = addBox(b2_staticBody, b2Vec2(0, 0.25f), 0.5f, Trigger, 0, nullptr, true);
    b2Body* zombie = addBox(b2_dynamicBody, b2Vec2(0, 0.5f), 0.5f, ZombieLowerBody, CollisionMask::kZombieLowerBody);
    for (int i = 0; i < 30; ++i) step();
    EXPECT_TRUE(touching(zombie, ground));
    // With mask 0 there is not even a pair: Box2D asks the filters before it makes a contact.
    EXPECT_FALSE(paired(trigger, zombie));
    // Setting the filter marks the fixture's contacts for a new check and puts it up for new
    // pairs, so the zombie need not move to be found.
    setFixtureMaskBits(trigger->GetFixtureList(), CollisionMask::kTriggerSet);
    step();
    EXPECT_TRUE(paired(trigger, zombie));
    step();
    EXPECT_TRUE(touching(trigger, zombie));
    // The existing contact is checked against the new mask in the next step and removed, while the
    // zombie's contact with the ground stays.
    setBodyFixturesMaskBits(trigger, 0);
    step();
    EXPECT_FALSE(touching(trigger, zombie));
    EXPECT_TRUE(touching(zombie, ground));
}

TEST_F(PhysicsUtilsTest, SetBodyMassScalesDensitiesAndKeepsTheCentre) {
    b2Body* body = addBox(b2_dynamicBody, b2Vec2(0, 20), 0.5f, Projectile, CollisionMask::kProjectile);
    b2CircleShape circle;
    circle.m_radius = 0.25f;
    // Off centre and denser than the box, the circle moves the common centre to about (0.22,
    // -0.11). Scaling just one of the fixtures would shift it.
    circle.m_p.Set(0.6f, -0.3f);
    body->CreateFixture(&circle, 3.0f);
    const b2Vec2 centre = body->GetLocalCenter();
    // GetInertia is taken about the body's origin. Subtracting mass times squared distance gives
    // it about the centre of mass, where it must grow by the same factor as the mass.
    const float inertia = body->GetInertia() - body->GetMass() * centre.LengthSquared();
    const float before = body->GetMass();
    // The box weighs 1 kg and the circle about 0.59 kg, so both densities grow by about 3.64 /
    // 1.59 = 2.29.
    setBodyMass(body, 3.64f);
    EXPECT_NEAR(body->GetMass(), 3.64f, 1e-4f);
    EXPECT_NEAR(body->GetLocalCenter().x, centre.x, 1e-5f);
    EXPECT_NEAR(body->GetLocalCenter().y, centre.y, 1e-5f);
    const float inertiaAfter = body->GetInertia() - body->GetMass() * body->GetLocalCenter().LengthSquared();
    EXPECT_NEAR(inertiaAfter / inertia, 3.64f / before, 1e-3f);
}

// Bodies without mass to scale and requests that are not a positive finite
// mass leave the body as it was.
TEST_F(PhysicsUtilsTest, SetBodyMassIgnoresMasslessBodiesAndBadRequests) {
    // The first three rows vary the body under a valid request; the other four give a normal 1 kg
    // body a request that must be refused.
    struct Case {
        const char* name;
        b2BodyType type;
        float density;
        float request;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const Case cases[] = {
        {"static body", b2_staticBody, 1, 2},        {"kinematic body", b2_kinematicBody, 1, 2},
        {"zero density", b2_dynamicBody, 0, 2},      {"zero request", b2_dynamicBody, 1, 0},
        {"negative request", b2_dynamicBody, 1, -1}, {"not a number", b2_dynamicBody, 1, nan},
        {"infinite", b2_dynamicBody, 1, inf},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Built by hand, because addBox has a fixed density of 1 and one row needs 0.
        b2BodyDef def;
        def.type = c.type;
        def.position.Set(0, 20);
        b2Body* body = world->CreateBody(&def);
        b2PolygonShape box;
        box.SetAsBox(0.5f, 0.5f);
        body->CreateFixture(&box, c.density);
        const float mass = body->GetMass();
        setBodyMass(body, c.request);
        EXPECT_FLOAT_EQ(body->GetMass(), mass);
        // The density is checked as well as the mass: a static body reports mass 0 whatever its
        // density, so a wrongly scaled density would not show there.
        EXPECT_FLOAT_EQ(body->GetFixtureList()->GetDensity(), c.density);
        // A NaN or infinite density would spread into the inertia and from there into the body's
        // motion.
        EXPECT_TRUE(std::isfinite(body->GetInertia()));
        world->DestroyBody(body);
    }
    // Without fixtures only the mass data is recomputed.
    b2BodyDef def;
    def.type = b2_dynamicBody;
    b2Body* bare = world->CreateBody(&def);
    const float bareMass = bare->GetMass();
    // There is no density to scale here, so the request of 5 has no effect on the mass.
    setBodyMass(bare, 5);
    EXPECT_FLOAT_EQ(bare->GetMass(), bareMass);
}

// Provides the nodes that the bodies in the ray's way carry. Bodies with the obstacle or the
// breakable node stop the ray, while those with the trap node and a zombie's category let it
// through. The bodies hold plain pointers, so the shared pointers here keep the nodes alive during
// the casts.
class VisionRayTest : public PhysicsUtilsTest {
protected:
    void SetUp() override {
        PhysicsUtilsTest::SetUp();
        actorNode = qm_node_allocator<Trap>::create();
        obstacleNode = qm_node_allocator<CustomObstacle>::create();
        breakableNode = qm_node_allocator<BreakableSpawnObject>::create();
    }
    void TearDown() override {
        actorNode.reset();
        obstacleNode.reset();
        breakableNode.reset();
        PhysicsUtilsTest::TearDown();
    }
    std::shared_ptr<Trap> actorNode;
    std::shared_ptr<CustomObstacle> obstacleNode;
    std::shared_ptr<BreakableSpawnObject> breakableNode;
};

TEST_F(VisionRayTest, AZombieBeforeTheGroundLetsTheRayOnToTheGround) {
    // An actor body standing in the way at x = 2, then ground rising at x = 6.
    addBox(b2_staticBody, b2Vec2(2, 3), 0.5f, ZombieUpperBody, CollisionMask::kZombieUpperBody, actorNode.get());
    // Given in points: the centre is at 6 m and the half width is 0.5 m, so the near face is at x
    // = 5.5. On a ray of 10 m that is a fraction of 0.55; a stop at the zombie would give 0.15.
    b2Body* wall = level->addBoxGround(Vec2(6 * 32, 3 * 32), Vec2(16, 64), 1);
    RayCastCallbackForZombieVision ray;
    // True means that the ray was cast, not that it hit something; isBlocked tells that.
    ASSERT_TRUE(rayCastForZombieVision(world.get(), ray, b2Vec2(0, 3), b2Vec2(10, 3)));
    EXPECT_TRUE(ray.isBlocked());
    EXPECT_EQ(ray._hitFixture, wall->GetFixtureList());
    EXPECT_NEAR(ray._hitFraction, 0.55f, 1e-4f);
    EXPECT_NEAR(ray._hitPoint.x, 5.5f, 1e-4f);
    // The normal points out of the wall, back toward the start of the ray.
    EXPECT_NEAR(ray._hitNormal.x, -1.0f, 1e-4f);
}

TEST_F(VisionRayTest, ActorsAndItemsAloneDoNotBlock) {
    addBox(b2_staticBody, b2Vec2(2, 3), 0.5f, ZombieUpperBody, CollisionMask::kZombieUpperBody, actorNode.get());
    addBox(b2_staticBody, b2Vec2(4, 3), 0.5f, GroundOnlyItem, CollisionMask::kGroundOnlyItem);
    RayCastCallbackForZombieVision ray;
    ASSERT_TRUE(rayCastForZombieVision(world.get(), ray, b2Vec2(0, 3), b2Vec2(10, 3)));
    EXPECT_FALSE(ray.isBlocked());
    EXPECT_EQ(ray._hitFixture, nullptr);
    // The fraction is 0 without a hit, which would also fit a hit right at the start, so isBlocked
    // or the fixture has to be asked first.
    EXPECT_EQ(ray._hitFraction, 0.0f);
}

// Whichever order Box2D reports them in, the nearer obstacle is kept: cast
// both ways along a line with different obstacles at both ends and actors
// between them.
TEST_F(VisionRayTest, TheNearerObstacleIsRecordedInEitherDirection) {
    b2Body* custom =
        addBox(b2_staticBody, b2Vec2(2, 3), 0.5f, Ground, CollisionMask::kCustomObstacle, obstacleNode.get());
    // Blocks the view although its fixture has the Trigger category; the ground category is not
    // the only thing that stops the ray.
    b2Body* breakable =
        addBox(b2_staticBody, b2Vec2(8, 3), 0.5f, Trigger, CollisionMask::kTriggerSet, breakableNode.get());
    // 8 points are 0.25 m, so this block spans x = 4.75 to 5.25. The name hides the fixture's own
    // ground for the rest of the test.
    b2Body* ground = level->addBoxGround(Vec2(5 * 32, 3 * 32), Vec2(8, 8), 1);
    for (float x : {3.5f, 4.5f, 5.7f, 6.5f})
        addBox(b2_staticBody, b2Vec2(x, 3), 0.2f, ZombieUpperBody, CollisionMask::kZombieUpperBody, actorNode.get());
    struct Case {
        b2Vec2 from, to;
        b2Body* nearest;
        float fraction;
    };
    // The first ray meets the face at x = 1.5 after 1.5 of 10 m, and the ray back meets the face
    // at 8.5 after as much. From x = 3 or 7 the ground's face is 1.75 m away on a 7 m ray, a
    // fraction of 0.25. The last ray runs upright through the gap at x = 3 and meets nothing.
    const Case cases[] = {
        {b2Vec2(0, 3), b2Vec2(10, 3), custom, 0.15f},     {b2Vec2(10, 3), b2Vec2(0, 3), breakable, 0.15f},
        {b2Vec2(3, 3), b2Vec2(10, 3), ground, 1.75f / 7}, {b2Vec2(7, 3), b2Vec2(0, 3), ground, 1.75f / 7},
        {b2Vec2(3, 2), b2Vec2(3, 4), nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from.x) + " -> " + std::to_string(c.to.x));
        // A new callback for every cast, since it holds the hit of the ray it was used for.
        RayCastCallbackForZombieVision ray;
        ASSERT_TRUE(rayCastForZombieVision(world.get(), ray, c.from, c.to));
        if (!c.nearest) {
            EXPECT_FALSE(ray.isBlocked());
            continue;
        }
        ASSERT_NE(ray._hitFixture, nullptr);
        EXPECT_EQ(ray._hitFixture->GetBody(), c.nearest);
        EXPECT_NEAR(ray._hitFraction, c.fraction, 1e-4f);
    }
}

TEST_F(VisionRayTest, DegenerateRaysCastNothing) {
    // Ground lies across the line y = 3 at the origin, so a ray cast by mistake could find
    // something to hit.
    level->addBoxGround(Vec2(0, 3 * 32), Vec2(16, 16), 1);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Box2D asserts that a ray has some length, and NaN or infinite ends give it no usable
    // direction. The helper must refuse them before the cast and leave the callback as it was.
    const b2Vec2 ends[][2] = {
        {b2Vec2(0, 3), b2Vec2(0, 3)},
        {b2Vec2(-5, 3), b2Vec2(nan, 3)},
        {b2Vec2(inf, 3), b2Vec2(5, 3)},
        {b2Vec2(-5, -inf), b2Vec2(5, 3)},
    };
    for (const auto& e : ends) {
        RayCastCallbackForZombieVision ray;
        EXPECT_FALSE(rayCastForZombieVision(world.get(), ray, e[0], e[1]));
        EXPECT_EQ(ray._hitFixture, nullptr);
        EXPECT_EQ(ray._hitFraction, 0.0f);
    }
    RayCastCallbackForZombieVision ray;
    // A missing world is refused in the same way, even when the ends of the ray are good.
    EXPECT_FALSE(rayCastForZombieVision(nullptr, ray, b2Vec2(0, 0), b2Vec2(1, 0)));
}

} // namespace
} // namespace gx::test
