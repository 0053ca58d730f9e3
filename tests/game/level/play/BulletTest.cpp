// The projectile: its body and filters by kind, power and speed, the stop
// rules, the harpoon's guidance, the reactions the contact rules call (and
// that they change no body or joint inside a world step), the tesla chain,
// the net's widening circles and the water tint, in a real world (ground
// 0x0200 with its top at y = 0, frame factor 1, rand seeded).

#include "game/world/actors/ActorWorldFixture.h"

#include "game/world/actors/Actor.h"
#include "game/world/actors/ContactListener.h"
#include "game/data/save/GameDataRecords.h"
#include "game/core/shell/DebugVariables.h"
#include "game/level/play/LevelFrameDriver.h"
#include "game/world/objects/Bullet.h"
#include "game/world/level/PhysicsUtils.h"

#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace gx::test {
namespace {

// Counts what a projectile tells the actor it held.
class CountingActor : public Actor {
public:
    int ineffective = 0;
    int lastKind = -1;
    void linkedEquipmentWasMadeIneffective(int kind) override {
        ++ineffective;
        lastKind = kind;
    }
};

// Runs a callback inside the world step, at the first begin-contact.
struct InStep : b2ContactListener {
    std::function<void()> work;
    bool sawLocked = false;
    void BeginContact(b2Contact* contact) override {
        if (!work) return;
        sawLocked = contact->GetFixtureA()->GetBody()->GetWorld()->IsLocked();
        auto w = std::move(work);
        work = nullptr;
        w();
    }
};

class BulletTest : public ActorWorldFixture {
protected:
    void TearDown() override {
        auto tuning = DebugVariables::getInstance();
        tuning->harpoonTier = 1.0f;
        tuning->harpoonLevel = 1.0f;
        tuning->harpoonTierCounts = false;
        GameState::getInstance()->currentArea = 0;
        ActorWorldFixture::TearDown();
    }

    std::shared_ptr<Bullet> make(int kind, Vec2 at = Vec2(0, 300), float power = 0, float angle = 0, bool water = false,
                                 float surface = 0) {
        auto bullet = Bullet::create(world.get(), kind, at, nullptr, water, power, angle, surface);
        if (bullet) keep.push_back(bullet);
        return bullet;
    }

    // `n` of the bullet's own updates at frame factor 1.
    static void updates(const std::shared_ptr<Bullet>& bullet, int n) {
        for (int i = 0; i < n; ++i) bullet->update(1 / 60.0f);
    }

    static uint16_t maskOf(b2Fixture* fixture) { return fixture ? fixture->GetFilterData().maskBits : 0xBEEF; }
    static uint16_t categoryOf(b2Fixture* fixture) { return fixture ? fixture->GetFilterData().categoryBits : 0xBEEF; }
    static int fixtureCount(b2Body* body) {
        int n = 0;
        for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) ++n;
        return n;
    }
};

