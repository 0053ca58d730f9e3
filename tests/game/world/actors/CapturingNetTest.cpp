#include "game/world/actors/HumanoidFixture.h"

#include "engine/renderer/Renderer.h"
#include "game/world/actors/CapturingNet.h"
#include "game/world/actors/ContactListener.h"
#include "game/world/actors/HumanoidWithGuns.h"
#include "game/world/actors/MiddleGraphicsHolder.h"
#include "game/data/save/GameState.h"
#include "game/data/save/GameDataRecords.h"
#include "game/ui/widgets/DataNode.h"
#include "game/world/actors/CapturingNetSensor.h"
#include "game/world/objects/LevelObjects.h"
#include "game/world/zombies/Zombie.h"
#include "game/catalogues/zombies/ZombieInfoForGameplay.h"
#include "support/GLTestContext.h"
#include "support/ResourceReportCapture.h"

#include <box2d/box2d.h>

#include <cmath>
#include <cstring>

namespace gx::test {
namespace {

constexpr float kPi = 3.14159265f;

// An actor that every catch takes out of play; it notes whether the world
// was stepping when it left.
class CollectableHumanoid : public TestHumanoid {
public:
    void removeFromLevel() override {
        ++removals;
        worldLockedAtRemoval = _world && _world->IsLocked();
        TestHumanoid::removeFromLevel();
    }
    int removals = 0;
    bool worldLockedAtRemoval = true;
};

class CapturingNetTest : public HumanoidFixture {
protected:
    void SetUp() override {
        HumanoidFixture::SetUp();
        listener = std::make_unique<ContactListener>(level);
        world->SetContactListener(listener.get());
        layer = qm_node_allocator<gx::Node>::hold(gx::Node::create());
        level->addChild(layer.get());
    }
    void TearDown() override {
        world->SetContactListener(nullptr);
        listener.reset();
        if (layer) layer->removeFromParent();
        layer.reset();
        FPSManager::getInstance()->setFrameMultiplier(1.0f);
        HumanoidFixture::TearDown();
    }

    // A net added to the layer at z 12, as the gun adds it to the middle
    // graphics holder.
    std::shared_ptr<CapturingNet> launch(Vec2 at, float angle, float speed, bool water = false, float surface = 0) {
        auto net = CapturingNet::create(world.get(), at, water, angle, speed, surface);
        EXPECT_NE(net, nullptr);
        if (!net) return nullptr;
        keep.push_back(net);
        layer->addChild(net.get(), 12);
        return net;
    }
    // One gameplay frame for the net: the world step, the work queued in
    // it, then the net's update.
    void fly(const std::shared_ptr<CapturingNet>& net, int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            step();
            net->update(1 / 60.f);
        }
    }
    std::shared_ptr<Zombie> makeZombie(Vec2 at, bool boss = false) {
        auto record = ZombieInfoForGameplay::create(5);
        record->isBoss = boss;
        auto zombie = Zombie::create(world.get(), at, record);
        EXPECT_NE(zombie, nullptr);
        keep.push_back(zombie);
        level->addChild(zombie);
        return zombie;
    }
    static std::vector<b2Body*> bodiesOf(const CapturingNet& net) {
        return {net.barBody,  net.innerArmRight, net.outerArmRight, net.innerArmLeft, net.outerArmLeft,
                net.ribRight, net.closingRight,  net.ribLeft,       net.closingLeft,  net.tipBody};
    }
    // Where a body's origin stands from the bar's, in points.
    static Vec2 fromBar(const CapturingNet& net, b2Body* body) {
        const b2Vec2 d = body->GetPosition() - net.barBody->GetPosition();
        return Vec2(d.x * 32, d.y * 32);
    }
    static b2Joint* ropeOf(b2World* world) {
        for (b2Joint* j = world->GetJointList(); j; j = j->GetNext())
            if (j->GetType() == e_distanceJoint) return j;
        return nullptr;
    }
    static b2RevoluteJoint* hingeBetween(b2World* world, b2Body* a, b2Body* b) {
        for (b2Joint* j = world->GetJointList(); j; j = j->GetNext())
            if (j->GetType() == e_revoluteJoint && j->GetBodyA() == a && j->GetBodyB() == b)
                return static_cast<b2RevoluteJoint*>(j);
        return nullptr;
    }
    static float boxLength(b2Body* body) {
        auto* shape = static_cast<b2PolygonShape*>(body->GetFixtureList()->GetShape());
        float most = 0;
        for (int i = 0; i < shape->m_count; ++i) most = std::max(most, shape->m_vertices[i].x);
        return most * 32;
    }
    void setEquipment(int upgradeLevel2, int stock) {
        auto record = GameData::getInstance()->getEquipmentData(4);
        ASSERT_NE(record, nullptr);
        record->upgradeLevel2 = upgradeLevel2;
        record->stock = stock;
    }
    int netStock() { return GameData::getInstance()->getEquipmentData(4)->stock; }

