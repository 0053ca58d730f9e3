/*
 * Builds the net's bodies, hinges, rope and sprites. initWithWorld first lays the parts out fully
 * spread, because the hinges and the rope take their rest angles, anchors and lengths from where
 * the bodies stand at that moment. Only then does it move every part onto the bar, leaving the
 * joints to pull the net open. Positions are worked out in points and turned into metres when a
 * body is made. The sprites are only created here; layoutMesh places them by their index in the
 * strand and knot arrays.
 */
#include "game/world/actors/CapturingNet.h"

#include "game/core/shell/QMUtils.h"
#include "game/ui/widgets/DataNode.h"
#include "game/world/actors/CapturingNetSensor.h"

#include <box2d/box2d.h>

#include <cmath>

namespace {

constexpr float kPointsPerMetre = 32.0f;
// 72°, 42° and 108°: the spread of the arms, the outer arms and the ribs.
constexpr float kInnerArmSpread = 1.2566371f;
constexpr float kOuterArmSpread = 0.7330383f;
constexpr float kRibTurn = 1.8849555f;
constexpr float kArmLength = 60.0f;
constexpr float kRibLength = 42.0f;
constexpr float kTipDistance = 88.0f;

constexpr uint16_t kGroundCategory = 0x0200;
constexpr uint16_t kNetCategory = 0x0100;
constexpr uint16_t kCatchingCategory = 0x0040;
// Holds the ground bit 0x0200 but neither 0x0100 nor 0x0040, so arms and their sensors can meet
// the ground while no part of the net collides with another.
constexpr uint16_t kCatchingMask = 0x7E1C;

b2Vec2 toWorld(const gx::Vec2& points) {
    return b2Vec2(points.x / kPointsPerMetre, points.y / kPointsPerMetre);
}

gx::Vec2 direction(float angle, float length) {
    return gx::Vec2(length * std::cos(angle), length * std::sin(angle));
}

} // namespace

std::shared_ptr<CapturingNet> CapturingNet::create(b2World* world, const gx::Vec2& position, bool water, float angle,
                                                   float speed, float surfaceY) {
    // Box2D makes no bodies while it steps.
    if (!world || world->IsLocked()) return nullptr;
    auto* object = new (std::nothrow) qm_node_allocator<CapturingNet>();
    if (!object) return nullptr;
    // The shared pointer must exist before initWithWorld runs, as createPartBody calls
    // shared_from_this for the arm sensors.
    std::shared_ptr<CapturingNet> held = qm_node_allocator<CapturingNet>::wrap(object);
    object->retain();
    object->autorelease();
    if (!held->initWithWorld(world, position, water, angle, speed, surfaceY)) return nullptr;
    return held;
}

// Leaves the bodies alone: unless destroyBodies has run first, they stay in the world and the
// bar's user data still names this node.
CapturingNet::~CapturingNet() = default;

bool CapturingNet::init() {
    if (!initWithSpriteFrameName("empty.png")) return false;
    setAnchorPoint(gx::Vec2(0, 0));
    restTimer = 0;
    lifeTimer = 0;
    scheduleUpdate();
    return true;
}