TEST_F(BulletTest, EachKindGetsItsBodyFiltersAndSpeed) {
    GameData::getInstance()->getEquipmentData(5)->upgradeLevel2 = 0;
    const struct {
        int kind;
        int fixtures;
        uint16_t firstMask; // the fixture made first
        float radius;       // of the first circle, 0 for none
        float gravity;
        float speed;
        int kindAfter;
    } rows[] = {
        {0, 2, 0x7E1C, 0, 1, 35, 0},     {1, 2, 0x7E1C, 0, 1, 35, 1},       {2, 2, 0x7E1C, 0, 1, 35, 2},
        {3, 0, 0, 0, 1, 35, 3},          {4, 3, 0x7E1C, 0.3f, 1.2f, 17, 4}, {5, 1, 0x7E1C, 0.1f, 0.1f, 58, 5},
        {6, 1, 0x7E1C, 0.3f, 1, 16, 6},  {7, 1, 0x121C, 0.6f, 0, 80, 7},    {8, 1, 0x7E1C, 0.1f, 1, 15, 8},
        {19, 1, 0x121C, 0.6f, 0, 20, 7}, {42, 0, 0, 0, 1, 50, 42},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE("kind " + std::to_string(row.kind));
        auto b = make(row.kind, Vec2(0, 300), 0, 0.5f);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->_kind, row.kindAfter);
        EXPECT_EQ(b->_fromTeslaTrap, row.kind == 19);
        ASSERT_NE(b->_body, nullptr);
        EXPECT_EQ(reinterpret_cast<Node*>(b->_body->GetUserData().pointer), b.get());
        EXPECT_TRUE(b->_body->IsBullet());
        EXPECT_EQ(fixtureCount(b->_body), row.fixtures);
        EXPECT_FLOAT_EQ(b->_body->GetGravityScale(), row.gravity);
        EXPECT_NEAR(b->_body->GetLinearVelocity().Length(), row.speed, 1e-3f);
        // The nose points along the flight.
        EXPECT_FLOAT_EQ(b->_body->GetAngle(), 0.5f);
        EXPECT_NEAR(std::atan2(b->_body->GetLinearVelocity().y, b->_body->GetLinearVelocity().x), 0.5f, 1e-5f);
        // Box2D lists the newest fixture first: the first made is last.
        b2Fixture* first = b->_body->GetFixtureList();
        while (first && first->GetNext()) first = first->GetNext();
        if (row.fixtures) {
            EXPECT_EQ(categoryOf(first), 0x0040);
            EXPECT_EQ(maskOf(first), row.firstMask);
            if (row.radius > 0) {
                EXPECT_FLOAT_EQ(first->GetShape()->m_radius, row.radius);
            }
        }
        EXPECT_EQ(b->_isHarpoon, row.kind <= 2);
        EXPECT_EQ(b->_isNet, row.kind == 4);
        EXPECT_EQ(b->_body->IsFixedRotation(), row.kindAfter == 7);
    }
}

TEST_F(BulletTest, AHarpoonIsAShaftAndAHeavyTipThatMeetsNothing) {
    for (int kind : {0, 2}) {
        auto b = make(kind);
        ASSERT_NE(b->_mainFixture, nullptr);
        ASSERT_NE(b->_tipFixture, nullptr);
        EXPECT_EQ(categoryOf(b->_mainFixture), 0x0040);
        EXPECT_EQ(maskOf(b->_mainFixture), 0x7E1C);
        EXPECT_EQ(categoryOf(b->_tipFixture), 0);
        EXPECT_EQ(maskOf(b->_tipFixture), 0);
        EXPECT_NEAR(b->_body->GetMass(), kind == 2 ? 0.75f : 1.0f, 1e-5f);
        // The shaft reaches 52 points back from the tip.
        b2AABB box = b->_mainFixture->GetAABB(0);
        EXPECT_NEAR((box.upperBound.x - box.lowerBound.x) * 32, 52 + 2 * 0.01f * 32, 0.05f);
        // Most of the weight sits in the tip, near the origin.
        EXPECT_GT(b->_body->GetLocalCenter().x, -0.25f);
        EXPECT_LT(b->_body->GetLocalCenter().x, 0);
    }
    // The net's three circles: only the small one meets anything at first.
    auto net = make(4);
    const float radii[3] = {0.3f, 0.8f, 1.2f};
    const uint16_t masks[3] = {0x7E1C, 0, 0};
    for (size_t i = 0; i < 3; ++i) {
        ASSERT_NE(net->_netFixtures[i], nullptr);
        EXPECT_FLOAT_EQ(net->_netFixtures[i]->GetShape()->m_radius, radii[i]);
        EXPECT_EQ(maskOf(net->_netFixtures[i]), masks[i]);
        EXPECT_EQ(categoryOf(net->_netFixtures[i]), 0x0040);
    }
    EXPECT_EQ(net->_catchesLeft, 3);
    EXPECT_EQ(net->_catchesMax, 3);
}