    std::unique_ptr<ContactListener> listener;
    std::shared_ptr<gx::Node> layer;
};

// ------------------------------------------------------------------ building

TEST_F(CapturingNetTest, LaunchedFoldedAtTheMuzzleWithTheSpreadHeldByItsJoints) {
    struct Case {
        float angle;
        b2Vec2 velocity;
    };
    for (const Case& c :
         {Case{0, b2Vec2(20, 0)}, Case{kPi / 2, b2Vec2(0, 20)}, Case{-2.0f, 20 * b2Vec2(-0.41615f, -0.90930f)}}) {
        auto net = launch(Vec2(100, 100), c.angle, 20);
        ASSERT_NE(net, nullptr);
        EXPECT_EQ(net->getPosition(), Vec2(100, 100));
        for (b2Body* body : bodiesOf(*net)) {
            ASSERT_NE(body, nullptr);
            EXPECT_NEAR(body->GetPosition().x, 100 / 32.f, 1e-5f) << c.angle;
            EXPECT_NEAR(body->GetPosition().y, 100 / 32.f, 1e-5f) << c.angle;
            EXPECT_NEAR(body->GetAngle(), c.angle, 1e-6f);
            EXPECT_NEAR(body->GetLinearVelocity().x, c.velocity.x, 1e-4f) << c.angle;
            EXPECT_NEAR(body->GetLinearVelocity().y, c.velocity.y, 1e-4f) << c.angle;
            EXPECT_EQ(body->GetType(), b2_dynamicBody);
        }
        net->destroyBodies();
    }

    // At angle 0 the spread layout: the rope is as long as the bar-to-tip
    // distance, 88 points; the closing segments are alike.
    auto net = launch(Vec2(100, 100), 0, 0);
    ASSERT_NE(net, nullptr);
    b2Joint* rope = ropeOf(world.get());
    ASSERT_NE(rope, nullptr);
    EXPECT_NEAR(static_cast<b2DistanceJoint*>(rope)->GetMaxLength(), 2.75f, 1e-5f);
    EXPECT_EQ(rope->GetBodyA(), net->barBody);
    EXPECT_EQ(rope->GetBodyB(), net->tipBody);
    EXPECT_FLOAT_EQ(net->innerArmLength, 60);
    EXPECT_FLOAT_EQ(net->outerArmLength, 60);
    EXPECT_NEAR(net->closingRestDistance, 89.48f, 0.01f);
    EXPECT_NEAR(boxLength(net->closingRight), 59.36f, 0.01f);
    EXPECT_EQ(boxLength(net->closingRight), boxLength(net->closingLeft));
    EXPECT_NEAR(boxLength(net->ribRight), 42, 1e-4f);

    // The hinges keep the spread layout the step pulls the folded parts
    // into: walking from the bar through each hinge's anchors and reference
    // angle gives the inner arms ending at (18.54, ∓57.06), the outer arms at
    // (63.13, ∓97.21), the ribs at (80.21, ∓58.84) and the tip at (88, 0),
    // from either side.
    struct Step {
        b2Body* from;
        b2Body* to;
        Vec2 expected; // of `to`'s origin, from the launch point
    };
    const Step right[] = {{net->barBody, net->innerArmRight, Vec2(0, 0)},
                          {net->innerArmRight, net->outerArmRight, Vec2(18.54f, -57.06f)},
                          {net->outerArmRight, net->ribRight, Vec2(63.13f, -97.21f)},
                          {net->ribRight, net->closingRight, Vec2(80.21f, -58.84f)},
                          {net->closingRight, net->tipBody, Vec2(88, 0)}};
    const Step left[] = {{net->barBody, net->innerArmLeft, Vec2(0, 0)},
                         {net->innerArmLeft, net->outerArmLeft, Vec2(18.54f, 57.06f)},
                         {net->outerArmLeft, net->ribLeft, Vec2(63.13f, 97.21f)},
                         {net->ribLeft, net->closingLeft, Vec2(80.21f, 58.84f)},
                         {net->closingLeft, net->tipBody, Vec2(88, 0)}};
    for (const auto* side : {right, left}) {
        b2Vec2 at(0, 0);
        float angle = 0;
        for (int i = 0; i < 5; ++i) {
            const Step& s = side[i];
            auto* hinge = hingeBetween(world.get(), s.from, s.to);
            ASSERT_NE(hinge, nullptr) << i;
            EXPECT_FALSE(hinge->GetCollideConnected());
            const float next = angle + hinge->GetReferenceAngle();
            at = at + b2Mul(b2Rot(angle), hinge->GetLocalAnchorA()) - b2Mul(b2Rot(next), hinge->GetLocalAnchorB());
            angle = next;
            EXPECT_NEAR(at.x * 32, s.expected.x, 0.01f) << i;
            EXPECT_NEAR(at.y * 32, s.expected.y, 0.01f) << i;
        }
    }
}

TEST_F(CapturingNetTest, FixturesTouchOnlyTheGroundExceptTheCatchingArms) {
    auto net = launch(Vec2(100, 300), 0.3f, 20);
    ASSERT_NE(net, nullptr);
    struct Case {
        b2Body* body;
        uint16_t category;
        uint16_t mask;
        float friction;
        float density;
        bool arm;
    };
    const Case cases[] = {
        {net->barBody, 0x0100, 0x0200, 0.8f, 30, false},        {net->tipBody, 0x0100, 0x0200, 0.8f, 1, false},
        {net->ribRight, 0x0100, 0x0200, 0.5f, 0.1f, false},     {net->ribLeft, 0x0100, 0x0200, 0.5f, 0.1f, false},
        {net->closingRight, 0x0100, 0x0200, 0.5f, 0.1f, false}, {net->closingLeft, 0x0100, 0x0200, 0.5f, 0.1f, false},
        {net->innerArmRight, 0x0040, 0x7E1C, 0.4f, 0.5f, true}, {net->innerArmLeft, 0x0040, 0x7E1C, 0.4f, 0.5f, true},
        {net->outerArmRight, 0x0100, 0x0200, 0.1f, 0.5f, true}, {net->outerArmLeft, 0x0100, 0x0200, 0.1f, 0.5f, true},
    };
    for (const Case& c : cases) {
        // Box2D lists fixtures newest first: the sensor leads on the arms.
        b2Fixture* solid = c.body->GetFixtureList();
        b2Fixture* sensor = nullptr;
        if (c.arm) {
            sensor = solid;
            solid = sensor->GetNext();
        }
        ASSERT_NE(solid, nullptr);
        EXPECT_EQ(solid->GetNext(), nullptr);
        EXPECT_FALSE(solid->IsSensor());
        EXPECT_EQ(solid->GetFilterData().categoryBits, c.category);
        EXPECT_EQ(solid->GetFilterData().maskBits, c.mask);
        EXPECT_FLOAT_EQ(solid->GetFriction(), c.friction);
        EXPECT_FLOAT_EQ(solid->GetDensity(), c.density);
        EXPECT_EQ(solid->GetRestitution(), 0);
        auto* node = reinterpret_cast<gx::Node*>(c.body->GetUserData().pointer);
        if (!c.arm) {
            EXPECT_EQ(node, c.body == net->barBody ? static_cast<gx::Node*>(net.get()) : nullptr);
            continue;
        }
        // The apex and the sensor circle point into the net on both sides.
        const bool right = c.body == net->innerArmRight || c.body == net->outerArmRight;
        auto* triangle = static_cast<b2PolygonShape*>(solid->GetShape());
        ASSERT_EQ(triangle->m_count, 3);
        float apex = 0;
        for (int i = 0; i < 3; ++i)
            if (std::fabs(triangle->m_vertices[i].y) > std::fabs(apex)) apex = triangle->m_vertices[i].y;
        EXPECT_NEAR(apex * 32, right ? 20 : -20, 1e-4f);
        ASSERT_NE(sensor, nullptr);
        EXPECT_TRUE(sensor->IsSensor());
        EXPECT_EQ(sensor->GetFilterData().categoryBits, 0x0040);
        EXPECT_EQ(sensor->GetFilterData().maskBits, 0x7E1C);
        auto* circle = static_cast<b2CircleShape*>(sensor->GetShape());
        EXPECT_FLOAT_EQ(circle->m_radius, 0.625f);
        const b2Vec2 centre(30 / 32.f, (right ? 25 : -25) / 32.f);
        EXPECT_NEAR(circle->m_p.x, centre.x, 1e-6f);
        EXPECT_NEAR(circle->m_p.y, centre.y, 1e-6f);
        auto* marker = dynamic_cast<CapturingNetSensor*>(node);
        ASSERT_NE(marker, nullptr);
        EXPECT_EQ(marker->getParent(), net.get());
        EXPECT_EQ(marker->_net.lock(), net);
        EXPECT_NEAR(marker->_localCentre.x, centre.x, 1e-6f);
        EXPECT_NEAR(marker->_localCentre.y, centre.y, 1e-6f);
    }
    // One holder per body other than the bar, in creation order.
    const std::vector<b2Body*> order = {net->innerArmRight, net->outerArmRight, net->innerArmLeft,
                                        net->outerArmLeft,  net->tipBody,       net->ribRight,
                                        net->closingRight,  net->ribLeft,       net->closingLeft};
    ASSERT_EQ(net->partHolders.size(), order.size());
    for (size_t i = 0; i < order.size(); ++i) EXPECT_EQ(net->partHolders[i]->object, order[i]) << i;
    // The motor hinges: limits and motors as launched.
    struct Hinge {
        b2RevoluteJoint* joint;
        float lower, upper, speed;
    };
    for (const Hinge& h : {Hinge{net->innerHingeRight, 0, 0.6f, -30}, Hinge{net->outerHingeRight, 0, 0.6f, -30},
                           Hinge{net->innerHingeLeft, -0.6f, 0, 30}, Hinge{net->outerHingeLeft, -0.6f, 0, 30}}) {
        ASSERT_NE(h.joint, nullptr);
        EXPECT_TRUE(h.joint->IsLimitEnabled());
        EXPECT_TRUE(h.joint->IsMotorEnabled());
        EXPECT_FLOAT_EQ(h.joint->GetLowerLimit(), h.lower);
        EXPECT_FLOAT_EQ(h.joint->GetUpperLimit(), h.upper);
        EXPECT_FLOAT_EQ(h.joint->GetMotorSpeed(), h.speed);
        EXPECT_FLOAT_EQ(h.joint->GetMaxMotorTorque(), 40);
    }
}

TEST_F(CapturingNetTest, MeshSpritesAndTheFoldedLayout) {
    const float theta = 0.4f;
    auto net = launch(Vec2(50, 400), theta, 20);
    ASSERT_NE(net, nullptr);
    ASSERT_NE(net->centreKnot, nullptr);
    EXPECT_EQ(net->centreKnot->getLocalZOrder(), 1);
    EXPECT_FLOAT_EQ(net->centreKnot->getScale(), 0.5f);
    EXPECT_TRUE(net->centreKnot->isVisible());
    EXPECT_EQ(net->getAnchorPoint(), Vec2(0, 0));
    // Children: the centre knot, then the sensors, the strands and the
    // knots, so that knots cover strands.
    std::vector<gx::Node*> children;
    for (gx::Node* child : net->getChildren())
        if (child != net->centreKnot.get()) children.push_back(child);
    ASSERT_EQ(children.size(), 4u + 36 + 20);
    EXPECT_EQ(net->getChildrenCount(), 61);
    for (int i = 0; i < 4; ++i) EXPECT_NE(dynamic_cast<CapturingNetSensor*>(children.at(i)), nullptr);
    for (int i = 0; i < 36; ++i) {
        const int number = i + 1;
        const bool mirrored = number <= 8 || (number >= 21 && number <= 28);
        ASSERT_NE(net->strands[i], nullptr);
        EXPECT_EQ(children.at(4 + i), net->strands[i].get());
        EXPECT_EQ(net->strands[i]->getAnchorPoint(), Vec2(0.08f, 0.5f));
        EXPECT_FLOAT_EQ(net->strands[i]->getScaleY(), mirrored ? -1.0f : 1.0f) << number;
    }
    for (int i = 0; i < 20; ++i) {
        ASSERT_NE(net->knots[i], nullptr);
        EXPECT_EQ(children.at(40 + i), net->knots[i].get());
        EXPECT_EQ(net->knots[i]->isVisible(), i >= 15) << i;
        EXPECT_FLOAT_EQ(net->knots[i]->getScale(), 0.5f);
    }

    // Still folded at the muzzle: the rim and spokes 2 to 4 sit at the
    // origin; the outer spokes' first and third knots stand 30 points out,
    // 0.2 and 0.1 rad off the flight.
    net->update(1 / 60.f);
    for (int ring = 1; ring <= 4; ++ring)
        for (int spoke : {2, 3, 4}) EXPECT_EQ(net->knot(spoke, ring)->getPosition(), Vec2(0, 0)) << spoke << ring;
    for (int spoke = 1; spoke <= 5; ++spoke) EXPECT_EQ(net->knot(spoke, 4)->getPosition(), Vec2(0, 0)) << spoke;
    struct Out {
        int spoke, ring;
        float angle;
    };
    for (const Out& o :
         {Out{1, 1, theta - 0.2f}, Out{1, 3, theta - 0.1f}, Out{5, 1, theta + 0.2f}, Out{5, 3, theta + 0.1f}}) {
        const Vec2 p = net->knot(o.spoke, o.ring)->getPosition();
        EXPECT_NEAR(p.x, 30 * std::cos(o.angle), 1e-3f) << o.spoke << o.ring;
        EXPECT_NEAR(p.y, 30 * std::sin(o.angle), 1e-3f) << o.spoke << o.ring;
    }
    // Strand 1 runs from the origin to K(1,1): 30 of its 42 points, turned
    // clockwise by the knot's angle.
    EXPECT_EQ(net->strands[0]->getPosition(), Vec2(0, 0));
    EXPECT_NEAR(net->strands[0]->getScaleX(), 30 / 42.f, 1e-5f);
    EXPECT_NEAR(net->strands[0]->getRotation(), -(theta - 0.2f) * 57.29578f, 1e-3f);
}

TEST_F(CapturingNetTest, NoNetWithoutItsFrameOrAWorld) {
    const int bodies = world->GetBodyCount();
    EXPECT_EQ(CapturingNet::create(nullptr, Vec2(0, 100), false, 0, 20, 0), nullptr);
    {
        ResourceReportCapture capture;
        SpriteFrameCache::getInstance()->removeSpriteFrameByName("empty.png");
        EXPECT_EQ(CapturingNet::create(world.get(), Vec2(0, 100), false, 0, 20, 0), nullptr);
        EXPECT_FALSE(capture.lines().empty());
    }
    EXPECT_EQ(world->GetBodyCount(), bodies);
}

// ------------------------------------------------------------------- flight

// The net opens in flight, loosens about a second after launch (sooner in
// frame units at frame factor 2), slows on the ground and settles there.
TEST_F(CapturingNetTest, OpensLoosensSlowsAndSettles) {
    struct Case {
        float factor;
        int loosenFrame;
    };
    for (const Case& c : {Case{1.0f, 60}, Case{2.0f, 30}}) {
        FPSManager::getInstance()->setFrameMultiplier(c.factor);
        auto net = launch(Vec2(0, 150), 0.9f, 20);
        ASSERT_NE(net, nullptr);
        float widest = 0, longest = 0;
        auto measure = [&] {
            widest = std::max(widest, (net->knot(1, 4)->getPosition() - net->knot(5, 4)->getPosition()).length());
            longest = std::max(longest, net->knot(3, 4)->getPosition().length());
        };
        int frame = 0;
        for (; frame < c.loosenFrame - 1; ++frame) {
            fly(net);
            measure();
            ASSERT_FALSE(net->timedLoosenDone) << frame;
        }
        ASSERT_FALSE(net->slowed);
        EXPECT_TRUE(net->innerHingeRight->IsMotorEnabled());
        fly(net);
        EXPECT_TRUE(net->timedLoosenDone) << c.factor;
        EXPECT_TRUE(net->loosened);
        for (b2RevoluteJoint* hinge :
             {net->innerHingeRight, net->outerHingeRight, net->innerHingeLeft, net->outerHingeLeft})
            EXPECT_FALSE(hinge->IsMotorEnabled());
        EXPECT_FLOAT_EQ(net->innerHingeRight->GetUpperLimit(), 1.2f);
        EXPECT_FLOAT_EQ(net->outerHingeRight->GetLowerLimit(), 0);
        EXPECT_FLOAT_EQ(net->innerHingeLeft->GetLowerLimit(), -1.2f);
        EXPECT_FLOAT_EQ(net->outerHingeLeft->GetUpperLimit(), 0);

        int slowedAt = -1;
        for (; frame < 600 && !net->settled; ++frame) {
            fly(net);
            if (!net->slowed) measure();
            if (net->slowed && slowedAt < 0) {
                slowedAt = frame;
                EXPECT_LE(net->barBody->GetLinearVelocity().Length(), 4.0f);
                for (b2Body* body : bodiesOf(*net))
                    for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
                        EXPECT_FLOAT_EQ(f->GetFriction(), 0.05f);
                        EXPECT_EQ(f->GetFilterData().maskBits, 0x0200);
                    }
            }
        }
        ASSERT_GE(slowedAt, 0) << c.factor;
        // It opened in flight: the two ribs stood far apart and the tip led.
        EXPECT_GT(widest, 100) << c.factor;
        EXPECT_GT(longest, 60) << c.factor;
        EXPECT_TRUE(net->settled) << c.factor;
        // More than 20 frame units of rest after slowing.
        EXPECT_GT(float(frame - slowedAt) * c.factor, 20) << c.factor;
        EXPECT_FALSE(net->hasCaught);
        // Lying on the ground, whose top is at y 0.
        float lowest = 1e9f;
        for (b2Body* body : bodiesOf(*net)) lowest = std::min(lowest, body->GetPosition().y * 32);
        EXPECT_LT(lowest, 10) << c.factor;
        EXPECT_GT(lowest, -5) << c.factor;
        EXPECT_EQ(net->getPosition(), Vec2(net->barBody->GetPosition().x * 32, net->barBody->GetPosition().y * 32));
        // The rim strands end where their knots stand.
        for (int ring = 1; ring <= 3; ++ring) {
            gx::Sprite* strand = net->strands[4 * 2 + ring].get(); // spoke 3, K(3,r) to K(3,r+1)
            const Vec2 from = net->knot(3, ring)->getPosition();
            const Vec2 to = net->knot(3, ring + 1)->getPosition();
            EXPECT_EQ(strand->getPosition(), from);
            EXPECT_NEAR(strand->getScaleX() * 42, (to - from).length(), 1e-3f);
        }
        net->destroyBodies();
    }
}

