#pragma once

// The level objects the characters meet: projectiles, spawn holes, baits,
// crates, traps and the other bodies whose class the ground queries and the
// contact rules test. Each is a node; a body's user data points at it.

#include "engine/actions/ActionTween.h"
#include "engine/math/Vec2.h"
#include "engine/scene/Sprite.h"
#include "game/app/Allocators.h"
#include "game/objects/Bullet.h"
#include "game/objects/CageShip.h"

#include <box2d/box2d.h>

#include <memory>
#include <vector>

class Actor;
class ChallengeIndicator;
class Level;
class PickableItemsInfo;
class RopeDrawData;
class b2Body;
class b2Fixture;
class b2World;
namespace gx {
class Sprite;
}

class DetailObject : public QMBase<gx::Node> {};
class SceneryItem : public QMBase<gx::Node> {};
class ZombieLighting : public QMBase<gx::Node> {};

// A crate or other breakable object of the level.
class LevelObject : public QMBase<gx::Node> {
public:
    static constexpr int kNoTarget = 6;
    int type = 0;
    bool blockingFlagA = false;
    bool blockingFlagB = false;
    int hitPoints = 10;
    b2Body* body = nullptr;
    // Takes hit points and pushes the body (metres, direction unit vector).
    void applyDamage(int damage, bool flag, const gx::Vec2& hitOffset, float impulseFactor, const gx::Vec2& direction);
};

class BreakableSpawnObject : public QMBase<gx::Node> {
public:
    bool broken = false;
    int breakMode = 0;
};

class ThrownZombieWeapon : public QMBase<gx::Node> {
public:
    bool hasHit = false;
    int weaponKind = 0;
    bool removeRequested = false;
    void removeGraphics() { removeRequested = true; }
};

class TrapPart : public QMBase<gx::Node> {};

class Trap : public QMBase<gx::Node> {
public:
    int trapKind = 18; // 18 normal, 19 flying tesla, 26 flying ice
    bool armed = true;
    bool hasCaught = false;
    bool touched = false;
    float age = 0; // frame units since the trap was set
    b2Body* body = nullptr;
    b2Fixture* triggerFixture = nullptr;
    std::vector<std::weak_ptr<Actor>> caughtActors;

    virtual bool ownsFixture(b2Fixture* fixture) const { return fixture && fixture == triggerFixture; }
    bool isOlderThanSixFrames() const { return age > 6.0f; }
    void markTouched() { touched = true; }
    // Closes on the actors. Changes no body: safe inside a world step.
    virtual void catchActors(const std::vector<std::shared_ptr<Actor>>& actors);
    virtual void pushAwayFromPoint(float strength, const gx::Vec2& point);
};

// An object that carries ragdolls (a net bar, a cage hook): the body a
// carried torso is roped to and the body whose velocity it takes.
class ActorCarrier {
public:
    virtual b2Body* carrierAttachmentBody() const = 0;
    virtual b2Body* carrierMainBody() const = 0;

protected:
    ~ActorCarrier() = default;
};