TEST_F(BulletTest, PowerAndSpeedByUpgradeChargeAndWater) {
    auto data = GameData::getInstance();
    // Darts: power L + 2 and speed 58 x (1 + 0.25 L); 0.75 of it when the
    // shot starts below the surface of a water level.
    for (int level : {0, 1, 2}) {
        data->getEquipmentData(5)->upgradeLevel2 = level;
        data->getEquipmentData(8)->upgradeLevel2 = level;
        for (bool under : {false, true}) {
            SCOPED_TRACE("level " + std::to_string(level) + (under ? " under water" : ""));
            auto dart = make(5, Vec2(0, 300), 0, 0, true, under ? 400.0f : 200.0f);
            EXPECT_EQ(dart->_power, level + 2);
            EXPECT_EQ(dart->_powerLeft, level + 2);
            EXPECT_NEAR(dart->_body->GetLinearVelocity().x, 58 * (1 + 0.25f * level) * (under ? 0.75f : 1.0f), 1e-3f);
            auto freezer = make(8, Vec2(0, 300), 0, 0, true, under ? 400.0f : 200.0f);
            EXPECT_EQ(freezer->_power, level + 2);
            EXPECT_NEAR(freezer->_body->GetLinearVelocity().x, 15, 1e-4f) << "only darts slow under water";
        }
    }
    // Harpoons: tier + round(level x charge), or with the tier switch
    // round((tier + level - 1) x charge) + 1; tesla: 5 + round(5 x charge).
    auto tuning = DebugVariables::getInstance();
    const struct {
        int kind;
        float tier, level;
        bool tierCounts;
        float charge;
        int power;
    } rows[] = {
        {0, 1, 1, false, 0.49f, 1}, {0, 1, 1, false, 0.5f, 2},  {2, 1, 1, false, 1.0f, 2},  {1, 2, 3, false, 0.5f, 4},
        {0, 1, 1, true, 0.49f, 1},  {0, 1, 1, true, 0.5f, 2},   {2, 2, 3, true, 0.5f, 3},   {7, 1, 1, false, 0.09f, 5},
        {7, 1, 1, false, 0.1f, 6},  {7, 1, 1, false, 1.0f, 10}, {19, 1, 1, false, 0.5f, 8},
    };
    for (const auto& row : rows) {
        tuning->harpoonTier = row.tier;
        tuning->harpoonLevel = row.level;
        tuning->harpoonTierCounts = row.tierCounts;
        auto b = make(row.kind, Vec2(0, 300), row.charge);
        EXPECT_EQ(b->_power, row.power) << row.kind << " charge " << row.charge << " tier " << row.tier;
        EXPECT_EQ(b->_powerLeft, row.power);
    }
}

TEST_F(BulletTest, TeslaChargeTiers) {
    const struct {
        float power;
        float share;
        float damping;
    } rows[] = {{0.19f, 0.56f, 0.93f}, {0.2f, 0.8f, 0.94f}, {0.89f, 0.8f, 0.94f}, {0.9f, 1.0f, 0.95f}};
    for (const auto& row : rows) {
        auto ball = make(7);
        ball->setTeslaPower(row.power);
        EXPECT_NEAR(ball->_body->GetLinearVelocity().x, 80 * row.share, 1e-3f) << row.power;
        EXPECT_FLOAT_EQ(ball->_speedDamping, row.damping);
    }
}

TEST_F(BulletTest, BadInputMakesNoProjectile) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(Bullet::create(nullptr, 0, Vec2(0, 0), nullptr, false, 0, 0, 0), nullptr);
    EXPECT_EQ(Bullet::create(world.get(), 0, Vec2(nan, 0), nullptr, false, 0, 0, 0), nullptr);
    EXPECT_EQ(Bullet::create(world.get(), 0, Vec2(0, 0), nullptr, false, 0, nan, 0), nullptr);
    EXPECT_EQ(world->GetBodyCount(), 1) << "only the ground";
    // A charge that is not a number counts as none.
    auto b = make(7, Vec2(0, 300), nan);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->_power, 5);
}