// The heading torque turns the bar toward its flight, forwards or backwards
// whichever is nearer: an error of 3.0 folds to 3.0 - 3.141592. A huge or
// broken angle does not hang the fold. Once loosened, no torque.
TEST_F(CapturingNetTest, HeadingTorqueFoldsTheError) {
    world->SetGravity(b2Vec2(0, 0));
    // The spin one step gives a net whose bodies all lie at -error to a
    // flight along +x.
    auto spinAfterOneStep = [this](double error, bool loose) {
        auto net = launch(Vec2(0, 3000), 0, 20);
        for (b2Body* body : bodiesOf(*net)) body->SetTransform(body->GetPosition(), float(-error));
        if (loose) net->loosen();
        net->update(1 / 60.f);
        step();
        const float spin = net->barBody->GetAngularVelocity();
        net->destroyBodies();
        return spin;
    };
    struct Case {
        double error;
        int sign; // of the spin the torque adds; 0 where only finishing counts
    };
    const Case cases[] = {{0.5, 1},  {-0.5, -1}, {3.0, -1}, {-3.0, 1}, {1.5, 1}, {1.6, -1}, {3.0 + 2 * 3.141592, -1},
                          {1e30, 0}, {-1e30, 0}};
    // The joints act alike however the folded net lies; at error 0 there is
    // no torque, so the difference from that spin is the torque's.
    const float tight = spinAfterOneStep(0.0, false);
    const float loose = spinAfterOneStep(0.0, true);
    for (const Case& c : cases) {
        const float spin = spinAfterOneStep(c.error, false);
        EXPECT_TRUE(std::isfinite(spin)) << c.error;
        if (c.sign == 0) continue;
        EXPECT_EQ(spin - tight > 0 ? 1 : -1, c.sign) << c.error;
        EXPECT_GT(std::fabs(spin - tight), 1e-3f) << c.error;
        EXPECT_NEAR(spinAfterOneStep(c.error, true), loose, 1e-4f) << c.error;
    }
}