// The base of every loose, physics-driven object of a level (debris, baits,
// pickables, thrown weapons, balloons, bubbles...): an image on one dynamic
// body. It tints and damps itself under water and reports its crossings of
// the surface, counts its lifetime and asks for removal when it has lain still
// or lived too long. The gameplay pass (runScenePass) moves the node after the
// body and performs the removal; the contact listener raises the bounce and
// rest events.
class GraphicItem : public QMBase<gx::Sprite>,
                    public gx::ActionTweenDelegate,
                    public std::enable_shared_from_this<GraphicItem> {
public:
    // Kind 2 items bounce (restitution 0.4, `bounce` calls). Without
    // character touches the body meets the ground only. Null when the item
    // cannot be made (no world, missing "empty.png", a bad argument).
    static std::shared_ptr<GraphicItem> create(b2World* world, const std::shared_ptr<gx::Sprite>& image,
                                               const gx::Vec2& shapeScale, const gx::Vec2& position, int kind,
                                               bool circle, bool touchesCharacters, bool affectedByWater, float angle,
                                               float velocityX, float velocityY, float angularVelocity, float friction,
                                               float waterSurfaceY);
    ~GraphicItem() override;

    bool init() override;
    bool initWithWorld(b2World* world, const std::shared_ptr<gx::Sprite>& image, const gx::Vec2& shapeScale,
                       const gx::Vec2& position, int kind, bool circle, bool touchesCharacters, bool affectedByWater,
                       float angle, float velocityX, float velocityY, float angularVelocity, float friction,
                       float waterSurfaceY);
    bool createBody(const std::shared_ptr<gx::Sprite>& image, const gx::Vec2& shapeScale, const gx::Vec2& position,
                    int kind, bool circle, bool touchesCharacters, float angle, float velocityX, float velocityY,
                    float angularVelocity, float friction);
    void update(float dt) override;

    // Hooks for the kinds. The base asks for removal on `expire` and
    // `pickUp`; the others do nothing.
    virtual void expire() { _readyForRemoval = true; }
    virtual void willBeRemoved() {}
    virtual void pickUp() { _readyForRemoval = true; }
    // 1 a floor or ceiling, 2 a wall.
    virtual void bounce(int) {}
    void updateTweenAction(float, const std::string&) override {}

    void addChallengeIndicator(bool active);
    void removeChallengeIndicator();
    // On collection: the icon turns active and stays under the front
    // graphics' control.
    void releaseChallengeIndicator();
    void clearBounceLock() { _bounceLocked = false; }

    // The gameplay scene's pass over the world's items: each node follows its
    // body, a waiting water crossing goes to the level, and an item ready for
    // removal loses its body (shrinking away unless it touches characters,
    // whose owner removes the node). Does nothing while the world steps.
    static void runScenePass(b2World* world, Level* level);

    std::shared_ptr<ChallengeIndicator> _challengeIndicator;
    bool _affectedByWater = false;
    float _waterSurfaceY = 0;
    bool _hasUpdated = false;
    bool _isInWater = false;
    float _savedAngularDamping = 0;
    float _savedLinearDamping = 0;
    bool _bounceLocked = false;
    bool _splashOnWaterCrossing = false;
    bool _keepImageUpright = false;
    bool _isBouncy = false;
    bool _touchesCharacters = false;
    bool _shrinkOnRemoval = false;
    // Frames, advanced by the frame factor; it stops just above 1000.
    float _lifetime = 0;
    bool _explodesOnRemoval = false;
    std::shared_ptr<PickableItemsInfo> _itemInfo;
    bool _crossedWaterSurface = false;
    b2Vec2 _waterCrossingVelocity{0, 0};
    bool _readyForRemoval = false;
    gx::Vec2 _challengeIndicatorOffset;
    b2World* _world = nullptr;
    b2Body* _body = nullptr;
    std::shared_ptr<gx::Sprite> _image;

    // Lifetime (frames) after which `expire` is asked every frame.
    static constexpr float kExpiryAge = 300.0f;
    // Under water an item sinks at most this fast (m/s).
    static constexpr float kMaxSinkSpeed = 8.0f;
};

class Poisons : public QMBase<gx::Node> {
public:
    bool active = false;
    bool settleScheduled = false;
    // 2.2 s later the pool's body stops and the pool turns active.
    void scheduleSettle();
    b2Body* body = nullptr;
};

// A bubble holding a zombie; popping it changes no body (safe in a step).
class ZombieBubble : public QMBase<gx::Node> {
public:
    bool popped = false;
    void pop();
};

class TrapNormal : public Trap {};
class TrapFlyingNormal : public Trap {};
class TrapFlyingIce : public Trap {};

// The level objects with headers of their own; each includes this header for
// the bases above.
#include "game/objects/Bait.h"
#include "game/objects/SpawnPoint.h"
// The hazards a zombie rides and the gear it carries.
#include "game/objects/LevelHazard.h"
#include "game/objects/ZombieGear.h"
