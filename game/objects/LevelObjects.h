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

#include <functional>
#include <memory>
#include <vector>

class Actor;
class ChallengeIndicator;
class Level;
class PickableItemsInfo;
class RopeDrawData;
struct ZombieInfoForGameplay;
class b2Body;
class b2Fixture;
class b2World;
namespace gx {
class Sprite;
}

class DetailObject : public QMBase<gx::Node> {};
class SceneryItem : public QMBase<gx::Node> {};
// A lightning strike standing from the ground up to y 1200 for a second.
class ZombieLighting : public QMBase<gx::Node> {
public:
    // A strike at the x of the position, down to the ground, a breakable or
    // an obstacle below it; with none there the strike stays inactive (no
    // body, no picture). Empty without a world or inside its step.
    static std::shared_ptr<ZombieLighting> create(b2World* world, const gx::Vec2& position);
    ~ZombieLighting() override;
    void update(float dt) override;

    bool active = false;
    gx::Vec2 groundPoint;
    // Points from the ground to the top of the strike.
    float height = 0;
    // Seconds left.
    float lifetime = 1.0f;
    b2World* world = nullptr;
    b2Body* body = nullptr;
};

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

// A hiding place for zombies (a sand or snow castle, a snowman, a crate): it
// breaks when the player or a bait comes near or a shot hits it, and the
// zombies hidden in it step out.
class BreakableSpawnObject : public QMBase<gx::Node> {
public:
    // A hiding place of `type` (5707..5712 by theme; any other number counts
    // as the sand castle) at the position, mirrored when flipped, turned by
    // the rotation (degrees). Null when the node cannot be made.
    static std::shared_ptr<BreakableSpawnObject> create(b2World* world, int type, const gx::Vec2& position,
                                                        bool flipped, float rotation);
    // How near the player must come for the level to consider a break: 450
    // for the snow places, 400 for the crates, 300 otherwise.
    static float triggerDistanceForType(int type);

    // A break is requested (by the level's tick or a shot) with its cause: 1
    // the player came near and was seen, 2 a bait lay near, 3 a shot hit.
    bool broken = false;
    int breakMode = 0;
    void requestBreak(int cause) {
        broken = true;
        breakMode = cause;
    }
    void addHiddenZombie(const std::shared_ptr<ZombieInfoForGameplay>& zombie) { hiddenZombies.push_back(zombie); }

    int type = 0;
    bool flipped = false;
    float rotation = 0;
    b2World* world = nullptr;
    float playerTriggerDistance = 300;
    // Or when the player is horizontally nearer than this.
    float playerTriggerDx = 250;
    // The zombies to release, in the order hidden.
    std::vector<std::shared_ptr<ZombieInfoForGameplay>> hiddenZombies;
};

class ThrownZombieWeapon : public QMBase<gx::Node> {
public:
    // A weapon of the kind flying from the position with the velocity (m/s)
    // and spin (rad/s), looking like the weapon the zombie held. The bomb
    // (kind 1) explodes through `explode` when its fuse has burnt down.
    // Empty without a world, inside its step or at a position that is not
    // finite.
    static std::shared_ptr<ThrownZombieWeapon> create(b2World* world, int kind,
                                                      const std::shared_ptr<gx::Sprite>& weapon,
                                                      const gx::Vec2& position, float angle, float velocityX,
                                                      float velocityY, float angularVelocity);
    ~ThrownZombieWeapon() override;
    // Follows the body, burns the fuse, and leaves once asked to.
    void update(float dt) override;

    bool hasHit = false;
    int weaponKind = 0;
    bool removeRequested = false;
    void removeGraphics() { removeRequested = true; }
    // Kind 1: frames until it explodes; kind 5: seconds.
    float _fuse = 120;
    // Frames since it was thrown.
    float age = 0;
    b2World* world = nullptr;
    b2Body* body = nullptr;
    std::function<void(const gx::Vec2&)> explode;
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

// A bubble holding a zombie; popping it changes no body (safe in a step).
class ZombieBubble : public QMBase<gx::Node> {
public:
    // A weightless bubble drifting from the position toward the target at
    // 3 m/s; it pops when it rises to 50 points below the level's pull
    // limit. Empty without a world or inside its step.
    static std::shared_ptr<ZombieBubble> create(b2World* world, const gx::Vec2& position, const gx::Vec2& target);
    ~ZombieBubble() override;
    void update(float dt) override;

    bool popped = false;
    void pop();
    float popHeight = 100000;
    b2World* world = nullptr;
    b2Body* body = nullptr;
};

// The level objects with headers of their own; each includes this header for
// the bases above.
#include "game/objects/Bait.h"
#include "game/objects/SpawnPoint.h"
#include "game/objects/Trap.h"
// The hazards a zombie rides and the gear it carries.
#include "game/objects/LevelHazard.h"
#include "game/objects/ZombieGear.h"
// The poison mud pool and the surfboard.
#include "game/objects/Poisons.h"
#include "game/objects/Surfboard.h"