TEST_F(CapturingNetTest, WaterSlowsPartsBelowItsSurface) {
    struct Case {
        float y;
        float fallSpeed;
        float vyAfter;
        float linearDamping, angularDamping, gravityScale;
    };
    const Case cases[] = {
        {100, 20, -12, 1, 4, 0.7f}, // below the surface at 200: the fall is cut to 12 m/s
        {100, 5, -5, 1, 4, 0.7f},   // a slower fall is kept
        {300, 20, -20, 0, 0, 1},    // above it nothing changes
    };
    for (const Case& c : cases) {
        auto net = launch(Vec2(500, c.y), -kPi / 2, c.fallSpeed, true, 200);
        net->update(1 / 60.f);
        for (b2Body* body : bodiesOf(*net)) {
            EXPECT_NEAR(body->GetLinearVelocity().y, c.vyAfter, 1e-4f) << c.y << " " << c.fallSpeed;
            EXPECT_FLOAT_EQ(body->GetLinearDamping(), c.linearDamping);
            EXPECT_FLOAT_EQ(body->GetAngularDamping(), c.angularDamping);
            EXPECT_FLOAT_EQ(body->GetGravityScale(), c.gravityScale);
        }
        // Moved above the surface, every part returns to plain air.
        if (c.y < 200) {
            for (b2Body* body : bodiesOf(*net)) body->SetTransform(b2Vec2(500 / 32.f, 400 / 32.f), body->GetAngle());
            net->update(1 / 60.f);
            for (b2Body* body : bodiesOf(*net)) {
                EXPECT_EQ(body->GetLinearDamping(), 0);
                EXPECT_EQ(body->GetAngularDamping(), 0);
                EXPECT_EQ(body->GetGravityScale(), 1);
            }
        }
        net->destroyBodies();
    }
    // Without water in the level the surface means nothing.
    auto dry = launch(Vec2(500, 100), -kPi / 2, 20, false, 200);
    dry->update(1 / 60.f);
    EXPECT_NEAR(dry->barBody->GetLinearVelocity().y, -20, 1e-4f);
    EXPECT_EQ(dry->barBody->GetLinearDamping(), 0);
}

