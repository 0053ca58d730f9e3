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
#include "game/objects/BreakableSpawnObject.h"
#include "game/objects/GraphicItem.h"
#include "game/objects/LevelObject.h"
#include "game/objects/SceneryItem.h"
#include "game/objects/ThrownZombieWeapon.h"
#include "game/objects/ZombieBalloon.h"
#include "game/objects/ZombieBubble.h"
#include "game/objects/ZombieLighting.h"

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
// An object that carries ragdolls (a net bar, a cage hook): the body a
// carried torso is roped to and the body whose velocity it takes.
class ActorCarrier {
public:
    virtual b2Body* carrierAttachmentBody() const = 0;
    virtual b2Body* carrierMainBody() const = 0;

protected:
    ~ActorCarrier() = default;
};

class Poisons : public QMBase<gx::Node> {
public:
    // A pool of poison mud falling from the position: a flat purple puddle
    // on a small box body that meets the ground and the characters. Empty
    // when it cannot be made (no world, a world inside its step, a position
    // that is not finite).
    static std::shared_ptr<Poisons> create(b2World* world, const gx::Vec2& position, float angle);
    ~Poisons() override;
    // The node follows its body; an active pool dries up after its time.
    void update(float dt) override;

    bool active = false;
    bool settleScheduled = false;
    // 2.2 s later the pool's body stops and the pool turns active.
    void scheduleSettle();
    b2Body* body = nullptr;
    b2World* world = nullptr;
    // Seconds an active pool stays harmful.
    float activeTime = 10;
};

// The level objects with headers of their own; each includes this header for
// the bases above.
#include "game/objects/Bait.h"
#include "game/objects/SpawnPoint.h"
#include "game/objects/Trap.h"
// The hazards a zombie rides and the gear it carries.
#include "game/objects/LevelHazard.h"
#include "game/objects/ZombieGear.h"