bool CapturingNet::initWithWorld(b2World* world, const gx::Vec2& p0, bool water, float theta, float speed,
                                 float surfaceY) {
    // Fails before any body is made, so a missing frame leaves nothing behind in the world.
    if (!init()) return false;
    levelHasWater = water;
    waterSurfaceY = surfaceY;
    launchAngle = theta;
    launchSpeed = speed;
    physicsWorld = world;
    setPosition(p0);

    centreKnot = QMUtils::createSpriteFromFrame("net_frame_0.png");
    if (centreKnot) {
        centreKnot->setScale(0.5f);
        addChild(centreKnot, 1);
    }
    partHolders.clear();

    barBody = createPartBody(kNetBar, p0, false, theta, 0);
    // Cast to gx::Node first: the class has several bases, and a reader that turns the number back
    // into a gx::Node pointer needs the address of that base.
    barBody->GetUserData().pointer = reinterpret_cast<uintptr_t>(static_cast<gx::Node*>(this));

    // Right side (at -72° from the flight).
    innerArmRight = createPartBody(kNetInnerArm, p0, true, theta - kInnerArmSpread, kArmLength);
    // The far end of the inner arm, where the outer arm starts. For a flight angle of 0 it lies at
    // about (18.5, -57.1) from the muzzle.
    const gx::Vec2 a1 = p0 + direction(theta - kInnerArmSpread, kArmLength);
    outerArmRight = createPartBody(kNetOuterArm, a1, true, theta - kOuterArmSpread, kArmLength);
    // createHinge puts the pivot at the second body's origin, so the part that starts at the joint
    // must come second.
    innerHingeRight = createHinge(kNetBarToInnerArm, barBody, innerArmRight, true);
    outerHingeRight = createHinge(kNetInnerToOuterArm, innerArmRight, outerArmRight, true);

    // Left side.
    innerArmLeft = createPartBody(kNetInnerArm, p0, false, theta + kInnerArmSpread, kArmLength);
    const gx::Vec2 b1 = p0 + direction(theta + kInnerArmSpread, kArmLength);
    outerArmLeft = createPartBody(kNetOuterArm, b1, false, theta + kOuterArmSpread, kArmLength);
    innerHingeLeft = createHinge(kNetBarToInnerArm, barBody, innerArmLeft, false);
    outerHingeLeft = createHinge(kNetInnerToOuterArm, innerArmLeft, outerArmLeft, false);

    const gx::Vec2 tip = p0 + direction(theta, kTipDistance);
    // partHolders is filled in creation order, so moving this call would change the order the
    // header lists.
    tipBody = createPartBody(kNetTip, tip, false, theta, 0);

    const gx::Vec2 a2 = a1 + direction(theta - kOuterArmSpread, kArmLength);
    const float ribRightAngle = theta - kOuterArmSpread + kRibTurn;
    const gx::Vec2 a3 = a2 + direction(ribRightAngle, kRibLength);
    ribRight = createPartBody(kNetRib, a2, true, ribRightAngle, kRibLength);
    // Both closing segments take the right one's length, so that rounding
    // cannot make the two sides differ.
    const float closingLength = (tip - a3).length();
    closingRight = createPartBody(kNetClosing, a3, true, std::atan2(tip.y - a3.y, tip.x - a3.x), closingLength);
    createHinge(kNetOuterArmToRib, outerArmRight, ribRight, true);
    createHinge(kNetRibToClosing, ribRight, closingRight, true);

    const gx::Vec2 b2 = b1 + direction(theta + kOuterArmSpread, kArmLength);
    const float ribLeftAngle = theta + kOuterArmSpread - kRibTurn;
    const gx::Vec2 b3 = b2 + direction(ribLeftAngle, kRibLength);
    ribLeft = createPartBody(kNetRib, b2, false, ribLeftAngle, kRibLength);
    closingLeft = createPartBody(kNetClosing, b3, false, std::atan2(tip.y - b3.y, tip.x - b3.x), closingLength);
    createHinge(kNetOuterArmToRib, outerArmLeft, ribLeft, false);
    createHinge(kNetRibToClosing, ribLeft, closingLeft, false);
    // Both closing segments end at the tip, which joins the two sides into one loop.
    createHinge(kNetClosingToTip, closingRight, tipBody, true);
    createHinge(kNetClosingToTip, closingLeft, tipBody, false);

    // The rope keeps the tip within its spread distance of the bar.
    b2DistanceJointDef rope;
    rope.bodyA = barBody;
    rope.bodyB = tipBody;
    rope.localAnchorA.SetZero();
    rope.localAnchorB.SetZero();
    // Measured while spread: 88 points, or 2.75 m. After the fold below it would be 0. With no
    // stiffness and a minimum of 0 the joint acts only at full length, so the tip can move inwards
    // freely.
    const float ropeLength = (tipBody->GetPosition() - barBody->GetPosition()).Length();
    rope.minLength = 0;
    rope.maxLength = ropeLength;
    rope.length = ropeLength;
    rope.stiffness = 0;
    rope.damping = 0;
    rope.collideConnected = false;
    physicsWorld->CreateJoint(&rope);

    const b2Vec2 bar = barBody->GetPosition();
    setPosition(gx::Vec2(bar.x * kPointsPerMetre, bar.y * kPointsPerMetre));
    const b2Vec2 closing = closingRight->GetPosition() - bar;
    // Also needs the spread layout: about 99.5 points less 10 gives 89.5. layoutMesh divides the
    // closing segments' current distance by it to scale the knots of spokes 2 and 4, so a fully
    // open net scales them by about 1.11.
    closingRestDistance = closing.Length() * kPointsPerMetre - 10;

    for (int i = 0; i < 36; ++i) {
        // Strands 1-8 and 21-28 lie on the right side and are mirrored.
        const int n = i + 1;
        // The numbers must match layoutMesh: 1-20 run outwards, four to a spoke, and 21-36 link
        // neighbouring spokes, four to a pair.
        strands[i] = createStrandSprite(n <= 8 || (n >= 21 && n <= 28));
    }

    // Folded at the muzzle: the joints keep the spread layout, so the step
    // pulls the parts out and the net opens in flight.
    for (b2Body* body : allBodies())
        if (body != barBody) body->SetTransform(bar, theta);

    // The 15 inner knots stay hidden, and the last five, on the rim, are shown.
    for (int i = 0; i < 20; ++i) knots[i] = createKnotSprite(i < 15);
    return true;
}