// The same launch in a fresh world gives bit-identical bodies every frame.
TEST_F(CapturingNetTest, AFlightReplaysBitForBit) {
    auto record = [this](b2World* w) {
        std::vector<float> states;
        auto net = CapturingNet::create(w, Vec2(-300, 120), false, 0.7f, 20, 0);
        EXPECT_NE(net, nullptr);
        if (!net) return states;
        for (int frame = 0; frame < 150; ++frame) {
            w->Step(1.0f / 60.0f, 8, 3);
            ActorPhysics::flushAfterStep(w);
            net->update(1 / 60.f);
            for (b2Body* body : bodiesOf(*net)) {
                const b2Transform& t = body->GetTransform();
                const b2Vec2 v = body->GetLinearVelocity();
                states.insert(states.end(), {t.p.x, t.p.y, t.q.s, t.q.c, v.x, v.y, body->GetAngularVelocity()});
            }
            for (const auto& knot : net->knots) states.push_back(knot->getPosition().x + knot->getPosition().y);
        }
        EXPECT_TRUE(net->loosened);
        net->destroyBodies();
        return states;
    };
    auto freshWorld = [] {
        auto w = std::make_unique<b2World>(b2Vec2(0, -25));
        ActorPhysics::installWorldHooks(w.get());
        b2BodyDef def;
        def.position.Set(0, -1);
        b2PolygonShape box;
        box.SetAsBox(31.25f, 1);
        b2FixtureDef fd;
        fd.shape = &box;
        fd.filter.categoryBits = 0x0200;
        w->CreateBody(&def)->CreateFixture(&fd);
        return w;
    };
    auto first = freshWorld();
    auto second = freshWorld();
    const std::vector<float> a = record(first.get());
    const std::vector<float> b = record(second.get());
    ASSERT_FALSE(a.empty());
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) ASSERT_EQ(std::memcmp(&a[i], &b[i], sizeof(float)), 0) << i;
    drainPool();
    ActorPhysics::forgetWorld(first.get());
    ActorPhysics::forgetWorld(second.get());
}