// Slow projectiles stop after a number of slow frames; any stops at its age
// limit (tier-3 harpoons earlier, everything later in the city).
TEST_F(BulletTest, StopRules) {
    const struct {
        int kind;
        float speed;
        int area;
        int deactivatedOn; // update number
    } rows[] = {
        {2, 1.9f, 0, 16}, {2, 2.0f, 0, 91},   {0, 1.9f, 0, 121},  {0, 1.4f, 0, 41},  {5, 1.4f, 0, 41},
        {7, 1.4f, 0, 41}, {0, 10.0f, 0, 121}, {0, 10.0f, 3, 181}, {2, 10.0f, 3, 91}, {8, 10.0f, 1, 121},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE("kind " + std::to_string(row.kind) + " at " + std::to_string(row.speed) + " area " +
                     std::to_string(row.area));
        GameState::getInstance()->currentArea = row.area;
        auto b = make(row.kind);
        b->setSpeedAndAngle(row.speed, 0);
        int on = 0;
        for (int i = 1; i <= 300 && !on; ++i) {
            b->update(1 / 60.0f);
            // The world does not step: the speed stays as set.
            b->_body->SetLinearVelocity(b2Vec2(row.speed, 0));
            if (b->_deactivated) on = i;
        }
        EXPECT_EQ(on, row.deactivatedOn);
    }
    // The age stops growing at 1000.
    auto old = make(6);
    updates(old, 1100);
    EXPECT_FLOAT_EQ(old->_age, 1000);
}

TEST_F(BulletTest, ASlowImpactStopsAHarpoonAndItsShaftLeavesActorsLater) {
    auto slow = make(0);
    slow->_body->SetLinearVelocity(b2Vec2(3, 0)); // 96 points a second
    slow->impact();
    EXPECT_TRUE(slow->_deactivated);
    EXPECT_TRUE(slow->_stopped);
    EXPECT_FLOAT_EQ(slow->_steering, 0);
    updates(slow, 2);
    EXPECT_EQ(maskOf(slow->_mainFixture), 0x7E1C) << "0.9 frames to go";
    updates(slow, 1);
    EXPECT_EQ(maskOf(slow->_mainFixture), 0x6E00);
    EXPECT_FALSE(slow->_stopped);

    auto fast = make(0);
    fast->_body->SetLinearVelocity(b2Vec2(3.2f, 0)); // 102.4 points a second
    fast->impact();
    EXPECT_FALSE(fast->_deactivated);
    EXPECT_FALSE(fast->_stopped);
    EXPECT_FLOAT_EQ(fast->_steering, 0) << "the guidance is off";
    EXPECT_FLOAT_EQ(fast->_body->GetGravityScale(), 1);
    // The first ground touch also ends the guidance, once.
    auto grounded = make(1);
    grounded->touchGround();
    EXPECT_TRUE(grounded->_touchedGround);
    EXPECT_FLOAT_EQ(grounded->_steering, 0);
}

