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
