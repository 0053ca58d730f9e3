#pragma once

// The capturing net the net gun fires: ten Box2D bodies (a bar, four arms,
// two ribs, two closing segments and a tip ball) held together by hinges and
// a rope, launched folded at the muzzle so that the world step pulls it open
// in flight. Its arm sensors catch the actors they touch; it is drawn as a
// fan of stretched strand sprites between knot sprites that follow the
// bodies every frame. Bodies and joints belong to the world; the net keeps
// plain pointers and lets go of them in destroyBodies, which its owner calls
// before the net goes away.

#include "engine/math/Vec2.h"
#include "engine/scene/Sprite.h"
#include "game/core/shell/Allocators.h"
#include "game/world/objects/LevelObjects.h"

#include <array>
#include <memory>
#include <vector>

class Actor;
class DataNode;
class b2Body;
class b2RevoluteJoint;
class b2World;

enum NetPartKind { kNetBar = 1, kNetTip = 2, kNetRib = 3, kNetClosing = 4, kNetInnerArm = 5, kNetOuterArm = 6 };
enum NetHingeKind {
    kNetBarToInnerArm = 11,
    kNetInnerToOuterArm = 12,
    kNetClosingToTip = 13,
    kNetOuterArmToRib = 14,
    kNetRibToClosing = 15
};

class CapturingNet : public QMBase<gx::Sprite>, public ActorCarrier, public std::enable_shared_from_this<CapturingNet> {
public:
    // A net launched from `position` (points) along `angle` (radians) at
    // `speed` m/s, folded at the muzzle; null without a world, while the
    // world steps, or when "empty.png" is missing.
    static std::shared_ptr<CapturingNet> create(b2World* world, const gx::Vec2& position, bool levelHasWater,
                                                float angle, float speed, float waterSurfaceY);
    ~CapturingNet() override;

    // Life timer, water, heading, slowing, mesh layout and the rest check.
    void update(float dt) override;
    bool init() override;
    [[nodiscard]] bool initWithWorld(b2World* world, const gx::Vec2& position, bool levelHasWater, float angle,
                                     float speed, float waterSurfaceY);

    b2Body* createPartBody(NetPartKind kind, const gx::Vec2& position, bool rightSide, float angle, float length);
    b2RevoluteJoint* createHinge(NetHingeKind kind, b2Body* a, b2Body* b, bool rightSide);
    std::shared_ptr<gx::Sprite> createStrandSprite(bool mirrored);
    std::shared_ptr<gx::Sprite> createKnotSprite(bool hidden);

    // Holds the actor a sensor touched (called from inside the world step):
    // sound, catch weapon 4, one unit of net stock for the first catch; an
    // actor taken out by any catch leaves play instead. A non-boss zombie is
    // tied to the bar once the step has ended. Nothing once the net has
    // slowed or lost its bodies.
    void catchActor(const std::shared_ptr<Actor>& actor);
    // Each moving part flies away from the point (points) at `strength` m/s
    // plus 0.4 of its own velocity.
    void pushPiecesAwayFromPoint(const gx::Vec2& point, float strength);
    // Motors off and the hinges' open sides doubled, once.
    void loosen();
    // The bar stops colliding with anything.
    void disableBarCollisions();
    // Every held actor lets go of the net; the bodies (and with them the
    // hinges and the rope) are destroyed.
    void destroyBodies();

    // A zombie's break-up ropes it to the bar's far end and to the tip.
    b2Body* carrierAttachmentBody() const override { return tipBody; }
    b2Body* carrierMainBody() const override { return barBody; }

    bool timedLoosenDone = false;
    float launchAngle = 0;
    float launchSpeed = 0;
    float innerArmLength = 0;
    float outerArmLength = 0;
    float closingRestDistance = 0;
    b2Body* innerArmRight = nullptr;
    b2Body* outerArmRight = nullptr;
    b2Body* innerArmLeft = nullptr;
    b2Body* outerArmLeft = nullptr;
    b2Body* ribRight = nullptr;
    b2Body* closingRight = nullptr;
    b2Body* ribLeft = nullptr;
    b2Body* closingLeft = nullptr;
    b2Body* tipBody = nullptr;
    b2RevoluteJoint* innerHingeRight = nullptr;
    b2RevoluteJoint* outerHingeRight = nullptr;
    b2RevoluteJoint* innerHingeLeft = nullptr;
    b2RevoluteJoint* outerHingeLeft = nullptr;
    bool loosened = false;
    // K(1,1) K(1,2) K(1,3) K(2,1) ... K(5,3) (hidden), then the rim K(1,4)
    // K(2,4) K(3,4) K(5,4) K(4,4).
    std::array<std::shared_ptr<gx::Sprite>, 20> knots;
    std::shared_ptr<gx::Sprite> centreKnot;
    std::array<std::shared_ptr<gx::Sprite>, 36> strands;
    float restTimer = 0;
    gx::Vec2 lastPosition;
    bool levelHasWater = false;
    float waterSurfaceY = 0;
    bool hasCaught = false;
    bool settled = false;
    bool slowed = false;
    float lifeTimer = 0;
    b2World* physicsWorld = nullptr;
    // One per body other than the bar: inner arm right, outer arm right,
    // inner arm left, outer arm left, tip, rib right, closing right, rib
    // left, closing left.
    std::vector<std::shared_ptr<DataNode>> partHolders;
    b2Body* barBody = nullptr;
    std::vector<std::weak_ptr<Actor>> caughtActors;

    // The knot of spoke s (1..5) on ring r (1..4).
    gx::Sprite* knot(int spoke, int ring) const;

protected:
    CapturingNet() = default;

private:
    void layoutMesh();
    void placeStrand(gx::Sprite* strand, const gx::Vec2& from, const gx::Vec2& to);
    // The ten bodies: bar, inner/outer arm right, inner/outer arm left, rib
    // and closing right, rib and closing left, tip.
    std::array<b2Body*, 10> allBodies() const;
};