// A fresh harpoon holds its launch speed and turns its nose along the flight,
// fading over about 20 frames; a turn of any size, or none that is a number,
// is folded in one step.
TEST_F(BulletTest, GuidanceHoldsSpeedAndTurnsTheNose) {
    auto b = make(0);
    b->setSpeedAndAngle(30, 0);
    // Flying up at 45 degrees with the nose level, slower than aimed.
    b->_body->SetLinearVelocity(b2Vec2(10, 10));
    b->update(1 / 60.0f);
    EXPECT_NEAR(b->_steering, 0.95f, 1e-6f);
    EXPECT_NEAR(b->_body->GetAngularVelocity(), float(M_PI / 4) * 60 * 0.95f, 1e-3f);
    const float gained = (30 - std::sqrt(200.0f)) * 0.3f * 0.95f;
    EXPECT_NEAR(b->_body->GetLinearVelocity().Length(), std::sqrt(200.0f) + gained, 1e-3f);
    EXPECT_NEAR(b->_body->GetAngularDamping(), 30 * 0.95f, 1e-4f);
    EXPECT_NEAR(b->_body->GetGravityScale(), 0.05f, 1e-5f);
    updates(b, 20);
    EXPECT_FLOAT_EQ(b->_steering, 0);
    EXPECT_FLOAT_EQ(b->_body->GetGravityScale(), 1);

    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        float bodyAngle;
        float velocityX, velocityY;
        float expectedTurn; // NaN: only bounded
    } rows[] = {
        {0.25f + 2 * float(M_PI) * 1000, std::cos(0.25f), std::sin(0.25f), 0},
        {0.25f - 3.0f, std::cos(0.25f), std::sin(0.25f), 3.0f},
        {0.25f + 4.0f, std::cos(0.25f), std::sin(0.25f), 2 * float(M_PI) - 4.0f},
        {1e30f, std::cos(0.25f), std::sin(0.25f), nan},
        {0.25f, nan, nan, 0},
    };
    for (const auto& row : rows) {
        auto h = make(1);
        h->_body->SetTransform(h->_body->GetPosition(), row.bodyAngle);
        h->_body->SetLinearVelocity(b2Vec2(35 * row.velocityX, 35 * row.velocityY));
        h->steer(1);
        const float spin = h->_body->GetAngularVelocity();
        EXPECT_TRUE(std::isfinite(spin)) << row.bodyAngle;
        EXPECT_LE(std::fabs(spin), float(M_PI) * 60 + 1e-2f) << row.bodyAngle;
        if (!std::isnan(row.expectedTurn)) {
            EXPECT_NEAR(spin, row.expectedTurn * 60, 0.5f) << row.bodyAngle;
        }
    }
    // Other kinds ignore the guidance.
    auto dart = make(5);
    dart->_body->SetLinearVelocity(b2Vec2(10, 10));
    dart->steer(1);
    EXPECT_FLOAT_EQ(dart->_body->GetAngularVelocity(), 0);
}

TEST_F(BulletTest, DeactivationTellsHeldActorsExceptForDartsAndFreezers) {
    auto actor = Actor::allocate<CountingActor>();
    const struct {
        int kind;
        int told;
        bool sound;
    } rows[] = {{0, 1, false}, {2, 1, false}, {5, 0, true}, {8, 0, false}, {7, 1, false}};
    for (const auto& row : rows) {
        actor->ineffective = 0;
        played.clear();
        auto b = make(row.kind);
        b->_hitActors.push_back(actor);
        b->deactivate();
        b->deactivate();
        EXPECT_TRUE(b->_deactivated);
        EXPECT_EQ(actor->ineffective, row.told) << row.kind;
        if (row.told) {
            EXPECT_EQ(actor->lastKind, row.kind);
        }
        EXPECT_EQ(std::count(played.begin(), played.end(), "wpn_dartgun_generic_impact.aifc"), row.sound ? 1 : 0)
            << row.kind;
        if (b->_mainFixture) {
            EXPECT_EQ(maskOf(b->_mainFixture), 0x6E00);
        }
    }
    // A deactivated net gets its launch masks back.
    auto net = make(4);
    for (int i = 0; i < 13; ++i) net->updateNetFrames();
    net->deactivate();
    EXPECT_EQ(maskOf(net->_netFixtures[0]), 0x7E1C);
    EXPECT_EQ(maskOf(net->_netFixtures[1]), 0);
    EXPECT_EQ(maskOf(net->_netFixtures[2]), 0);
}