// Without bodies the net only counts its life, up to 1000.
TEST_F(CapturingNetTest, WithoutBodiesOnlyTheLifeTimerRuns) {
    auto net = launch(Vec2(0, 200), 0, 20);
    const int bodies = world->GetBodyCount();
    const int joints = world->GetJointCount();
    net->destroyBodies();
    EXPECT_EQ(world->GetBodyCount(), bodies - 10);
    EXPECT_EQ(world->GetJointCount(), joints - 11); // ten hinges and the rope
    EXPECT_EQ(net->barBody, nullptr);
    EXPECT_TRUE(net->partHolders.empty());
    const Vec2 before = net->getPosition();
    for (int i = 0; i < 1100; ++i) {
        net->update(1 / 60.f);
        if (i == 59) {
            EXPECT_TRUE(net->timedLoosenDone);
            EXPECT_FALSE(net->loosened); // nothing to loosen
        }
    }
    EXPECT_EQ(net->lifeTimer, 1000);
    EXPECT_EQ(net->getPosition(), before);
    EXPECT_FALSE(net->slowed);
    net->disableBarCollisions();
    net->pushPiecesAwayFromPoint(Vec2(0, 0), 5);
    net->destroyBodies();
    EXPECT_EQ(world->GetBodyCount(), bodies - 10);
}

// -------------------------------------------------------------- catching

// Zombies in a row across the net's flight, a little apart.
TEST_F(CapturingNetTest, HoldsUpToTheUpgradeLevelPlusOne) {
    struct Case {
        int upgradeLevel2;
        int stock;
        int zombies;
        size_t held;
        int stockAfter;
    };
    const Case cases[] = {{0, 5, 2, 1, 4}, {2, 5, 4, 3, 4}, {2, 0, 4, 3, 0}};
    float x = -900;
    for (const Case& c : cases) {
        x += 600;
        setEquipment(c.upgradeLevel2, c.stock);
        std::vector<std::shared_ptr<Zombie>> zombies;
        for (int i = 0; i < c.zombies; ++i) zombies.push_back(makeZombie(Vec2(x + 200 + 25 * i, 40)));
        for (int i = 0; i < 10; ++i) step();
        played.clear();
        auto net = launch(Vec2(x, 60), 0, 20);
        for (int i = 0; i < 40 && !net->slowed; ++i) fly(net);
        ASSERT_EQ(net->caughtActors.size(), c.held) << c.upgradeLevel2;
        EXPECT_TRUE(net->hasCaught);
        EXPECT_EQ(netStock(), c.stockAfter) << c.upgradeLevel2 << " " << c.stock;
        EXPECT_TRUE(playedSound("wpn_net_hit_zombies.aifc"));
        EXPECT_EQ(net->getLocalZOrder(), 8);
        int tied = 0, leaders = 0;
        for (const auto& zombie : zombies) {
            const bool held = std::any_of(net->caughtActors.begin(), net->caughtActors.end(),
                                          [&](const auto& w) { return w.lock() == zombie; });
            EXPECT_EQ(zombie->_immobilized, held);
            EXPECT_EQ(zombie->_disablingEquipment == 4, held);
            if (!held) continue;
            leaders += zombie->isCatchLeader ? 1 : 0;
            if (zombie->_carrierBody == net->barBody && zombie->_carrier == net) ++tied;
        }
        EXPECT_EQ(leaders, 1);
        EXPECT_TRUE(net->caughtActors.front().lock()->isCatchLeader);
        EXPECT_EQ(tied, int(c.held));
        // A held zombie that breaks up is roped to the bar and to the tip.
        EXPECT_EQ(net->carrierMainBody(), net->barBody);
        EXPECT_EQ(net->carrierAttachmentBody(), net->tipBody);
        // A holding net never settles.
        fly(net, 120);
        EXPECT_FALSE(net->settled);

        // Letting go of the bodies frees every held zombie, not only the
        // leader.
        net->destroyBodies();
        for (const auto& zombie : zombies) {
            EXPECT_EQ(zombie->_carrierBody, nullptr);
            EXPECT_EQ(zombie->_carrier, nullptr);
        }
    }
}