// Makes one part with its origin at the near end and its length along local x, so that hinges can
// pivot on the origin. Every part starts with the same launch velocity, whatever its own angle.
// The length is not used for the bar and the tip.
b2Body* CapturingNet::createPartBody(NetPartKind kind, const gx::Vec2& position, bool rightSide, float angle,
                                     float length) {
    b2BodyDef def;
    def.type = b2_dynamicBody;
    def.position = toWorld(position);
    def.angle = angle;
    def.linearVelocity.Set(launchSpeed * std::cos(launchAngle), launchSpeed * std::sin(launchAngle));
    b2Body* body = physicsWorld->CreateBody(&def);

    b2FixtureDef fd;
    fd.restitution = 0;
    fd.filter.categoryBits = kNetCategory;
    fd.filter.maskBits = kGroundCategory;
    const float m = 1.0f / kPointsPerMetre;
    // Local +y of a right arm points towards the middle of the net, and -y does so for a left arm,
    // so the sign keeps the triangle and the sensor on the inner side.
    const float apex = rightSide ? 20.0f : -20.0f;
    b2PolygonShape box;
    b2CircleShape ball;
    b2PolygonShape triangle;
    switch (kind) {
    case kNetBar:
        // Half sizes around a shifted centre: the bar covers 0 to 50 points along x and is 5
        // thick.
        box.SetAsBox(25 * m, 2.5f * m, b2Vec2(25 * m, 0), 0);
        fd.shape = &box;
        fd.density = 30;
        fd.friction = 0.8f;
        break;
    case kNetTip:
        ball.m_radius = 0.1f;
        fd.shape = &ball;
        fd.density = 1;
        fd.friction = 0.8f;
        break;
    case kNetRib:
    case kNetClosing:
        box.SetAsBox(length / 2 * m, 1.5f * m, b2Vec2(length / 2 * m, 0), 0);
        fd.shape = &box;
        fd.density = 0.1f;
        fd.friction = 0.5f;
        break;
    case kNetInnerArm:
    case kNetOuterArm: {
        const b2Vec2 corners[3] = {b2Vec2(0, 0), b2Vec2(length / 2 * m, apex * m), b2Vec2(length * m, 0)};
        // Set builds a convex hull, so the mirrored corners of a left arm need no reordering.
        triangle.Set(corners, 3);
        fd.shape = &triangle;
        fd.density = 0.5f;
        if (kind == kNetInnerArm) {
            fd.friction = 0.4f;
            fd.filter.categoryBits = kCatchingCategory;
            fd.filter.maskBits = kCatchingMask;
            innerArmLength = length;
        } else {
            fd.friction = 0.1f;
            outerArmLength = length;
        }
        break;
    }
    }
    body->CreateFixture(&fd);

    if (kind == kNetInnerArm || kind == kNetOuterArm) {
        // For a 60-point arm the circle sits at (30, 25) or (30, -25) with radius 20, reaching
        // from 5 to 45 points off the arm. Its tiny density keeps it from weighing on the arm.
        const b2Vec2 centre(length / 2 * m, (rightSide ? 25.0f : -25.0f) * m);
        b2CircleShape circle;
        circle.m_radius = 20 * m;
        circle.m_p = centre;
        b2FixtureDef sensor;
        sensor.shape = &circle;
        sensor.density = 0.0001f;
        sensor.friction = 0;
        sensor.isSensor = true;
        sensor.filter.categoryBits = kCatchingCategory;
        sensor.filter.maskBits = kCatchingMask;
        body->CreateFixture(&sensor);
        // The marker receives the centre in metres, relative to the body. The arm's user data
        // names the marker rather than the net, unlike the bar's.
        if (auto marker = CapturingNetSensor::create(shared_from_this(), gx::Vec2(centre.x, centre.y))) {
            addChild(marker);
            body->GetUserData().pointer = reinterpret_cast<uintptr_t>(static_cast<gx::Node*>(marker.get()));
        }
    }
    // The bar is left out because pushPiecesAwayFromPoint and destroyBodies handle it through
    // barBody before they walk the holders.
    if (kind != kNetBar) {
        auto holder = DataNode::create();
        if (holder) holder->object = body;
        partHolders.push_back(holder);
    }
    return body;
}

