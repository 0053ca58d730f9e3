#pragma once

// The two-legged character: two Box2D bodies (a main body with the foot
// circle and an upper body) tied by a height joint, the sprite layers the
// subclasses fill with limbs, and the figure's animation: the run cycle of two
// foot points, jumps and landings, the melee kick, the upper-body sway, the
// leg and arm IK, the electrocution flicker, the body height and the poses in
// spawn holes. Hits and the ragdoll are in HumanoidHits.cpp.

#include "game/world/actors/Actor.h"

#include <memory>

class AnimationPoint;
class IKSystem;
class b2PrismaticJoint;

// The figure's geometry for one body type (points).
struct HumanoidGeometry {
    float baseY = 0;         // r: y of the sprite layers above the body origin
    float halfWidth = 10;    // q
    float lowerOffset = -30; // p
    float headshotLine = 23; // h
    float height = 30;       // b
};

class Humanoid : public Actor {
public:
    // The geometry of a body type; type 9 takes its height from the worn
    // accessory.
    static HumanoidGeometry geometryForBodyType(int type, int accessory);

    // Builds the geometry, the two bodies and the height joint, then init.
    bool initWithWorld(b2World* world, gx::Vec2 position, int kind, int type, int variant);
    bool init() override;
    void update(float dt) override;

    // ---- Actor operations ----
    void updateRisingPose(float progress, float top) override;
    void disableLimbIK() override;
    void enableLimbIK() override;
    void setBodyMass(float mass) override;
    void updateFootFriction(float moving) override;
    void actorDied() override;
    void showTranquilizerDart(gx::Vec2 point, float angle) override;
    void liftedToCage() override;
    void meleeHitReceived(bool pushRight, int strength) override;
    void runWithVelocity(float velocityX) override;
    void becomeRagdoll() override;
    void updateLegIK() override;
    void lowerArms() override;
    bool isOverGap() override;
    bool isObstacleAhead() override;
    bool isTouchingGround() override;
    void hitArmour(const std::shared_ptr<Bullet>& bullet) override;
    void damageDone(int amount) override;
    void destroyBodyPartBodies() override;
    void harpoonHit(gx::Vec2 point, const std::shared_ptr<Bullet>& bullet, int mode) override;
    void armourDestroyed() override;
    void projectileHit(gx::Vec2 point, const std::shared_ptr<Bullet>& bullet) override;
    void harpooned() override;
    void collapse() override;
    void resetUpperBodyOffsets() override;
    void electrocuted() override;
    void landed(float impact) override;
    bool countsAsBodyNode(gx::Node* node) override;
    void haltAll() override;
    std::vector<gx::Vec2> probePoints() override;
    void performMeleeAttack(int strength) override;
    void meleeAttackInterrupted() override;
    void updateSinkingPose(float progress, float full) override;
    void placeInSpawnHole(bool immediately, float progress) override;
    float riseProgressForDepth(float depth) override;
    void resetFeetPosition() override;
    void jump() override;
    void updateTweenAction(float value, const std::string& key) override;

    // ---- added virtual operations ----
    virtual void stopActionsWithTags(int mask);
    virtual void stopActionsExceptTags(int mask);
    virtual void meleeAttackFinished();
    virtual void meleeHitTest(int strength);
    virtual void harpoonBlockedByHead();
    virtual void headBlockCounted();
    // not called in play: an empty hook; the scene hands bars over with setHealthBar
    virtual void attachHealthBar();
    // The pose reaction to a hit: the upper body is thrown back and returns
    // (a blast, a hazard, the drop from the ship).
    virtual void playHitReaction();

    void updateUpperBodyPose();
    void moveFeetToStanding();
    // Stops the foot animations and moves both walking feet back to their
    // origins (the rest pose of the walk) in 0.15 s.
    void returnFeetToRest();
    b2Body* getUpperBody() const { return _upperBody; }
    void applyHeightRatio();
    void detachLimbs();
    // Hole depth of the poses (points).
    float holeDepth() const;