TEST_F(CapturingNetTest, BossesAreHeldButNotTied) {
    setEquipment(0, 5);
    auto boss = makeZombie(Vec2(200, 40), true);
    for (int i = 0; i < 10; ++i) step();
    auto net = launch(Vec2(0, 60), 0, 20);
    for (int i = 0; i < 40 && !net->slowed; ++i) fly(net);
    ASSERT_EQ(net->caughtActors.size(), 1u);
    EXPECT_TRUE(boss->_immobilized);
    EXPECT_TRUE(boss->isCatchLeader);
    EXPECT_EQ(boss->_carrierBody, nullptr);
    EXPECT_EQ(boss->_carrier, nullptr);
    // Nothing refers to the net, and it still does not settle.
    fly(net, 200);
    EXPECT_TRUE(net->slowed);
    EXPECT_FALSE(net->settled);
}

// An actor that any catch takes out of play leaves after the step; the net
// stays empty and settles like one that touched nothing.
TEST_F(CapturingNetTest, CollectableActorsLeavePlayAndTheNetStaysEmpty) {
    setEquipment(0, 5);
    auto actor = Actor::allocate<CollectableHumanoid>();
    ASSERT_TRUE(actor->build(world.get(), Vec2(200, 40), 2, 5, false));
    keep.push_back(actor);
    level->addChild(actor);
    actor->_removedByFreezer = true;
    for (int i = 0; i < 10; ++i) step();
    auto net = launch(Vec2(0, 60), 0, 20);
    for (int i = 0; i < 40 && actor->removals == 0; ++i) fly(net);
    EXPECT_EQ(actor->removals, 1);
    EXPECT_FALSE(actor->worldLockedAtRemoval);
    EXPECT_TRUE(actor->_freezerRemoved);
    EXPECT_EQ(actor->_disablingEquipment, 4);
    EXPECT_FALSE(actor->_immobilized);
    EXPECT_FALSE(net->hasCaught);
    EXPECT_TRUE(net->caughtActors.empty());
    EXPECT_EQ(netStock(), 5);
    for (int i = 0; i < 600 && !net->settled; ++i) fly(net);
    EXPECT_TRUE(net->settled);
}

// A net that slowed before touching anyone catches nobody afterwards.
TEST_F(CapturingNetTest, ASlowedNetCatchesNothing) {
    setEquipment(2, 5);
    auto zombie = makeZombie(Vec2(200, 40));
    for (int i = 0; i < 10; ++i) step();
    auto net = launch(Vec2(200, 200), -kPi / 2, 3);
    fly(net);
    ASSERT_TRUE(net->slowed);
    played.clear();
    for (int i = 0; i < 120; ++i) fly(net);
    EXPECT_TRUE(net->caughtActors.empty());
    EXPECT_FALSE(zombie->_immobilized);
    EXPECT_FALSE(playedSound("wpn_net_hit_zombies.aifc"));
    // Asked directly, it still refuses.
    net->catchActor(zombie);
    EXPECT_TRUE(net->caughtActors.empty());
    EXPECT_FALSE(playedSound("wpn_net_hit_zombies.aifc"));
    EXPECT_EQ(netStock(), 5);
}

// A bubble touching an arm sensor leaves each part 40% of its speed.
TEST_F(CapturingNetTest, ABubblePushesThePieces) {
    world->SetGravity(b2Vec2(0, 0));
    auto net = launch(Vec2(0, 400), 0, 10);
    fly(net, 20);
    ASSERT_FALSE(net->slowed);
    auto bubble = qm_node_allocator<ZombieBubble>::create();
    keep.push_back(bubble);
    bubble->setPosition(net->getPosition() + Vec2(40, 0));
    b2BodyDef def;
    def.type = b2_staticBody;
    def.position.Set(bubble->getPosition().x / 32, bubble->getPosition().y / 32);
    def.userData.pointer = reinterpret_cast<uintptr_t>(static_cast<gx::Node*>(bubble.get()));
    b2Body* body = world->CreateBody(&def);
    b2CircleShape circle;
    circle.m_radius = 3;
    b2FixtureDef fd;
    fd.shape = &circle;
    fd.isSensor = true;
    fd.filter.categoryBits = 0x0010;
    body->CreateFixture(&fd);
    const float before = net->barBody->GetLinearVelocity().Length();
    step();
    EXPECT_TRUE(bubble->_popped);
    // Each arm sensor that meets the bubble pushes once.
    EXPECT_LT(net->barBody->GetLinearVelocity().Length(), 0.45f * before);
    world->DestroyBody(body);
}

class NetShooter : public HumanoidWithGuns {};