TEST_F(BulletTest, TheNetWidensAtSixAndTwelveFrames) {
    auto net = make(4);
    struct Seen {
        int call;
        uint16_t small, medium, large;
    };
    const Seen rows[] = {{6, 0x7E1C, 0, 0}, {7, 0, 0x7E1C, 0}, {12, 0, 0x7E1C, 0}, {13, 0, 0, 0x7E1C}};
    int call = 0;
    for (const auto& row : rows) {
        while (call < row.call) {
            net->updateNetFrames();
            ++call;
        }
        EXPECT_EQ(maskOf(net->_netFixtures[0]), row.small) << call;
        EXPECT_EQ(maskOf(net->_netFixtures[1]), row.medium) << call;
        EXPECT_EQ(maskOf(net->_netFixtures[2]), row.large) << call;
    }
    EXPECT_EQ(net->_netFrameStage, 2);
    // From 16 frames on the stage counts every call.
    for (; call < 20; ++call) net->updateNetFrames();
    EXPECT_EQ(net->_netFrameStage, 6);
}

TEST_F(BulletTest, AChainOfNActorsDrawsNMinusOneBolts) {
    for (int n : {1, 2, 4}) {
        auto ball = make(7);
        std::vector<std::shared_ptr<Node>> actors;
        for (int i = 0; i < n; ++i) {
            actors.push_back(qm_node_allocator<Node>::hold(Node::create()));
            actors.back()->setPosition(Vec2(100 + 60 * i, 40));
            ball->attachActor(actors.back());
        }
        EXPECT_TRUE(ball->_chainActive);
        EXPECT_TRUE(ball->_spriteShrunk);
        EXPECT_FLOAT_EQ(ball->_chainTimer, 10);
        EXPECT_EQ(maskOf(ball->_body->GetFixtureList()), 0);
        EXPECT_FLOAT_EQ(ball->_body->GetGravityScale(), 0);
        EXPECT_FLOAT_EQ(ball->_body->GetLinearVelocity().Length(), 0);
        ball->update(1 / 60.0f);
        EXPECT_EQ(int(ball->_chainBoltNode->getChildrenCount()), n - 1) << n;
        EXPECT_EQ(ball->getPosition(), Vec2(0, 0)) << "the chain is drawn in the layer's coordinates";
        EXPECT_EQ(ball->getChainEndPosition(), actors.back()->getPosition());
        if (n == 2) {
            Node* bolt = ball->_chainBoltNode->getChildren().at(0);
            EXPECT_FLOAT_EQ(bolt->getScaleX(), 60.0f / 200.0f);
            EXPECT_EQ(bolt->getPosition(), actors[0]->getPosition());
        }
        // Gone members are skipped.
        actors.erase(actors.begin());
        ball->_chainBoltTimer = 0;
        ball->update(1 / 60.0f);
        EXPECT_EQ(int(ball->_chainBoltNode->getChildrenCount()), std::max(0, n - 2)) << n;
        ball->clearChain();
        EXPECT_FALSE(ball->_chainActive);
        EXPECT_TRUE(ball->_chain.empty());
    }
}

TEST_F(BulletTest, AHoldEndsAfterItsTimeAndTheDestructionListenerForgetsTheJoint) {
    auto b = make(0, Vec2(0, 100));
    b->holdInActor();
    EXPECT_TRUE(b->_holding);
    EXPECT_TRUE(b->_deactivated);
    EXPECT_GE(b->_holdTime, 15);
    EXPECT_LE(b->_holdTime, 50);
    EXPECT_FLOAT_EQ(b->_body->GetLinearVelocity().Length(), 0);
    b2RevoluteJointDef def;
    def.Initialize(ground, b->_body, b->_body->GetPosition());
    b->_holdJoint = world->CreateJoint(&def);
    const float time = b->_holdTime;
    updates(b, int(std::ceil(time)) - 1);
    EXPECT_TRUE(b->_holding);
    EXPECT_EQ(world->GetJointCount(), 1);
    updates(b, 1);
    EXPECT_FALSE(b->_holding);
    EXPECT_EQ(b->_holdJoint, nullptr);
    EXPECT_EQ(world->GetJointCount(), 0);

    // A joint that dies with a body is forgotten.
    auto other = make(1, Vec2(0, 100));
    other->holdInActor();
    b2BodyDef postDef;
    b2Body* post = world->CreateBody(&postDef);
    def.Initialize(post, other->_body, other->_body->GetPosition());
    other->_holdJoint = world->CreateJoint(&def);
    ActorPhysics::destroyBody(world.get(), post);
    EXPECT_EQ(other->_holdJoint, nullptr);
    other->releaseHold();
    EXPECT_FALSE(other->_holding);
    // The body itself going leaves the projectile without one.
    ActorPhysics::destroyBody(world.get(), other->_body);
    EXPECT_EQ(other->_body, nullptr);
    EXPECT_EQ(other->_mainFixture, nullptr);
    updates(other, 200);
}