    // Ragdoll pieces (HumanoidHits.cpp). A limb from a sprite narrower or
    // lower than one point gets no body (null).
    b2Body* createLimbBody(const std::shared_ptr<gx::Sprite>& sprite, float limbType, bool isHead);
    void addLimbBodyPart(b2Body* body, const std::shared_ptr<gx::Sprite>& sprite, int partId);
    void addTorsoBodyPart(b2Body* body);
    // limits (lower, upper) in degrees; the limit is on when `enable` is non-zero.
    b2Joint* createLimbJoint(b2Body* child, b2Body* parent, const gx::Vec2& limits, float enable, float unused);

    void bodyDestroyed(b2Body* body) override;
    void jointDestroyed(b2Joint* joint) override;

    bool _largeBody = false;
    float _lightningTimer = 0, _shakeTimer = 0, _flashTimer = 0;
    float _flashToggle = 0;
    std::shared_ptr<gx::Node> _subclassLinkA, _subclassLinkB;
    std::shared_ptr<gx::Node> _waterGaitNode;
    bool _headJointLimited = true;
    bool _footstepDone1 = false, _footstepDone2 = false;
    bool _postUpdateEnabled = false;
    bool _electrocutionGreyApplied = false;
    std::shared_ptr<gx::Sprite> _lightningLayer;
    std::shared_ptr<float> _upperBodyLowering;
    float _sizeFactor = 1.0f;
    b2Body *_ragdollHead = nullptr, *_ragdollThigh1 = nullptr, *_ragdollThigh2 = nullptr, *_ragdollShin1 = nullptr,
           *_ragdollShin2 = nullptr, *_ragdollUpperArm1 = nullptr, *_ragdollForearm1 = nullptr,
           *_ragdollUpperArm2 = nullptr, *_ragdollForearm2 = nullptr;
    std::shared_ptr<gx::Sprite> _armourPiece1, _armourPiece2, _armourPiece3, _armourPiece4, _armourPiece5;
    std::shared_ptr<gx::Sprite> _headSprite;
    std::shared_ptr<gx::Sprite> _upperArmSprite2, _forearmSprite2;
    std::shared_ptr<gx::Sprite> _thighSprite1, _shinSprite1, _footSprite1;
    std::shared_ptr<gx::Sprite> _thighSprite2, _shinSprite2, _footSprite2;
    std::shared_ptr<gx::Sprite> _torsoSprite;
    std::shared_ptr<gx::Sprite> _upperArmSprite1, _forearmSprite1;
    std::shared_ptr<IKSystem> _armIK1, _armIK2, _legIK1, _legIK2;
    gx::Vec2 _standingPoint1, _standingPoint2;
    std::shared_ptr<AnimationPoint> _armPoint1, _armPoint2;
    std::shared_ptr<AnimationPoint> _footPoint1, _footPoint2;
    std::shared_ptr<AnimationPoint> _handPoint1, _handPoint2;
    std::shared_ptr<gx::Node> _extraNode1, _extraNode2, _extraNode3, _extraNode4;
    float _heightBase = 70.0f;
    float _legFactor = 0;
    b2Body* _upperBody = nullptr;
    b2Fixture* _footFixture = nullptr;
    b2PrismaticJoint* _heightJoint = nullptr;
    bool _idle = false;
    bool _limbsDetached = false;
    float _upperBodyScaleOffset = 0;
    float _rotationOffsetA = 0, _rotationOffsetB = 0;
    float _upperBodyRotationFromRunning = 0;
    float _rotationOffsetC = 0, _rotationOffsetD = 0;
    float _upperBodyWobble = 0;
    float _rotationOffsetE = 0, _rotationOffsetF = 0;
    float _upperBodyRotationFromMeleeAttack = 0;
    float _rotationOffsetG = 0;
    float _bodyHeight = 0;
    // Where those who look for this character aim: the zombies and the
    // spawn holes look for the same point, the top of the upper body.
    float eyeHeight() const { return _bodyHeight; }
    float _legOffsetYFromLanding = 0;
    float _legCrouchOffset = 0;
    std::shared_ptr<gx::Sprite> _frontLayer;
    std::shared_ptr<gx::Sprite> _backLayer;
    gx::Vec2 _torsoRestPosition;
    // The ragdoll was built (it is built once per actor).
    bool _ragdollBuilt = false;

protected:
    Humanoid() = default;
    void electrocutionStep(float f);
    void runCycle(float a, float c);
    void footsteps();
};