// The gun's net joins the middle graphics layer at z 12 and flies at 20 m/s,
// 25 when fired below the water surface.
TEST_F(CapturingNetTest, TheGunLaunchesTheNet) {
    struct Case {
        bool water;
        float muzzleY;
        float speed;
    };
    useWaterLevel(200);
    auto holder = MiddleGraphicsHolder::create();
    ASSERT_NE(holder, nullptr);
    level->addChild(holder.get());
    keep.push_back(holder);
    setEquipment(0, 5);
    for (const Case& c : {Case{true, 150, 25}, Case{true, 250, 20}, Case{false, 150, 20}}) {
        GameState::getInstance()->currentLevel = c.water ? 77 : 1;
        auto shooter = Actor::allocate<NetShooter>();
        ASSERT_TRUE(shooter->initWithWorld(world.get(), Vec2(0, 100), 1, 9, 0));
        keep.push_back(shooter);
        holder->addGraphics(shooter.get(), 1);
        ASSERT_EQ(shooter->_levelHasWater, c.water);
        const int stock = netStock();
        played.clear();
        shooter->fireWeapon(4, Vec2(40, c.muzzleY), 0.5f);
        std::shared_ptr<CapturingNet> net;
        for (gx::Node* child : holder->innerLayer->getChildren())
            if (auto* n = dynamic_cast<CapturingNet*>(child))
                if (n->barBody) net = qm_node_allocator<CapturingNet>::hold(n);
        ASSERT_NE(net, nullptr) << c.muzzleY;
        EXPECT_EQ(net->getLocalZOrder(), 12);
        EXPECT_EQ(net->getPosition(), Vec2(40, c.muzzleY));
        EXPECT_EQ(net->levelHasWater, c.water);
        for (b2Body* body : bodiesOf(*net)) {
            EXPECT_NEAR(body->GetLinearVelocity().x, c.speed * std::cos(0.5f), 1e-4f) << c.muzzleY;
            EXPECT_NEAR(body->GetLinearVelocity().y, c.speed * std::sin(0.5f), 1e-4f) << c.muzzleY;
        }
        EXPECT_EQ(netStock(), stock - 1);
        EXPECT_TRUE(playedSound("wpn_net_shot.aifc"));
        net->destroyBodies();
        shooter->_mainBody->SetTransform(b2Vec2(-20, 3), 0);
    }
}

// --------------------------------------------------------------- drawing

class CapturingNetPixels : public CapturingNetTest {};

TEST_F(CapturingNetPixels, KnotsAndStrandsAreDrawnWhereTheBodiesAre) {
    director->getRenderer()->setClearColor(Color4F(0, 0, 0, 1));
    world->SetGravity(b2Vec2(0, 0));
    auto net = launch(Vec2(180, 160), 0, 0);
    for (int i = 0; i < 240; ++i) step();
    // The bar turned by the opening is set straight again to draw.
    for (b2Body* body : bodiesOf(*net)) {
        const b2Vec2 p = body->GetPosition() - net->barBody->GetPosition();
        const float a = -net->barBody->GetAngle();
        body->SetTransform(b2Vec2(180 / 32.f + p.x * std::cos(a) - p.y * std::sin(a),
                                  160 / 32.f + p.x * std::sin(a) + p.y * std::cos(a)),
                           body->GetAngle() + a);
    }
    net->update(1 / 60.f);
    // Lone sprites of the same frames give the colours to look for.
    auto knotSample = QMUtils::createSpriteFromFrame("net_frame_0.png");
    knotSample->setScale(0.5f);
    knotSample->setPosition(Vec2(420, 40));
    level->addChild(knotSample.get());
    auto strandSample = QMUtils::createSpriteFromFrame("net_piece.png");
    strandSample->setPosition(Vec2(420, 280));
    level->addChild(strandSample.get());
    // The level goes on the screen in a scene of this test's own.
    Scene* shown = Scene::create();
    level->removeFromParent();
    shown->addChild(level.get());
    showScene(shown, 0);
    ASSERT_EQ(director->getRunningScene(), shown);
    const float s = float(glContext()->width()) / kWinWidth;
    auto at = [&](Vec2 p) { return screenRGB(int(std::lround(p.x * s)), int(std::lround(p.y * s))); };
    const auto knotColour = at(Vec2(420, 40));
    const auto strandColour = at(Vec2(420, 280));
    ASSERT_NE(knotColour, (std::array<int, 3>{0, 0, 0}));
    ASSERT_NE(strandColour, (std::array<int, 3>{0, 0, 0}));
    ASSERT_NE(knotColour, strandColour);

    // The drawn art is shaded, and a turned or scaled sprite is sampled
    // between texels: a body's place shows its frame's colour when a pixel
    // within two of it matches the lone sample's to a few levels.
    auto shows = [&](Vec2 p, const std::array<int, 3>& colour) {
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx) {
                const auto c = at(p + Vec2(dx / s, dy / s));
                if (std::abs(c[0] - colour[0]) <= 6 && std::abs(c[1] - colour[1]) <= 6 &&
                    std::abs(c[2] - colour[2]) <= 6)
                    return true;
            }
        return false;
    };
    const Vec2 origin = net->getPosition();
    EXPECT_TRUE(shows(origin, knotColour)) << "centre knot";
    for (int spoke = 1; spoke <= 5; ++spoke)
        EXPECT_TRUE(shows(origin + net->knot(spoke, 4)->getPosition(), knotColour)) << "rim knot " << spoke;
    // The centre spoke's strand from K(3,3) to the tip, near its middle.
    const Vec2 from = origin + net->knot(3, 3)->getPosition();
    const Vec2 to = origin + net->knot(3, 4)->getPosition();
    EXPECT_TRUE(shows(from + (to - from) * 0.5f, strandColour));
    // Nothing behind the bar or far outside the net.
    EXPECT_EQ(at(origin + Vec2(-40, 0)), (std::array<int, 3>{0, 0, 0}));
    EXPECT_EQ(at(origin + Vec2(0, 150)), (std::array<int, 3>{0, 0, 0}));
    knotSample->removeFromParent();
    strandSample->removeFromParent();
}

} // namespace
} // namespace gx::test