b2RevoluteJoint* CapturingNet::createHinge(NetHingeKind kind, b2Body* a, b2Body* b, bool rightSide) {
    b2RevoluteJointDef def;
    // Initialize takes the present angle between the bodies as zero, so hinge angle 0 means the
    // spread layout.
    def.Initialize(a, b, b->GetPosition());
    def.collideConnected = false;
    if (kind == kNetBarToInnerArm || kind == kNetInnerToOuterArm) {
        def.enableLimit = true;
        // The folded bar hinge on the right stands at about +1.26 rad, beyond the 0.6 limit, so
        // the limit and the negative motor both turn it towards 0, which is open. The left side
        // mirrors the signs, and loosen later doubles whichever limit is not 0.
        def.lowerAngle = rightSide ? 0.0f : -0.6f;
        def.upperAngle = rightSide ? 0.6f : 0.0f;
        def.enableMotor = true;
        def.motorSpeed = rightSide ? -30.0f : 30.0f;
        def.maxMotorTorque = 40;
    }
    return static_cast<b2RevoluteJoint*>(physicsWorld->CreateJoint(&def));
}

std::shared_ptr<gx::Sprite> CapturingNet::createStrandSprite(bool mirrored) {
    auto strand = QMUtils::createSpriteFromFrame("net_piece.png");
    if (!strand) return nullptr;
    addChild(strand, 0);
    // The anchor sits near the left end because placeStrand puts the strand at its starting knot,
    // then turns and stretches it from there. It sets only the x scale, so the mirroring below
    // lasts.
    strand->setAnchorPoint(gx::Vec2(0.08f, 0.5f));
    if (mirrored) strand->setScaleY(-1);
    return strand;
}

std::shared_ptr<gx::Sprite> CapturingNet::createKnotSprite(bool hidden) {
    auto knot = QMUtils::createSpriteFromFrame("net_frame_0.png");
    if (!knot) return nullptr;
    addChild(knot, 0);
    knot->setScale(0.5f);
    if (hidden) knot->setVisible(false);
    return knot;
}

gx::Sprite* CapturingNet::knot(int spoke, int ring) const {
    if (spoke < 1 || spoke > 5 || ring < 1 || ring > 4) return nullptr;
    if (ring < 4) return knots[(spoke - 1) * 3 + ring - 1].get();
    // The rim is stored with spoke 5 before spoke 4, so knot(4, 4) is knots[19]. Inner rings go
    // three to a spoke: knot(2, 3) is knots[5].
    static const int rim[5] = {15, 16, 17, 19, 18};
    return knots[rim[spoke - 1]].get();
}

// The entries become null once destroyBodies has run, so later callers test each one.
std::array<b2Body*, 10> CapturingNet::allBodies() const {
    return {barBody,  innerArmRight, outerArmRight, innerArmLeft, outerArmLeft,
            ribRight, closingRight,  ribLeft,       closingLeft,  tipBody};
}