// Called inside a world step, the reactions change flags, filters, velocities
// and gravity only; the deactivated harpoon's lighter mass waits for the end
// of the step, and a released hold's joint goes after it.
TEST_F(BulletTest, ReactionsInsideAStepLeaveBodiesAndJointsToAfterTheStep) {
    InStep hook;
    world->SetContactListener(&hook);
    auto falling = make(0, Vec2(0, 40), 0, float(-M_PI / 2));
    auto held = make(1, Vec2(300, 300));
    b2RevoluteJointDef def;
    def.Initialize(ground, held->_body, held->_body->GetPosition());
    held->holdInActor();
    held->_holdJoint = world->CreateJoint(&def);
    auto ball = make(7, Vec2(600, 300));
    auto anchor = qm_node_allocator<Node>::hold(Node::create());
    float massInStep = 0;
    int jointsInStep = 0;
    hook.work = [&] {
        falling->impact();
        falling->deactivate();
        falling->deactivate(); // deactivated now: it settles
        massInStep = falling->_body->GetMass();
        held->releaseHold();
        jointsInStep = world->GetJointCount();
        ball->attachActor(anchor);
    };
    for (int i = 0; i < 60 && hook.work; ++i) world->Step(1 / 60.0f, 8, 3);
    ASSERT_FALSE(hook.work) << "the harpoon never met the ground";
    EXPECT_TRUE(hook.sawLocked);
    EXPECT_NEAR(massInStep, 1.0f, 1e-5f);
    EXPECT_EQ(jointsInStep, 1);
    EXPECT_TRUE(falling->_settled);
    EXPECT_EQ(ActorPhysics::pendingAfterStep(world.get()), 2u);
    ActorPhysics::flushAfterStep(world.get());
    EXPECT_NEAR(falling->_body->GetMass(), 0.2f, 1e-5f);
    EXPECT_FLOAT_EQ(falling->_body->GetAngularDamping(), 3);
    EXPECT_EQ(world->GetJointCount(), 0);
    EXPECT_EQ(held->_holdJoint, nullptr);
    EXPECT_TRUE(ball->_chainActive);
    world->SetContactListener(nullptr);
}

TEST_F(BulletTest, UnderWaterTheSpriteTintsAndCrossingsWaitForASplash) {
    auto b = make(5, Vec2(0, 500), 0, 0, true, 400);
    const struct {
        float y;
        Color3B tint;
        bool splash;
    } rows[] = {
        {500, Color3B(255, 255, 255), false}, {400, Color3B(255, 255, 255), false}, {365, Color3B(230, 237, 255), true},
        {330, Color3B(205, 220, 255), false}, {200, Color3B(205, 220, 255), false}, {420, Color3B(255, 255, 255), true},
    };
    for (const auto& row : rows) {
        b->_splashPending = false;
        b->setPosition(Vec2(0, row.y));
        b->_body->SetLinearVelocity(b2Vec2(3, row.y / 100));
        b->update(1 / 60.0f);
        EXPECT_EQ(b->_sprite->getColor(), row.tint) << row.y;
        EXPECT_EQ(b->_splashPending, row.splash) << row.y;
        if (row.splash) {
            EXPECT_EQ(b->_splashVelocity, Vec2(3, row.y / 100));
        }
    }
    // Found under water at the first look: no splash.
    auto deep = make(5, Vec2(0, 100), 0, 0, true, 400);
    deep->update(1 / 60.0f);
    EXPECT_TRUE(deep->_underWater);
    EXPECT_FALSE(deep->_splashPending);
    // A harpoon under water falls at half its gravity.
    auto harpoon = make(0, Vec2(0, 100), 0, 0, true, 400);
    updates(harpoon, 25);
    EXPECT_FLOAT_EQ(harpoon->_gravityFactor, 0.5f);
    EXPECT_FLOAT_EQ(harpoon->_body->GetGravityScale(), 0.5f);
}

// The frame driver places each projectile on its body, reports its water
// crossing to the level and opens the net.
TEST_F(BulletTest, TheFrameDriverPlacesShotsAndReportsSplashes) {
    LevelFrameDriver driver(world.get());
    driver.level = level;
    auto dart = make(5, Vec2(0, 500), 0, float(-M_PI / 2), true, 400);
    auto net = make(4, Vec2(300, 500));
    dart->update(1 / 60.0f);
    dart->_body->SetGravityScale(0);
    for (int f = 0; f < 12 && level->waterCrossings().empty(); ++f) {
        driver.frame();
        const b2Vec2 p = dart->_body->GetPosition();
        EXPECT_EQ(dart->getPosition(), Vec2(p.x * 32, p.y * 32));
        EXPECT_FLOAT_EQ(dart->getRotation(), dart->_body->GetAngle() * -57.29578f);
        dart->update(1 / 60.0f);
        net->update(1 / 60.0f);
    }
    ASSERT_EQ(level->waterCrossings().size(), 1u);
    EXPECT_EQ(level->waterCrossings()[0].kind, 5);
    EXPECT_LT(level->waterCrossings()[0].velocity.y, -50);
    EXPECT_FALSE(dart->_splashPending);
    EXPECT_GE(net->_netTime, 5);
    // A removed projectile is left alone.
    dart->_removed = true;
    const Vec2 at = dart->getPosition();
    driver.frame();
    EXPECT_EQ(dart->getPosition(), at);
}

// Projectiles flying through a scripted scene (the contact rules live) make
// the same world bit for bit in a fresh world.
TEST_F(BulletTest, AScriptedVolleyReplaysBitForBit) {
    auto run = [this] {
        // A fresh world: the nodes go before the world whose bodies they hold.
        keep.clear();
        level->removeFromParent();
        level.reset();
        drainPool();
        ActorPhysics::forgetWorld(world.get());
        world = std::make_unique<b2World>(b2Vec2(0, -25));
        ActorPhysics::installWorldHooks(world.get());
        level = Level::create(world.get());
        ground = level->addBoxGround(Vec2(0, -64), Vec2(2000, 64), 1);
        scene->addChild(level.get());
        ContactListener listener(level);
        world->SetContactListener(&listener);
        std::srand(7);
        std::vector<std::shared_ptr<Bullet>> shots;
        const int kinds[] = {0, 2, 5, 6, 7, 8, 4};
        for (int i = 0; i < 7; ++i) {
            auto b = make(kinds[i], Vec2(40 * i, 120), 0.5f, -0.3f - 0.1f * i);
            if (kinds[i] <= 2) b->setSpeedAndAngle(30, -0.3f - 0.1f * i);
            if (kinds[i] == 7) b->setTeslaPower(0.5f);
            shots.push_back(b);
        }
        std::vector<uint32_t> bits;
        for (int f = 0; f < 90; ++f) {
            step();
            for (const auto& b : shots) {
                b->update(1 / 60.0f);
                if (b->_kind == 4) b->updateNetFrames();
            }
            hashBodies(world.get(), bits);
        }
        world->SetContactListener(nullptr);
        return bits;
    };
    const auto first = run();
    const auto second = run();
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first, second);
}

} // namespace
} // namespace gx::test
